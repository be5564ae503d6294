// The movement animator's clocks, blend, diagrams, trigger and spine, and
// the biped animator's movement graph: weighted choice on stream 14,
// transition movements, waiting requests, "RESET"; and the bundled soldier
// movements, every word the soldier mover asks for reachable from DEFAULT.
#include "Game/Locomotion/BipedAnimator.h"
#include "Game/Locomotion/MovementAnimator.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"

#include "Common/Scene/Models/ModelFixture.h"
#include "Common/System/Random.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Reads in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBundled(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The trace sink is a lambda without captures, so the lines need a home it can reach without the
// fixture. The list outlives each test, which is why SetUp clears it.
std::vector<std::string>& AnimatorTrace()
{
    static std::vector<std::string> lines;
    return lines;
}

// Filled by braces in field order: {"Walk", "walk", "default", "default", 100, true} is a looped
// movement with a transition time of 100 and the weight left at 1. The command may hold several
// words parted by commas, as in "idle,reset".
struct cMovementSpec
{
    const char* name;
    const char* command;
    const char* start;
    const char* end;
    float transition = 0.0f;
    bool looped = false;
    float weight = 1.0f;
};

// A model whose spine node turns a quarter about z in section 0, stands
// turned so in section 1, and has the
// sections (markers) "idle" 1000, "walk" 400, "crawl" 800, "down" 300, "up" 300.
class Animator : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        writer.BeginNode(bmod::kTagDummy, 0, "Bip01 Spine1", cBmodTransform());
        writer.BeginAnimSection(0);
        // The quaternion (0, 0, 0.7071, 0.7071) is a turn of 90 degrees about z, since both the
        // sine and the cosine of the half angle, 45 degrees, are 0.7071.
        writer.RotationTrack({{0, {0, 0, 0, 1}}, {1000, {0, 0, 0.70710678f, 0.70710678f}}});
        writer.End();
        writer.BeginAnimSection(1);
        writer.RotationTrack({{0, {0, 0, 0.70710678f, 0.70710678f}}, {400, {0, 0, 0.70710678f, 0.70710678f}}});
        writer.End();
        writer.End();
        // The order here gives the section numbers the tests use: "idle" is 0, "walk" 1 and "down"
        // 3. The number beside each name is the section's length, which the clocks run against.
        writer.Markers({{1000, "idle"}, {400, "walk"}, {800, "crawl"}, {300, "down"}, {300, "up"}});
        m_Model = Load(WriteModel("biped.bmod", writer.Finish()));
        ASSERT_NE(m_Model, nullptr);
        // The animators are given movements by name only, so the fixture's collection has to be
        // the global one before any test calls SetMovementList.
        cMovementCollection::SetGlobal(&m_Movements);
        // A fixed seed makes the weighted draws the same on every run.
        cRandom::Instance()->SeedStreams(7);
        AnimatorTrace().clear();
        cRandom::SetTraceSink([](const CString& line) { AnimatorTrace().push_back(Str(line)); });
    }
    // The sink and the global collection are unhooked first, so nothing global still points at the
    // fixture while its movements and model go away.
    void TearDown() override
    {
        cRandom::SetTraceSink(nullptr);
        cMovementCollection::SetGlobal(nullptr);
        m_Movements.DestructAll();
        m_Model.reset();
        cModelFixture::TearDown();
    }

    // The new props are handed to m_Movements, which TearDown clears with DestructAll, so the
    // returned pointer is for adjusting a movement within the test. The section is a marker name
    // and need not match the command word.
    cMovementProps* Add(const cMovementSpec& spec, const char* section = "idle")
    {
        auto* movement = new cMovementProps;
        movement->SetName(spec.name);
        movement->SetMovementName(section);
        movement->SetCommand(spec.command);
        movement->SetStartNode(spec.start);
        movement->SetEndNode(spec.end);
        movement->SetTransitionTime(spec.transition);
        movement->SetLooped(spec.looped);
        movement->SetWeight(spec.weight);
        m_Movements.AddObject(movement);
        return movement;
    }

    // Standing "Idle", lying "Lie", "Down"/"Up" between them, "Walk" and "Crawl".
    void AddStandingAndLying()
    {
        // One movement answers two words, which is what lets the RESET requests end in "Idle".
        // Being first in the list, it also makes "default" node 0; "lying" follows as node 1.
        Add({"Idle", "idle,reset", "default", "default", 0, true});
        Add({"Walk", "walk", "default", "default", 0, true}, "walk");
        Add({"Down", "crawldown", "default", "lying", 0}, "down");
        Add({"Up", "crawlup", "lying", "default", 0}, "up");
        Add({"Lie", "stopdown", "lying", "lying", 0, true}, "crawl");
        Add({"Crawl", "crawl", "lying", "lying", 0, true}, "crawl");
        m_Biped.SetModel(m_Model.get());
        m_Biped.SetMovementList("Idle|Walk|Down|Up|Lie|Crawl");
        // At 100 a step, "Down" and "Up" with their 300 take three calls of NextMovement.
        m_Biped.SetAnimSpeed(100.0f);
    }

    // The draw FindMovement will make next on stream 14 in 0..bound.
    static int PeekDraw(int bound)
    {
        cRandom& random = *cRandom::Instance();
        // The seed is saved, one number drawn and the seed put back, so the next real draw on this
        // stream yields the same number.
        const int seed = random.GetSeed(cRandom::eSelvorthWeapon);
        const int r = random.Random(cRandom::eSelvorthWeapon, 0, bound);
        random.SetSeed(cRandom::eSelvorthWeapon, seed);
        // The peek leaves a trace line of its own; clearing it means that a line found afterwards
        // comes from FindMovement.
        AnimatorTrace().clear();
        return r;
    }

    // Gives an empty string when no movement is playing, so a failed comparison prints a name
    // instead of crashing.
    CString CurrentName() const
    {
        return m_Biped.GetCurrentMovement() ? m_Biped.GetCurrentMovement()->GetName() : CString();
    }

    tModelPtr m_Model;
    cMovementCollection m_Movements;
    cBipedAnimator m_Biped;
};

TEST_F(Animator, EqualCandidatesAreChosenByWeightOnStream14)
{
    Add({"Light", "look", "default", "default", 0, false, 1.0f});
    Add({"Heavy", "look", "default", "default", 0, false, 3.0f});
    // A negative weight has to count as nothing: this movement may neither be chosen nor shrink
    // the range of the draw.
    Add({"Broken", "look", "default", "default", 0, false, -5.0f});
    m_Biped.SetModel(m_Model.get());
    m_Biped.SetMovementList("Light|Heavy|Broken");
    int firsts = 0;
    for (int round = 0; round < 40; ++round)
    {
        // The bound is the sum of the usable weights times 100: (1 + 3) * 100 = 400. Light owns
        // the draws up to 100 and Heavy the rest, so 100 gives Light and 101 gives Heavy. If the
        // -5 counted, the bound and this prediction would no longer hold.
        const int r = PeekDraw(400);
        cMovement* chosen = m_Biped.FindMovement("LOOK", 0);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(Str(chosen->GetProps()->GetName()), r <= 100 ? "Light" : "Heavy") << "r = " << r;
        firsts += r <= 100;
        ASSERT_FALSE(AnimatorTrace().empty());
        // The traced number equals the peeked one only if FindMovement drew from this stream with
        // the same bound.
        EXPECT_EQ(AnimatorTrace().back(), "Block: 14  Random: " + std::to_string(r));
    }
    // Both movements must turn up within the 40 rounds; otherwise the rule above would have been
    // checked on one side only.
    EXPECT_GT(firsts, 0);
    EXPECT_LT(firsts, 40);
    EXPECT_EQ(m_Biped.FindMovement("JUMP", 0), nullptr);
    EXPECT_EQ(m_Biped.FindMovement("LOOK", 5), nullptr) << "no such node";
}

TEST_F(Animator, AWordAnsweredOnlyFromAnotherNodeStartsTheWayThere)
{
    AddStandingAndLying();
    EXPECT_EQ(m_Biped.FindNode("DEFAULT"), 0);
    const int lying = m_Biped.FindNode("LYING");
    ASSERT_EQ(lying, 1);
    // No movement leaving node 0 answers "stopdown". "Down" ends in the lying node, where "Lie"
    // answers it, so "Down" is started as the way there.
    m_Biped.RequestMovement("stopdown", 1.0f, false);
    EXPECT_EQ(Str(CurrentName()), "Down") << "stopdown answered behind Down";
    // The current node is the end node of the movement playing, so it reads lying as soon as
    // "Down" starts and not when it finishes.
    EXPECT_EQ(m_Biped.GetCurrentNode(), lying);
    EXPECT_FALSE(m_Biped.NextMovement()) << "Down (300) still runs at 100 a step";
    EXPECT_FALSE(m_Biped.NextMovement());
    // The third step brings the clock to 300, the end of "Down", and the word that was asked for
    // is then answered from the lying node.
    EXPECT_TRUE(m_Biped.NextMovement());
    EXPECT_EQ(Str(CurrentName()), "Lie");
    EXPECT_TRUE(m_Biped.GetQueue().empty());

    m_Biped.RequestMovement("WALK", 1.0f, false);
    EXPECT_EQ(Str(CurrentName()), "Up");
    // The command is the word being worked towards, not that of the transition movement "Up"
    // playing now.
    EXPECT_EQ(Str(m_Biped.GetCommand()), "WALK");
    int steps = 0;
    // The limit of ten steps turns a movement that never ends into a failed check instead of a
    // hang.
    while (!m_Biped.NextMovement() && steps < 10)
        ++steps;
    EXPECT_EQ(Str(CurrentName()), "Walk") << "reached when Up ends";
    EXPECT_EQ(m_Biped.GetCurrentNode(), 0);

    m_Biped.RequestMovement("reset", 1.0f, false);
    EXPECT_EQ(m_Biped.GetCurrentNode(), 0);
    EXPECT_EQ(Str(m_Biped.GetCommand()), "IDLE");
    EXPECT_EQ(Str(CurrentName()), "Idle");
    // Puts the animator on the lying node without playing anything, so that the next RESET has a
    // node to come back from.
    m_Biped.SetCurrentNode(lying);
    m_Biped.RequestMovement("RESET", 1.0f, false);
    EXPECT_EQ(m_Biped.GetCurrentNode(), 0) << "RESET from any node goes back to node 0";
    EXPECT_EQ(Str(m_Biped.GetCommand()), "IDLE") << "Idle already answers RESET";
}

TEST_F(Animator, RequestsWaitForTheBlendPendingFirstThenQueued)
{
    // The transition time of 500 is half of the section's 1000. At 100 a step the blend therefore
    // runs for five steps, and requests made before that have to wait.
    Add({"Idle", "idle", "default", "default", 500, true});
    Add({"Wave", "wave", "default", "default", 200});
    Add({"Nod", "nod", "default", "default", 200});
    m_Biped.SetModel(m_Model.get());
    m_Biped.SetMovementList("Idle|Wave|Nod");
    m_Biped.SetAnimSpeed(100.0f);
    m_Biped.RequestMovement("IDLE", 1.0f, true);
    EXPECT_EQ(Str(CurrentName()), "Idle");
    m_Biped.RequestMovement("WAVE", 1.0f, false);
    EXPECT_EQ(Str(CurrentName()), "Idle") << "Idle's blend of 500 has not run";
    EXPECT_EQ(Str(m_Biped.GetPendingRequest().word), "WAVE");
    // WAVE already holds the one pending place, so a second waiting word goes to the queue behind
    // it.
    m_Biped.RequestMovement("NOD", 2.0f, false);
    ASSERT_EQ(m_Biped.GetQueue().size(), 1u);
    EXPECT_EQ(Str(m_Biped.GetQueue()[0].word), "NOD");
    m_Biped.RequestMovement("IDLE", 1.0f, false);
    EXPECT_EQ(m_Biped.GetQueue().size(), 1u) << "the word playing is not asked again";

    // Four steps reach 400, short of the blend's 500; the fifth reaches it. "Idle" is looped and
    // would not end by itself, but with a request waiting it gives way there, long before its
    // length of 1000.
    for (int step = 0; step < 4; ++step)
        EXPECT_FALSE(m_Biped.NextMovement()) << step;
    EXPECT_TRUE(m_Biped.NextMovement()) << "Idle ends at its transition time, 500";
    EXPECT_EQ(Str(CurrentName()), "Wave");
    EXPECT_FALSE(m_Biped.HasPendingRequest());
    m_Biped.Reset();
    EXPECT_TRUE(m_Biped.GetQueue().empty());
}

TEST_F(Animator, ClocksWrapStopAndBlend)
{
    cMovementProps* walk = Add({"Walk", "walk", "default", "default", 100, true}, "walk");
    // The keys pair a fraction of the section with a speed: 2 at the start and 4 at the end, with
    // a straight line between them.
    walk->GetSpeedDiagram()->keys.Add({0.0f, 2.0f});
    walk->GetSpeedDiagram()->keys.Add({1.0f, 4.0f});
    // The section is 400 long, so a loop that goes back to 100 spans 300.
    walk->SetStartFrame(100.0f);
    cMovementProps* stop = Add({"Stop", "stop", "default", "default", 0}, "down");
    stop->GetSpeedDiagram()->keys.Add({0.0f, 0.0f});
    stop->GetSpeedDiagram()->keys.Add({1.0f, 6.0f});
    stop->SetTriggerFrame(150.0f);

    cMovementAnimator animator;
    animator.StartMovement(m_Model.get(), stop, 1.0f);
    EXPECT_EQ(animator.GetSection(), 3);
    EXPECT_FLOAT_EQ(animator.GetEnd(), 300.0f);
    EXPECT_FLOAT_EQ(animator.GetBlendWeight(), 1.0f) << "TransitionTime 0 shows at full weight at once";
    // The mean of a straight line from 0 to 6.
    EXPECT_FLOAT_EQ(animator.GetAverageSpeed(), 3.0f);
    EXPECT_FALSE(animator.Advance(100.0f));
    EXPECT_FALSE(animator.TakeTrigger());
    // The clock goes from 100 to 200 and passes the trigger frame at 150, so the trigger is set
    // although no step lands on it exactly.
    EXPECT_FALSE(animator.Advance(100.0f));
    EXPECT_TRUE(animator.TakeTrigger());
    EXPECT_FALSE(animator.TakeTrigger()) << "taken once";
    // 200 + 150 would be 350; a movement that is not looped is held at its end, 300, and reports
    // that it is over.
    EXPECT_TRUE(animator.Advance(150.0f));
    EXPECT_FLOAT_EQ(animator.GetTime(), 300.0f) << "stopped at its end";
    EXPECT_FLOAT_EQ(animator.GetSpeed(), 6.0f);
    EXPECT_TRUE(animator.Advance(100.0f));
    EXPECT_FLOAT_EQ(animator.GetSpeed(), 6.0f) << "the last value while the clock stands";
    EXPECT_FALSE(animator.TakeTrigger());

    animator.StartMovement(m_Model.get(), walk, 2.0f);
    EXPECT_EQ(animator.GetLastMovement(), stop);
    // At speed factor 2 the clock goes to 50. It starts from 0, since the start frame matters only
    // when the loop wraps. The blend is then 50 of 100, or 0.5.
    EXPECT_FALSE(animator.Advance(25.0f));
    EXPECT_FLOAT_EQ(animator.GetBlendWeight(), 0.5f);
    // The new movement's diagram gives 2 + 2 * 50 / 400 = 2.25, which times the factor 2 is 4.5.
    // Half way from the last speed, 6, to 4.5 is 5.25.
    EXPECT_FLOAT_EQ(animator.GetSpeed(), 6.0f + 0.5f * (2.0f * (2.0f + 2.0f * 50.0f / 400.0f) - 6.0f));
    EXPECT_FALSE(animator.Advance(200.0f));
    EXPECT_FLOAT_EQ(animator.GetTime(), 150.0f) << "450 wraps back by 400 - 100";
    EXPECT_FLOAT_EQ(animator.GetBlendWeight(), 1.0f);
    EXPECT_FALSE(animator.Advance(1000.0f)) << "a looped movement does not end";
    EXPECT_FLOAT_EQ(animator.GetTime(), 350.0f) << "2150 wraps by seven spans";
    // The blend of 100 is long over, so with this set even a looped movement reports its end on
    // the next step.
    animator.SetEndAtTransition(true);
    EXPECT_TRUE(animator.Advance(1.0f));

    // With the start frame at the section's end, the loop's span is 0, and taking off whole spans
    // would never bring the time below the end.
    walk->SetStartFrame(400.0f);
    animator.StartMovement(m_Model.get(), walk, 1.0f);
    EXPECT_FALSE(animator.Advance(1.0e6f)) << "a start frame at the end stops the clock instead of looping for ever";
    EXPECT_FLOAT_EQ(animator.GetTime(), 400.0f);
    // Comparisons with NaN are false, so a wrap that trusted this start frame could put NaN into
    // the clock; the time has to stay at 400.
    walk->SetStartFrame(NAN);
    EXPECT_FALSE(animator.Advance(10.0f));
    EXPECT_FLOAT_EQ(animator.GetTime(), 400.0f);
}

TEST_F(Animator, ApplyBlendsBySectionAndTurnsTheSpine)
{
    cMovementProps* idle = Add({"Idle", "idle", "default", "default", 0, true});
    cMovementAnimator animator;
    animator.StartMovement(m_Model.get(), idle, 1.0f);
    ASSERT_NE(animator.GetSpineNode(), nullptr);
    auto* spine = static_cast<c3dNode*>(animator.GetSpineNode());
    animator.Advance(500.0f);
    animator.Apply();
    const Quaternion half = spine->GetRotation();
    // Time 500 of 1000 is half of the 90 degree turn, 45 degrees. A quaternion holds the half
    // angle, so z is the sine of 22.5 degrees, 0.3926991 radians.
    EXPECT_NEAR(half.z, std::sin(0.3926991f), 1e-4f) << "half way to a quarter turn about z";

    animator.SetSpineAngle(0.4f);
    animator.Apply();
    Quaternion expected;
    // The bend of 0.4 is a turn about x, written with its half angle 0.2, and is combined with the
    // animated rotation, not put in its place.
    QuaternionMultiply(expected, Quaternion{std::sin(0.2f), 0, 0, std::cos(0.2f)}, half);
    const Quaternion turned = spine->GetRotation();
    EXPECT_NEAR(turned.x, expected.x, 1e-5f);
    EXPECT_NEAR(turned.z, expected.z, 1e-5f);
    EXPECT_NEAR(turned.w, expected.w, 1e-5f);
    // Each Apply has to start again from the animated rotation; bending the node's last result
    // would give 0.8 here.
    animator.Apply();
    EXPECT_NEAR(spine->GetRotation().x, expected.x, 1e-5f) << "the bend does not pile up";

    // The model's blend by section numbers equals the blend by marker names.
    tModelPtr first = Load("models/biped.bmod");
    tModelPtr second = Load("models/biped.bmod");
    first->BlendAnimSections(CString("walk"), 0.0f, CString("idle"), 0.0f, 0.25f);
    second->BlendAnimSections(1, 0.0f, 0, 0.0f, 0.25f);
    const Quaternion byName = static_cast<c3dNode*>(first->FindNode(cMovementAnimator::kSpineNodeName))->GetRotation();
    const Quaternion byIndex = static_cast<c3dNode*>(second->FindNode(cMovementAnimator::kSpineNodeName))->GetRotation();
    // Section 1 holds the full quarter turn and section 0 starts with none, so three quarters of
    // 90 degrees remain: 67.5, with a half angle of 33.75 and a z of about 0.556.
    EXPECT_NEAR(byName.z, std::sin(0.75f * 0.3926991f * 2.0f), 1e-3f) << "a quarter of the way from section 1 to 0";
    // Compared exactly, not nearly: both calls have to come down to the same sections, times and
    // weight.
    EXPECT_EQ(byIndex.z, byName.z);
    EXPECT_EQ(byIndex.w, byName.w);
}

TEST_F(Animator, AMissingMovementIsRaisedAfterTheOthersAreInTheGraph)
{
    Add({"Idle", "idle", "default", "default"});
    // The empty name between the two bars is skipped, and of the two missing movements the message
    // names the first, Ghost. The throw must not cut the list short, since the second Idle comes
    // after Ghost.
    EXPECT_EQ(ThrownMessage([&] { m_Biped.SetMovementList("Idle|Ghost||Idle|Phantom"); }), "Movement Ghost not found");
    // Idle is listed twice and counts twice, as nothing removes duplicates.
    EXPECT_EQ(m_Biped.GetMovementCount(), 2) << "the movements there are stay in the graph";
    EXPECT_EQ(m_Biped.FindNode("DEFAULT"), 0);
}

// Every command word the soldier mover asks for, from the bundled data.
TEST_F(Animator, EverySoldierWordIsReachableFromDefaultInTheBundledMovements)
{
    const std::filesystem::path data(VANTREL_DATA_DIR);
    // The real files are copied to the same relative paths under the fixture's data, where the
    // loaders look for them.
    WriteFile("inf/Movements/Soldier.inf", ReadBundled(data / "inf/Movements/Soldier.inf"));
    WriteFile("inf/Gamelogic/MovementSets.inf", ReadBundled(data / "inf/Gamelogic/MovementSets.inf"));
    m_Movements.LoadAll(cMovementCollection::kFolder);
    std::unique_ptr<cMovementSets> sets = LoadMovementSets(cMovementSets::kFileName);
    m_Biped.SetModel(m_Model.get());
    m_Biped.SetMovementList(sets->GetMovements("Soldier"));
    // Equal counts mean that the soldier's list takes in as many movements as the file defines.
    EXPECT_EQ(m_Biped.GetMovementCount(), m_Movements.GetCount());
    EXPECT_EQ(m_Biped.FindNode("DEFAULT"), 0);
    // Node numbers follow the order of the movements in the data, so only being found, and not
    // being node 0, is checked.
    for (const char* node : {"LYING", "BLAST1", "BLAST2"})
        EXPECT_GT(m_Biped.FindNode(node), 0) << node;
    const char* const words[] = {
        "IDLE0",       "STOPUP",      "STOPDOWN",    "CRAWLDOWN",   "CRAWLUP",    "WALK",        "RUN",
        "ASSAULT",     "CRAWL",       "TURNUP",      "TURNDOWN",    "AIMUP",      "AIMDOWN",     "RELOADSTAND",
        "RELOADCRAWL", "SHOOTSTAND",  "SHOOTCRAWL",  "THROW",       "PLACE",      "STANDINJURE", "CRAWLINJURE",
        "BLAST1DEATH", "BLAST1LOOP",  "BLAST1UP",    "BLAST2DEATH", "BLAST2LOOP", "BLAST2UP",    "BLASTDEATH",
        "DEATH",       "MOUNT",       "MOUNTAPC",    "UNMOUNT",     "UNMOUNTAPC", "DISARM",      "IDLEMED2",
        "HEALLOOP",    "RESET"};
    // A word need not be answered at node 0 itself; a movement that starts the way to another node
    // counts as well.
    for (const char* word : words)
        EXPECT_NE(m_Biped.FindMovement(word, 0), nullptr) << word;
    const int lying = m_Biped.FindNode("LYING");
    for (const char* word : {"WALK", "STOPUP", "CRAWL", "AIMDOWN", "DEATH"})
        EXPECT_NE(m_Biped.FindMovement(word, lying), nullptr) << word << " from lying";
    EXPECT_EQ(m_Biped.FindMovement("IDLE0", m_Biped.FindNode("DEAD")), nullptr) << "the dead stay down";

    // Walking covers ground: the speed diagram is well above crawling's.
    const float walk = m_Movements.GetMovement("Walk")->GetSpeedAt(0.5f);
    const float run = m_Movements.GetMovement("Run")->GetSpeedAt(0.5f);
    const float crawl = m_Movements.GetMovement("Crawl")->GetSpeedAt(0.5f);
    EXPECT_GT(crawl, 0.0f);
    EXPECT_GT(walk, 2.0f * crawl);
    EXPECT_GT(run, 2.0f * walk);
}
} // namespace
