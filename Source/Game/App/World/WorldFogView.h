// The running world and game as the fog of war sees them (cFOWWorld): the
// world's fog maps, squads, beacons, scene and landscape, the game's
// "DisableFOW" setting and local side, and the world's sight server.
#pragma once

#include "Game/AI/FOWManager.h"

class cWorld;

class cWorldFogView : public cFOWWorld
{
public:
    explicit cWorldFogView(cWorld& world) : m_World(world) {}

    cWorldTerrainMap* FindMap(const char* name) override;
    int GetTime() const override;
    bool IsFOWDisabled() const override;
    bool HasFogOfWar() const override;
    // No switch shows every side's fog.
    bool ShowsAllSides() const override { return false; }
    int GetLocalSide() const override;
    int GetSquadCount() const override;
    cSquad* GetSquad(int index) const override;
    void GetBeacons(tArray<cFOWBeacon*>& beacons) const override;
    void CollectModels(const tArray<cWorldArea>& rects, tArray<cFOWModel>& models) const override;
    void CollectAllModels(tArray<cFOWModel>& models) const override;
    // The landscape mesh marks its fog colouring for the next rebuild.
    void RefreshLandscape(float x, float y, float width, float height) override;
    bool IsSeenBySide(const cUnit& unit, int side) const override;

private:
    cWorld& m_World;
};
