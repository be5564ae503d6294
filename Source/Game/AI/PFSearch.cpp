// The A* search over the path grid's active grid; see PFMap.h.
//
// Eight neighbours, a step costing the entered cell's byte times 1 or 1.41,
// an octile heuristic weighted well above the cell costs (so the search runs
// nearly greedily), a bound of 30000 expansions and, when the goal is not
// reached, the path to the expanded cell of smallest f. Ties are decided by
// the heap alone: equal f never displaces a parent or a child.
#include "Game/AI/PFMap.h"
#include "Game/AI/PFPath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint16_t kPFNoNode = 0xFFFF;
constexpr uint16_t kPFClosedFlag = 0x8000;

constexpr double kPFDiagonalFactor = 1.41;

struct cPFNeighbour
{
    float dx, dy;
    bool diagonal;
};
constexpr cPFNeighbour kPFNeighbours[8] = {{1, 0, false},  {1, 1, true},   {0, 1, false}, {-1, 1, true},
                                           {-1, 0, false}, {-1, -1, true}, {0, -1, false}, {1, -1, true}};
} // namespace

int32_t cPFMap::StepCost(uint8_t cellCost, bool diagonal, int32_t g)
{
    // Float would round differently once g is large. The conversion
    // truncates towards zero.
    return int32_t(double(cellCost) * (diagonal ? kPFDiagonalFactor : 1.0) + double(g));
}

int32_t cPFMap::Heuristic(float x, float y, float goalX, float goalY) const
{
    const double dx = std::fabs(double(goalX) - double(x)), dy = std::fabs(double(goalY) - double(y));
    return int32_t(25.0 * std::max(dx, dy)) + int32_t(10.25 * std::min(dx, dy));
}

void cPFMap::HeapPlace(int place, cHeapEntry entry)
{
    m_Heap[size_t(place)] = entry;
    m_HeapPlaces[entry.node] = uint16_t(place);
}

// The record at `place` rises past every parent of larger f; the parents it
// passes move down one place each, as a swap at every step would leave them.
void cPFMap::HeapMoveUp(int place)
{
    const cHeapEntry moving = m_Heap[size_t(place)];
    while (place > 0)
    {
        const int parent = (place - 1) / 2;
        if (!(moving.f < m_Heap[size_t(parent)].f))
            break;
        HeapPlace(place, m_Heap[size_t(parent)]);
        place = parent;
    }
    HeapPlace(place, moving);
}

void cPFMap::HeapPush(uint16_t node)
{
    m_Heap.push_back({m_OpenNodes[node].f, node});
    HeapMoveUp(int(m_Heap.size()) - 1);
}

// The last record sinks from the root below every child of smaller f, the
// smaller child first and the left one on a tie, as swapping would move it.
uint16_t cPFMap::HeapPop()
{
    const uint16_t root = m_Heap.front().node;
    const cHeapEntry last = m_Heap.back();
    m_Heap.pop_back();
    const int size = int(m_Heap.size());
    if (size == 0)
        return root;
    int place = 0;
    for (;;)
    {
        const int left = 2 * place + 1, right = left + 1;
        int best = place;
        int32_t bestF = last.f;
        if (left < size && m_Heap[size_t(left)].f < bestF)
        {
            best = left;
            bestF = m_Heap[size_t(left)].f;
        }
        if (right < size && m_Heap[size_t(right)].f < bestF)
            best = right;
        if (best == place)
            break;
        HeapPlace(place, m_Heap[size_t(best)]);
        place = best;
    }
    HeapPlace(place, last);
    return root;
}

void cPFMap::AppendOpenNode(float x, float y, uint16_t parent, int32_t g, int32_t h)
{
    const uint16_t index = uint16_t(m_OpenNodes.size());
    m_OpenNodes.push_back({x, y, parent, g + h, g});
    m_HeapPlaces.push_back(0);
    if (Contains(int(x), int(y)))
        m_NodeIndexGrid[CellIndex(int(x), int(y))] = index;
    HeapPush(index);
}

std::unique_ptr<cPFPath> cPFMap::BuildPath(int closedIndex) const
{
    auto path = std::make_unique<cPFPath>();
    path->AddCost(m_ClosedNodes[size_t(closedIndex)].f);
    std::vector<tVec2>& points = path->GetPoints();
    for (uint16_t at = uint16_t(closedIndex); at != kPFNoNode; at = m_ClosedNodes[at].parent)
        points.push_back({m_ClosedNodes[at].x, m_ClosedNodes[at].y});
    std::reverse(points.begin(), points.end());
    return path;
}

std::unique_ptr<cPFPath> cPFMap::Fallback() const
{
    int best = -1;
    for (size_t i = 0; i < m_ClosedNodes.size(); ++i)
    {
        const cNode& node = m_ClosedNodes[i];
        if (GetCell(node.x, node.y) == kBlocked)
            continue;
        if (best < 0 || node.f < m_ClosedNodes[size_t(best)].f)
            best = int(i);
    }
    return best < 0 ? nullptr : BuildPath(best);
}

std::unique_ptr<cPFPath> cPFMap::FindPath(float startX, float startY, float goalX, float goalY)
{
    m_Heap.clear();
    m_OpenNodes.clear();
    m_HeapPlaces.clear();
    m_ClosedNodes.clear();
    std::fill(m_NodeIndexGrid.begin(), m_NodeIndexGrid.end(), kPFNoNode);
    m_OpenNodes.push_back({startX, startY, kPFNoNode, Heuristic(startX, startY, goalX, goalY), 0});
    m_HeapPlaces.push_back(0);
    HeapPush(0);
    // Closed index 0x7FFF would read as an unvisited cell in the index grid.
    const int expansions = std::min(m_ExpansionBound, kOpenNodeLimit - 1);
    const tGrid& grid = *m_ActiveGrid;
    while (!m_Heap.empty() && int(m_ClosedNodes.size()) < expansions)
    {
        const cNode node = m_OpenNodes[HeapPop()];
        const uint16_t closed = uint16_t(m_ClosedNodes.size());
        m_ClosedNodes.push_back(node);
        if (Contains(int(node.x), int(node.y)))
            m_NodeIndexGrid[CellIndex(int(node.x), int(node.y))] = uint16_t(kPFClosedFlag + closed);
        if (node.x == goalX && node.y == goalY)
            return BuildPath(closed);
        for (const cPFNeighbour& step : kPFNeighbours)
        {
            const float x = node.x + step.dx, y = node.y + step.dy;
            if (x < 0.0f || y < 0.0f || !(x < m_WidthF) || !(y < m_HeightF))
                continue;
            const size_t cell = CellIndex(int(x), int(y));
            const uint8_t cost = grid[cell];
            if (cost == kBlocked)
                continue;
            const int32_t g = StepCost(cost, step.diagonal, node.g);
            uint16_t& entry = m_NodeIndexGrid[cell];
            if (entry < kPFClosedFlag)
            {
                cNode& open = m_OpenNodes[entry];
                if (g < open.g)
                {
                    open.f = g + (open.f - open.g);
                    open.g = g;
                    open.parent = closed;
                    const int place = m_HeapPlaces[entry];
                    m_Heap[size_t(place)].f = open.f;
                    HeapMoveUp(place);
                }
                continue;
            }
            if (entry != kPFNoNode && !(g < m_ClosedNodes[size_t(entry - kPFClosedFlag)].g))
                continue;
            // Past this many open records the index grid could not tell
            // them from closed ones: the search ends as at its bound.
            if (int(m_OpenNodes.size()) >= kOpenNodeLimit)
                return Fallback();
            entry = kPFNoNode;
            AppendOpenNode(x, y, closed, g, Heuristic(x, y, goalX, goalY));
        }
    }
    return Fallback();
}
