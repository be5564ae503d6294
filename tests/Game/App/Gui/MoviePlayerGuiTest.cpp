// The intro movie player in a real frame under Xvfb, drawing with OpenGL:
// the frame covers the screen while a movie plays and gets its place back
// after it, the screen shows the movie's colours between black bars, and a
// real click ends the movie while a key does not.
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/MoviePlayer.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WxNative.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/TestMovies.h"

#include "Platform/Framework/Gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/window.h>

namespace
{
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// What the screen showed while a movie played.
struct cCoverSeen
{
    bool matched = false;
    std::string mismatch;
    RECT frame = {};
};

class MoviePlayerGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousBoxes = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.emplace_back(text);
            return IDOK;
        });
        // The sound has tests of its own; here it goes nowhere, and no audio thread runs.
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
        frame = new CMainFrame(false);
        ASSERT_TRUE(frame->LoadFrame("Movie", false));
        frame->ShowWindow(SW_SHOWNORMAL);
        ASSERT_TRUE(PumpUntil([this] { return View()->IsShownOnScreen(); }));
        MoviePlayer.SetClock(clock);
    }

    void TearDown() override
    {
        MoviePlayer.SetClock(nullptr);
        if (frame)
            frame->DestroyWindow();
        PumpFor(3);
        ResetAudioOutputDevices();
        SetMessageBoxHandler(std::move(m_PreviousBoxes));
    }

    wxWindow* View() { return frame->GetView().GetSafeHwnd()->Window(); }

    RECT FrameRect() const
    {
        RECT rect;
        frame->GetWindowRect(&rect);
        return rect;
    }

    // Plays the movie from the test's data tree with the start-up's flags.
    void Play(const cMovieSpec& spec)
    {
        ASSERT_TRUE(MakeMovie(tree.Root() / "movie.avi", spec));
        const cDataRootGuard root(tree.Root());
        start = clock->now;
        MoviePlayer.Play("movie.avi", frame, 0x51);
    }

    // Plays a movie of bands and looks at the screen while it plays.
    cCoverSeen PlayAndLook();

    cTempTree tree;
    CMainFrame* frame = nullptr; // deletes itself when its window goes
    std::shared_ptr<cJumpingClock> clock = std::make_shared<cJumpingClock>();
    double start = 0.0;
    std::vector<std::string> boxes;

private:
    tMessageBoxHandler m_PreviousBoxes;
};

std::uint32_t PixelOf(const wxImage& image, int x, int y)
{
    return std::uint32_t(image.GetRed(x, y)) << 16 | std::uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
}


// Plays a 320 x 180 movie of red, green and blue bands and looks at the
// screen while it plays: the bands at the screen's width between black bars.
cCoverSeen MoviePlayerGuiTest::PlayAndLook()
{
    const int sx = GetSystemMetrics(SM_CXSCREEN);
    const int sy = GetSystemMetrics(SM_CYSCREEN);
    // 320 x 180 at the screen's width: the picture's height and its place between the bars.
    const int height = sx * 180 / 320;
    const int top = (sy - height) / 2;
    const int middle = top + height / 2;
    const struct
    {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {sx / 6, middle, kRed},   {sx / 2, middle, kGreen}, {sx * 5 / 6, middle, kBlue},
        {sx / 2, top / 2, 0},     {sx / 2, sy - top / 2, 0}, {sx / 6, top + 4, kRed},
    };
    cCoverSeen seen;
    double raisedAt = -1.0;
    // The clock waits after each picture: once the frame has settled, raise it
    // above the other tests' windows, and look at the screen once the next
    // picture has been presented; again while it does not match (another
    // window may have come in front meanwhile).
    clock->onWait = [&](double, double now) {
        const double time = now - start;
        if (seen.matched || time < 1.0)
            return;
        if (raisedAt < 0.0)
        {
            frame->GetSafeHwnd()->Window()->Raise();
            raisedAt = time;
            return;
        }
        if (time < raisedAt + 0.15)
            return;
        raisedAt = -1.0;
        seen.frame = FrameRect();
        const wxImage shot = Screenshot({0, 0, sx, sy});
        seen.matched = true;
        seen.mismatch.clear();
        for (const auto& probe : probes)
            if (!NearColour(PixelOf(shot, probe.x, probe.y), probe.colour, 12))
            {
                seen.matched = false;
                seen.mismatch += " at " + std::to_string(probe.x) + "," + std::to_string(probe.y) + ": " +
                                 std::to_string(PixelOf(shot, probe.x, probe.y));
            }
    };
    Play(BandMovie(320, 180, {kRed, kGreen, kBlue}, 30));
    clock->onWait = nullptr;
    return seen;
}
} // namespace

TEST_F(MoviePlayerGuiTest, TheMovieCoversTheScreenInItsColoursBetweenBlackBarsAndTheFrameGetsItsPlaceBack)
{
    const RECT before = FrameRect();
    const cCoverSeen seen = PlayAndLook();
    EXPECT_TRUE(seen.matched) << seen.mismatch;
    EXPECT_LE(seen.frame.left, 0) << "the frame covers the desktop";
    EXPECT_LE(seen.frame.top, 0);
    EXPECT_GE(seen.frame.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(seen.frame.bottom, GetSystemMetrics(SM_CYSCREEN));
    PumpUntil([&] { return FrameRect() == before; });
    EXPECT_EQ(FrameRect(), before) << "and gets its place back";
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(boxes.empty());
}

// The start-up plays its two movies one straight after the other, with no
// pass of the message loop between them: the second covers the screen as
// the first did, not the frame's place in between, and nothing of it is cut off.
TEST_F(MoviePlayerGuiTest, TheSecondOfTwoMoviesInARowCoversTheScreenAsTheFirstDid)
{
    const RECT before = FrameRect();
    Play(BandMovie(64, 36, {kGreen}, 5));
    const cCoverSeen seen = PlayAndLook();
    EXPECT_TRUE(seen.matched) << seen.mismatch;
    EXPECT_LE(seen.frame.left, 0);
    EXPECT_LE(seen.frame.top, 0);
    EXPECT_GE(seen.frame.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(seen.frame.bottom, GetSystemMetrics(SM_CYSCREEN));
    PumpUntil([&] { return FrameRect() == before; });
    EXPECT_EQ(FrameRect(), before) << "the frame gets its place back after the second";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MoviePlayerGuiTest, ARealClickEndsTheMovieAndAKeyDoesNot)
{
    bool typed = false;
    bool clicked = false;
    clock->onWait = [&](double, double now) {
        if (!typed && now - start >= 0.3)
        {
            typed = true;
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = 'a';
            key.m_uniChar = 'a';
            View()->GetEventHandler()->QueueEvent(key.Clone());
        }
        if (!clicked && now - start >= 0.6)
        {
            clicked = true;
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetPosition({10, 10});
            View()->GetEventHandler()->QueueEvent(click.Clone());
        }
    };
    Play(BandMovie(64, 36, {kGreen}, 20));
    clock->onWait = nullptr;
    EXPECT_TRUE(typed);
    EXPECT_TRUE(clicked);
    EXPECT_GE(clock->now - start, 0.6 - 1e-9) << "the key did not end it";
    EXPECT_LT(clock->now - start, 0.75) << "the click did, long before its two seconds";
    EXPECT_TRUE(boxes.empty());
}

