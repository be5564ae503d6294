// The game's GUI on the GUI toolkit: what it installs for the toolkit
// before the start-up builds any screen.
#include "Game/App/GameObject/PrismGui.h"

#include "Common/Prism/PrismToolTip.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/StartupData.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/MapTestHost.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/UserInterface.h"
#include "Platform/Framework/Input.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A cursor picture of a fixed size.
class cSizedImage : public cCursorImage
{
public:
    // The size is all this picture carries: the tests work out the tool tip's offset from it and
    // the hot spot, so position, frame and drawing do nothing.
    explicit cSizedImage(std::pair<int, int> size) : m_Size(size) {}
    int GetFrameCount() const override { return 1; }
    std::pair<int, int> GetSize() const override { return m_Size; }
    void SetPosition(float, float) override {}
    void SetFrame(int) override {}
    void Draw(bool) override {}

private:
    std::pair<int, int> m_Size;
};

// An arrow of 32 x 24 with its hot spot at (2, 3) and a cross of 16 x 16
// with its hot spot at the corner.
constexpr const char* kPrismCursors = "[Arrow]\n{\ntype = \"NONE\"\nwildcard = \"Arrow\"\ncenter = 2, 3\n}\n"
                                 "[Cross]\n{\ntype = \"Cross\"\nwildcard = \"Cross\"\n}\n";

// Gives each test its own data tree and no mouse at the start. A test that needs cursors calls
// MouseWith; one that does not can look at the GUI before the game has a mouse.
class PrismGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A game of an earlier test may have made the program's mouse.
        cMouse::DeleteInstance();
        // The base name comes from a cursor's wildcard in kPrismCursors: "Arrow" gets 32 x 24, any
        // other name 16 x 16. No picture file has to exist in the temporary tree.
        cMouse::SetImageMaker([](const CString& base) -> std::unique_ptr<cCursorImage> {
            return std::make_unique<cSizedImage>(base == "Arrow" ? std::make_pair(32, 24) : std::make_pair(16, 16));
        });
        // ShowCursor returns the display count after its change, so the count before is one less
        // than what TRUE returns. The FALSE call on the next line takes that step back and leaves
        // the count as it was found.
        showCount = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
    }

    void TearDown() override
    {
        // The mouse and the image maker outlive a single test, so both are cleared here; a later
        // test would otherwise meet this fixture's cursors.
        cMouse::DeleteInstance();
        cMouse::SetImageMaker(nullptr);
        ShowCursorAtLeast(showCount);
    }

    // Puts the scale line ahead of the two cursor sections and loads the result. The file has to
    // be written before LoadCursors, and the mouse is made by the Instance call here, since SetUp
    // deleted any earlier one.
    cMouse& MouseWith(const char* scales)
    {
        data.Write("inf/mouse.inf", std::string(scales) + kPrismCursors);
        cMouse& mouse = cMouse::Instance();
        mouse.LoadCursors();
        return mouse;
    }

    cTempTree data;
    // Built from data.Root(), so it has to stay declared after data; members are destroyed in
    // reverse order, which ends the guard before the tree.
    cDataRootGuard root{data.Root()};
    int showCount = 0;
};
} // namespace

TEST_F(PrismGuiTest, ToolTipsReadTheGamesCursorFromTheGuisCreationToItsEnd)
{
    // Held by pointer so that the test can end the GUI halfway and ask the tool tip again.
    auto gui = std::make_unique<cPrismGui>();
    cPrismCursorPicture picture = cPrismToolTip::GetCursorPicture();
    EXPECT_FALSE(picture.hidden);
    EXPECT_EQ(picture.offsetX, 0.0f) << "no mouse yet: the tip starts at the cursor point";
    EXPECT_EQ(picture.offsetY, 0.0f);

    // There is still no mouse here, so the hidden state has to come through the GUI itself.
    gui->SetCursorSuppressed(true);
    EXPECT_TRUE(cPrismToolTip::GetCursorPicture().hidden) << "no tool tip while the cursor is not drawn";

    // The cursor was suppressed just before, so a picture that is no longer hidden shows that the
    // deleted GUI's state has gone out of use.
    gui.reset();
    EXPECT_FALSE(cPrismToolTip::GetCursorPicture().hidden) << "a deleted GUI is no longer read";
}

TEST_F(PrismGuiTest, ToolTipsStartAtTheCurrentCursorPicturesLowerRightCorner)
{
    cPrismGui gui;
    cMouse& mouse = MouseWith("Scales = 0\n");
    cPrismCursorPicture picture = cPrismToolTip::GetCursorPicture();
    EXPECT_FALSE(picture.hidden);
    EXPECT_EQ(picture.offsetX, 30.0f) << "width 32 less hot spot x 2";
    EXPECT_EQ(picture.offsetY, 21.0f) << "height 24 less hot spot y 3";
    EXPECT_FALSE(picture.scales) << "the cursor set keeps its own size";

    // The Cross section has no center item, so its hot spot is (0, 0) and the offsets are the full
    // size: 16 - 0 both ways.
    mouse.SetCursor("Cross");
    picture = cPrismToolTip::GetCursorPicture();
    EXPECT_EQ(picture.offsetX, 16.0f) << "the current cursor is read, not the first";
    EXPECT_EQ(picture.offsetY, 16.0f);
}

TEST_F(PrismGuiTest, ToolTipsHideWithTheMouseCursorAndScaleWithIt)
{
    cPrismGui gui;
    cMouse& mouse = MouseWith("Scales = 1\n");
    EXPECT_TRUE(cPrismToolTip::GetCursorPicture().scales);

    mouse.SetDrawCursor(false);
    EXPECT_TRUE(cPrismToolTip::GetCursorPicture().hidden) << "a cursor switched off";
    // Drawing is switched on again before the cursor is suppressed, so each of the two switches is
    // seen to hide the tool tip by itself.
    mouse.SetDrawCursor(true);
    mouse.SetCursorSuppressed(true);
    EXPECT_TRUE(cPrismToolTip::GetCursorPicture().hidden) << "a suppressed cursor";
    mouse.SetCursorSuppressed(false);
    EXPECT_FALSE(cPrismToolTip::GetCursorPicture().hidden);
}

TEST_F(PrismGuiTest, TheMapRefreshReachesTheInGameScreensMapOnceItHasOne)
{
    // A screen for every game screen: the GUI's data must hold them.
    data.Write("inf/prism/gui.inf", kStartupGuiFile);
    // The diary reads its file as the screens are built, the in-game screen its material.
    data.Write("inf/Gamelogic/diaryitems.inf", "; no mission has a diary\n");
    data.Write("shaders/materials/solidflat_alpha.mat", "[Technique]\n{\n[Pass]\n{\n}\n}\n");
    auto gui = std::make_unique<cPrismGui>();
    // Called before CreatePrism and CreateScreens: with no screen built yet the refresh has to
    // return without effect.
    gui->RefreshInGameMap();
    gui->CreatePrism("inf/prism/gui.inf");
    gui->CreateScreens();
    auto* screen = dynamic_cast<cInGameScreen*>(gui->GetUserInterface()->FindDialog(cInGameScreen::kName));
    ASSERT_NE(screen, nullptr);
    // Now the in-game screen exists but has no map, the second state in which a refresh has
    // nothing to reach.
    gui->RefreshInGameMap();

    auto owned = std::make_unique<cMapTestHost>();
    // The reference is taken before the move, because the screen owns the host afterwards. It is
    // valid only while the screen keeps that map.
    cMapTestHost& host = *owned;
    screen->CreateMap(std::move(owned));
    screen->GetMap()->Init();
    gui->RefreshInGameMap();
    EXPECT_EQ(host.Of("mask").size(), 1u) << "the first refresh copies the fog mask";
    EXPECT_EQ(host.Of("end").size(), 1u);
}
