/*
 * Keeps two terrain maps in step with the squads and beacons: "FOWMap" holds the light of the
 * moment, "StaticFOWMap" what has been revealed so far. A timer drives Update, which copies the
 * explored map back over areas whose light may have changed, raises discs of light on top, and
 * then refreshes landscape, models and units from the result. Records kept per squad tell the next
 * pass what changed, and the dirty areas limit which models are looked at again. Init lights
 * everything for editing and stops the passes; SetupForPlay darkens the world and lets them run.
 */
#include "Game/AI/FOWManager.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Terrain/GrassModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// The fog of war's base is filed with its one real kind.
IMPLEMENT_CLASS(cWorldFogOfWar);
IMPLEMENT_CLASS(cFOWManager);

namespace
{
// A squad or beacon reveals a little beyond what it sees.
constexpr float kFOWRevealFactor = 1.2f;
// The model samples lie this share of the way from its centre to its box's corners.
constexpr float kFOWSampleReach = 0.6f;
// One fifth, because FOWModelAverage adds up five samples.
constexpr float kFOWSampleShare = 0.2f;

// Clamped before the cast, since a level of 256 would otherwise wrap to 0 and turn full light into
// darkness.
uint8_t FOWLevelByte(int level) { return uint8_t(std::clamp(level, 0, 255)); }

// The map's cell under a world point, clipped to the map.
int FOWCellAt(const cWorldTerrainMap& map, float x, float y)
{
    // A map without a usable cell size is read as if its cells were 1 wide, which keeps the
    // divisions below defined.
    const float cw = map.GetCellWidth() > 0.0f ? map.GetCellWidth() : 1.0f;
    const float ch = map.GetCellHeight() > 0.0f ? map.GetCellHeight() : 1.0f;
    // A point off the map reads the nearest border cell; only a map without cells gives 0.
    const int column = std::clamp(int(std::floor(x / cw)), 0, std::max(0, map.GetColumns() - 1));
    const int row = std::clamp(int(std::floor(y / ch)), 0, std::max(0, map.GetRows() - 1));
    return map.GetColumns() > 0 && map.GetRows() > 0 ? map.GetCell(column, row) : 0;
}

// A negative brightness changes only whether the model is shown and leaves its brightness as it
// was.
void ShowModel(cModel& model, bool shown, int brightness)
{
    model.SetHidden(!shown);
    if (brightness >= 0)
        model.SetBrightness(FOWLevelByte(brightness));
}

void ShowModel(cEntity& entity, bool shown, int brightness)
{
    if (cModel* model = entity.GetModel())
        ShowModel(*model, shown, brightness);
}

// The mean of "FOWMap" under the model: at the middle of its box in the
// world and at the four points the sample reach of the way to its corners.
int FOWModelAverage(const cWorldTerrainMap& fog, cModel& model)
{
    // The box is read through the hull base, so an outdated hull has to be rebuilt first or the
    // samples would fall in the wrong place.
    cBoundingHull& hull = model;
    if (!hull.IsValid())
        model.UpdateHull();
    const Box3& box = hull.GetBox();
    const float x = (box.min.x + box.max.x) * 0.5f, y = (box.min.y + box.max.y) * 0.5f;
    // For a box from 0 to 10 the middle is 5 and the reach is 5 * 0.6 = 3, so the outer samples
    // lie at 2 and 8.
    const float dx = (box.max.x - box.min.x) * 0.5f * kFOWSampleReach;
    const float dy = (box.max.y - box.min.y) * 0.5f * kFOWSampleReach;
    const int sum = FOWCellAt(fog, x, y) + FOWCellAt(fog, x - dx, y - dy) + FOWCellAt(fog, x + dx, y - dy) +
                    FOWCellAt(fog, x - dx, y + dy) + FOWCellAt(fog, x + dx, y + dy);
    // Cells of 255, 255, 255, 0 and 0 add up to 765 and give 153.
    return int(float(sum) * kFOWSampleShare);
}

// A squad without squad properties has range 0 and so lights nothing.
float SquadRange(const cSquad& squad)
{
    const auto* props = ObjectCast<cSquadProps>(squad.GetProps());
    return props ? props->GetRangeOfVision() : 0.0f;
}
} // namespace

void cFOWManager::DeclareClass(cClass1& c)
{
    // Level0 is the value of ground not yet revealed, Level1 that of ground revealed earlier, and
    // Level2 that of ground in view now.
    c.AddProperty("Level0", &cFOWManager::GetLevel0, &cFOWManager::SetLevel0);
    c.AddProperty("Level1", &cFOWManager::GetLevel1, &cFOWManager::SetLevel1);
    c.AddProperty("Level2", &cFOWManager::GetLevel2, &cFOWManager::SetLevel2);
    c.AddProperty("RefreshDistance", &cFOWManager::GetRefreshDistance, &cFOWManager::SetRefreshDistance);
}

cFOWManager::cFOWManager(std::unique_ptr<cFOWWorld> world) : cFOWManager(*world, VisualTimerServer)
{
    // The delegated constructor has already bound m_World to the object; moving the pointer
    // changes its owner, not its address, so the reference stays good.
    m_OwnedWorld = std::move(world);
}

cFOWManager::cFOWManager(cFOWWorld& world, cTimerServer& timers) : m_World(world), m_Timers(timers)
{
    // Until SetupForPlay copies the explored map over it, the fog map is fully lit, while the
    // explored map starts with nothing revealed.
    if (cWorldTerrainMap* fog = m_World.FindMap("FOWMap"))
        FillAll(*fog, m_Level2);
    if (cWorldTerrainMap* explored = m_World.FindMap("StaticFOWMap"))
        FillAll(*explored, m_Level0);
    m_Timers.AddTimer(0, this, &cFOWManager::Update);
}

// The timer server holds a callback to this object, which must be gone before the object is.
cFOWManager::~cFOWManager() { m_Timers.RemoveCallbacks(this); }

void cFOWManager::FillAll(cWorldTerrainMap& map, int value)
{
    for (int y = 0; y < map.GetRows(); ++y)
        for (int x = 0; x < map.GetColumns(); ++x)
            map.SetCell(x, y, value);
}

void cFOWManager::RefreshWholeLandscape(const cWorldTerrainMap& fog)
{
    m_World.RefreshLandscape(0.0f, 0.0f, float(fog.GetColumns()) * fog.GetCellWidth(),
                             float(fog.GetRows()) * fog.GetCellHeight());
}

void cFOWManager::Init()
{
    // Set before the map is looked up, so that Update stays idle even when there is no fog map to
    // fill.
    m_Editing = true;
    cWorldTerrainMap* fog = m_World.FindMap("FOWMap");
    if (!fog)
        return;
    FillAll(*fog, m_Level2);
    RefreshWholeLandscape(*fog);
    tArray<cFOWModel> models;
    m_World.CollectAllModels(models);
    for (const cFOWModel& shown : models)
        if (!shown.entity->GetHided())
            ShowModel(*shown.model, true, m_Level2);
}

void cFOWManager::SetupForPlay()
{
    m_Editing = false;
    cWorldTerrainMap* fog = m_World.FindMap("FOWMap");
    const cWorldTerrainMap* explored = m_World.FindMap("StaticFOWMap");
    if (m_World.IsFOWDisabled() || !m_World.HasFogOfWar() || !fog || !explored)
        return;
    // The two maps may differ in size; only the cells they share are copied.
    for (int y = 0; y < std::min(fog->GetRows(), explored->GetRows()); ++y)
        for (int x = 0; x < std::min(fog->GetColumns(), explored->GetColumns()); ++x)
            fog->SetCell(x, y, explored->GetCell(x, y));
    RefreshWholeLandscape(*fog);
    // Records from before play must not carry their old positions into the first pass.
    m_Squads.clear();
    tArray<cFOWModel> models;
    m_World.CollectAllModels(models);
    // Everything starts dark and hidden. RefreshModels shows a model again once light reaches it,
    // and RefreshUnits decides about the units.
    for (const cFOWModel& hidden : models)
        if (!hidden.entity->GetHided())
            ShowModel(*hidden.model, false, m_Level0);
}

void AddFOWModels(cEntity& entity, tArray<cFOWModel>& models)
{
    if (cModel* model = entity.GetModel())
        models.Add({&entity, model});
    // Grass parts are paired with the grass entity itself, so hiding that entity makes the loops
    // here skip its parts too.
    if (const auto* grass = ObjectCast<cGrassEntity>(&entity))
        for (cGrassModel* piece : grass->GetParts())
            models.Add({&entity, piece});
}

uint32_t cFOWManager::Update(int)
{
    const int now = m_World.GetTime();
    // The count lets the first call through at once; later calls wait until the refresh period has
    // passed.
    if (m_RefreshCount > 0 && now - m_LastRefresh < kRefreshPeriod)
        return 0;
    m_LastRefresh = now;
    ++m_RefreshCount;
    if (m_Editing || m_World.IsFOWDisabled() || !m_World.HasFogOfWar())
        return 0;
    cWorldTerrainMap* fog = m_World.FindMap("FOWMap");
    cWorldTerrainMap* explored = m_World.FindMap("StaticFOWMap");
    if (!fog || !explored)
        return 0;
    m_PendingLandscape.Clear();
    // Both Refresh steps must finish before RevealSquads. They overwrite whole rectangles with the
    // explored map, and would wipe out the disc of a neighbour that had already been drawn.
    RefreshSquads(*fog, *explored);
    RefreshBeacons(*fog, *explored);
    RevealSquads(*fog, *explored);
    // The landscape is refreshed only now, when the fog cells have their final values for this
    // pass.
    for (const cRect& rect : m_PendingLandscape)
        m_World.RefreshLandscape(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    m_PendingLandscape.Clear();
    // Units come after models: RefreshModels also sets the brightness of units, and RefreshUnits
    // then overrides it where a unit must be fully lit.
    RefreshModels(*fog);
    RefreshUnits(*fog);
    return 0;
}

cFOWManager::cRect cFOWManager::Around(const tVec3<float>& point, float radius)
{
    return {point.x - radius, point.y - radius, point.x + radius, point.y + radius};
}

// A squad gives light while it is enabled and shown, and is either under player control or set to
// come under it automatically.
bool cFOWManager::SquadSees(const cSquad& squad) const
{
    return squad.IsEnabled() && !squad.GetHided() &&
           (squad.GetPlayerControlEnabled() || squad.GetAutoEnablePlayerControl());
}

float cFOWManager::RevealRadius(float range)
{
    const float radius = kFOWRevealFactor * range;
    // A range of 50 gives 60. A negative, infinite or undefined result becomes 0, so the
    // rectangles built from it stay finite; the warning is logged once per manager, not on each
    // pass.
    if (!std::isfinite(radius) || radius < 0.0f)
    {
        if (!m_WarnedRadius)
            WarningLog.Printf("Fog of war: a range of vision of %f reveals nothing", double(range));
        m_WarnedRadius = true;
        return 0.0f;
    }
    return radius;
}

void cFOWManager::RefreshSquads(cWorldTerrainMap& fog, cWorldTerrainMap& explored)
{
    const int local = m_World.GetLocalSide();
    const bool all = m_World.ShowsAllSides();
    // Only squads met in this walk get into the new map, so swapping it in at the end drops the
    // records of those that are gone.
    std::map<uint32_t, cSquadFOWManager> kept;
    for (int i = 0; i < m_World.GetSquadCount(); ++i)
    {
        cSquad* squad = m_World.GetSquad(i);
        if (!squad)
            continue;
        cSquadFOWManager& record = kept[squad->GetID()] = m_Squads[squad->GetID()];
        const int owner = squad->GetOwner();
        // A squad that has just left the local side still has the local owner in its record, so it
        // gets through once more and its old light is erased.
        if (owner != local && !all && record.owner != local)
            continue;
        const float radius = RevealRadius(SquadRange(*squad));
        const tVec3<float> position = squad->GetPos();
        // The old light lies around the position of the last pass, not the present one; a squad
        // seen for the first time has no such position and uses its own.
        const cRect before = Around(record.hasFogPosition ? record.fogPosition : position, radius);
        const cRect now = Around(position, radius);
        record.fogPosition = position;
        record.hasFogPosition = true;
        // A change that is already noted stays until RevealSquads has dealt with it, so there is
        // nothing to compare.
        if (!record.changed)
        {
            const bool sees = SquadSees(*squad);
            const tVec3<float>& last = record.position;
            record.changed = position.x != last.x || position.y != last.y || position.z != last.z ||
                             sees != record.sees || owner != record.owner;
            record.position = position;
            record.sees = sees;
            record.owner = owner;
        }
        if (!record.changed)
            continue;
        Restore(fog, explored, before);
        // The new area needs no restoring, because Reveal only raises cells there, but its
        // landscape and models must still be refreshed.
        if (!(now == before))
            MarkDirty(now);
    }
    // Squads that left the world leave their records behind.
    m_Squads.swap(kept);
}

void cFOWManager::RefreshBeacons(cWorldTerrainMap& fog, cWorldTerrainMap& explored)
{
    tArray<cFOWBeacon*> beacons;
    m_World.GetBeacons(beacons);
    for (cFOWBeacon* beacon : beacons)
    {
        const cRect rect = Around(beacon->GetPos(), RevealRadius(beacon->GetRange()));
        // A beacon that has just been switched off still counts as revealed, so its light is
        // removed in this pass; from the next pass on it is skipped.
        if (beacon->GetActive() || beacon->GetRevealed())
            Restore(fog, explored, rect);
        beacon->SetRevealed(beacon->GetActive());
    }
}

void cFOWManager::RevealSquads(cWorldTerrainMap& fog, cWorldTerrainMap& explored)
{
    const int local = m_World.GetLocalSide();
    const bool all = m_World.ShowsAllSides();
    for (int i = 0; i < m_World.GetSquadCount(); ++i)
    {
        cSquad* squad = m_World.GetSquad(i);
        if (!squad || (squad->GetOwner() != local && !all))
            continue;
        // RefreshSquads has just made a record for each squad in the world, so this finds the one
        // it marked.
        cSquadFOWManager& record = m_Squads[squad->GetID()];
        const float radius = RevealRadius(SquadRange(*squad));
        const tVec3<float> position = squad->GetPos();
        if (SquadSees(*squad))
        {
            // The fog disc is drawn on each pass, even for a squad that stands still, because
            // restoring a neighbour's area may have erased part of it.
            Reveal(fog, radius, position.x, position.y, float(m_Level2) / 255.0f);
            // The explored map is not restored from anything, so a squad that has not changed has
            // already left its mark there.
            if (record.changed)
                Reveal(explored, radius, position.x, position.y, float(m_Level1) / 255.0f);
        }
        record.changed = false;
    }
    tArray<cFOWBeacon*> beacons;
    m_World.GetBeacons(beacons);
    for (cFOWBeacon* beacon : beacons)
    {
        if (!beacon->GetActive())
            continue;
        const float radius = RevealRadius(beacon->GetRange());
        const tVec3<float> position = beacon->GetPos();
        Reveal(explored, radius, position.x, position.y, float(m_Level1) / 255.0f);
        Reveal(fog, radius, position.x, position.y, float(m_Level2) / 255.0f);
    }
}

// Takes the light of the moment off a rectangle by putting the explored values back, and marks the
// area dirty.
void cFOWManager::Restore(cWorldTerrainMap& fog, const cWorldTerrainMap& explored, const cRect& rect)
{
    const float cw = fog.GetCellWidth() > 0.0f ? fog.GetCellWidth() : 1.0f;
    const float ch = fog.GetCellHeight() > 0.0f ? fog.GetCellHeight() : 1.0f;
    // The rectangle is widened to whole cells and x1 and y1 are exclusive: with cells 2 wide, 3 to
    // 7 becomes x0 = 1 and x1 = 5, that is columns 1 to 4.
    const int x0 = std::max(0, int(std::floor(rect.x0 / cw))), y0 = std::max(0, int(std::floor(rect.y0 / ch)));
    const int x1 = std::min({fog.GetColumns(), explored.GetColumns(), int(std::ceil(rect.x1 / cw)) + 1});
    const int y1 = std::min({fog.GetRows(), explored.GetRows(), int(std::ceil(rect.y1 / ch)) + 1});
    uint8_t* to = fog.GetByteCells();
    const uint8_t* from = explored.GetByteCells();
    // The test of x0 against x1 matters for a rectangle off the map, where the length given to
    // memcpy would otherwise be negative and turn into a huge size.
    for (int y = y0; y < y1 && x0 < x1; ++y)
    {
        if (to && from)
            std::memcpy(to + size_t(y) * size_t(fog.GetColumns()) + size_t(x0),
                        from + size_t(y) * size_t(explored.GetColumns()) + size_t(x0), size_t(x1 - x0));
        else
            for (int x = x0; x < x1; ++x)
                fog.SetCell(x, y, explored.GetCell(x, y));
    }
    MarkDirty(rect);
}

void cFOWManager::MarkDirty(const cRect& rect)
{
    // Two lists, because they are used up at different points: Update empties the landscape list,
    // RefreshModels the dirty one.
    m_Dirty.Add(rect);
    m_PendingLandscape.Add(rect);
}

const cFOWBuffer& cFOWManager::Stamp(int radius)
{
    // Stamps are built on first use and kept per radius. Each has its own allocation, so a
    // returned reference survives when further stamps are added.
    std::unique_ptr<cFOWBuffer>& stamp = m_Stamps[radius];
    if (!stamp)
        stamp = std::make_unique<cFOWBuffer>(radius);
    return *stamp;
}

// Gives the stamp of a radius with each byte multiplied by the fraction, or null when it has no
// usable bytes. Use the pointer before the next call, which may empty the cache.
const std::vector<uint8_t>* cFOWManager::ScaledStamp(int radius, float fraction)
{
    // Emptying the whole cache at the limit bounds its memory; what is still needed is simply
    // built again.
    if (m_ScaledStamps.size() >= kScaledStampLimit)
        m_ScaledStamps.clear();
    auto [entry, made] = m_ScaledStamps.try_emplace({radius, fraction});
    std::vector<uint8_t>& bytes = entry->second;
    if (made)
    {
        // Working out the 256 possible results once saves a multiplication per cell. At a fraction
        // of 0.5, 255 becomes 127 and 100 becomes 50.
        std::array<int, 256> shares;
        for (int v = 0; v < 256; ++v)
            shares[size_t(v)] = int(std::trunc(fraction * float(v)));
        const cFOWBuffer& stamp = Stamp(radius);
        const int side = stamp.GetSide();
        // Left empty when a share does not fit a byte.
        if (fraction >= 0.0f && shares[255] <= 255)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i)
                    bytes.push_back(uint8_t(shares[stamp.Get(i, j)]));
    }
    return bytes.empty() ? nullptr : &bytes;
}

// Raises the map's cells to a disc of light around a point. Cells that are already brighter keep
// their value, so overlapping discs do not darken each other and their order does not matter.
void cFOWManager::Reveal(cWorldTerrainMap& map, float radius, float x, float y, float fraction)
{
    if (!std::isfinite(radius) || radius < 0.0f || !std::isfinite(x) || !std::isfinite(y))
        return;
    const float largest = float(std::max(map.GetColumns(), map.GetRows()));
    // Capped by the longer side of the map, so a huge range cannot ask for a huge stamp; the
    // fraction is cut off, so 6.9 uses the stamp of 6.
    const int whole = int(std::min(radius, largest));
    const cFOWBuffer& stamp = Stamp(whole);
    const int side = stamp.GetSide();
    const float cw = map.GetCellWidth() > 0.0f ? map.GetCellWidth() : 1.0f;
    const float ch = map.GetCellHeight() > 0.0f ? map.GetCellHeight() : 1.0f;
    const int left = int(x / cw) - side / 2, top = int(y / ch) - side / 2;
    // Only the part of the stamp on the map is visited. With a side of 12 and the centre in column
    // 4, left is -2 and i0 is 2, so the first two stamp columns are skipped.
    const int i0 = std::max(0, -left), j0 = std::max(0, -top);
    const int i1 = std::min(side, map.GetColumns() - left), j1 = std::min(side, map.GetRows() - top);
    uint8_t* cells = map.GetByteCells();
    // The quick path needs direct access to the bytes and a finite fraction, which is also part of
    // the cache key.
    if (const std::vector<uint8_t>* scaled = cells && std::isfinite(fraction) ? ScaledStamp(whole, fraction) : nullptr)
    {
        const ptrdiff_t columns = map.GetColumns();
        for (int j = j0; j < j1; ++j)
        {
            // Indexed from the map's first cell: the stamp's left edge can lie
            // off the map, and a pointer there would be out of bounds.
            const ptrdiff_t row = ptrdiff_t(top + j) * columns + left;
            const uint8_t* from = scaled->data() + size_t(j) * size_t(side);
            for (int i = i0; i < i1; ++i)
                cells[row + i] = std::max(cells[row + i], from[i]);
        }
        return;
    }
    // The slower path works out the same shares cell by cell, for maps without direct bytes and
    // for fractions that have no scaled stamp.
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i)
        {
            const int value = int(std::trunc(fraction * float(stamp.Get(i, j))));
            if (value > map.GetCell(left + i, top + j))
                map.SetCell(left + i, top + j, value);
        }
}

void cFOWManager::RefreshModels(const cWorldTerrainMap& fog)
{
    tArray<cFOWModel> models;
    // Without a dirty area no fog cell was restored in this pass, so the models keep the look they
    // have.
    if (m_Dirty.count > 0)
        m_World.CollectModels(m_Dirty, models);
    m_Dirty.Clear();
    for (const cFOWModel& found : models)
    {
        if (found.entity->GetHided())
            continue;
        const int average = FOWModelAverage(fog, *found.model);
        // Models are shown here but not hidden again, so scenery once discovered stays visible.
        // Units are left out, since RefreshUnits decides whether they are shown.
        if (average > m_Level0 && !ObjectCast<cUnit>(found.entity))
            found.model->SetHidden(false);
        found.model->SetBrightness(FOWLevelByte(average));
    }
}

// Decides for each unit that is not hidden itself whether its model shows, by owner, state and
// sight.
void cFOWManager::RefreshUnits(const cWorldTerrainMap& fog)
{
    const int local = m_World.GetLocalSide();
    const bool all = m_World.ShowsAllSides();
    for (int i = 0; i < m_World.GetSquadCount(); ++i)
    {
        cSquad* squad = m_World.GetSquad(i);
        for (int j = 0; squad && j < squad->GetMemberCount(); ++j)
        {
            cUnit* unit = squad->GetMember(j);
            if (!unit || unit->GetHided())
                continue;
            // Local units, the dead, and everyone when all sides are shown go by the light on
            // their own cell; player control shows them regardless. The -1 keeps the brightness
            // RefreshModels gave them.
            if (unit->GetOwner() == local || all || (unit->GetUnitStatus() & cUnit::eDead))
            {
                const tVec3<float> at = unit->GetPos();
                ShowModel(*unit, squad->GetPlayerControlEnabled() || FOWCellAt(fog, at.x, at.y) >= kSeenThreshold, -1);
            }
            else if (unit->GetVisibleInMapFOW())
                ShowModel(*unit, true, 255);
            else
            {
                // For other units the light on the ground is not enough: the local side must
                // really see them. Unseen ones are hidden with their brightness untouched.
                const bool seen = m_World.IsSeenBySide(*unit, local);
                ShowModel(*unit, seen, seen ? 255 : -1);
            }
        }
    }
}
