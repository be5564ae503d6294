#include "Common/Scene/SectorGrid.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The model's world box, rebuilt first when stale.
const Box3& BoundsOf(cModel& model)
{
    if (!model.cBoundingHull::IsValid())
        model.UpdateHull();
    return model.cBoundingHull::GetBox();
}

// A grid coordinate clamped to [0, count] while still a float, so that far
// away or huge boxes never overflow the conversion.
int ClampedCoordinate(float value, int count) { return int(std::clamp(value, 0.0f, float(count))); }

tVec3<float> Middle(const Box3& box) { return (box.min + box.max) * 0.5f; }

} // namespace

// ---------------------------------------------------------------- cells

void cQuadNode::SetBox(const Box3& box)
{
    m_Box = box;
    m_Centre = Middle(box);
    m_RadiusSquared = LengthSquared(box.min - m_Centre);
    m_Radius = std::sqrt(m_RadiusSquared);
}

void cQuadNode::AddModel(cModel& model)
{
    m_Models.Add(&model);
    const Box3& bounds = BoundsOf(model);
    for (cSectorTreeNode* node = m_TreeNode; node && node->GrowHeights(bounds.min.z, bounds.max.z);)
        node = node->GetParent();
}

void cQuadNode::RemoveModel(cModel& model)
{
    cModel** found = std::find(m_Models.begin(), m_Models.end(), &model);
    if (found == m_Models.end())
        return;
    m_Models.RemoveAt(int(found - m_Models.begin()), true);
    BoundsOf(model);
    if (!m_TreeNode || m_Models.IsEmpty())
        return; // an emptied cell keeps the heights it had
    float low = std::numeric_limits<float>::max();
    float high = -std::numeric_limits<float>::max();
    for (cModel* held : m_Models)
    {
        const Box3& bounds = BoundsOf(*held);
        low = std::min(low, bounds.min.z);
        high = std::max(high, bounds.max.z);
    }
    for (cSectorTreeNode* node = m_TreeNode; node && node->SetHeights(low, high);)
    {
        node = node->GetParent();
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
    m_Box.min = {min.x + range.firstColumn * cellSize.x, min.y + range.firstRow * cellSize.y, 0};
    m_Box.max = {min.x + range.endColumn * cellSize.x, min.y + range.endRow * cellSize.y, 0};
    UpdateSphere();
    const int width = range.endColumn - range.firstColumn;
    const int height = range.endRow - range.firstRow;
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
    m_Cell = &cells[range.firstColumn + range.firstRow * columns];
    m_Cell->SetTreeNode(this);
}

cSectorTreeNode::~cSectorTreeNode()
{
    if (!m_Children)
        return;
    for (int i = 0; i < kChildCount; ++i)
        delete m_Children[i];
    delete[] m_Children;
}

bool cSectorTreeNode::SetHeights(float minZ, float maxZ)
{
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
    m_Radius = std::sqrt(LengthSquared(m_Box.max - m_Box.min)) * 0.5f;
}

// ---------------------------------------------------------------- model sets

bool cModelSet::Add(cModel* model)
{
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
      m_CellWidth((max.x - min.x) / columns), m_CellHeight((max.y - min.y) / rows),
      m_InvCellWidth(1 / m_CellWidth), m_InvCellHeight(1 / m_CellHeight), m_OffsetX(-min.x), m_OffsetY(-min.y)
{
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const Box3 box = {{min.x + c * m_CellWidth, min.y + r * m_CellHeight, min.z},
                              {min.x + (c + 1) * m_CellWidth, min.y + (r + 1) * m_CellHeight, max.z}};
            GetCell(c, r).SetBox(box);
        }
    }
    m_Root = new cSectorTreeNode(nullptr, {0, 0, columns, rows}, {min.x, min.y}, {m_CellWidth, m_CellHeight},
                                 m_Cells.get(), columns);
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

cSectorRange cSectorGrid::CellRangeOfModel(cModel& model)
{
    const Box3& bounds = BoundsOf(model);
    return ClampedRange(bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y);
}

template <class tAction>
void cSectorGrid::ForEachCell(const cSectorRange& range, tAction action)
{
    for (int r = range.firstRow; r < range.endRow; ++r)
    {
        for (int c = range.firstColumn; c < range.endColumn; ++c)
            action(GetCell(c, r));
    }
}

void cSectorGrid::AddModelToCells(const cSectorRange& range, cModel& model)
{
    ForEachCell(range, [&](cQuadNode& cell) { cell.AddModel(model); });
}

void cSectorGrid::RemoveModelFromCells(const cSectorRange& range, cModel& model)
{
    ForEachCell(range, [&](cQuadNode& cell) { cell.RemoveModel(model); });
}

void cSectorGrid::VisitVisible(cCamera& camera, const tVisitor& visit)
{
    camera.MakePlanesValid();
    Walk(*m_Root, camera, visit);
}

void cSectorGrid::Walk(const cSectorTreeNode& node, const cCamera& camera, const tVisitor& visit)
{
    const cFustrum::cSides& sides = camera.GetSides();
    const tVec3<float>& c = node.GetCentre();
    const float radius = node.GetRadius();
    int inside = 0;
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
    {
        const float distance = sides.x[i] * c.x + sides.y[i] * c.y + sides.z[i] * c.z;
        if (distance < sides.d[i] - radius)
            return;
        inside += distance > sides.d[i] + radius ? 1 : 0;
    }
    const cSectorRange& range = node.GetRange();
    if (inside == cFustrum::kSidePlaneCount)
        return VisitCells(range, kInsideView, visit);
    if (range.firstColumn + 1 == range.endColumn)
        return VisitCells({range.firstColumn, range.firstRow, range.firstColumn + 1, range.firstRow + 1},
                          kTestYourself, visit);
    for (int child : {0, 2, 1, 3})
        Walk(*node.GetChild(child), camera, visit);
}

void cSectorGrid::VisitCells(const cSectorRange& range, int argument, const tVisitor& visit)
{
    ForEachCell(range, [&](cQuadNode& cell) {
        for (cModel* model : cell.GetModels())
            visit(*model, argument);
    });
}

void cSectorGrid::CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax)
{
    ForEachCell(ClampedRange(rectMin.x, rectMin.y, rectMax.x, rectMax.y), [&](cQuadNode& cell) {
        for (cModel* model : cell.GetModels())
        {
            const Box3& b = BoundsOf(*model);
            if (b.min.x <= rectMax.x && b.max.x >= rectMin.x && b.min.y <= rectMax.y && b.max.y >= rectMin.y)
                set.Add(model);
        }
    });
}

void cSectorGrid::CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector)
{
    const auto clamp = [](int64_t value, int count) { return int(std::clamp<int64_t>(value, 0, count)); };
    const cSectorRange range = {clamp(first.column, m_Columns), clamp(first.row, m_Rows),
                                clamp(int64_t(last.column) + 1, m_Columns), clamp(int64_t(last.row) + 1, m_Rows)};
    ForEachCell(range, [&](cQuadNode& cell) {
        if (cell.GetStamp() == m_Stamp)
            return;
        for (cModel* model : cell.GetModels())
        {
            if (collector.indices.count(model))
                continue;
            const int index = collector.models.Add(model);
            collector.indices.emplace(model, index);
            if (collector.callback)
                collector.callback(index, model);
        }
        cell.SetStamp(m_Stamp);
    });
}

cCellIndex cSectorGrid::CellOfPoint(float x, float y) const
{
    const auto coordinate = [](float value, int count) {
        return std::isfinite(value) ? int(std::clamp(value, 0.0f, float(count - 1))) : 0;
    };
    return {coordinate((x + m_OffsetX) * m_InvCellWidth, m_Columns), coordinate((y + m_OffsetY) * m_InvCellHeight, m_Rows)};
}
