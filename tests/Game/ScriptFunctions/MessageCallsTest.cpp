// The small world calls: the delay's count (per node, again from 0 when a
// world starts play), conversations, player control, the watched hero and
// the starting objectives through the world host, the music calls without
// a music server, and the printed forms.
#include "Game/ScriptFunctions/MessageCalls.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"

#include <memory>

namespace
{
// Each call makes a fresh machine and context but takes the condition by reference, so a count
// that goes on from one evaluation to the next is held outside this helper.
std::vector<bool> Evaluations(cESCondition& condition, int count)
{
    cESVirtualMachine machine;
    cESContext context(&machine);
    std::vector<bool> results;
    for (int i = 0; i < count; ++i)
        results.push_back(condition.Evaluate(&context));
    return results;
}
} // namespace

TEST(MessageCalls, DelayCountsEvaluationsAndStartsAgainWithPlay)
{
    cSDelay delay;
    delay.SetDelayInSec(3);
    // With a delay of 3, the first three evaluations answer false. The fourth answers true, and so
    // does the fifth, so reaching the count does not start it over.
    EXPECT_EQ(Evaluations(delay, 5), (std::vector<bool>{false, false, false, true, true}));
    // The call names no node, yet the same delay object that had just answered true must give
    // three false answers again.
    RestartScriptDelays();
    EXPECT_EQ(Evaluations(delay, 4), (std::vector<bool>{false, false, false, true})) << "a new world's play";

    cSDelay never;
    // A negative delay never comes due, while the node below with no delay set is due at its first
    // evaluation.
    never.SetDelayInSec(-1);
    EXPECT_EQ(Evaluations(never, 3), (std::vector<bool>{false, false, false}));
    cSDelay atOnce;
    EXPECT_EQ(Evaluations(atOnce, 2), (std::vector<bool>{true, true}));
    delete cClass::FindClass("cSDelay")->CreateObject();
}

TEST(MessageCalls, WorldPartsGoThroughTheHost)
{
    cESVirtualMachine machine;
    cESContext context(&machine);
    cESIsPlayerControlEnabled control;
    cESIsMessageQueueEmpty queue;
    cESSayMessage say;
    say.SetMessageID("Intro1");
    say.SetDelayTime(15);
    cESSetWatchedName watch;
    watch.SetWatchedName("Hero");
    cESAddStartingMissionObjectives starting;

    // Without a game: nothing happens, the queue counts as empty, no control.
    EXPECT_FALSE(control.Evaluate(&context));
    EXPECT_TRUE(queue.Evaluate(&context));
    EXPECT_TRUE(say.Execute(&context));
    EXPECT_TRUE(watch.Execute(&context));
    EXPECT_TRUE(starting.Execute(&context));

    // The constructor installs this host, so the same nodes that did nothing above now reach it.
    // "Intro1" was named before that and therefore has no entry in the calls expected below.
    cRecordingWorldHost game;
    game.playerControl = true;
    game.queueEmpty = false;
    EXPECT_TRUE(control.Evaluate(&context));
    EXPECT_FALSE(queue.Evaluate(&context));
    say.SetMessageID("Intro2");
    // The empty name replaces "Intro2" without a prepare entry. The statement then says an empty
    // id, which is why the expected text "say  15" has two spaces.
    say.SetMessageID("");
    EXPECT_TRUE(say.Execute(&context));
    EXPECT_TRUE(watch.Execute(&context));
    EXPECT_TRUE(starting.Execute(&context));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"prepare Intro2", "say  15", "watch Hero", "starting objectives"}))
        << "naming a conversation prepares it; an empty name does not";

    EXPECT_FALSE(cSPlaySound().Execute(&context)) << "plays nothing";
    EXPECT_TRUE(cESStartSong().Execute(&context)) << "no music server: nothing, still true";
    EXPECT_TRUE(cESStartStyleSong().Execute(&context));
}

TEST(MessageCalls, PrintedForms)
{
    cESSayMessage say;
    say.SetMessageID("Intro1");
    say.SetDelayTime(15);
    // Style 4 has a name to print and 9 has none, which leaves the parentheses empty. The
    // message's delay of 15 prints as 1.5 sec because it counts tenths.
    cESStartStyleSong calm, unknown;
    calm.SetStyle(4);
    unknown.SetStyle(9);
    cESStartSong set;
    set.SetSongSetName("Battle");
    cSDelay delay;
    delay.SetDelayInSec(30);
    cSPlaySound sound;
    sound.SetFilename("boom.wav");
    const struct
    {
        const cESDebug* node;
        const char* printed;
    } cases[] = {
        {&say, "Message.Say(ID: Intro1, Delay: 1.5 sec)"},
        {&calm, "Music.StartStyleSong(4 - \"Nyugis\")"},
        {&unknown, "Music.StartStyleSong()"},
        {&set, "Music.StartSet(\"Battle\")"},
        {&delay, "Script.Delay(30)"},
        {&sound, "Sound.Play()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(*c.node), c.printed);
}
