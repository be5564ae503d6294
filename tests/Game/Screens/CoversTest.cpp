// The two cover objects and the "Covers" screen: steps towards a target,
// the interface fade over the in-game screen, the letterbox wait, and what
// they draw on the recording device.
#include "Game/Screens/CoverFade.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/WideScreenCover.h"
#include "ScreensFixture.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/System/Exception.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/App/World/WorldCreator.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Runs the covers inside a started game. Tests move the clock with Wait, where 25 ms is one step,
// and read back fade states, active screens or recorded draws.
class CoversTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
    }
    cScreenCover& Covers() { return Dialog<cScreenCover>(); }
    // Gives the game a small 33 by 33 world; the in-game screen is only brought back by
    // ShowInterface once there is one.
    void GiveWorld()
    {
        cNewWorldCreator creator(33, 33);
        game->SetWorld(creator);
    }
    // The y values of the vertices of every draw, in back-buffer pixels.
    std::vector<float> DrawnHeights()
    {
        std::vector<float> heights;
        // Draws pile up until ClearUserDraws, so a test clears them before the Render it measures.
        // The vertices are held as raw bytes, hence the division by the vertex size.
        for (const cRecordedUserDraw& draw : UserDraws())
            for (size_t i = 0; i < draw.vertices.size() / sizeof(ScreenColorVertex); ++i)
                heights.push_back(VertexOf<ScreenColorVertex>(draw, i).y);
        return heights;
    }
};

// NaN compares false with every number, so a clamp made of plain comparisons can let it through.
// It is tried as a state, a speed and a property value.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(CoverFade, StepsReachTheirTargetWithoutOvershooting)
{
    // The last step is cut to the target: from 0 towards 0.35 by 0.1 the states are 0.1, 0.2, 0.3,
    // 0.35, and 0.97 + 0.06 gives 1, not 1.03. A speed that is zero, negative or NaN leaves the
    // state alone, while a NaN state counts as 0, so one step of 0.1 makes it 0.1.
    const struct
    {
        float state, target, speed;
        int steps;
        float expected;
    } cases[] = {
        {0.0f, 1.0f, 0.1f, 10, 1.0f},   {0.0f, 0.35f, 0.1f, 4, 0.35f}, {0.97f, 1.0f, 0.06f, 1, 1.0f},
        {1.0f, 0.0f, 0.1f, 10, 0.0f},   {0.5f, 1.0f, 0.0f, 50, 0.5f},  {0.5f, 1.0f, -0.1f, 50, 0.5f},
        {0.5f, 0.0f, kNotANumber, 5, 0.5f}, {kNotANumber, 1.0f, 0.1f, 1, 0.1f}, {0.2f, 0.2f, 0.1f, 3, 0.2f},
    };
    for (const auto& c : cases)
    {
        float state = c.state;
        for (int i = 0; i < c.steps; ++i)
            state = StepCoverState(state, c.target, c.speed);
        // Exact comparison is intended: ten additions of 0.1f do not sum to exactly 1, but the cut
        // to the target does.
        EXPECT_EQ(state, c.expected) << c.state << " towards " << c.target << " by " << c.speed;
    }
    // 0.5 x 255 is 127.5 and the fraction is dropped; states outside 0 to 1 are clamped first.
    EXPECT_EQ(CoverAlpha(0.5f), 127u);
    EXPECT_EQ(CoverAlpha(7.0f), 255u);
    EXPECT_EQ(CoverAlpha(-3.0f), 0u);
    EXPECT_EQ(CoverAlpha(kNotANumber), 0u);
}

TEST_F(CoversTest, EachCoverStepsEvery25MsFromItsConstructionAndLeavesTheTimerWithIt)
{
    {
        cWideScreenCover bars(VisualTimerServer);
        cFullScreenCover veil(VisualTimerServer);
        bars.SetTarget(1.0f);
        veil.SetTarget(0.35f);
        Wait(25 * 4);
        // Four steps of the default 0.1. This state is a running sum and needs the tolerant
        // comparison, while the veil has been set to its target exactly.
        EXPECT_FLOAT_EQ(bars.GetFadeState(), 0.4f);
        EXPECT_EQ(veil.GetFadeState(), 0.35f);
        Wait(25 * 6);
        EXPECT_EQ(bars.GetFadeState(), 1.0f);
        bars.SetFadeSpeed(0.0f);
        bars.SetTarget(0.0f);
        Wait(250);
        EXPECT_EQ(bars.GetFadeState(), 1.0f) << "speed 0 freezes the state";
        // A frozen cover stays registered with the timer; only its destruction takes it off.
        EXPECT_TRUE(VisualTimerServer.HasCallback(&bars, &cWideScreenCover::Step));
    }
    SUCCEED() << "the sanitizers see a step of a deleted cover if one is left";
    // Four more ticks after the inner scope has destroyed both covers, so a callback left behind
    // would be called here.
    Wait(100);
}

TEST_F(CoversTest, CoversAreReflectedButNotMadeByName)
{
    cWideScreenCover bars(VisualTimerServer);
    const cClass* wide = cClass::FindClass("cWideScreenCover");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(ThrownMessage([&] { delete wide->CreateObject(); }), "cWideScreenCover cannot be created indirectly.");
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cFullScreenCover")->CreateObject(); }),
              "cFullScreenCover cannot be created indirectly.");
    wide->FindProperty("FadeState")->SetFloat(&bars, 4.0f);
    EXPECT_EQ(bars.GetFadeState(), 1.0f) << "a script's value is clamped";
    wide->FindProperty("FadeState")->SetFloat(&bars, kNotANumber);
    EXPECT_EQ(bars.GetFadeState(), 0.0f);
    // The default rate, from which the drawing test gets its 60 pixel bars.
    EXPECT_FLOAT_EQ(wide->FindProperty("CoverRate")->GetFloat(&bars), 0.2f);
    EXPECT_NE(cClass::FindClass("cFullScreenCover")->FindProperty("Message"), nullptr);
}

TEST_F(CoversTest, TheInterfaceFadesIn17TicksAndWithoutAWorldOnlyTheMapFollows)
{
    auto& inGame = Dialog<cInGameScreen>();
    Screen("Covers").Activate();
    Screen("InGameScreen").Deactivate();
    Covers().SetFadeState(0.0f);
    Covers().ShowInterface();
    int ticks = 0;
    // The limit of 100 ends the loop if the fade never arrives.
    while (Covers().FadeStateRef() < 1.0f && ticks < 100)
    {
        Wait(25);
        ++ticks;
    }
    // A step is 0.06: sixteen reach 0.96 and the seventeenth is cut to 1.
    EXPECT_EQ(ticks, 17);
    EXPECT_EQ(inGame.GetMapFade(), 1.0f);
    EXPECT_FALSE(Active("InGameScreen")) << "no world: the in-game screen stays hidden";

    GiveWorld();
    Covers().HideInterface(false);
    Wait(25 * 17);
    EXPECT_EQ(Covers().FadeStateRef(), 0.0f);
    Covers().ShowInterface();
    Wait(25);
    EXPECT_TRUE(Active("InGameScreen"));
    // The screen's opacity follows the fade state, here after its first step.
    EXPECT_FLOAT_EQ(*Screen("InGameScreen").GetOpacity(), 0.06f);
}

TEST_F(CoversTest, HidingWithTheLetterboxBringsTheBarsAndShowingWaitsForThemToLeave)
{
    GiveWorld();
    Screen("Covers").Activate();
    Screen("InGameScreen").Activate();
    Covers().HideInterface(true);
    Wait(25 * 17);
    EXPECT_EQ(Covers().FadeStateRef(), 0.0f);
    EXPECT_FALSE(Active("InGameScreen"));
    EXPECT_EQ(Covers().GetLetterbox().GetTarget(), 1.0f);
    // Ten steps of 0.1, enough for the bars to come in fully even if they start only now.
    Wait(250);
    EXPECT_EQ(Covers().GetLetterbox().GetFadeState(), 1.0f);

    Covers().ShowInterface();
    EXPECT_EQ(Covers().GetLetterbox().GetTarget(), 0.0f);
    // After five steps the bars are still half in; after eleven in all they have had the ten they
    // need, and the interface has begun.
    Wait(25 * 5);
    EXPECT_EQ(Covers().FadeStateRef(), 0.0f) << "the interface waits while the bars leave";
    Wait(25 * 6);
    EXPECT_GT(Covers().FadeStateRef(), 0.0f);
}

TEST_F(CoversTest, TheTickRunsOnlyWhileTheCoversScreenIsShown)
{
    Screen("Covers").Deactivate();
    Covers().HideInterface(false);
    Wait(250);
    EXPECT_EQ(Covers().FadeStateRef(), 1.0f);
    Screen("Covers").Activate();
    // Shown twice on purpose: a second registration of the tick would take two steps and give
    // 0.88.
    Screen("Covers").Activate();
    Wait(25);
    EXPECT_FLOAT_EQ(Covers().FadeStateRef(), 0.94f) << "one step a tick, however often it was shown";
}

TEST_F(CoversTest, ShowingTheMessageIsRefusedWhileTheGameHoldsTheCovers)
{
    cFullScreenCover& veil = Covers().GetFade();
    game->SetPleaseWait(true);
    veil.ShowMessage("Later");
    // A refused message changes neither the target nor the text.
    EXPECT_EQ(veil.GetTarget(), 0.0f);
    EXPECT_EQ(Str(veil.GetMessage()), "");
    game->SetPleaseWait(false);
    veil.ShowMessage("Now");
    EXPECT_EQ(veil.GetTarget(), 1.0f);
    EXPECT_EQ(Str(veil.GetMessage()), "Now");
    // This flag holds the veil as well: HideMessage leaves the target at 1.
    game->SetCoversShown(true);
    veil.HideMessage();
    EXPECT_EQ(veil.GetTarget(), 1.0f);
}

TEST_F(CoversTest, StartingPlayShowsTheInterfaceAtOnceUnderABlackVeil)
{
    GiveWorld();
    // Bars in and map faded out are the opposite of what StartGame must leave, so the checks below
    // cannot pass by chance.
    Covers().GetLetterbox().SetFadeState(1.0f);
    Dialog<cInGameScreen>().SetMapFade(0.0f);
    game->StartGame();
    EXPECT_TRUE(Active("InGameScreen"));
    EXPECT_EQ(Covers().FadeStateRef(), 1.0f);
    EXPECT_EQ(Dialog<cInGameScreen>().GetMapFade(), 1.0f);
    EXPECT_EQ(Covers().GetLetterbox().GetFadeState(), 0.0f);
    EXPECT_EQ(Covers().GetFade().GetFadeState(), 1.0f) << "the level starts black";
    Frame();
    Frame();
    EXPECT_EQ(Covers().GetFade().GetTarget(), 1.0f);
    Frame();
    EXPECT_EQ(Covers().GetFade().GetTarget(), 0.0f) << "the veil lifts on the third frame of the game view";
    // At 0.03 a step the veil needs 34 steps, about 0.85 s, to clear.
    EXPECT_FLOAT_EQ(Covers().GetFade().GetFadeSpeed(), 0.03f);
}

TEST_F(CoversTest, BarsAndVeilAreDrawnOverTheWholeBackBuffer)
{
    Screen("Covers").Activate();
    cWideScreenCover& bars = Covers().GetLetterbox();
    bars.SetFadeState(1.0f);
    // With the veil at 0 only the bars add vertices.
    Covers().GetFade().SetFadeState(0.0f);
    Device().ClearUserDraws();
    Covers().Render();
    // Two bars, each 0.2 x 600 / 2 = 60 pixels high.
    EXPECT_EQ(DrawnHeights(), (std::vector<float>{0, 0, 60, 0, 60, 60, 600, 600, 540, 600, 540, 540}));

    bars.SetCoverRate(1.0f);
    Device().ClearUserDraws();
    Covers().Render();
    const std::vector<float> met = DrawnHeights();
    // Each bar is six vertices, so 2 and 8 lie on the inner edges of the top and bottom bar, 60
    // and 540 above. Now 1 x 600 / 2 = 300 for both.
    EXPECT_EQ(met[2], 300.0f) << "at rate 1 the bars meet in the middle";
    EXPECT_EQ(met[8], 300.0f);

    bars.SetFadeState(0.0f);
    Device().ClearUserDraws();
    Covers().Render();
    EXPECT_TRUE(UserDraws().empty()) << "nothing at state 0";

    // Must be set before Render, since drawing the fully black veil is what clears it.
    game->SetPleaseWait(true);
    Covers().GetFade().SetFadeState(1.0f);
    Covers().Render();
    ASSERT_EQ(UserDraws().size(), 1u);
    EXPECT_EQ(VertexOf<ScreenColorVertex>(UserDraws()[0], 0).colour, 0xFF000000u);
    EXPECT_FALSE(game->GetPleaseWait()) << "drawn black while waited for, the game hears of it";
}
