// Mouse-area objects: mesh objects of the screen's model named by a control
// become part of its hit area where the screen camera shows them, also
// after the camera moves; names that find no mesh object are skipped.
#include "PrismFixture.h"
#include "PrismModelFiles.h"

#include "Common/Prism/PrismMouseObjects.h"
#include "Common/Scene/Camera.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kShapes = R"(
[Shapes]
{
    model = "models/shapes.bmod"
    [Plain] { type = "ComboBox" TwoDArea = 0, 0, 50, 50 }
    [Shaped] { type = "ComboBox" TwoDArea = 700, 0, 50, 50 MouseAreaObjects = "LeftBox", "leftbox", "Mark", "Missing" }
}
[Bare]
{
    [Shaped] { type = "ComboBox" TwoDArea = 0, 0, 50, 50 MouseAreaObjects = "LeftBox" }
}
)";

class PrismMouseObjectsTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        // The box's faces run one way round whichever side they face; half a
        // turn about z makes those toward the screen camera run
        // counter-clockwise on the screen, as hit areas are entered.
        WriteFile("models/shapes.bmod", BoxesFile({{"LEFTBOX", {-100, 0, 0}, 20, {0, 0, 1, 0}}}, {"MARK"}));
        Build(kShapes);
        Activate({"Shapes"});
        Frame();
    }

    // Where the screen camera shows a world point, in the 800 x 600 space.
    tVec2 Seen(const tVec3<float>& world)
    {
        tVec2 point{-1, -1};
        EXPECT_TRUE(cCamera::ProjectToScreen(world, Screen("Shapes").GetCamera(), point, true));
        return point;
    }

    const cPrismControl* HitAt(const tVec2& point) const { return Screen("Shapes").GetControlAt(point.x, point.y); }
};
} // namespace

TEST_F(PrismMouseObjectsTest, OnlyMeshObjectsOfTheScreensModelAreKept)
{
    const cPrismMouseObjects& shaped = Control("Shapes", "Shaped").GetMouseObjects();
    EXPECT_EQ(shaped.GetCount(), 2) << "the box twice; the dummy and the missing name are skipped";
    EXPECT_EQ(shaped.GetObject(0), shaped.GetObject(1));
    EXPECT_EQ(shaped.GetAreaId(), 2);
    EXPECT_EQ(Control("Shapes", "Plain").GetMouseObjects().GetCount(), 0);
    EXPECT_EQ(Control("Bare", "Shaped").GetMouseObjects().GetCount(), 0) << "no model: the key is skipped";
}

TEST_F(PrismMouseObjectsTest, TheObjectIsHitWhereTheCameraShowsIt)
{
    const tVec2 centre = Seen({-100, 0, 0});
    const tVec2 mirror = Seen({100, 0, 0});
    EXPECT_EQ(HitAt(centre), &Control("Shapes", "Shaped"));
    EXPECT_EQ(HitAt(mirror), nullptr);
    EXPECT_EQ(HitAt({725, 25}), &Control("Shapes", "Shaped")) << "its rectangle as well";
    EXPECT_EQ(HitAt({25, 25}), &Control("Shapes", "Plain")) << "a control without objects: its rectangle only";

    cCamera& camera = Screen("Shapes").GetCamera();
    camera.SetEye({-200, -400, 0});
    camera.SetTarget({-200, 0, 0});
    camera.InvalidateTransform();
    EXPECT_EQ(HitAt(centre), &Control("Shapes", "Shaped")) << "the hit area moves only with a rebuild";
    Screen("Shapes").RebuildHitAreas();
    const tVec2 moved = Seen({-100, 0, 0});
    ASSERT_GT(std::abs(moved.x - centre.x), 100.0f);
    EXPECT_EQ(HitAt(moved), &Control("Shapes", "Shaped"));
    EXPECT_EQ(HitAt(centre), nullptr);
}
