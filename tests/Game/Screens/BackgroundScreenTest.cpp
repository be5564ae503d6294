// The menu background: the models of a folder in the GUI screen's scene,
// the camera on the marker nodes, the light between two of them, and
// nothing left once the screen is hidden.
#include "Game/Screens/BackgroundScreen.h"
#include "ScreensFixture.h"

#include "BmodWriter/BmodWriter.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr const char* kFolder = "Gfx\\Interface\\BackgroundScreen\\test";
// Used both as the time of the last position key and as the time of the "TRACK" marker, so the
// track's keys span the whole marked stretch.
constexpr float kTrackLength = 4000.0f;

// A dummy of that name resting at `from` and moving to `to` over its "TRACK".
void MovingDummy(cBmodWriter& writer, int node, const std::string& name, const tVec3<float>& from,
                 const tVec3<float>& to)
{
    // The rest position equals the first key, so a dummy does not jump when its track starts.
    cBmodTransform rest;
    rest.position = from;
    writer.BeginNode(bmod::kTagDummy, node, name, rest);
    writer.BeginAnimSection(0);
    cBmodPositionKey first, last;
    first.value = from;
    last.time = kTrackLength;
    last.value = to;
    writer.PositionTrack({first, last});
    // Two sections are open here: this End closes the animation, the next one the node.
    writer.End();
    writer.End();
}

// A model of dummies; with `markers` the four marker nodes among them.
std::string ModelFile(bool markers)
{
    cBmodWriter writer;
    // PROP is written in both cases, so a model without markers still has a moving node to
    // animate.
    MovingDummy(writer, 0, "PROP", {0, 0, 0}, {0, 50, 0});
    if (markers)
    {
        // CAMPOS travels 100 units along x, while the other three markers have equal ends and
        // stand still. A change in the camera's eye therefore comes from CAMPOS alone.
        MovingDummy(writer, 1, "CAMPOS", {10, 20, 30}, {110, 20, 30});
        MovingDummy(writer, 2, "CAMTARGET", {0, 100, 0}, {0, 100, 0});
        // The light's expected direction is target minus position: (4,6,8) - (1,2,3) = (3,4,5).
        MovingDummy(writer, 3, "LIGHTPOS", {1, 2, 3}, {1, 2, 3});
        MovingDummy(writer, 4, "LIGHTTARGET", {4, 6, 8}, {4, 6, 8});
    }
    writer.Markers({{kTrackLength, "TRACK"}});
    const tBmodBytes bytes = writer.Finish().bytes;
    // Built from iterators, because the bytes of a model may include zeros that would cut a C
    // string short.
    return std::string(bytes.begin(), bytes.end());
}

class BackgroundScreenTest : public cScreensFixture
{
protected:
    // The game starts with the legal screen up. It is put away so that the tests begin without it;
    // the last test brings it back.
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
        Screen("LegalScreen").Deactivate();
    }
    // The markers go into b.bmod alone, so the camera's model has to be picked out from two valid
    // ones. The third file is there to be rejected, which is why the tests expect a count of 2.
    void WriteFolder(bool markers)
    {
        WriteFile("Gfx/Interface/BackgroundScreen/test/a.bmod", ModelFile(false));
        WriteFile("Gfx/Interface/BackgroundScreen/test/b.bmod", ModelFile(markers));
        WriteFile("Gfx/Interface/BackgroundScreen/test/broken.bmod", "OMOD and nothing else");
    }
    cBackgroundScreen& Background() { return Dialog<cBackgroundScreen>(); }
    cCamera& Camera() { return Screen("BackgroundScreen").GetCamera(); }
};
} // namespace

TEST_F(BackgroundScreenTest, WithoutMarkersTheCameraKeepsItsResetPlace)
{
    WriteFolder(false);
    // Read before Show, so that the comparison at the end detects a light changed by a folder
    // without markers.
    const tVec3<float> light = Screen("BackgroundScreen").GetLight().direction;
    Background().Show(kFolder);
    EXPECT_TRUE(Active("BackgroundScreen"));
    EXPECT_EQ(Background().GetModelCount(), 2) << "the broken file is left out";
    EXPECT_EQ(Background().GetCameraModel(), nullptr);
    // Tracks start on the second frame, so three frames also cover one with the animation running.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Camera().GetEye(), (tVec3<float>{0, 0, 0}));
    EXPECT_EQ(Camera().GetTarget(), (tVec3<float>{0, 0, 200}));
    // The angle is 50 degrees in radians: 50 * pi / 180.
    EXPECT_FLOAT_EQ(Camera().GetFieldOfView(), 0.87266463f);
    EXPECT_FLOAT_EQ(Camera().GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(Camera().GetFar(), 2200.0f);
    EXPECT_EQ(Screen("BackgroundScreen").GetLight().direction, light);
    EXPECT_EQ(Screen("BackgroundScreen").GetScene().GetAmbientColor(), 0xFFC8C8C8u);
}

TEST_F(BackgroundScreenTest, TheCameraRidesTheMarkersAndTheLightLooksBetweenThem)
{
    WriteFolder(true);
    Background().Show(kFolder);
    ASSERT_NE(Background().GetCameraModel(), nullptr);
    // The direction is in place before the first frame and is the plain difference of the two
    // markers, not scaled to length 1.
    EXPECT_EQ(Screen("BackgroundScreen").GetLight().direction, (tVec3<float>{3, 4, 5}));
    Frame();
    EXPECT_EQ(Camera().GetEye(), (tVec3<float>{10, 20, 30}));
    EXPECT_EQ(Camera().GetTarget(), (tVec3<float>{0, 100, 0}));
    Frame();
    // The count is 2 although the two files hold six moving dummies between them: one running
    // animation per model, not per node.
    EXPECT_EQ(Background().GetAnimator()->GetRunningCount(), 2) << "the second frame starts every track";
    Wait(500, 25);
    Frame();
    EXPECT_GT(Camera().GetEye().x, 10.0f) << "the camera moves along its track";
}

TEST_F(BackgroundScreenTest, ShowingTwiceDoesNotDoubleAndHidingLeavesNothing)
{
    WriteFolder(true);
    // A first showing leaves the model server's prototypes behind.
    Background().Show(kFolder);
    Screen("BackgroundScreen").Deactivate();
    // Taken after a full show and hide, so the prototypes are already in the count and what rises
    // from here is the screen's own models.
    const int before = cModel::GetLiveCount();
    Background().Show(kFolder);
    Background().Show(kFolder);
    EXPECT_EQ(Background().GetModelCount(), 2);
    // A second Show that added to the first instead of replacing it would give `before` + 4.
    EXPECT_EQ(cModel::GetLiveCount(), before + 2);
    // Two frames get the tracks running, so hiding has to clear away an animator in use and not an
    // idle one.
    Frame();
    Frame();
    Screen("BackgroundScreen").Deactivate();
    EXPECT_EQ(Background().GetModelCount(), 0);
    EXPECT_EQ(Background().GetAnimator(), nullptr);
    EXPECT_EQ(cModel::GetLiveCount(), before);
}

TEST_F(BackgroundScreenTest, AnEmptyFolderNameOnlyShowsTheScreen)
{
    WriteFolder(true);
    // This first showing gives the screen two models to hold; without it the count below could not
    // tell keeping from clearing.
    Background().Show(kFolder);
    Background().Show("");
    EXPECT_EQ(Background().GetModelCount(), 2) << "what it held stays";
    EXPECT_TRUE(Active("BackgroundScreen"));
}

TEST_F(BackgroundScreenTest, TheLegalScreenShowsTheStartFolder)
{
    Screen("LegalScreen").Activate();
    // Written after the legal screen is active, so the folder must be read when that screen is
    // left, not when it opens. The capitals in the file name check that the extension is matched
    // in either case.
    WriteFile("Gfx/Interface/BackgroundScreen/start/START.BMOD", ModelFile(true));
    Tap(VK_ESCAPE);
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_EQ(Background().GetModelCount(), 1);
    EXPECT_NE(Background().GetCameraModel(), nullptr);
}
