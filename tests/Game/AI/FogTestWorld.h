// A fog-of-war world of the test's own: two 64 x 64 maps, the squads the
// test lists (and its beacons and entities), a clock and the "DisableFOW" switch, recording the landscape
// rectangles refreshed.
#pragma once

#include "Game/AI/FOWManager.h"
#include "Game/Entities/UnitServices.h"
#include "TestSupport/PathTestWorld.h"

#include <cstdint>
#include <string>
#include <vector>

class cTestFogWorld : public cFOWWorld
{
public:
    cTestFogWorld() : fog(64, 64), explored(64, 64) {}

    cWorldTerrainMap* FindMap(const char* name) override
    {
        return std::string(name) == "FOWMap" ? &fog : std::string(name) == "StaticFOWMap" ? &explored : nullptr;
    }
    int GetTime() const override { return time; }
    bool IsFOWDisabled() const override { return disabled; }
    bool HasFogOfWar() const override { return true; }
    bool ShowsAllSides() const override { return false; }
    int GetLocalSide() const override { return 1; }
    int GetSquadCount() const override { return int(squads.size()); }
    cSquad* GetSquad(int index) const override { return squads[size_t(index)]; }
    void GetBeacons(tArray<cFOWBeacon*>& out) const override
    {
        for (cFOWBeacon* beacon : beacons)
            out.Add(beacon);
    }
    // Every model of every entity listed stands in the rectangles; each
    // collection pass is noted with the rectangles it was given.
    void CollectModels(const tArray<cWorldArea>& rects, tArray<cFOWModel>& out) const override
    {
        passes.emplace_back(rects.begin(), rects.end());
        CollectAllModels(out);
    }
    void CollectAllModels(tArray<cFOWModel>& out) const override
    {
        for (cEntity* entity : entities)
            AddFOWModels(*entity, out);
    }
    void RefreshLandscape(float x, float y, float width, float height) override
    {
        landscape.push_back({x, y, width, height});
    }
    bool IsSeenBySide(const cUnit& unit, int side) const override { return sight && sight->IsSeenBySide(unit, side); }

    cPathTestMap fog, explored;
    int time = 0;
    bool disabled = false;
    std::vector<cSquad*> squads;
    std::vector<cFOWBeacon*> beacons;
    std::vector<cEntity*> entities;
    const iSight* sight = nullptr; // none: nothing is seen
    struct cRect
    {
        float x, y, width, height;
    };
    std::vector<cRect> landscape;
    mutable std::vector<std::vector<cWorldArea>> passes;
};

// A 64 x 64 map keeping its cells as bytes, as the level's byte maps do.
class cByteFogMap : public cPathTestMap
{
public:
    cByteFogMap() : cPathTestMap(64, 64) {}
    int GetCell(int column, int row) const override { return bytes.at(size_t(row) * 64 + size_t(column)); }
    void SetCell(int column, int row, int value) override { bytes.at(size_t(row) * 64 + size_t(column)) = uint8_t(value); }
    uint8_t* GetByteCells() override { return bytes.data(); }
    const uint8_t* GetByteCells() const override { return bytes.data(); }

    std::vector<uint8_t> bytes = std::vector<uint8_t>(64 * 64, 0);
};

// The same fog world on byte maps.
class cByteFogWorld : public cTestFogWorld
{
public:
    cWorldTerrainMap* FindMap(const char* name) override
    {
        return std::string(name) == "FOWMap" ? &byteFog : std::string(name) == "StaticFOWMap" ? &byteExplored : nullptr;
    }

    cByteFogMap byteFog, byteExplored;
};

