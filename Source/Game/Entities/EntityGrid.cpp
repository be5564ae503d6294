#include "Game/Entities/EntityGrid.h"

#include "Game/Entities/Entity.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
uint64_t GridKey(int32_t cx, int32_t cy)
{
    return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy);
}

// No position inside the ordinary range gives this column.
const uint64_t kFarCell = GridKey(INT32_MIN, 0);

int32_t GridColumn(float coordinate)
{
    return int32_t(std::floor(coordinate / cEntityGrid::kCellSize));
}
} // namespace

cEntityGrid& cEntityGrid::Instance()
{
    // Never destroyed: entities held by other static objects may still
    // leave it while the program ends.
    static cEntityGrid* const grid = new cEntityGrid;
    return *grid;
}

uint64_t cEntityGrid::CellOf(const tVec3<float>& position)
{
    if (!(std::fabs(position.x) < kFarCoordinate && std::fabs(position.y) < kFarCoordinate))
        return kFarCell; // NaN too
    return GridKey(GridColumn(position.x), GridColumn(position.y));
}

cEntityGridPlace& cEntityGrid::PlaceOf(cEntity& entity) { return entity.m_GridPlace; }

void cEntityGrid::Place(cEntity& entity, const tVec3<float>& position)
{
    const uint64_t cell = CellOf(position);
    cEntityGridPlace& place = PlaceOf(entity);
    if (place.m_Filed && place.m_Cell == cell)
        return;
    Remove(entity);
    std::vector<cEntity*>& entities = m_Cells[cell];
    place.m_Filed = true;
    place.m_Cell = cell;
    place.m_Slot = uint32_t(entities.size());
    entities.push_back(&entity);
}

void cEntityGrid::Remove(cEntity& entity)
{
    cEntityGridPlace& place = PlaceOf(entity);
    if (!place.m_Filed)
        return;
    place.m_Filed = false;
    const auto found = m_Cells.find(place.m_Cell);
    std::vector<cEntity*>& entities = found->second;
    // The last of the cell takes the place: order inside a cell means nothing.
    cEntity* last = entities.back();
    entities[place.m_Slot] = last;
    PlaceOf(*last).m_Slot = place.m_Slot;
    entities.pop_back();
    if (entities.empty())
        m_Cells.erase(found); // a wandering entity leaves no trail of empty cells
}

bool cEntityGrid::Collect(const tVec3<float>& centre, float radius, tArray<cEntity*>& out) const
{
    // A little wider than asked: the caller's own distance test decides,
    // and rounding must not drop an entity at the rim.
    const double reach = double(radius) * 1.0001 + 0.01;
    const double x = centre.x, y = centre.y;
    if (!(reach >= 0.0 && std::fabs(x) + reach < kFarCoordinate && std::fabs(y) + reach < kFarCoordinate))
        return false; // not finite, or reaching out of the ordinary cells
    const int32_t x0 = GridColumn(float(x - reach)), x1 = GridColumn(float(x + reach));
    const int32_t y0 = GridColumn(float(y - reach)), y1 = GridColumn(float(y + reach));
    if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > kMostCellsRead)
        return false;
    const auto add = [&](uint64_t key) {
        const auto found = m_Cells.find(key);
        if (found != m_Cells.end())
            for (cEntity* entity : found->second)
                out.Add(entity);
    };
    for (int32_t cx = x0; cx <= x1; ++cx)
        for (int32_t cy = y0; cy <= y1; ++cy)
            add(GridKey(cx, cy));
    add(kFarCell);
    return true;
}

void cEntityOrder::Rebuild(const tArray<cEntity*>& world)
{
    m_Ranks.clear();
    m_Ranks.reserve(size_t(world.count));
    for (int i = 0; i < world.count; ++i)
        m_Ranks.emplace(world[i], uint32_t(i)); // an entity listed twice keeps its first place
}

bool cEntityOrder::CollectNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& out) const
{
    tArray<cEntity*> found;
    if (!cEntityGrid::Instance().Collect(centre, radius, found))
        return false;
    std::vector<std::pair<uint32_t, cEntity*>> ranked;
    ranked.reserve(size_t(found.count));
    for (cEntity* entity : found)
    {
        const auto rank = m_Ranks.find(entity);
        if (rank != m_Ranks.end())
            ranked.emplace_back(rank->second, entity);
    }
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [rank, entity] : ranked)
        out.Add(entity);
    return true;
}
