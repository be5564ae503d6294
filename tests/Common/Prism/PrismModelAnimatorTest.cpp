// The model animator against a model double: track items, the four play
// modes, follow-ups, reversed and held tracks, the walk of the running list
// while tracks end, and the tick that is registered only while a track runs.
#include "Common/Prism/AnimatedModel.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A model with named animations that records every pose.
class cModelDouble : public cAnimatedModel
{
public:
    struct cPose
    {
        int animation;
        float time;
        bool operator==(const cPose&) const = default;
    };

    // The place of a marker in the vector is the index of its animation, which the tests pass to
    // TimesOf.
    explicit cModelDouble(std::vector<cMarker> markers) : m_Markers(std::move(markers)) {}

    int GetAnimationCount() const override { return int(m_Markers.size()); }
    cMarker GetAnimationMarker(int index) const override { return m_Markers[std::size_t(index)]; }
    void SetAnimation(int index, float time, float rate) override
    {
        // The animator advances the time itself and poses the model at explicit times, so the rate
        // passed here is 1 even for tracks that run backwards or at double speed.
        EXPECT_EQ(rate, 1.0f);
        poses.push_back({index, time});
    }

    // Picks one animation's times in the order they were posed, so a track can be checked by
    // itself while others pose the same model in the same tick.
    std::vector<float> TimesOf(int animation) const
    {
        std::vector<float> times;
        for (const cPose& pose : poses)
            if (pose.animation == animation)
                times.push_back(pose.time);
        return times;
    }

    std::vector<cPose> poses;

private:
    std::vector<cMarker> m_Markers;
};

// Animations 0 "SLIDE" (1000 units), 1 "GLOW" (2000), 2 "IDLE" (600).
std::unique_ptr<cModelDouble> MakeModel()
{
    // The names are in capitals while many tests ask for "slide" or "idle", which shows that
    // animations are found without regard to case.
    return std::make_unique<cModelDouble>(
        std::vector<cAnimatedModel::cMarker>{{1000, "SLIDE"}, {2000, "GLOW"}, {600, "IDLE"}});
}

// The tests tick on the visual server's slot 17: 100 ms, a delta of 0.1 s,
// so a rate of 40 advances 400 units a tick.
constexpr int kSlot = 17;
constexpr int kTickMs = 100;

class cAnimator : public ::testing::Test
{
protected:
    // The slot runs once per tick from here on, however long the server
    // stood still before.
    cAnimator() { Tick(2); }

    // The server is shared by all tests, so its time goes on from wherever it stands. Stepping it
    // tick by tick, with an update after each step, gives the slot one call per tick, which one
    // long jump might not.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + kTickMs);
            VisualTimerServer.Update();
        }
    }

    // A track item "<key> = <values>".
    const cIAItem& Item(const std::string& line)
    {
        // The returned item belongs to m_Inf, and the next call frees it by replacing the
        // analyzer. Use the reference before calling Item again.
        m_Inf = std::make_unique<cInfAnalyzer>();
        m_Inf->ReadImage("tracks.inf", ("[Tracks]\n{\n" + line + "\n}\n").c_str());
        return *m_Inf->GetRoot()->GetSection("Tracks")->GetItemAt(0);
    }

    // Asks the server itself, so the animator's own IsRegistered can be checked against it.
    bool Registered() const { return VisualTimerServer.HasCallback(&m_Animator, &cPrismModelAnimator::OnTick); }

    std::unique_ptr<cInfAnalyzer> m_Inf;
    std::unique_ptr<cModelDouble> m_Model = MakeModel();
    // The false selects the visual server, the one Tick drives. As the last member the animator is
    // destroyed first, while m_Model, which its tracks point to, still exists.
    cPrismModelAnimator m_Animator{kSlot, false};
};
} // namespace

// After the animation name come the play mode, 0 if left out, and a whole factor on the base rate
// of 40, 1 if left out. Fractions are cut off, so -3.9 becomes -3 and the rate -120; numbers too
// large for an int stop at its limits. A negative rate starts at length - 1, here 999.
TEST_F(cAnimator, TrackItemsDefineTracks)
{
    struct
    {
        const char* line;
        bool defined;
        int mode;
        float rate, time;
    } cases[] = {
        {"OnActivateTrack = \"slide\"", true, 0, 40, 0},
        {"OnActivateTrack = \"Slide\", 1, 2", true, 1, 80, 0},
        {"OnActivateTrack = \"SLIDE\", 0, -1", true, 0, -40, 999},
        {"OnActivateTrack = \"slide\", 2.7, -3.9", true, 2, -120, 999},
        {"OnActivateTrack = \"slide\", 99999999999999999999, -99999999999999999999", true, INT_MAX,
         float(INT_MIN) * 40, 999},
        {"OnActivateTrack = \"nothing\"", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A new animator for each case keeps its definition at index 0. It is never ticked, so its
        // slot does not matter.
        cPrismModelAnimator animator(0, false);
        animator.AddTrack(Item(c.line), m_Model.get());
        ASSERT_EQ(animator.GetDefinitionCount(), c.defined ? 1 : 0) << c.line;
        if (!c.defined)
            continue;
        const cPrismModelAnimator::cTrack& track = animator.GetDefinition(0);
        EXPECT_EQ(track.name, CString("OnActivateTrack"));
        EXPECT_EQ(track.playMode, c.mode) << c.line;
        EXPECT_EQ(track.rate, c.rate) << c.line;
        EXPECT_EQ(track.time, c.time) << c.line;
        EXPECT_EQ(track.length, 1000.0f);
        EXPECT_EQ(track.animation, 0);
        EXPECT_TRUE(track.startable);
        EXPECT_TRUE(track.followUp.IsEmpty());
    }
    cPrismModelAnimator animator(0, false);
    // A missing model, an empty name and an unknown animation are each passed over without adding
    // a definition.
    animator.AddTrack(Item("OnActivateTrack = \"slide\""), nullptr);
    animator.AddAnimation(nullptr, "SLIDE", "", 0, false);
    animator.AddAnimation(m_Model.get(), "", "", 0, false);
    animator.AddAnimation(m_Model.get(), "spin", "", 0, false);
    EXPECT_EQ(animator.GetDefinitionCount(), 0);
}

// At 400 units a tick the fourth time would be 1200, past the length of 1000. Mode 0 poses 1000 in
// that same third tick and ends, so three ticks give four poses. Mode 1 keeps the remainder and
// goes on at 200. Mode 2 mirrors it to 800 and runs back; at the other end it reaches 0, then -400
// becomes 400.
TEST_F(cAnimator, EachPlayModeMovesTheTimeItsOwnWay)
{
    struct
    {
        const char* mode;
        int ticks;
        std::vector<float> poses;
        bool runs;
    } cases[] = {
        // Posed, then advanced; the end is posed at the length and ends the track.
        {"0", 5, {0, 400, 800, 1000}, false},
        {"1", 5, {0, 400, 800, 200, 600}, true},
        {"2", 8, {0, 400, 800, 800, 400, 0, 400, 800}, true},
    };
    for (const auto& c : cases)
    {
        auto model = MakeModel();
        // Declared after the model, the animator is destroyed before it at the end of each case.
        cPrismModelAnimator animator(kSlot, false);
        animator.AddTrack(Item(std::string("Move = \"SLIDE\", ") + c.mode), model.get());
        animator.PlayTrack("move");
        Tick(c.ticks);
        EXPECT_EQ(model->TimesOf(0), c.poses) << "mode " << c.mode;
        EXPECT_EQ(animator.GetRunningCount() == 1, c.runs) << "mode " << c.mode;
        EXPECT_EQ(animator.IsPlaying(), c.runs);
        animator.PlayTrack("nothing by that name"); // removes nothing, starts nothing
        EXPECT_EQ(animator.GetRunningCount() == 1, c.runs);
    }
}

TEST_F(cAnimator, HeldTracksStandAtTheirFractionAndDoNotCountAsPlaying)
{
    m_Animator.AddTrack(Item("Level = \"GLOW\", 1"), m_Model.get());
    // Placing a track that is not running adds it to the running list as held, whatever its own
    // mode, here loop. Its time is 0.25 * 2000 = 500, and each tick poses it there without
    // advancing it.
    m_Animator.SetTrackPosition("LEVEL", 0.25f);
    ASSERT_EQ(m_Animator.GetRunningCount(), 1);
    EXPECT_EQ(m_Animator.GetRunning(0).playMode, cPrismModelAnimator::eHeld);
    EXPECT_FALSE(m_Animator.IsPlaying());
    Tick(3);
    EXPECT_EQ(m_Model->TimesOf(1), (std::vector<float>{500, 500, 500}));

    // The fraction is held just below 1, at about 0.99999, so the time stops near 1999.98 and
    // never reaches the full length. Comparing the bits pins the constant exactly.
    m_Animator.SetTrackPosition("Level", 1.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cPrismModelAnimator::kHeldFractionLimit), 0x3F7FFF58u);
    EXPECT_EQ(m_Animator.GetRunning(0).time, cPrismModelAnimator::kHeldFractionLimit * 2000.0f);
    m_Animator.SetTrackPosition("Level", 7.0f);
    EXPECT_EQ(m_Animator.GetRunning(0).time, cPrismModelAnimator::kHeldFractionLimit * 2000.0f);
    EXPECT_EQ(m_Animator.GetRunningCount(), 1);

    // A running track keeps its mode when it is placed.
    m_Animator.PlayTrack("level");
    // Playing has just replaced the held entry with a fresh copy in the definition's loop mode.
    // Placing it now changes only its time.
    m_Animator.SetTrackPosition("level", 0.5f);
    EXPECT_EQ(m_Animator.GetRunning(0).playMode, cPrismModelAnimator::eLoop);
    EXPECT_TRUE(m_Animator.IsPlaying());
}

TEST_F(cAnimator, ReversedAndBackwardTracksEndAtZero)
{
    m_Animator.AddTrack(Item("Close = \"SLIDE\", 0, -1"), m_Model.get());
    m_Animator.PlayTrack("Close");
    // The third tick poses 199 and, as 199 - 400 lies below 0, also poses 0 and ends the track.
    // The fourth tick finds nothing to do.
    Tick(4);
    EXPECT_EQ(m_Model->TimesOf(0), (std::vector<float>{999, 599, 199, 0}));
    EXPECT_EQ(m_Animator.GetRunningCount(), 0);

    // Reversed at unit speed whatever the definition's rate, startable or not.
    m_Model->poses.clear();
    m_Animator.AddTrack(Item("Open = \"SLIDE\", 0, 2"), m_Model.get());
    m_Animator.SetTrackFlag("open", false);
    m_Animator.PlayTrack("Open");
    EXPECT_EQ(m_Animator.GetRunningCount(), 0) << "not startable";
    m_Animator.PlayTrackReversed("OPEN");
    // The definition's rate is 80, but the reversed run goes at -40: 999 now and 599 in the next
    // tick, where 80 would give 199.
    Tick(1);
    // Close joins the list behind Open and starts from 0, so the next tick poses 599 for Open and
    // then 0 for Close.
    m_Animator.PlayTrackReversed("Close"); // a backward definition runs forwards
    Tick(1);
    EXPECT_EQ(m_Model->TimesOf(0), (std::vector<float>{999, 599, 0}));
    EXPECT_EQ(m_Animator.GetRunning(1).rate, 40.0f);
}

TEST_F(cAnimator, PlayingARunningTrackRestartsIt)
{
    m_Animator.AddTrack(Item("Pulse = \"GLOW\""), m_Model.get());
    m_Animator.PlayTrack("Pulse");
    Tick(2);
    // The second play replaces the running entry instead of adding one, so the next pose is 0 and
    // not 800.
    m_Animator.PlayTrack("PULSE");
    ASSERT_EQ(m_Animator.GetRunningCount(), 1);
    Tick(1);
    EXPECT_EQ(m_Model->TimesOf(1), (std::vector<float>{0, 400, 0}));
}

// A track ends only by passing an end, and one that does not move never does. Unlike a held track
// it still counts as playing.
TEST_F(cAnimator, ARateOfZeroNeverEnds)
{
    m_Animator.AddTrack(Item("Stuck = \"SLIDE\", 0, 0"), m_Model.get());
    m_Animator.PlayTrack("Stuck");
    Tick(20);
    EXPECT_EQ(m_Animator.GetRunningCount(), 1);
    EXPECT_TRUE(m_Animator.IsPlaying());
    EXPECT_EQ(m_Model->TimesOf(0), std::vector<float>(20, 0.0f));
}

TEST_F(cAnimator, FollowUpsTakeTheFinishedTracksPlace)
{
    // The third argument names the follow-up, matched without regard to case; the last one makes
    // the animation run backwards.
    m_Animator.AddAnimation(m_Model.get(), "Slide", "idle", cPrismModelAnimator::ePlayOnce, false);
    m_Animator.AddAnimation(m_Model.get(), "IDLE", "", cPrismModelAnimator::eLoop, false);
    m_Animator.AddAnimation(m_Model.get(), "Glow", "GLOW", cPrismModelAnimator::ePlayOnce, true);
    m_Animator.PlayTrack("slide");
    // SLIDE ends within the third tick and IDLE takes its entry, but IDLE is first posed in the
    // tick after. Its third time is 800 - 600 = 200.
    Tick(3);
    ASSERT_EQ(m_Animator.GetRunningCount(), 1);
    EXPECT_EQ(m_Animator.GetRunning(0).name, CString("IDLE"));
    Tick(3);
    EXPECT_EQ(m_Model->TimesOf(2), (std::vector<float>{0, 400, 200}));

    // A track that follows itself starts again when it ends (backwards here).
    m_Animator.PlayTrack("glow");
    // Six ticks give seven poses: the fifth poses 399 and, as the next time would be -1, also 0.
    // The restart at 1999 is posed in the sixth.
    Tick(6);
    EXPECT_EQ(m_Model->TimesOf(1), (std::vector<float>{1999, 1599, 1199, 799, 399, 0, 1999}));
    EXPECT_EQ(m_Animator.GetRunningCount(), 2);
}

TEST_F(cAnimator, TracksEndingInOneTickAreEachVisitedOnce)
{
    // Running: IDLE (looping), SLIDE (backwards, ends at the third tick and is
    // followed by IDLE), GLOW. The follow-up replaces SLIDE and removes the
    // IDLE before it; GLOW must still be posed exactly once a tick.
    m_Animator.AddAnimation(m_Model.get(), "IDLE", "", cPrismModelAnimator::eLoop, false);
    m_Animator.AddAnimation(m_Model.get(), "SLIDE", "IDLE", cPrismModelAnimator::ePlayOnce, true);
    m_Animator.AddAnimation(m_Model.get(), "GLOW", "", cPrismModelAnimator::eLoop, false);
    for (const char* name : {"IDLE", "SLIDE", "GLOW"})
        m_Animator.PlayTrack(name);
    // Removing the IDLE in front moves the later entries down by one in the middle of the walk.
    // Without allowing for that, the walk would step over GLOW in this tick.
    Tick(3); // SLIDE: 999, 599, 199, then below 0
    EXPECT_EQ(m_Model->TimesOf(0), (std::vector<float>{999, 599, 199, 0}));
    EXPECT_EQ(m_Model->TimesOf(1), (std::vector<float>{0, 400, 800}));
    EXPECT_EQ(m_Model->TimesOf(2), (std::vector<float>{0, 400, 200}));
    ASSERT_EQ(m_Animator.GetRunningCount(), 2);
    EXPECT_EQ(m_Animator.GetRunning(0).name, CString("IDLE"));
    EXPECT_EQ(m_Animator.GetRunning(0).time, 0.0f) << "a fresh copy, not yet posed";
    EXPECT_EQ(m_Animator.GetRunning(1).name, CString("GLOW"));

    // Two tracks ending in the same tick, none followed: both go, the one
    // behind them is posed once.
    cPrismModelAnimator animator(kSlot, false);
    auto a = MakeModel();
    auto b = MakeModel();
    animator.AddAnimation(a.get(), "SLIDE", "", cPrismModelAnimator::ePlayOnce, false);
    animator.AddAnimation(b.get(), "SLIDE", "", cPrismModelAnimator::ePlayOnce, false);
    animator.AddAnimation(a.get(), "GLOW", "", cPrismModelAnimator::ePlayOnce, false);
    // Both definitions are called "SLIDE", so each is played through its model; by name alone only
    // the first would be found. The second play must not remove the first one's track, which
    // belongs to another model.
    animator.PlayTrackOfModel("SLIDE", a.get());
    animator.PlayTrackOfModel("SLIDE", b.get());
    animator.PlayTrackOfModel("GLOW", a.get());
    ASSERT_EQ(animator.GetRunningCount(), 3);
    // The fixture's own animator is on the same slot and ticks as well, but it poses only m_Model,
    // so the records of a and b stay apart.
    Tick(3);
    ASSERT_EQ(animator.GetRunningCount(), 1);
    EXPECT_EQ(animator.GetRunning(0).name, CString("GLOW"));
    EXPECT_EQ(a->TimesOf(0), (std::vector<float>{0, 400, 800, 1000}));
    EXPECT_EQ(b->TimesOf(0), (std::vector<float>{0, 400, 800, 1000}));
    EXPECT_EQ(a->TimesOf(1), (std::vector<float>{0, 400, 800}));
}

TEST_F(cAnimator, TracksOfOneModelAreFoundByTheirExactName)
{
    auto other = MakeModel();
    m_Animator.AddTrack(Item("Open = \"SLIDE\""), m_Model.get());
    m_Animator.AddTrack(Item("Open = \"GLOW\""), other.get());
    m_Animator.PlayTrackOfModel("open", other.get());
    EXPECT_EQ(m_Animator.GetRunningCount(), 0) << "names of one model compare with case";
    m_Animator.PlayTrackOfModel("Open", other.get());
    ASSERT_EQ(m_Animator.GetRunningCount(), 1);
    EXPECT_EQ(m_Animator.GetRunning(0).model, other.get());
    // Without a model the name is compared ignoring case, and running tracks of that name are
    // removed whichever model they belong to.
    m_Animator.PlayTrack("OPEN"); // the first definition of the name, the first model's
    ASSERT_EQ(m_Animator.GetRunningCount(), 1) << "the running Open was replaced";
    EXPECT_EQ(m_Animator.GetRunning(0).model, m_Model.get());
    // Here the model comes before the name, the other way round from PlayTrackOfModel. Only that
    // model's tracks are replaced, so the first model's Open keeps running at index 0.
    m_Animator.PlayTrackReversedOfModel(other.get(), "Open");
    ASSERT_EQ(m_Animator.GetRunningCount(), 2);
    EXPECT_EQ(m_Animator.GetRunning(1).rate, -40.0f);
}

// Flash is 600 units long: the first tick takes it to 400, and the second passes the end. The
// callback is therefore removed from within its own call, once the running list is empty.
TEST_F(cAnimator, TheTickIsRegisteredExactlyWhileATrackRuns)
{
    m_Animator.AddTrack(Item("Flash = \"IDLE\""), m_Model.get());
    m_Animator.AddTrack(Item("Spin = \"GLOW\", 1"), m_Model.get());
    EXPECT_FALSE(Registered());
    m_Animator.PlayTrack("Flash");
    EXPECT_TRUE(Registered());
    Tick(1);
    EXPECT_TRUE(Registered());
    Tick(1); // 600 units: ended
    EXPECT_FALSE(Registered());
    EXPECT_FALSE(m_Animator.IsRegistered());
    // A held track needs the tick too, since it is posed every time, although it does not count as
    // playing.
    m_Animator.SetTrackPosition("Spin", 0.5f);
    EXPECT_TRUE(Registered());
    {
        // The second argument moves the callback to the game logic server, with the slot number
        // unchanged.
        cPrismModelAnimator gameSide(kSlot, true);
        gameSide.AddTrack(Item("Flash = \"IDLE\""), m_Model.get());
        gameSide.PlayTrack("Flash");
        EXPECT_TRUE(GameLogicTimerServer.HasCallback(&gameSide, &cPrismModelAnimator::OnTick));
        EXPECT_FALSE(VisualTimerServer.HasCallback(&gameSide, &cPrismModelAnimator::OnTick));
    }
}
