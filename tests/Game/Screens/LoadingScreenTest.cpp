// The loading screen on the recording device: which frames it draws as the
// progress grows and the time passes, the bar's length in each, the ranges
// split into steps, and the picture chosen at each start.
#include "Game/Screens/LoadingScreen.h"

#include "Common/System/ManualClock.h"
#include "Common/System/Random.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/Drawing/DrawingFixture.h"
#include "Common/Win32/ScreenPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace
{
// Runs the loading screen against a hand-moved clock and a device that records its draws, so each
// test decides how much time lies between two calls. A test writes numbered pictures, starts a
// screen, advances the clock and reports progress, then reads back the frame count, the bar's
// drawn length and the recorded vertices. Time must be advanced explicitly before a frame is
// expected, since a call that comes too early is held back for that reason alone. The full bar is
// 420 reference units long, so one percent is 4.2 units.
class LoadingScreenTest : public cDrawingFixture
{
protected:
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        // A fixed seed makes picks taken from this random stream repeat from run to run.
        cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 12345);
    }

    // Starts the screen and lets the first frame's interval pass.
    void StartAndWait(cLoadingScreen& screen)
    {
        // Waiting exactly kFirstFrameDelay is enough; one millisecond less would still hold the
        // first frame back.
        screen.Start();
        clock.Advance(cLoadingScreen::kFirstFrameDelay);
    }

    void WritePictures(int count)
    {
        // Names count up from picture0, so a later call with a larger count rewrites the earlier
        // pictures and adds the rest.
        for (int i = 0; i < count; ++i)
            WriteFile("Gfx/Interface/Loading/picture" + std::to_string(i) + ".tga", Picture(8, 8));
    }

    // The width of the last draw (the bar's filled part), in reference units.
    float LastFillWidth()
    {
        // Needs at least one recorded draw, and relies on the filled part being drawn last in a
        // frame, with vertex 0 on its left edge and vertex 1 on its right. Dividing by the scale
        // turns device pixels back into the units of the 420 long bar.
        const cRecordedUserDraw& fill = UserDraws().back();
        const auto left = VertexOf<ScreenColorVertex>(fill, 0), right = VertexOf<ScreenColorVertex>(fill, 1);
        return (right.x - left.x) / cGfxApi::GetReferenceScale().scaleX;
    }

    cManualClock clock;
};

TEST_F(LoadingScreenTest, TheBarIsDrawnOnlyWhenItGrowsByMoreThanAPixel)
{
    WritePictures(1);
    cLoadingScreen screen;
    StartAndWait(screen);
    screen.SetProgress(0);
    EXPECT_EQ(screen.GetFramesDrawn(), 0) << "an empty bar is not drawn";
    struct cCase
    {
        float percent;
        bool draws;
        int drawnLength;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The drawn length drops the fraction: 50.2 % is 210.84 and still counts as 210, so nothing is
    // drawn, while 50.3 % is 211.26 and gives 211. Shrinking, negative and NaN progress keep the
    // last bar. Values above 100 are cut to the full bar, which is drawn again each time although
    // it does not grow.
    const cCase cases[] = {
        {50.0f, true, 210},  {50.2f, false, 210}, {50.3f, true, 211},  {40.0f, false, 211},
        {nan, false, 211},   {100.0f, true, 420}, {100.0f, true, 420}, {250.0f, true, 420},
        {-5.0f, false, 420},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.percent);
        // A whole interval passes before each case, so a frame that is missing was refused for its
        // progress and not for its time.
        clock.Advance(cLoadingScreen::kFrameInterval);
        const int frames = screen.GetFramesDrawn();
        screen.SetProgress(c.percent);
        EXPECT_EQ(screen.GetFramesDrawn(), frames + (c.draws ? 1 : 0));
        EXPECT_EQ(screen.GetDrawnLength(), c.drawnLength);
        // Without a new frame the last recorded draw still belongs to an earlier case, so its
        // width says nothing about this one.
        if (c.draws)
        {
            // The bar is drawn with its fraction, 211.26 for 50.3 %, unlike the whole number
            // GetDrawnLength returns.
            EXPECT_NEAR(LastFillWidth(), std::min(100.0f, c.percent) * 4.2f, 0.01f);
        }
    }
}

TEST_F(LoadingScreenTest, AFrameIsBlackThenThePictureThenTheGreyBar)
{
    WritePictures(1);
    cLoadingScreen screen;
    StartAndWait(screen);
    const size_t before = UserDraws().size();
    screen.SetProgress(50);
    const std::vector<cRecordedUserDraw>& draws = UserDraws();
    // Black, at least one draw for the picture, and the three parts of the bar make five. The
    // check also keeps the indexing below within the list.
    ASSERT_GE(draws.size(), before + 5);
    // Counts from the end, 1 being the last draw, so the bar's parts are found however many draws
    // the picture takes.
    const auto colourOf = [&](size_t fromEnd) { return VertexOf<ScreenColorVertex>(draws[draws.size() - fromEnd], 0).colour; };
    EXPECT_EQ(colourOf(3), 0xFF969696u) << "the frame";
    EXPECT_EQ(colourOf(2), 0xFF646464u) << "the empty bar";
    EXPECT_EQ(colourOf(1), 0xFF969696u) << "the filled part";
    EXPECT_EQ(VertexOf<ScreenColorVertex>(draws[before], 0).colour, 0xFF000000u) << "black first";
}

TEST_F(LoadingScreenTest, RangesFillTheirShareStepByStep)
{
    WritePictures(1);
    cLoadingScreen screen;
    StartAndWait(screen);
    screen.SetBase(25);
    // The range covers 25 to 75 % in four steps of 12.5 %. The first step reaches 37.5 %, the
    // second 50 %, which is 210 units.
    screen.BeginRange(50, 4);
    screen.Step();
    clock.Advance(cLoadingScreen::kFrameInterval);
    screen.Step();
    EXPECT_EQ(screen.GetDrawnLength(), 210) << "half the range: 50 %";
    // Steps 3 and 4 complete the range at 75 %, or 315 units; the other four would reach 125 % if
    // the share were not capped.
    for (int i = 0; i < 6; ++i)
    {
        clock.Advance(cLoadingScreen::kFrameInterval);
        screen.Step();
    }
    EXPECT_EQ(screen.GetDrawnLength(), 315) << "steps past the count stay at the range's end";
    screen.EndRange();
    clock.Advance(cLoadingScreen::kFrameInterval);
    screen.Step();
    EXPECT_EQ(screen.GetDrawnLength(), 315) << "no range in progress";
    screen.SetProgress(100);
    EXPECT_EQ(screen.GetDrawnLength(), 420);
}

TEST_F(LoadingScreenTest, NothingIsDrawnBeforeStartAfterEndOrWithoutPictures)
{
    {
        // This screen lives and ends before any picture is written, so even a full bar after the
        // delay has nothing to be drawn with.
        cLoadingScreen empty;
        StartAndWait(empty);
        empty.SetProgress(100);
        EXPECT_EQ(empty.GetFramesDrawn(), 0) << "no picture in the folder";
    }
    WritePictures(1);
    cLoadingScreen screen;
    // Time has passed here but Start has not been called, so neither direct progress nor a range
    // may draw.
    clock.Advance(cLoadingScreen::kFrameInterval);
    screen.SetProgress(60);
    screen.BeginRange(10, 1);
    screen.Step();
    EXPECT_EQ(screen.GetFramesDrawn(), 0);
    StartAndWait(screen);
    screen.End();
    screen.SetProgress(100);
    EXPECT_EQ(screen.GetFramesDrawn(), 0);
    EXPECT_FALSE(screen.IsShowing());
}

TEST_F(LoadingScreenTest, FramesWaitTheirTurnButTheFullBarOfAShownScreenDoesNot)
{
    WritePictures(1);
    cLoadingScreen screen;
    screen.Start();
    constexpr uint32_t kDelay = cLoadingScreen::kFirstFrameDelay;
    constexpr uint32_t kInterval = cLoadingScreen::kFrameInterval;
    struct cCase
    {
        uint32_t after; // ms since the previous call
        float percent;
        bool draws;
        int drawnLength;
    };
    // The times add up from Start: 10, then kDelay - 1, then kDelay exactly. A refused call does
    // not count as drawn, so the same 50 % succeeds once the interval is complete. The
    // subtractions are unsigned and need a delay of at least 11 ms and an interval of at least 10.
    const cCase cases[] = {
        {10, 30.0f, false, 0},              // too soon after Start
        {kDelay - 11, 31.0f, false, 0},     // one ms short
        {1, 31.1f, true, 130},              // the delay has passed: the bar as it stands
        {10, 50.0f, false, 130},            // too soon after that frame
        {kInterval - 10, 50.0f, true, 210}, // the held-back growth is drawn with the next call
        {1, 100.0f, true, 420},             // the full bar does not wait
        {1, 100.0f, true, 420},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.percent);
        clock.Advance(c.after);
        const int frames = screen.GetFramesDrawn();
        screen.SetProgress(c.percent);
        EXPECT_EQ(screen.GetFramesDrawn(), frames + (c.draws ? 1 : 0));
        EXPECT_EQ(screen.GetDrawnLength(), c.drawnLength);
    }
}

TEST_F(LoadingScreenTest, ALoadShorterThanTheFirstFramesDelayShowsNothingAndReadsNoPicture)
{
    WritePictures(1);
    cLoadingScreen screen;
    const int images = cImage3dServer::Instance()->GetCount();
    // The second load shows that Start begins the delay anew: the two loads together last longer
    // than the delay, yet neither may draw. The full bar skips the wait only when a frame has
    // already been shown.
    for (int load = 0; load < 2; ++load)
    {
        screen.Start();
        screen.SetProgress(1);
        clock.Advance(cLoadingScreen::kFirstFrameDelay - 1);
        screen.SetProgress(50);
        screen.SetProgress(100);
        screen.End();
    }
    EXPECT_EQ(screen.GetFramesDrawn(), 0);
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), images) << "the picture is read at the first frame";

    StartAndWait(screen);
    screen.SetProgress(50);
    EXPECT_EQ(screen.GetFramesDrawn(), 1) << "a longer load shows";
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), images + 1);
    screen.End();
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), images) << "and lets its picture go at the end";
}

TEST_F(LoadingScreenTest, AFrameThatTakesLongerKeepsTheNextOneFartherAway)
{
    // Each reading of this clock moves it on, as a slow frame would between
    // the readings before and after it.
    class cSlowFrameClock : public cManualClock
    {
    public:
        uint32_t GetMilliseconds() const override
        {
            // The reading is const in the base class, so the time it moves has to be mutable.
            m_Now += perReading;
            return m_Now;
        }
        void Advance(uint32_t ms) { m_Now += ms; }
        uint32_t perReading = 0;

    private:
        mutable uint32_t m_Now = 5000;
    };
    WritePictures(1);
    cSlowFrameClock slow;
    cLoadingScreen screen;
    screen.Start();
    slow.Advance(cLoadingScreen::kFirstFrameDelay);
    screen.SetProgress(10);
    ASSERT_EQ(screen.GetFramesDrawn(), 1);
    // A frame of 20 ms: the next waits 8 times that rather than the interval.
    slow.Advance(cLoadingScreen::kFrameInterval);
    // Only this one call sees time pass while it draws; the clock stands still again before the
    // wait is measured.
    slow.perReading = 20;
    screen.SetProgress(20);
    slow.perReading = 0;
    ASSERT_EQ(screen.GetFramesDrawn(), 2);
    const uint32_t wait = cLoadingScreen::kCostShare * 20;
    // The cost must outweigh the plain interval, or the checks below would pass without testing
    // it.
    ASSERT_GT(wait, cLoadingScreen::kFrameInterval);
    // The wait counts from the frame's end. Counted from its start, the 20 ms already spent would
    // let this call draw.
    slow.Advance(wait - 1);
    screen.SetProgress(30);
    EXPECT_EQ(screen.GetFramesDrawn(), 2) << "one ms short";
    slow.Advance(1);
    screen.SetProgress(30);
    EXPECT_EQ(screen.GetFramesDrawn(), 3);
}

TEST_F(LoadingScreenTest, ThePictureNeverRepeatsTwiceInARowUnlessItIsTheOnlyOne)
{
    WritePictures(1);
    {
        cLoadingScreen single;
        for (int i = 0; i < 5; ++i)
        {
            single.Start();
            EXPECT_EQ(single.GetLastPicture(), 0);
        }
    }
    WritePictures(3);
    cLoadingScreen screen;
    ASSERT_EQ(screen.GetPictureNames().size(), 3u);
    std::set<int> seen;
    // No picture has index -1, so the first start passes the comparison.
    int last = -1;
    for (int i = 0; i < 30; ++i)
    {
        screen.Start();
        EXPECT_NE(screen.GetLastPicture(), last);
        last = screen.GetLastPicture();
        seen.insert(last);
    }
    EXPECT_EQ(seen.size(), 3u);
}
} // namespace
