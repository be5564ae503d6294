// The sector grid: cells and tree built over a box, the cells a model's box
// reaches (borders, outside, not finite), the heights the tree keeps as
// models come and go, the visibility walk against hand-placed planes, and
// the two area queries; then the scene's use of the grid.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/SectorGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A model whose world box is the box it is given, carried by its world
// matrix.
class cBoxModel : public cModel
{
public:
    explicit cBoxModel(const Box3& box) { Place(box); }
    void Place(const Box3& box)
    {
        // The box given is the local one, and the world box is derived from it by UpdateHull
        // through the world matrix. Marking the world box invalid makes it follow the new local
        // box; without that a stale box could be used to pick the cells.
        cBaseBoundingHull::SetBox(box.min, box.max);
        cBoundingHull::SetValid(false);
    }
    void UpdateHull() override { SetFromLocal(*this, GetWorldMatrix()); }
    void Destruct() override
    {
        SetScene(nullptr);
        delete this;
    }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
};

struct cModelDeleter
{
    // A plain delete would skip the step in Destruct that takes the model out of its scene.
    void operator()(cModel* model) const { model->Destruct(); }
};
using tBoxModel = std::unique_ptr<cBoxModel, cModelDeleter>;

// The heights come last and default to 0 to 1, since the cell tests depend on x and y alone. The
// tree height test passes its own.
tBoxModel Flat(float minX, float minY, float maxX, float maxY, float minZ = 0, float maxZ = 1)
{
    return tBoxModel(new cBoxModel({{minX, minY, minZ}, {maxX, maxY, maxZ}}));
}

// A camera whose four side planes are given as they are.
class cPlanesCamera : public cCamera
{
public:
    explicit cPlanesCamera(std::vector<Plane> sides) : m_Sides(std::move(sides)) {}
    void UpdatePlanes() override
    {
        // The planes are set as given and not derived from eye and target, so the result of a walk
        // depends on them alone. The vector is indexed without a check and must hold at least
        // kSidePlaneCount planes.
        for (int i = 0; i < kSidePlaneCount; ++i)
            SetPlane(i, m_Sides[i]);
    }

private:
    std::vector<Plane> m_Sides;
};

// Planes far away on every side: the whole grid lies inside.
std::vector<Plane> FarPlanes()
{
    // A plane is a normal and a distance, and a point is inside where the dot product with the
    // normal exceeds the distance. The first plane reads x > -1000 and the second -x > -1000, that
    // is x < 1000.
    return {{{1, 0, 0}, -1000}, {{-1, 0, 0}, -1000}, {{0, 1, 0}, -1000}, {{0, -1, 0}, -1000}};
}

// Only the first child is followed, so this measures the depth of the lowest corner. A leaf gives
// 0; a side of 32 cells is halved through 16, 8, 4 and 2 to 1, which gives 5.
int Depth(const cSectorTreeNode& node) { return node.GetChild(0) ? 1 + Depth(*node.GetChild(0)) : 0; }

TEST(SectorGrid, TheLevelGridHasEightUnitCellsAndATreeOfDepthFive)
{
    cSectorGrid grid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    EXPECT_EQ(grid.GetCellWidth(), 8);
    EXPECT_EQ(grid.GetCellHeight(), 8);
    EXPECT_EQ(Depth(grid.GetRoot()), 5);

    // With cells of 8 units, column 3 spans x from 24 to 32 and row 4 spans y from 32 to 40. The
    // height is that of the whole grid, so the half extents are 4, 4 and 14.95, and the radius is
    // the length of that half diagonal.
    const cQuadNode& cell = grid.GetCell(3, 4);
    EXPECT_EQ(cell.GetBox().min.x, 24);
    EXPECT_EQ(cell.GetBox().max.y, 40);
    EXPECT_FLOAT_EQ(cell.GetBox().min.z, 0.1f);
    EXPECT_FLOAT_EQ(cell.GetCentre().x, 28);
    EXPECT_FLOAT_EQ(cell.GetRadius(), std::sqrt(16.f + 16.f + 14.95f * 14.95f));
    ASSERT_NE(cell.GetTreeNode(), nullptr);
    EXPECT_EQ(cell.GetTreeNode()->GetCell(), &cell);
    EXPECT_EQ(cell.GetTreeNode()->GetRange(), (cSectorRange{3, 4, 4, 5}));
    const cSectorTreeNode& upperQuarter = *grid.GetRoot().GetChild(2);
    EXPECT_EQ(upperQuarter.GetRange(), (cSectorRange{16, 0, 32, 16})) << "child 2: upper columns, lower rows";
}

TEST(SectorGrid, CellRangesClampToTheGrid)
{
    cSectorGrid grid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f; // far beyond any int
    // A border is divided by the cell size of 8 and cut toward zero, then one is added at the
    // upper end. A box from 8 to 16 gives 1 and 2 + 1 = 3. A right edge at -1 gives 0 + 1 = 1, so
    // column 0 is still reached, while -9 gives -1 + 1 = 0 and the range is empty.
    const struct
    {
        const char* what;
        Box3 box;
        // A range holds first column, first row, end column and end row, with the ends excluded.
        // Equal first and end columns therefore mean no cells, which is also the answer for a box
        // that is not finite.
        cSectorRange range;
    } cases[] = {
        {"inside one cell", {{9, 9, 0}, {15, 15, 1}}, {1, 1, 2, 2}},
        {"ending on a border enters the next cell", {{8, 8, 0}, {16, 16, 1}}, {1, 1, 3, 3}},
        {"partly outside", {{-20, 250, 0}, {4, 300, 1}}, {0, 31, 1, 32}},
        {"left by less than a cell", {{-7, 1, 0}, {-1, 2, 1}}, {0, 0, 1, 1}},
        {"left by more than a cell", {{-20, 1, 0}, {-9, 2, 1}}, {0, 0, 0, 1}},
        {"huge", {{-huge, -huge, 0}, {huge, huge, 1}}, {0, 0, 32, 32}},
        {"not finite", {{nan, 1, 0}, {2, 2, 1}}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        tBoxModel model(new cBoxModel(c.box));
        EXPECT_EQ(grid.CellRangeOfModel(*model), c.range) << c.what;
    }
}

TEST(SectorGrid, CellOfPointClampsToTheBorder)
{
    cSectorGrid grid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    // Unlike a model's range, a point gets a valid cell in every case here. 17 / 8 gives column 2
    // and 9 / 8 gives row 1; values beyond the grid go to 0 or 31. A coordinate that is not a
    // number gives 0 on its own axis and leaves the row at 1.
    const std::pair<tVec2, cCellIndex> cases[] = {
        {{17, 9}, {2, 1}}, {{-50, 9}, {0, 1}}, {{300, 1000}, {31, 31}}, {{std::nanf(""), 9}, {0, 1}}};
    for (const auto& [point, cell] : cases)
        EXPECT_EQ(grid.CellOfPoint(point.x, point.y), cell) << point.x << ", " << point.y;
}

TEST(SectorGrid, TreeHeightsFollowTheModelsOfACell)
{
    cSectorGrid grid(4, 4, {0, 0, 0}, {32, 32, 30});
    const tBoxModel low = Flat(1, 1, 2, 2, 2, 5);
    const tBoxModel high = Flat(1, 1, 2, 2, 3, 12);
    const cSectorTreeNode& leaf = *grid.GetCell(0, 0).GetTreeNode();
    const cSectorTreeNode& root = grid.GetRoot();

    grid.AddModel(*low);
    EXPECT_EQ(leaf.GetBox().min.z, 0) << "heights start at 0 and only grow";
    EXPECT_EQ(leaf.GetBox().max.z, 5);
    grid.AddModel(*high);
    EXPECT_EQ(root.GetBox().max.z, 12);
    // The centre has to be refreshed together with the box: the root now spans 0 to 12 in height,
    // so its middle is 6.
    EXPECT_FLOAT_EQ(root.GetCentre().z, 6);

    // Adding only widens the boxes, but removing recomputes them from what is left and carries the
    // result up to the root. With only the low model remaining, the leaf goes from 0..12 to 2..5
    // and the root's top falls from 12 to 5.
    grid.RemoveModel(*high);
    EXPECT_EQ(leaf.GetBox().min.z, 2) << "recomputed from the cell's remaining models";
    EXPECT_EQ(leaf.GetBox().max.z, 5);
    EXPECT_EQ(root.GetBox().max.z, 5);
    EXPECT_EQ(root.GetBox().min.z, 0) << "the root also spans its other, untouched quarters";

    grid.RemoveModel(*low);
    EXPECT_TRUE(grid.GetCell(0, 0).GetModels().IsEmpty());
    EXPECT_EQ(leaf.GetBox().min.z, 2) << "an emptied cell keeps its heights";
    EXPECT_EQ(leaf.GetBox().max.z, 5);
    grid.RemoveModel(*low); // not held: nothing happens
}

// A 4 x 4 grid of 8-unit cells with models placed in known cells.
class SectorGridWalk : public testing::Test
{
protected:
    SectorGridWalk()
    {
        for (const auto& [name, model] : models)
        {
            grid.AddModel(*model);
            // The names are keyed by address, so a visit can be written as the model's name
            // followed by its argument.
            names[model.get()] = name;
        }
    }

    std::vector<std::string> Walk(std::vector<Plane> sides)
    {
        cPlanesCamera camera(std::move(sides));
        std::vector<std::string> visits;
        // The argument tells how the model was accepted: 2 when its node lies wholly in view and
        // the model needs no test, 1 when it comes from a leaf that crosses a plane and was tested
        // by itself.
        grid.VisitVisible(camera, [&](cModel& model, int argument) {
            visits.push_back(names[&model] + std::to_string(argument));
        });
        return visits;
    }

    cSectorGrid grid{4, 4, {0, 0, 0}, {32, 32, 30}};
    const std::pair<std::string, tBoxModel> models[5] = {
        {"A", Flat(1, 1, 2, 2)},     // cell (0, 0)
        {"B", Flat(9, 1, 10, 2)},    // cell (1, 0)
        {"C", Flat(1, 17, 2, 18)},   // cell (0, 2)
        {"D", Flat(17, 1, 18, 2)},   // cell (2, 0)
        {"E", Flat(6, 9, 10, 10)},   // cells (0, 1) and (1, 1)
    };
    std::map<cModel*, std::string> names;
};

// With the root wholly in view its cells are read row by row: A, B and D from row 0, E from row 1,
// C from row 2. Going down quarter by quarter would bring E before D, as A, B and E share the
// first quarter.
TEST_F(SectorGridWalk, AWholeGridInViewIsVisitedCellByCellWithoutTests)
{
    // E lies in two cells and is handed over once, at the first.
    EXPECT_EQ(Walk(FarPlanes()), (std::vector<std::string>{"A2", "B2", "D2", "E2", "C2"}));
    EXPECT_EQ(Walk(FarPlanes()), Walk(FarPlanes())) << "every walk hands its models over again";
}

TEST_F(SectorGridWalk, NodesBeyondOnePlaneAreSkippedAndCrossingLeavesAskTheirModels)
{
    std::vector<Plane> sides = FarPlanes();
    // The plane cuts column 1, which spans 8 to 16. B's box ends at 10 and passes its own test,
    // hence the 1. E is met first in cell (0, 1), which is wholly inside, so it carries a 2
    // although its other cell crosses.
    sides[1] = {{-1, 0, 0}, -12}; // inside for x < 12
    // Quarter 0 crosses the plane: its leaf (0, 0) is inside, (1, 0) and
    // (1, 1) cross; quarter 2 lies wholly beyond it although it is inside
    // the other three planes. E is handed over at its first cell only.
    EXPECT_EQ(Walk(sides), (std::vector<std::string>{"A2", "B1", "E2", "C2"}));
}

TEST(SectorGrid, ALeafOfSeveralCellsListsThemAllInViewButOnlyItsOwnCellWhenCrossing)
{
    // One row of four cells: the root is a leaf whose own cell is (0, 0).
    cSectorGrid grid{4, 1, {0, 0, 0}, {32, 8, 30}};
    const tBoxModel a = Flat(1, 1, 2, 2), c = Flat(17, 1, 18, 2);
    grid.AddModel(*a);
    // The box starts at x = 17, which is column 2, so this model lies in the leaf's range but not
    // in the leaf's own cell.
    grid.AddModel(*c);
    const auto walk = [&](std::vector<Plane> sides) {
        cPlanesCamera camera(std::move(sides));
        std::vector<std::pair<cModel*, int>> visits;
        grid.VisitVisible(camera, [&](cModel& model, int argument) { visits.push_back({&model, argument}); });
        return visits;
    };
    using tVisits = std::vector<std::pair<cModel*, int>>;
    EXPECT_EQ(walk(FarPlanes()), (tVisits{{a.get(), 2}, {c.get(), 2}}));
    std::vector<Plane> crossing = FarPlanes();
    // The root spans 0 to 32 and now crosses the plane. The second model ends at 18 and is itself
    // in view, but a crossing leaf goes through its own cell only, so just the first model is
    // handed over, with a 1.
    crossing[1] = {{-1, 0, 0}, -24}; // inside for x < 24
    EXPECT_EQ(walk(crossing), (tVisits{{a.get(), 1}}));
}

TEST_F(SectorGridWalk, CollectModelsOverlapsTheRectangleInCellOrder)
{
    cModelSet set;
    // The corners fall into cells (0, 0) and (1, 1), and the four cells between them are read row
    // by row. A, B and E also overlap the rectangle itself; C starts at y = 17 and D at x = 17.
    grid.CollectModels(set, {1.5f, 1.5f}, {9.5f, 9.5f});
    EXPECT_EQ(std::vector<cModel*>(set.GetOrder().begin(), set.GetOrder().end()),
              (std::vector<cModel*>{models[0].second.get(), models[1].second.get(), models[4].second.get()}));
    // The set already holds three models and is not cleared. The larger query adds only C and D,
    // and its corners outside the grid are clamped.
    grid.CollectModels(set, {-100, -100}, {100, 100});
    EXPECT_EQ(set.GetCount(), 5) << "each model once, however many cells hold it";
}

TEST_F(SectorGridWalk, CollectCellModelsVisitsACellOncePerStamp)
{
    std::vector<std::pair<int, std::string>> told;
    cModelCollector collector;
    collector.callback = [&](int index, cModel* model) { told.emplace_back(index, names[model]); };
    // A visited cell keeps the current stamp and is passed over while the stamp stays the same. A
    // new query has to advance the stamp first, or it misses the cells of the one before.
    grid.AdvanceStamp();
    // Both corner cells are included here, unlike the excluded end of a sector range. E lies in
    // two of the four cells but is told once, and the indices count the models told.
    grid.CollectCellModels({0, 0}, {1, 1}, collector);
    EXPECT_EQ(told, (std::vector<std::pair<int, std::string>>{{0, "A"}, {1, "B"}, {2, "E"}}));

    cModelCollector again;
    grid.CollectCellModels({0, 0}, {1, 1}, again);
    EXPECT_TRUE(again.models.IsEmpty()) << "the same stamp visits no cell twice";

    grid.AdvanceStamp();
    grid.CollectCellModels({-5, -5}, {100, 0}, again);
    EXPECT_EQ(again.models.GetCount(), 3) << "A, B and D, the range clamped";
}

// ---------------------------------------------------------------- the scene's grid

TEST(SceneGrid, ASecondGridFilesEveryModelAnew)
{
    cScene scene;
    cBoxModel* model = new cBoxModel({{9, 9, 0}, {10, 10, 1}});
    model->SetScene(&scene);
    EXPECT_EQ(model->GetSectorRange(), cSectorRange()) << "no grid, no cells";

    scene.CreateSectorGrid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    EXPECT_EQ(model->GetSectorRange(), (cSectorRange{1, 1, 2, 2}));
    EXPECT_EQ(scene.GetGrid()->GetCell(1, 1).GetModels().GetCount(), 1);

    // The new cells are 256 / 4 = 64 units wide, so the box at 9 moves from cell (1, 1) to cell
    // (0, 0). The range kept in the model has to be renewed with the grid, because the old indices
    // would name other cells.
    scene.CreateSectorGrid(4, 4, {0, 0, 0.1f}, {256, 256, 30});
    EXPECT_EQ(model->GetSectorRange(), (cSectorRange{0, 0, 1, 1}));
    EXPECT_EQ(scene.GetGrid()->GetCell(0, 0).GetModels().GetCount(), 1);
}

TEST(SceneGrid, AMovedModelThatLeavesIsNoLongerQueued)
{
    cScene scene;
    scene.CreateSectorGrid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    cBoxModel* model = new cBoxModel({{1, 1, 0}, {2, 2, 1}});
    model->SetScene(&scene);
    // The move only queues the model. Its box now starts at x = 101, but it stays filed under
    // column 0 until the queue is worked off.
    model->SetPosition({100, 0, 0});
    ASSERT_EQ(scene.GetMovedModels().GetCount(), 1);
    EXPECT_EQ(model->GetSectorRange(), (cSectorRange{0, 0, 1, 1})) << "cells change before the next frame";

    scene.RemoveModelFromGrid(*model);
    EXPECT_TRUE(scene.GetMovedModels().IsEmpty());
    EXPECT_TRUE(scene.GetGrid()->GetCell(0, 0).GetModels().IsEmpty());
    // Filing it again reads the box where it is now: 101 / 8 gives column 12, with the end at 13.
    scene.AddModelToGrid(*model);
    EXPECT_EQ(model->GetSectorRange(), (cSectorRange{12, 0, 13, 1}));

    model->SetPosition({200, 0, 0});
    ASSERT_EQ(scene.GetMovedModels().GetCount(), 1);
    // The flag set again while the model waits, as an entity's Reinit does
    // right after placing its new model: its next move queues it twice.
    model->SetSectorUpdatePending(true);
    model->SetPosition({210, 0, 0});
    ASSERT_EQ(scene.GetMovedModels().GetCount(), 2);
    // Leaving the scene has to take out both queue entries and clear the old cell. Taking out only
    // the first match would leave a pointer to the deleted model in the queue. The model is still
    // filed under column 12, as the last two moves were never worked off.
    model->Destruct();
    EXPECT_TRUE(scene.GetMovedModels().IsEmpty()) << "a deleted model must not be visited";
    EXPECT_TRUE(scene.GetGrid()->GetCell(12, 0).GetModels().IsEmpty());
}

TEST(SceneGrid, AnAreaQueryFindsAModelWhereItMovedBeforeTheNextFrame)
{
    cScene scene;
    scene.CreateSectorGrid(32, 32, {0, 0, 0.1f}, {256, 256, 30});
    cBoxModel* model = new cBoxModel({{1, 1, 0}, {2, 2, 1}});
    model->SetScene(&scene);
    model->SetPosition({100, 0, 0});
    cModelSet there, left;
    // The query first files the queued models anew, which is why the queue is empty afterwards.
    // The box now spans 101 to 102 in x and lies inside this rectangle.
    scene.CollectModels(there, {100, 0}, {103, 3});
    scene.CollectModels(left, {0, 0}, {3, 3});
    EXPECT_EQ(there.GetCount(), 1) << "found where it stands now";
    EXPECT_EQ(left.GetCount(), 0) << "not where it stood";
    EXPECT_TRUE(scene.GetMovedModels().IsEmpty());
    model->Destruct();
}

TEST(SceneGrid, AreaQueriesWithoutAGridCollectNothing)
{
    cScene scene;
    cBoxModel* model = new cBoxModel({{1, 1, 0}, {2, 2, 1}});
    model->SetScene(&scene);
    cModelSet set;
    // The model's box overlaps this rectangle, so the empty result comes from the missing grid and
    // not from the position.
    scene.CollectModels(set, {0, 0}, {10, 10});
    cModelCollector collector;
    scene.CollectCellModels({0, 0}, {3, 3}, collector);
    EXPECT_EQ(set.GetCount() + collector.models.GetCount(), 0);
}

TEST(SceneViewport, PointsProjectIntoTheCamerasViewport)
{
    cScene scene;
    cCamera camera;
    camera.SetEye({0, 0, 0});
    camera.SetTarget({0, 10, 0});
    camera.Invalidate();
    camera.SetFirstCorner(0, 0);
    camera.SetSecondCorner(800, 600);
    camera.SetCentre(400, 300);
    camera.SetHalfExtents(400, 300);
    scene.SetCamera(&camera);

    // The point lies on the line from eye to target, so it lands on the viewport's centre, (400,
    // 300). A positive w marks it as in front of the camera.
    const Vec4 ahead = scene.ProjectToViewport({0, 10, 0});
    EXPECT_FLOAT_EQ(ahead.x, 400);
    EXPECT_FLOAT_EQ(ahead.y, 300);
    EXPECT_GT(ahead.w, 0);
    const Vec4 above = scene.ProjectToViewport({0, 10, 1});
    EXPECT_LT(above.y, 300) << "up in the world is up on the screen";

    // A point level with the eye has no depth along the view, so w is 0 and dividing by it would
    // give no finite position. The result keeps x and y finite and leaves w at 0, by which a
    // caller can tell such a point.
    const Vec4 inEyePlane = scene.ProjectToViewport({5, 0, 0});
    EXPECT_EQ(inEyePlane.w, 0);
    EXPECT_TRUE(std::isfinite(inEyePlane.x) && std::isfinite(inEyePlane.y));
}
} // namespace
