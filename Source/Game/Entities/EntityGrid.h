// cEntityGrid: where the entities stand, by square cells of the ground, so
// that a question about the entities near a point (a blast) reads a few
// cells instead of every entity of the world, whose positions lie scattered
// in large objects. Every entity files itself from construction to
// destruction and changes cells as it moves (cEntity::SetPos); the grid knows
// nothing of worlds, so what it finds is a superset that the caller narrows.
//
// cEntityOrder: a world's order of its entities, which puts what the grid
// found back into the order a walk over the world would give them, so a
// blast hurts the same entities in the same order either way.
//
//     cEntityOrder order;
//     order.Rebuild(worldEntities); // again whenever the world's content changes
//     if (!order.CollectNear(centre, radius, near))
//         near = worldEntities; // a circle too wide for the grid
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class cEntity;

// Where the grid files one entity, kept inside the entity. A copy of an
// entity is not where the original is filed, so copying leaves it unfiled.
class cEntityGridPlace
{
public:
    cEntityGridPlace() = default;
    cEntityGridPlace(const cEntityGridPlace&) {}
    cEntityGridPlace& operator=(const cEntityGridPlace&) { return *this; }

private:
    friend class cEntityGrid;
    uint64_t m_Cell = 0;
    uint32_t m_Slot = 0; // in the cell's list
    bool m_Filed = false;
};

class cEntityGrid
{
public:
    // The side of a cell: a few times the usual blast radius.
    static constexpr float kCellSize = 8.0f;
    // Beyond this distance from the origin (or not finite) a position files
    // the entity under one cell that every question reads.
    static constexpr float kFarCoordinate = 1.0e6f;
    // A question spanning more cells than this is declined: walking the
    // world costs less.
    static constexpr int64_t kMostCellsRead = 4096;

    static cEntityGrid& Instance();

    // Files the entity under the cell of the position, or moves it there.
    void Place(cEntity& entity, const tVec3<float>& position);
    void Remove(cEntity& entity);
    // Adds every entity filed in the cells that the square of half-side
    // `radius` around the centre touches across x and y, and every entity
    // filed far away; in no particular order. False, adding nothing, for a
    // radius that is not finite or spans more than kMostCellsRead cells.
    bool Collect(const tVec3<float>& centre, float radius, tArray<cEntity*>& out) const;

private:
    static uint64_t CellOf(const tVec3<float>& position);
    static cEntityGridPlace& PlaceOf(cEntity& entity);

    std::unordered_map<uint64_t, std::vector<cEntity*>> m_Cells;
};

class cEntityOrder
{
public:
    // The world's entities in its order; the ranks hold until the next call.
    void Rebuild(const tArray<cEntity*>& world);
    // The entities the grid finds near the centre that the world holds, in
    // the world's order; false (nothing added) when the grid declines.
    bool CollectNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& out) const;

private:
    std::unordered_map<const cEntity*, uint32_t> m_Ranks;
};
