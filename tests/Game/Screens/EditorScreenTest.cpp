// The editor screen in the real game: the entity mover's box drawn on the
// ground, the camera lent to Ctrl gestures over the view, the window dress
// and cursor following the screen, the compass and the spinning preview.
#include "Common/Math/Matrix.h"
#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/Editor.h"

#include "BmodWriter/BmodWriter.h"
#include "InGameFixture.h"

#include <cmath>

namespace
{
// Takes the in-game GUI text and swaps its empty editor screen for one with the controls these
// tests use.
std::string EditorGuiFile()
{
    std::string text = InGameGuiFile();
    const std::string empty = "[Editor] {}";
    // If the fixture's text no longer holds exactly this empty section, find gives npos and
    // replace throws std::out_of_range, so the mismatch shows at once.
    return text.replace(text.find(empty), empty.size(),
                        "[Editor] {\n"
                        "[Background] { type = \"Button\" TwoDArea = 0, 0, 800, 600 }\n"
                        "[PreviewBack] { type = \"Image\" Pos = 664, 8 Visible = 0 }\n"
                        "[Preview] { type = \"Model\" CapturesMouse = 0 }\n"
                        "}");
}

// A model file of a single dummy node, enough for a load to succeed. The string is built from
// iterators, so zero bytes in the file do not cut it short.
std::string DummyModel()
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagDummy, 0, "PROP", cBmodTransform());
    writer.End();
    const tBmodBytes bytes = writer.Finish().bytes;
    return std::string(bytes.begin(), bytes.end());
}

class EditorScreenTest : public cInGameFixture
{
protected:
    std::string GuiFile() const override { return EditorGuiFile(); }

    void SetUp() override
    {
        cInGameFixture::SetUp();
        // This activation comes before any test body, so the preview is already stale and a test's
        // own onShown does not hear of it.
        Screen("Editor").Activate();
    }
    void TearDown() override
    {
        // The pressed keys are not part of the fixture; a Ctrl left down would reach the next
        // test.
        ClearPressedKeys();
        cInGameFixture::TearDown();
    }

    cEditor& Editor() { return Dialog<cEditor>(); }
    cCameraController& Camera() { return dynamic_cast<cCameraController&>(*World().GetCameraController()); }
    // Hands the event straight to the background control, so no cursor position or hit test
    // decides who gets it.
    static void Fire(int key) { Control("Editor", "Background").FireEvent(key); }

    // The recorded draws whose four vertices lie at height 0 in the box's colour.
    std::vector<std::array<WorldColorVertex, 4>> BoxDraws()
    {
        std::vector<std::array<WorldColorVertex, 4>> boxes;
        for (const cRecordedUserDraw& draw : UserDraws())
        {
            // Stride and total size must both fit before the raw bytes are read as four vertices;
            // draws of other kinds are passed over.
            if (draw.stride != sizeof(WorldColorVertex) || draw.vertices.size() != 4 * sizeof(WorldColorVertex))
                continue;
            std::array<WorldColorVertex, 4> quad;
            for (size_t i = 0; i < 4; ++i)
                quad[i] = VertexOf<WorldColorVertex>(draw, i);
            // Only the first vertex's colour picks a quad. The heights and the other colours are
            // left to the test, so a wrong one shows as a failure there.
            if (quad[0].colour == cEditor::kBoxColour)
                boxes.push_back(quad);
        }
        return boxes;
    }
};
} // namespace

TEST_F(EditorScreenTest, TheVisibleBoxIsOneTranslucentQuadOnTheGroundBetweenItsCorners)
{
    cEditor& editor = Editor();
    editor.SetBoxCornerA(10, 10);
    editor.SetBoxCornerB(20, 30);
    // Drops what earlier frames drew, so the counts below come from the fired events alone.
    Device().ClearUserDraws();
    Fire(kGuiAfterRender);
    EXPECT_TRUE(BoxDraws().empty()) << "a hidden box draws nothing";

    editor.SetBoxVisible(true);
    Fire(kGuiAfterRender);
    const auto boxes = BoxDraws();
    ASSERT_EQ(boxes.size(), 1u);
    // Corner A, then B's x with A's y, then A's x with B's y, then corner B: the vertices run in a
    // zigzag, not around the rim.
    const float expected[4][2] = {{10, 10}, {20, 10}, {10, 30}, {20, 30}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(boxes[0][i].x, expected[i][0]) << i;
        EXPECT_EQ(boxes[0][i].y, expected[i][1]) << i;
        EXPECT_EQ(boxes[0][i].z, 0.0f) << i;
        EXPECT_EQ(boxes[0][i].colour, 0x40408080u) << "alpha 64, red 64, green 128, blue 128";
    }
    EXPECT_EQ(editor.BoxCornerARef().x, 10.0f);
    EXPECT_TRUE(editor.BoxVisibleRef());

    // The box was made visible above and is not hidden by hand, so only the screen's going down
    // and coming up can have reset it.
    Screen("Editor").Deactivate();
    Screen("Editor").Activate();
    EXPECT_FALSE(editor.BoxVisibleRef()) << "coming up hides the box";
}

TEST_F(EditorScreenTest, LeftAndRightDragsMoveTheCameraOnlyWithCtrlTheMiddleButtonAlways)
{
    cCameraController& camera = Camera();
    cMouse& mouse = cMouse::Instance();
    const struct
    {
        int press, held, release;
        bool ctrl;
        // Says which kind of drag the button makes, even in rows where no movement is expected.
        bool rotates; // else it zooms
        bool moves;
    } cases[] = {
        {kGuiLeftPressed, kGuiLeftHeld, kGuiLeftReleased, true, true, true},
        {kGuiLeftPressed, kGuiLeftHeld, kGuiLeftReleased, false, true, false},
        {kGuiRightPressed, kGuiRightHeld, kGuiRightReleased, true, false, true},
        {kGuiRightPressed, kGuiRightHeld, kGuiRightReleased, false, false, false},
        {kGuiMiddlePressed, kGuiMiddleHeld, kGuiMiddleReleased, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press " << c.press << (c.ctrl ? " with Ctrl" : ""));
        ClearPressedKeys();
        if (c.ctrl)
            PressKey(cEditor::kCtrlKey);
        // Known starting targets, so that any change made by the drag shows as a difference from
        // 10 or 100.
        camera.SetRotateTarget(10);
        camera.SetDistanceTarget(100);
        mouse.SetLastPosition(100, 100);
        Fire(c.press);
        // The drag is the difference between the two positions: 10 across and 4 down.
        mouse.SetLastPosition(110, 104);
        Fire(c.held);
        // The rotate target is compared with moves alone, because the right drag with Ctrl changes
        // it too. The distance tells the kinds apart: it must stay at 100 in the rotating rows.
        EXPECT_EQ(camera.GetRotateTarget() != 10, c.moves);
        EXPECT_EQ(camera.GetDistanceTarget() != 100, c.moves && !c.rotates);
        // Set by hand, so the release has something to undo even in rows where the press started
        // no drag.
        mouse.SetCursorSuppressed(true);
        Fire(c.release);
        EXPECT_FALSE(mouse.GetCursorSuppressed()) << "a release ends the drag whatever the keys";
    }
}

TEST_F(EditorScreenTest, ComingUpAndGoingDownDressTheWindowAndSwitchTheGameCursor)
{
    cEditor& editor = Editor();
    std::vector<bool> shown;
    editor.onShown = [&shown](bool on) { shown.push_back(on); };
    cMouse& mouse = cMouse::Instance();
    Screen("Editor").Deactivate();
    EXPECT_FALSE(mouse.GetCursorSuppressed()) << "the game draws its cursor";
    Screen("Editor").Activate();
    EXPECT_TRUE(mouse.GetCursorSuppressed()) << "the system cursor shows instead";
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(editor.IsPreviewStale()) << "the preview reloads after coming up";
    // The callback refers to the local vector, and the editor outlives this test body; taking the
    // screen down later would otherwise write to a vector that is gone.
    editor.onShown = nullptr;
}

TEST(EditorCompass, PointsAlongTheCamerasViewSeenFromAbove)
{
    // Ends 0 and 1 are the world's -y and +y as the camera sees them, ends 2 and 3 its -x and +x.
    // In the second row the camera looks along -x, so +y lies to its right, at (40, 0). The eye's
    // height plays no part. In the third row the eye is straight above the target, no direction is
    // left, and all ends fall together in the middle.
    const struct
    {
        tVec3<float> eye, target;
        tVec3<float> ends[4];
    } cases[] = {
        {{0, -10, 50}, {0, 0, 0}, {{0, -40, -140}, {0, 40, -140}, {-40, 0, -140}, {40, 0, -140}}},
        {{30, 0, 5}, {10, 0, 0}, {{-40, 0, -140}, {40, 0, -140}, {0, 40, -140}, {0, -40, -140}}},
        {{3, 4, 9}, {3, 4, 0}, {{0, 0, -140}, {0, 0, -140}, {0, 0, -140}, {0, 0, -140}}},
    };
    for (const auto& c : cases)
    {
        tVec3<float> ends[4];
        cEditor::CompassSegments(c.eye, c.target, ends);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(ends[i].x, c.ends[i].x, 1e-4) << i;
            EXPECT_NEAR(ends[i].y, c.ends[i].y, 1e-4) << i;
            EXPECT_EQ(ends[i].z, -140.0f) << i;
        }
    }
}

TEST(EditorPreview, TheTurnedBoundingCentreStaysAtItsPlaceWhileTheModelSpins)
{
    const tVec3<float> centre = {1, 2, 3};
    const cEditor::cPreviewPose first = cEditor::PreviewPose(0, centre, 10);
    const cEditor::cPreviewPose later = cEditor::PreviewPose(500, centre, 10);
    EXPECT_FLOAT_EQ(first.scale, 2.0f) << "20 over the radius";
    // A quaternion holds half the angle, so the sine of -0.3 stands for a tilt of -0.6 radians
    // about x.
    EXPECT_NEAR(first.rotation.x, std::sin(-0.3f), 1e-6) << "at time 0 only the tilt";
    EXPECT_NEAR(first.rotation.w, std::cos(-0.3f), 1e-6);
    EXPECT_GT(std::fabs(later.rotation.z - first.rotation.z), 0.1f) << "one radian further about z";
    for (const cEditor::cPreviewPose& pose : {first, later})
    {
        Matrix4 turn;
        QuaternionToMatrix(turn, pose.rotation);
        // The model is scaled, turned, then moved. The scaled centre (2, 4, 6) must land on (0, 0,
        // 135) in both poses, so the position has to make up for where the turn carried it.
        const tVec3<float> placed = TransformPoint(centre * pose.scale, turn) + pose.position;
        EXPECT_NEAR(placed.x, 0, 1e-4);
        EXPECT_NEAR(placed.y, 0, 1e-4);
        EXPECT_NEAR(placed.z, 135, 1e-4);
    }
    // Radii that cannot be divided by sensibly fall back to scale 1: 20 over 0 would be infinite,
    // and 20 over infinity would shrink the model to nothing.
    for (float radius : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_EQ(cEditor::PreviewPose(0, centre, radius).scale, 1.0f) << radius;
}

TEST_F(EditorScreenTest, AStalePreviewLoadsTheChosenPrototypesModelAndNoneEmptiesIt)
{
    WriteFile("models/a.bmod", DummyModel());
    WriteFile("models/b.bmod", DummyModel());
    cEditor& editor = Editor();
    CString name = "models/a.bmod";
    // The lambda refers to name, so assigning to it chooses another model without setting the
    // callback again.
    editor.previewModelName = [&name] { return name; };
    editor.UpdatePreview();
    cModel* first = editor.GetPreviewModel();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(editor.IsPreviewStale());
    editor.UpdatePreview();
    EXPECT_EQ(editor.GetPreviewModel(), first) << "kept while not stale";

    name = "models/b.bmod";
    editor.SetPreviewStale();
    editor.UpdatePreview();
    // Not compared with first: a model loaded later may be given the address of one already freed.
    EXPECT_NE(editor.GetPreviewModel(), nullptr);

    name = "models/missing.bmod";
    editor.SetPreviewStale();
    editor.UpdatePreview();
    EXPECT_EQ(editor.GetPreviewModel(), nullptr) << "a model that does not load leaves no preview";

    // Loads a model again, since the failed load left none and the empty name below would have
    // nothing to remove.
    name = "models/a.bmod";
    editor.SetPreviewStale();
    editor.UpdatePreview();
    name.Empty();
    editor.SetPreviewStale();
    editor.UpdatePreview();
    EXPECT_EQ(editor.GetPreviewModel(), nullptr) << "no prototype: the preview empties";
    EXPECT_FALSE(Control("Editor", "PreviewBack").IsVisible()) << "not placing: no backing";
}
