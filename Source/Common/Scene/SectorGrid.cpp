/*
 * Files models into the cells of a ground grid and answers which of them a camera may see or an
 * area holds. Adding or removing a model updates its cells' lists, its shared slot and the heights
 * of the tree nodes above, and each changed node copies its sphere into a flat array of walk
 * entries. The visibility walk reads only those entries, the cells' slot lists and the slot table,
 * so all of them must stay in step with the tree. Construction runs in a fixed order: cells, then
 * the tree that links to them, then the walk entries laid out from the tree.
 */
#include "Common/Scene/SectorGrid.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The model's world box, rebuilt first when stale.
const Box3& ModelBounds(cModel& model)
{
    // The qualified calls name cBoundingHull's own versions, so an override in cModel is not the
    // one that runs.
    if (!model.cBoundingHull::IsValid())
        model.UpdateHull();
    return model.cBoundingHull::GetBox();
}

// A grid coordinate clamped to [0, count] while still a float, so that far
// away or huge boxes never overflow the conversion.
int ClampedCoordinate(float value, int count) { return int(std::clamp(value, 0.0f, float(count))); }

tVec3<float> Middle(const Box3& box) { return (box.min + box.max) * 0.5f; }

} // namespace

// ---------------------------------------------------------------- slots

int cModelSlots::Acquire(cModel& model)
{
    // The 0 is a placeholder: a model seen for the first time gets its real slot at the end,
    // through the same iterator. Nothing else is inserted into the map in between, so the iterator
    // stays good.
    const auto [found, added] = m_SlotOf.try_emplace(&model, 0);
    if (!added)
    {
        ++m_CellCounts[size_t(found->second)];
        return found->second;
    }
    if (m_FreeSlots.empty())
    {
        // With no slot free, the arrays all grow by one entry and the new index passes through the
        // free list. The first model gets slot 0, the second slot 1; once slot 0 is released, the
        // next new model takes it again.
        m_FreeSlots.push_back(int(m_Models.size()));
        m_Models.push_back(nullptr);
        m_CellCounts.push_back(0);
        m_Visits.push_back(0);
    }
    const int slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
    m_Models[size_t(slot)] = &model;
    m_CellCounts[size_t(slot)] = 1;
    m_Visits[size_t(slot)] = m_Walk; // not handed over by a walk under way
    found->second = slot;
    return slot;
}

void cModelSlots::Release(int slot)
{
    // The caller must pass a slot that some cell still holds, once for each earlier Acquire. A
    // model in three cells keeps its slot through two releases and loses it on the third.
    if (--m_CellCounts[size_t(slot)] > 0)
        return;
    // The map entry goes first, because its key is read from the array element cleared next.
    m_SlotOf.erase(m_Models[size_t(slot)]);
    m_Models[size_t(slot)] = nullptr;
    m_FreeSlots.push_back(slot);
}

void cCellSlots::Add(int slot)
{
    // With kInPlace at 3, the fourth slot has index 3 and becomes m_More[0], which is how At and
    // operator[] find it.
    if (m_Count < kInPlace)
        m_InPlace[m_Count] = slot;
    else
        m_More.Add(slot);
    ++m_Count;
}

void cCellSlots::RemoveAt(int index)
{
    // Later entries move up across the border between the two stores. Removing index 1 of 5 moves
    // entry 3, which is m_More[0], into m_InPlace[2] and entry 4 into m_More[0]; the last element
    // of m_More is then left over.
    for (int i = index; i + 1 < m_Count; ++i)
        At(i) = At(i + 1);
    // The count is still the old one here, so the test asks whether the last entry lay in m_More
    // before the removal.
    if (m_Count > kInPlace)
        m_More.RemoveAt(m_More.GetCount() - 1, true);
    --m_Count;
}

// ---------------------------------------------------------------- cells

void cQuadNode::SetBox(const Box3& box)
{
    m_Box = box;
    m_Centre = Middle(box);
    // The centre lies midway between the corners, so its distance to the min corner is half the
    // box's diagonal.
    m_RadiusSquared = LengthSquared(box.min - m_Centre);
    m_Radius = std::sqrt(m_RadiusSquared);
}

// Models and slots are appended together, so that one index means the same model in both lists.
// Nothing checks for a model already held: a second call lists it twice and counts its slot twice,
// and each entry then needs a removal of its own.
void cQuadNode::AddModel(cModel& model)
{
    m_Models.Add(&model);
    m_Slots->Add(m_Registry->Acquire(model));
    const Box3& bounds = ModelBounds(model);
    // A parent's heights always take in those of its children, so the climb can end at the first
    // node that already covers the model. Without the growth the walk could drop a cell by a
    // sphere that does not reach its models.
    for (cSectorTreeNode* node = m_TreeNode; node && node->GrowHeights(bounds.min.z, bounds.max.z);)
        node = node->GetParent();
}

void cQuadNode::RemoveModel(cModel& model)
{
    cModel** found = std::find(m_Models.begin(), m_Models.end(), &model);
    if (found == m_Models.end())
        return;
    const int index = int(found - m_Models.begin());
    // The slot is read from the cell's list here, so the release has to come before that list
    // loses the entry.
    m_Registry->Release((*m_Slots)[index]);
    m_Models.RemoveAt(index, true);
    m_Slots->RemoveAt(index);
    ModelBounds(model);
    if (!m_TreeNode || m_Models.IsEmpty())
        return; // an emptied cell keeps the heights it had
    // Low and high start crossed over, so that the first box replaces both.
    float low = std::numeric_limits<float>::max();
    float high = -std::numeric_limits<float>::max();
    for (cModel* held : m_Models)
    {
        const Box3& bounds = ModelBounds(*held);
        low = std::min(low, bounds.min.z);
        high = std::max(high, bounds.max.z);
    }
    // The leaf takes the heights of its remaining models, and each ancestor the union of its four
    // children. The climb ends at the first node whose heights come out the same, as nothing above
    // it can change either.
    for (cSectorTreeNode* node = m_TreeNode; node && node->SetHeights(low, high);)
    {
        node = node->GetParent();
        // The root has no parent, and the loop below would read the children of a null node.
        if (!node)
            break;
        low = std::numeric_limits<float>::max();
        high = -std::numeric_limits<float>::max();
        for (int i = 0; i < cSectorTreeNode::kChildCount; ++i)
        {
            low = std::min(low, node->GetChild(i)->GetBox().min.z);
            high = std::max(high, node->GetChild(i)->GetBox().max.z);
        }
    }
}

// ---------------------------------------------------------------- tree

cSectorTreeNode::cSectorTreeNode(cSectorTreeNode* parent, const cSectorRange& range, const tVec2& min,
                                 const tVec2& cellSize, cQuadNode* cells, int columns)
    : m_Parent(parent), m_Range(range)
{
    // Ranges count cells of the whole grid, so corners are measured from the grid's origin at
    // every depth. The z range starts as 0 to 0, and growing keeps that 0: a first model from 5 to
    // 9 gives heights 0 to 9.
    m_Box.min = {min.x + range.firstColumn * cellSize.x, min.y + range.firstRow * cellSize.y, 0};
    m_Box.max = {min.x + range.endColumn * cellSize.x, min.y + range.endRow * cellSize.y, 0};
    UpdateSphere();
    const int width = range.endColumn - range.firstColumn;
    const int height = range.endRow - range.firstRow;
    // Both directions are halved together: 8 x 8 cells give four ranges of 4 x 4, down to single
    // cells. In each quarter the end of the lower half is the start of the upper one, so no cell
    // falls in two children.
    if (width > 1 && height > 1)
    {
        m_ChildColumns = m_ChildRows = 2;
        const int midColumn = range.firstColumn + width / 2;
        const int midRow = range.firstRow + height / 2;
        const cSectorRange quarters[kChildCount] = {
            {range.firstColumn, range.firstRow, midColumn, midRow},
            {range.firstColumn, midRow, midColumn, range.endRow},
            {midColumn, range.firstRow, range.endColumn, midRow},
            {midColumn, midRow, range.endColumn, range.endRow},
        };
        m_Children = new cSectorTreeNode*[kChildCount];
        for (int i = 0; i < kChildCount; ++i)
            m_Children[i] = new cSectorTreeNode(this, quarters[i], min, cellSize, cells, columns);
        return;
    }
    // Cells lie row after row: column 2, row 1 of an 8-column grid is cell 10. The link back lets
    // the cell start its height updates at this leaf.
    m_Cell = &cells[range.firstColumn + range.firstRow * columns];
    m_Cell->SetTreeNode(this);
}

cSectorTreeNode::~cSectorTreeNode()
{
    if (!m_Children)
        return;
    for (int i = 0; i < kChildCount; ++i)
        delete m_Children[i];
    // The node owns its children and the array of pointers to them, but not its cell, which
    // belongs to the grid.
    delete[] m_Children;
}

bool cSectorTreeNode::SetHeights(float minZ, float maxZ)
{
    // The comparison is exact, and the result steers the callers' climb: false tells them that
    // this node and those above it need no more work.
    if (m_Box.min.z == minZ && m_Box.max.z == maxZ)
        return false;
    m_Box.min.z = minZ;
    m_Box.max.z = maxZ;
    UpdateSphere();
    return true;
}

bool cSectorTreeNode::GrowHeights(float minZ, float maxZ)
{
    return SetHeights(std::min(m_Box.min.z, minZ), std::max(m_Box.max.z, maxZ));
}

void cSectorTreeNode::UpdateSphere()
{
    m_Centre = Middle(m_Box);
    // The sphere reaches the box's corners: a box of 6 x 8 x 0 has a diagonal of 10 and a radius
    // of 5.
    m_Radius = std::sqrt(LengthSquared(m_Box.max - m_Box.min)) * 0.5f;
    // Once a lane is attached, each change of height reaches the walk's copy at once, and the
    // entries never need rebuilding. While the tree is being constructed there is no lane yet.
    if (m_WalkEntry)
    {
        m_WalkEntry->x[m_WalkLane] = m_Centre.x;
        m_WalkEntry->y[m_WalkLane] = m_Centre.y;
        m_WalkEntry->z[m_WalkLane] = m_Centre.z;
        m_WalkEntry->radius[m_WalkLane] = m_Radius;
    }
}

void cSectorTreeNode::AttachWalkLane(cWalkEntry* entry, int lane)
{
    m_WalkEntry = entry;
    m_WalkLane = lane;
    entry->range[lane] = m_Range;
    // The lane starts out as a leaf, so the index of a child entry has to be written after this
    // call, as LayOut does.
    entry->children[lane] = -1;
    UpdateSphere();
}

// ---------------------------------------------------------------- model sets

bool cModelSet::Add(cModel* model)
{
    // The hash set decides whether the model is new; only then does it join the ordered list, so
    // both hold the same models.
    if (!m_Members.insert(model).second)
        return false;
    m_Order.Add(model);
    return true;
}

void cModelSet::Clear()
{
    m_Members.clear();
    m_Order.Clear();
}

// ---------------------------------------------------------------- grid

cSectorGrid::cSectorGrid(int columns, int rows, const tVec3<float>& min, const tVec3<float>& max)
    : m_Min(min), m_Max(max), m_Columns(columns), m_Rows(rows), m_Cells(new cQuadNode[size_t(columns) * rows]),
      m_CellSlots(new cCellSlots[size_t(columns) * rows]),
      m_CellWidth((max.x - min.x) / columns), m_CellHeight((max.y - min.y) / rows),
      m_InvCellWidth(1 / m_CellWidth), m_InvCellHeight(1 / m_CellHeight), m_OffsetX(-min.x), m_OffsetY(-min.y)
{
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // Each border is computed from the grid's origin rather than from the cell before, so
            // rounding errors do not add up along a row.
            const Box3 box = {{min.x + c * m_CellWidth, min.y + r * m_CellHeight, min.z},
                              {min.x + (c + 1) * m_CellWidth, min.y + (r + 1) * m_CellHeight, max.z}};
            GetCell(c, r).SetBox(box);
            GetCell(c, r).SetSlotStorage(&m_ModelSlots, &m_CellSlots[size_t(c) + size_t(r) * size_t(columns)]);
        }
    }
    // The cells must exist by now, because each leaf stores itself in its cell as it is built.
    m_Root = new cSectorTreeNode(nullptr, {0, 0, columns, rows}, {min.x, min.y}, {m_CellWidth, m_CellHeight},
                                 m_Cells.get(), columns);
    BuildWalkEntries();
}

namespace
{
int CountInnerNodes(const cSectorTreeNode& node)
{
    // A node has either all four children or none, so testing the first is enough. A 4 x 4 grid
    // has 5 inner nodes: the root and its four quarters.
    if (!node.GetChild(0))
        return 0;
    int count = 1;
    for (int i = 0; i < cSectorTreeNode::kChildCount; ++i)
        count += CountInnerNodes(*node.GetChild(i));
    return count;
}

// Fills entry `index` with the inner node's children and lays out their
// own children after it, depth first in walk order; returns the next free
// index.
int LayOut(const cSectorTreeNode& node, cSectorTreeNode::cWalkEntry* entries, int index)
{
    cSectorTreeNode::cWalkEntry& entry = entries[index];
    entry.laneCount = cSectorTreeNode::kChildCount;
    int next = index + 1;
    int lane = 0;
    // This order takes the lower rows first, both column halves of them, and then the upper rows.
    for (int child : {0, 2, 1, 3})
    {
        cSectorTreeNode& childNode = *node.GetChild(child);
        childNode.AttachWalkLane(&entry, lane);
        if (childNode.GetChild(0))
        {
            // The child's entry takes the next free index, and the recursive call returns the
            // index after its whole subtree. In a 4 x 4 grid the root's children sit in entry 1
            // and theirs in entries 2 to 5.
            entry.children[lane] = next;
            next = LayOut(childNode, entries, next);
        }
        ++lane;
    }
    return next;
}
} // namespace

void cSectorGrid::BuildWalkEntries()
{
    const int inner = CountInnerNodes(*m_Root);
    // There is one entry for each inner node and one above the root. The array is allocated once
    // and not resized, since the tree nodes keep pointers into it.
    m_WalkEntries.reset(new cSectorTreeNode::cWalkEntry[size_t(inner) + 1]());
    cSectorTreeNode::cWalkEntry& top = m_WalkEntries[0];
    // The other three lanes stay zero, and the lane count keeps the walk from acting on them.
    top.laneCount = 1;
    m_Root->AttachWalkLane(&top, 0);
    if (m_Root->GetChild(0))
    {
        top.children[0] = 1;
        LayOut(*m_Root, m_WalkEntries.get(), 1);
    }
}

cSectorGrid::~cSectorGrid()
{
    delete m_Root;
    m_Cells.reset();
    m_Columns = m_Rows = 0;
}

cSectorRange cSectorGrid::ClampedRange(float minX, float minY, float maxX, float maxY) const
{
    const float first[2] = {(minX + m_OffsetX) * m_InvCellWidth, (minY + m_OffsetY) * m_InvCellHeight};
    const float last[2] = {(maxX + m_OffsetX) * m_InvCellWidth, (maxY + m_OffsetY) * m_InvCellHeight};
    // NaN and infinity must be caught before the conversion to int. The empty range files the
    // model in no cell.
    for (float value : {first[0], first[1], last[0], last[1]})
    {
        if (!std::isfinite(value))
            return {0, 0, 0, 0};
    }
    // The end is the truncated coordinate plus one: a box ending exactly
    // on a border also enters the cell beyond it.
    return {ClampedCoordinate(first[0], m_Columns), ClampedCoordinate(first[1], m_Rows),
            ClampedCoordinate(std::trunc(last[0]) + 1, m_Columns), ClampedCoordinate(std::trunc(last[1]) + 1, m_Rows)};
}

// AddModel and RemoveModel both take the range from the box as it is at that moment. When a box
// has changed since the model was filed, its removal needs the range used then, passed to
// RemoveModelFromCells.
cSectorRange cSectorGrid::CellRangeOfModel(cModel& model)
{
    const Box3& bounds = ModelBounds(model);
    return ClampedRange(bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y);
}

void cSectorGrid::AddModelToCells(const cSectorRange& range, cModel& model)
{
    ForEachCell(range, [&](cQuadNode& cell) { cell.AddModel(model); });
}

void cSectorGrid::RemoveModelFromCells(const cSectorRange& range, cModel& model)
{
    ForEachCell(range, [&](cQuadNode& cell) { cell.RemoveModel(model); });
}

namespace
{
// Four floats the compiler keeps in one vector register.
using tFloat4 = float __attribute__((vector_size(16)));
using tInt4 = int __attribute__((vector_size(16)));

tFloat4 Load(const float (&lanes)[cSectorTreeNode::kChildCount])
{
    tFloat4 value;
    std::memcpy(&value, lanes, sizeof value);
    return value;
}

// One bit per lane whose mask is set.
int LaneBits(const tInt4& mask)
{
#ifdef __SSE__
    // A lane of the mask is 0 or all ones, so its sign bit tells which. The cast keeps the bits as
    // they are, and lanes 0 and 2 set give 1 + 4 = 5.
    return __builtin_ia32_movmskps(tFloat4(mask));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}
} // namespace

// The camera's side planes with each coefficient in all four lanes, so that
// the walk does not spread them out again at every node.
struct cSectorGrid::cSidePlanes
{
    tFloat4 x[cFustrum::kSidePlaneCount], y[cFustrum::kSidePlaneCount], z[cFustrum::kSidePlaneCount],
        d[cFustrum::kSidePlaneCount];
};

// The models are listed before any is visited, so that the walk runs
// without calls out. The models of crossing cells test their bounding hulls
// as soon as they are visited: asking for those hulls here overlaps the
// cache misses that one request after the other would pay in turn.
int cSectorGrid::FindVisibleModels(cCamera& camera)
{
    // The planes are brought up to date before GetSides hands out the reference the walk reads.
    camera.MakePlanesValid();
    m_ModelSlots.StartWalk();
    const cFustrum::cSides& sides = camera.GetSides();
    cSidePlanes planes;
    for (int p = 0; p < cFustrum::kSidePlaneCount; ++p)
    {
        // Adding a scalar to a zero vector spreads it over all four lanes.
        planes.x[p] = tFloat4{} + sides.x[p];
        planes.y[p] = tFloat4{} + sides.y[p];
        planes.z[p] = tFloat4{} + sides.z[p];
        planes.d[p] = tFloat4{} + sides.d[p];
    }
    // The walk writes through a bare pointer without checking the end. One entry per slot is
    // enough, because a walk lists a slot once at most. A visitor must not start another walk of
    // the same grid, as that would overwrite the list being read.
    if (m_VisitList.size() < size_t(m_ModelSlots.GetSlotCount()))
        m_VisitList.resize(size_t(m_ModelSlots.GetSlotCount()));
    return int(WalkEntry(planes, 0, m_VisitList.data()) - m_VisitList.data());
}

cSectorGrid::cVisit* cSectorGrid::ListCell(const cCellSlots& cell, int argument, cVisit* out)
{
    cell.ForEach([&](int slot) {
        // The first cell reached fixes the argument: a model lying in both an inside cell and a
        // crossing one gets the argument of whichever the walk meets first.
        if (!m_ModelSlots.FirstVisit(slot))
            return;
        cModel* model = &m_ModelSlots.GetModel(slot);
        if (argument == kTestYourself)
            __builtin_prefetch(&static_cast<const cBoundingHull&>(*model));
        *out++ = {model, argument};
    });
    return out;
}

// Tests the entry's children at once against each side plane: a child is
// outside when beyond one plane and inside when wholly within all four.
// The models of inside children and crossing leaves are listed; crossing
// inner children are walked before the next lane, which keeps the walk
// order.
cSectorGrid::cVisit* cSectorGrid::WalkEntry(const cSidePlanes& planes, int index, cVisit* out)
{
    const cSectorTreeNode::cWalkEntry& entry = m_WalkEntries[size_t(index)];
    const tFloat4 x = Load(entry.x), y = Load(entry.y), z = Load(entry.z), radius = Load(entry.radius);
    // Outside starts clear and collects any plane that rejects a lane; inside starts full and
    // loses a lane at the first plane it does not clear.
    tInt4 outside = {0, 0, 0, 0};
    tInt4 inside = {-1, -1, -1, -1};
    for (int p = 0; p < cFustrum::kSidePlaneCount; ++p)
    {
        // The planes face inwards. With d = 10 and a radius of 2, a distance of 7 is below 8 and
        // outside, 13 is above 12 and inside, and 9 is neither, so the child crosses.
        const tFloat4 distance = planes.x[p] * x + planes.y[p] * y + planes.z[p] * z;
        outside |= distance < planes.d[p] - radius;
        inside &= distance > planes.d[p] + radius;
    }
    const int outsideBits = LaneBits(outside);
    const int insideBits = LaneBits(inside);
    for (int lane = 0; lane < entry.laneCount; ++lane)
    {
        const int bit = 1 << lane;
        if (outsideBits & bit)
            continue;
        const cSectorRange& range = entry.range[lane];
        const int argument = (insideBits & bit) ? kInsideView : kTestYourself;
        if (argument == kTestYourself)
        {
            // A crossing leaf asks the models of its own cell, its first.
            const int child = entry.children[lane];
            out = child >= 0 ? WalkEntry(planes, child, out)
                             : ListCell(m_CellSlots[size_t(range.firstColumn) +
                                                    size_t(range.firstRow) * size_t(m_Columns)],
                                        kTestYourself, out);
            continue;
        }
        // A lane wholly in view needs no more tests, so its cells are read straight from the range
        // without going down the tree.
        for (int r = range.firstRow; r < range.endRow; ++r)
        {
            const cCellSlots* row = &m_CellSlots[size_t(r) * size_t(m_Columns)];
            for (int c = range.firstColumn; c < range.endColumn; ++c)
                out = ListCell(row[c], kInsideView, out);
        }
    }
    return out;
}

void cSectorGrid::CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax)
{
    ForEachCell(ClampedRange(rectMin.x, rectMin.y, rectMax.x, rectMax.y), [&](cQuadNode& cell) {
        for (cModel* model : cell.GetModels())
        {
            const Box3& b = ModelBounds(*model);
            // Boxes that only touch the rectangle's edge count as overlapping. The test is needed
            // because a cell may reach well beyond the rectangle; a model met in several cells is
            // dropped by the set.
            if (b.min.x <= rectMax.x && b.max.x >= rectMin.x && b.min.y <= rectMax.y && b.max.y >= rectMin.y)
                set.Add(model);
        }
    });
}

void cSectorGrid::CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector)
{
    const auto clamp = [](int64_t value, int count) { return int(std::clamp<int64_t>(value, 0, count)); };
    // The sum is made in 64 bits, so a last index at the top of the int range does not overflow.
    // Columns 2 to 4 become the range 2 to 5, its end exclusive.
    const cSectorRange range = {clamp(first.column, m_Columns), clamp(first.row, m_Rows),
                                clamp(int64_t(last.column) + 1, m_Columns), clamp(int64_t(last.row) + 1, m_Rows)};
    ForEachCell(range, [&](cQuadNode& cell) {
        // Cells start at stamp -1 and the grid at 0, so the first pass needs no AdvanceStamp. A
        // model filed in a cell after its visit is not found there until the stamp moves on.
        if (cell.GetStamp() == m_Stamp)
            return;
        for (cModel* model : cell.GetModels())
        {
            if (collector.indices.count(model))
                continue;
            const int index = collector.models.Add(model);
            collector.indices.emplace(model, index);
            // The model is already recorded when the callback runs. The cell's list is still being
            // iterated, so the callback must not add models to the cell or take them out.
            if (collector.callback)
                collector.callback(index, model);
        }
        cell.SetStamp(m_Stamp);
    });
}

cCellIndex cSectorGrid::CellOfPoint(float x, float y) const
{
    const auto coordinate = [](float value, int count) {
        // The upper limit is the last cell, not the count as in ClampedRange, because this is an
        // index and not an exclusive end. A coordinate that is not finite gives 0.
        return std::isfinite(value) ? int(std::clamp(value, 0.0f, float(count - 1))) : 0;
    };
    return {coordinate((x + m_OffsetX) * m_InvCellWidth, m_Columns), coordinate((y + m_OffsetY) * m_InvCellHeight, m_Rows)};
}
