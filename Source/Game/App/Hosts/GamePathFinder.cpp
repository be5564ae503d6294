// The game's path finder; see GamePathFinder.h.
#include "Game/App/Hosts/GamePathFinder.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/TerrainTable.h"
#include "Game/AI/PFPath.h"
#include "Game/AI/PathEntityViews.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"

namespace
{
constexpr const char* kPathMaxHeightDifferenceName = "pathmap_max_heightdiff";
constexpr int kPathSightObstacleType = 2;

// A world without the map gives 0 by 0, which FollowMapSize treats as a size like any other: the
// finder is made anew once a real map appears.
void PathGridMapSize(cWorld& world, int& columns, int& rows)
{
    const cWorldTerrainMap* map = world.GetTerrainMaps() ? world.GetTerrainMaps()->FindMap("Passability") : nullptr;
    columns = map ? map->GetColumns() : 0;
    rows = map ? map->GetRows() : 0;
}

// The class is checked before the static cast, as the collection holds plain named objects; null
// passes through as null.
cEntity* AsPathEntity(cNamedObject* object)
{
    return object && object->IsDerivedFrom(cEntity::GetStaticClass()) ? static_cast<cEntity*>(object) : nullptr;
}

// The outlines of the level's entities that the test accepts.
template <class tTest>
void CollectPathFootprints(const cRootEntityCollection* entities, std::vector<cPFFootprint>& footprints, tTest accepts)
{
    // A null collection ends the loop at once, so callers pass on FindEntities unchecked.
    for (int i = 0; entities && i < entities->GetCount(); ++i)
    {
        cEntity* entity = AsPathEntity(entities->GetAt(i));
        // The order matters: the tests passed in read the entity's props without checking them, so
        // the props must be known to exist before accepts is called.
        if (!entity || !entity->GetProps() || !accepts(*entity))
            continue;
        cPFFootprint footprint;
        // An entity for which no outline can be made is left out without a word.
        if (MakeEntityFootprint(*entity, footprint))
            footprints.push_back(std::move(footprint));
    }
}

// Tests the square around the entity's model radius, not its real outline, and ignores height.
// Touching counts: an entity at x 10 with radius 2 reaches a rectangle that starts at x 12.
bool OverlapsPathRect(cEntity& entity, float x0, float y0, float x1, float y1)
{
    const float radius = entity.GetModelRadius();
    const tVec3<float> at = entity.GetPos();
    return at.x + radius >= x0 && at.x - radius <= x1 && at.y + radius >= y0 && at.y - radius <= y1;
}
} // namespace

cGamePathFinder::cGamePathFinder(cWorld& world) : m_World(world)
{
    // The size is noted before the finder is made, so FollowMapSize later compares against the map
    // this finder was made for.
    PathGridMapSize(world, m_Columns, m_Rows);
    m_Finder = std::make_unique<cPathFinder>(*this);
    if (cRootEntityCollection* entities = world.FindEntities())
        entities->GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cGamePathFinder::OnEntityEvent));
}

cGamePathFinder::~cGamePathFinder()
{
    // The collection holds a handler bound to this object and would call into freed memory if it
    // stayed subscribed. The world must therefore outlive the path finder.
    if (cRootEntityCollection* entities = m_World.FindEntities())
        entities->GetEvents().RemoveEvent(kNamedObjectEvent, this);
}

void cGamePathFinder::OnEntityEvent(cObject* argument)
{
    const auto* event = static_cast<const cNamedObjectEventArg*>(argument);
    // The kind is tested first, so additions and other events are ignored; after the unit check
    // the cast below is sound.
    if (event->kind != eNamedObjectRemoved || !event->object || !event->object->IsDerivedFrom(cUnit::GetStaticClass()))
        return;
    m_Finder->ForgetUnit(static_cast<const cUnit*>(event->object)->GetID());
}

// Called before each rebuild and search, because the map can be replaced while this object lives.
// A change from 256 to 512 columns, say, gives a new finder and drops the old one with all it had
// gathered, so a map pointer from GetPathMap should be fetched again afterwards. With an equal
// size nothing happens.
void cGamePathFinder::FollowMapSize()
{
    int columns, rows;
    PathGridMapSize(m_World, columns, rows);
    if (columns == m_Columns && rows == m_Rows)
        return;
    m_Columns = columns;
    m_Rows = rows;
    m_Finder = std::make_unique<cPathFinder>(*this);
}

void cGamePathFinder::RebuildMap()
{
    FollowMapSize();
    m_Finder->RebuildMap();
}

// The unit is handed over as a view together with its squad's place, so the finder needs no
// knowledge of squads or entity classes.
std::unique_ptr<cPFPath> cGamePathFinder::FindPath(cUnit& unit, bool force, float x, float y)
{
    FollowMapSize();
    return m_Finder->FindPath(MakePathUnitView(unit, FindSquadPlace(unit)), force, x, y);
}

// Walks every squad, as the visitor has no way to stop the walk early; the test for a place below
// 0 keeps the first match. A unit in no squad gets -1.
int cGamePathFinder::FindSquadPlace(const cUnit& unit) const
{
    int place = -1;
    ForEachSquadMember([&](int squad, cUnit& member) {
        if (&member == &unit && place < 0)
            place = squad;
    });
    return place;
}

template <class tVisit>
void cGamePathFinder::ForEachSquadMember(tVisit visit) const
{
    const cRootEntityCollection* entities = m_World.FindEntities();
    if (!entities)
        return;
    const cSquadCollection& squads = entities->GetSquads();
    cWorldEntities& classes = m_World.GetServices().GetEntities();
    for (int s = 0; s < squads.GetCount(); ++s)
    {
        // A null entry is skipped but still uses up its index, so a squad's place is its position
        // in the collection.
        const cNamedObject* squad = squads.GetAt(s);
        for (int m = 0; squad && m < classes.GetMemberCount(*squad); ++m)
        {
            cNamedObject* member = classes.GetMember(*squad, m);
            if (member && member->IsDerivedFrom(cUnit::GetStaticClass()))
                visit(s, *static_cast<cUnit*>(member));
        }
    }
}

cWorldTerrainMap* cGamePathFinder::FindMap(const char* name)
{
    return m_World.GetTerrainMaps() ? m_World.GetTerrainMaps()->FindMap(name) : nullptr;
}

float cGamePathFinder::GetHeight(float x, float y) const
{
    return m_World.GetHeightServer() ? m_World.GetHeightServer()->GetHeight(x, y) : 0.0f;
}

// On false the modifier is left untouched, so a caller has to test the result before using it.
bool cGamePathFinder::GetMovementSpeedModifier(int terrainType, float& modifier) const
{
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    const cTerrainTableEntry* row = table ? table->Find(terrainType) : nullptr;
    if (!row)
        return false;
    modifier = row->GetMovementSpeedModifier();
    return true;
}

int cGamePathFinder::GetTerrainRowCount() const
{
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    return table ? table->GetRowCount() : 0;
}

// A data tree without the parameter raises the table's not-found error: a
// grid built without it would let units walk up every cliff.
float cGamePathFinder::GetMaxHeightDifference() const { return GetGlobalParameter(kPathMaxHeightDifferenceName); }

// Units are left out although they are not passable: the static grid is
// built once, as play starts, and a unit stamped into it would leave the
// place it started from blocked for the rest of the game once it walks off
// (nobody could be sent there until the grid is built again).
// Units block the live grids instead, marked where they stand before every
// search and taken off again when they move.
void cGamePathFinder::CollectBlockingFootprints(float x0, float y0, float x1, float y1,
                                                std::vector<cPFFootprint>& footprints)
{
    // The lambda's flag tests come before the rectangle test, so the model radius is asked only of
    // entities that could block.
    CollectPathFootprints(m_World.FindEntities(), footprints, [&](cEntity& entity) {
        return !entity.GetProps()->GetPassable() && !entity.IsDerivedFrom(cUnit::GetStaticClass()) &&
               OverlapsPathRect(entity, x0, y0, x1, y1);
    });
}

void cGamePathFinder::CollectSightObstacleFootprints(std::vector<cPFFootprint>& footprints)
{
    // Takes in the whole level, with no rectangle to narrow it.
    CollectPathFootprints(m_World.FindEntities(), footprints, [](cEntity& entity) {
        return entity.GetProps()->GetSightObstacleType() == kPathSightObstacleType;
    });
}

// Appends to the list without clearing it. The squad numbers are the same places FindSquadPlace
// gives, so the searching unit and these members can be compared by squad; units in no squad do
// not appear.
void cGamePathFinder::CollectSquadMembers(std::vector<cPFUnitView>& units)
{
    ForEachSquadMember([&](int squad, cUnit& member) { units.push_back(MakePathUnitView(member, squad)); });
}
