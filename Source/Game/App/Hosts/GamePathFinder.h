// cGamePathFinder: the world's path finder as the game makes it: the path
// finder service over the running world's terrain maps, heights, the game's
// terrain table and global parameters, the level's entities and its squads.
// A unit that leaves the world takes its footprint marks along. The grid
// follows the "Passability" map: a map of another size makes it anew.
#pragma once

#include "Game/AI/PathFinder.h"
#include "Game/App/World/WorldServices.h"

class cObject;

class cGamePathFinder : public cWorldPathFinder, public cPathFinderWorld
{
public:
    explicit cGamePathFinder(cWorld& world);
    ~cGamePathFinder() override;
    cGamePathFinder(const cGamePathFinder&) = delete;
    cGamePathFinder& operator=(const cGamePathFinder&) = delete;

    // cWorldPathFinder
    void RebuildMap() override;
    const cPFMap* GetPathMap() const override { return &m_Finder->GetMap(); }
    std::unique_ptr<cPFPath> FindPath(cUnit& unit, bool force, float x, float y) override;

    // cPathFinderWorld
    cWorldTerrainMap* FindMap(const char* name) override;
    float GetHeight(float x, float y) const override;
    bool GetMovementSpeedModifier(int terrainType, float& modifier) const override;
    int GetTerrainRowCount() const override;
    float GetMaxHeightDifference() const override;
    void CollectBlockingFootprints(float x0, float y0, float x1, float y1,
                                   std::vector<cPFFootprint>& footprints) override;
    void CollectSightObstacleFootprints(std::vector<cPFFootprint>& footprints) override;
    void CollectSquadMembers(std::vector<cPFUnitView>& units) override;
    bool GetSharedSight() const override { return false; }

    cPathFinder& GetPathFinder() { return *m_Finder; }

private:
    void OnEntityEvent(cObject* argument);
    // Makes the service anew when the "Passability" map changed its size.
    void FollowMapSize();
    // Every member of every squad, in squad and member order, with its squad's place.
    template <class tVisit>
    void ForEachSquadMember(tVisit visit) const;
    int FindSquadPlace(const cUnit& unit) const;

    cWorld& m_World;
    std::unique_ptr<cPathFinder> m_Finder;
    int m_Columns = 0;
    int m_Rows = 0;
};
