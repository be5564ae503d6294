// cSectorGrid: a regular grid of cells (cQuadNode) over the ground plane of
// a scene, each cell listing the models whose world boxes reach into it,
// and a quad tree (cSectorTreeNode) over the cells whose bounding spheres
// let the frame's visibility walk accept or drop whole quarters of the grid
// against the camera's side planes.
//
// x and y span the ground, z is height. A tree node's box spans its cells
// in x and y and the heights of the models below it in z; the heights grow
// as models enter and shrink again as they leave. The grids the scene makes
// are square with a power-of-two count of cells, so every leaf covers one
// cell.
//
// Every model filed in the grid has a small number of its own (its slot)
// while it lies in any cell; the cells list the slots beside the models, so
// that the walk hands each model over once per walk by looking its slot up
// in one flat array instead of asking the model.
//
// The same grid answers area queries: the models in a rectangle
// (CollectModels) and the models of a range of cells, each cell visited
// once per collection pass (CollectCellModels).
#pragma once

#include "Common/Math/Shapes.h"
#include "Common/Math/Vector.h"
#include "Common/Scene/Roots/Fustrum.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/System/Array.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class cCamera;
class cModel;
class cSectorTreeNode;

// A cell of the grid by column and row.
struct cCellIndex
{
    int column = 0;
    int row = 0;

    bool operator==(const cCellIndex&) const = default;
};

// The slots of the models a grid's cells hold: each model keeps its slot
// while at least one cell holds it, and a walk marks the slots it has
// handed over.
class cModelSlots
{
public:
    // The model's slot, counting one more cell that holds it.
    int Acquire(cModel& model);
    // One cell fewer holds the slot's model; the last frees the slot.
    void Release(int slot);
    cModel& GetModel(int slot) const { return *m_Models[size_t(slot)]; }
    // Slots run from 0 to below this count.
    int GetSlotCount() const { return int(m_Models.size()); }

    void StartWalk() { ++m_Walk; }
    // True the first time the current walk asks for the slot.
    bool FirstVisit(int slot)
    {
        uint32_t& visit = m_Visits[size_t(slot)];
        if (visit == m_Walk)
            return false;
        visit = m_Walk;
        return true;
    }

private:
    std::unordered_map<cModel*, int> m_SlotOf;
    std::vector<cModel*> m_Models;
    std::vector<int> m_CellCounts;
    std::vector<uint32_t> m_Visits;
    std::vector<int> m_FreeSlots;
    uint32_t m_Walk = 0;
};

// The slots of one cell's models in the cell's order. The first few stay
// in place, so that the grid keeps the lists of all its cells in one flat
// array a walk reads straight through.
class cCellSlots
{
public:
    static constexpr int kInPlace = 3;

    void Add(int slot);
    // Removes the entry at `index`, the later ones moving up.
    void RemoveAt(int index);
    int GetCount() const { return m_Count; }
    int operator[](int index) const { return index < kInPlace ? m_InPlace[index] : m_More[index - kInPlace]; }

    template <class tAction>
    void ForEach(tAction action) const
    {
        const int inPlace = m_Count < kInPlace ? m_Count : kInPlace;
        for (int i = 0; i < inPlace; ++i)
            action(m_InPlace[i]);
        for (int slot : m_More)
            action(slot);
    }

private:
    int& At(int index) { return index < kInPlace ? m_InPlace[index] : m_More[index - kInPlace]; }

    int m_Count = 0;
    int m_InPlace[kInPlace] = {};
    tArray<int> m_More;
};

// One grid cell.
class cQuadNode
{
public:
    cQuadNode() = default;
    cQuadNode(const cQuadNode&) = delete;
    cQuadNode& operator=(const cQuadNode&) = delete;
    virtual ~cQuadNode() = default;

    virtual void SetStamp(int stamp) { m_Stamp = stamp; }
    virtual int GetStamp() const { return m_Stamp; }
    // Appends the model and raises the heights of the tree nodes above the
    // cell as far as the model's box reaches.
    virtual void AddModel(cModel& model);
    // Takes the model out (the others keep their order) and recomputes the
    // heights above the cell; a model not held changes nothing.
    virtual void RemoveModel(cModel& model);

    void SetBox(const Box3& box);
    const Box3& GetBox() const { return m_Box; }
    const tVec3<float>& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }
    cSectorTreeNode* GetTreeNode() const { return m_TreeNode; }
    void SetTreeNode(cSectorTreeNode* node) { m_TreeNode = node; }
    const tArray<cModel*>& GetModels() const { return m_Models; }
    // The slots of GetModels, entry by entry.
    const cCellSlots& GetSlots() const { return *m_Slots; }
    // Where the cell files its models' slots; set once by the grid.
    void SetSlotStorage(cModelSlots* registry, cCellSlots* slots)
    {
        m_Registry = registry;
        m_Slots = slots;
    }

private:
    cModelSlots* m_Registry = nullptr;
    cCellSlots* m_Slots = nullptr;
    Box3 m_Box = {};
    tVec3<float> m_Centre = {0, 0, 0};
    float m_RadiusSquared = 0;
    float m_Radius = 0;
    cSectorTreeNode* m_TreeNode = nullptr;
    tArray<cModel*> m_Models;
    int m_Stamp = -1;
};

// A node of the quad tree: inner nodes have four children, leaves a cell.
class cSectorTreeNode
{
public:
    static constexpr int kChildCount = 4;

    // What the visibility walk reads of the children of a node: their
    // spheres side by side, so that one test meets four children, their
    // cells, and the entry of each child's own children (-1 for a leaf).
    // The grid keeps the entries in one array; lanes follow the walk order
    // 0, 2, 1, 3. The entry above the root has the root as its only lane.
    struct cWalkEntry
    {
        alignas(16) float x[kChildCount];
        alignas(16) float y[kChildCount];
        alignas(16) float z[kChildCount];
        alignas(16) float radius[kChildCount];
        cSectorRange range[kChildCount];
        int children[kChildCount];
        int laneCount;
    };

    // Builds the node and, for a range more than one cell wide and high,
    // its children over the four quarters.
    cSectorTreeNode(cSectorTreeNode* parent, const cSectorRange& range, const tVec2& min,
                    const tVec2& cellSize, cQuadNode* cells, int columns);
    cSectorTreeNode(const cSectorTreeNode&) = delete;
    cSectorTreeNode& operator=(const cSectorTreeNode&) = delete;
    ~cSectorTreeNode();

    // Sets the z range; false when both ends were already these.
    bool SetHeights(float minZ, float maxZ);
    // Lowers the bottom and raises the top to take in [minZ, maxZ]; false
    // when neither moved.
    bool GrowHeights(float minZ, float maxZ);

    cSectorTreeNode* GetParent() const { return m_Parent; }
    cQuadNode* GetCell() const { return m_Cell; }
    // Child 0: lower columns and rows; 1: lower columns, upper rows; 2:
    // upper columns, lower rows; 3: upper columns and rows. Null for a leaf.
    cSectorTreeNode* GetChild(int index) const { return m_Children ? m_Children[index] : nullptr; }
    const cSectorRange& GetRange() const { return m_Range; }
    const Box3& GetBox() const { return m_Box; }
    const tVec3<float>& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }
    // Writes the node's sphere and range into lane `lane` of its parent's
    // walk entry and keeps the sphere there.
    void AttachWalkLane(cWalkEntry* entry, int lane);

private:
    void UpdateSphere();

    cSectorTreeNode* m_Parent;
    cQuadNode* m_Cell = nullptr;
    int m_ChildColumns = 0;
    int m_ChildRows = 0;
    cSectorTreeNode** m_Children = nullptr;
    cSectorRange m_Range;
    Box3 m_Box = {};
    tVec3<float> m_Centre = {0, 0, 0};
    float m_Radius = 0;
    cWalkEntry* m_WalkEntry = nullptr;
    int m_WalkLane = 0;
};

// The models of a collection over cells: the array in the order they were
// found, each model's index in it, and a callback told of every new one.
struct cModelCollector
{
    tArray<cModel*> models;
    std::unordered_map<cModel*, int> indices;
    std::function<void(int, cModel*)> callback;
};

// A set of models keyed by pointer that also keeps the order in which they
// joined, so that callers walking it in step get the same order each time.
class cModelSet
{
public:
    // False when the model is already in the set.
    bool Add(cModel* model);
    bool Contains(cModel* model) const { return m_Members.count(model) != 0; }
    const tArray<cModel*>& GetOrder() const { return m_Order; }
    int GetCount() const { return m_Order.GetCount(); }
    void Clear();

private:
    std::unordered_set<cModel*> m_Members;
    tArray<cModel*> m_Order;
};

class cSectorGrid : public iSectorGrid
{
public:
    // The argument the visibility walk hands each model it reaches: 2 for
    // a model in a part of the grid wholly inside the view, 1 for one that
    // must test itself.
    static constexpr int kInsideView = 2;
    static constexpr int kTestYourself = 1;

    // columns x rows cells over the box from `min` to `max` (x and y; the
    // cells' z range is min.z to max.z).
    cSectorGrid(int columns, int rows, const tVec3<float>& min, const tVec3<float>& max);
    cSectorGrid(const cSectorGrid&) = delete;
    cSectorGrid& operator=(const cSectorGrid&) = delete;
    ~cSectorGrid() override;

    // The cells the model's world box covers, the ends exclusive and
    // clamped to the grid; an empty range for a box that is not finite.
    cSectorRange CellRangeOfModel(cModel& model) override;
    // CollectModels visits these cells (clamped as a model's).
    cSectorRange CellRangeOfArea(float minX, float minY, float maxX, float maxY) const override
    {
        return ClampedRange(minX, minY, maxX, maxY);
    }
    void AddModelToCells(const cSectorRange& range, cModel& model) override;
    void RemoveModelFromCells(const cSectorRange& range, cModel& model) override;
    void AddModel(cModel& model) { AddModelToCells(CellRangeOfModel(model), model); }
    void RemoveModel(cModel& model) { RemoveModelFromCells(CellRangeOfModel(model), model); }

    // Walks the tree against the camera's four side planes and calls
    // visit(model, argument) for every model of a visible part, once per
    // walk, at the first cell of the walk that holds it.
    template <class tVisit>
    void VisitVisible(cCamera& camera, tVisit&& visit)
    {
        const int count = FindVisibleModels(camera);
        for (int i = 0; i < count; ++i)
            visit(*m_VisitList[size_t(i)].model, m_VisitList[size_t(i)].argument);
    }

    // Adds to the set every model whose box overlaps the rectangle in x and
    // y, in the order the cells hold them.
    void CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax);
    // The models of the cells from `first` to `last` (both included) that
    // the collector does not hold yet; a cell already visited with the
    // current stamp is skipped.
    void CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector);
    // The cell of a point, clamped to the grid's border cells.
    cCellIndex CellOfPoint(float x, float y) const;

    // Starts a collection pass of CollectCellModels.
    void AdvanceStamp() { ++m_Stamp; }
    int GetStamp() const { return m_Stamp; }
    int GetColumns() const { return m_Columns; }
    int GetRows() const { return m_Rows; }
    float GetCellWidth() const { return m_CellWidth; }
    float GetCellHeight() const { return m_CellHeight; }
    cQuadNode& GetCell(int column, int row) { return m_Cells[column + row * m_Columns]; }
    const cSectorTreeNode& GetRoot() const { return *m_Root; }

private:
    // A model the walk hands over, with its argument.
    struct cVisit
    {
        cModel* model;
        int argument;
    };

    template <class tAction>
    void ForEachCell(const cSectorRange& range, tAction action)
    {
        for (int r = range.firstRow; r < range.endRow; ++r)
        {
            for (int c = range.firstColumn; c < range.endColumn; ++c)
                action(GetCell(c, r));
        }
    }
    cSectorRange ClampedRange(float minX, float minY, float maxX, float maxY) const;
    void BuildWalkEntries();
    struct cSidePlanes;
    // Lists the models of the visible cells in m_VisitList, each at its
    // first cell in walk order, and returns their count.
    int FindVisibleModels(cCamera& camera);
    // Lists the models of the parts of the entry's lanes that are in view
    // from `out` on; returns the end of the list.
    cVisit* WalkEntry(const cSidePlanes& planes, int entry, cVisit* out);
    // Lists the models of the cell that this walk has not listed yet.
    cVisit* ListCell(const cCellSlots& cell, int argument, cVisit* out);
    // Lists the models of every cell of a range wholly in view, rows outer.
    cVisit* ListRange(const cSectorRange& range, cVisit* out);

    cModelSlots m_ModelSlots;
    tVec3<float> m_Min;
    tVec3<float> m_Max;
    int m_Columns;
    int m_Rows;
    std::unique_ptr<cQuadNode[]> m_Cells;
    std::unique_ptr<cCellSlots[]> m_CellSlots;
    cSectorTreeNode* m_Root = nullptr;
    float m_CellWidth;
    float m_CellHeight;
    float m_InvCellWidth;
    float m_InvCellHeight;
    float m_OffsetX;
    float m_OffsetY;
    int m_Stamp = 0;
    std::unique_ptr<cSectorTreeNode::cWalkEntry[]> m_WalkEntries;
    std::vector<cVisit> m_VisitList;
};
