// Conversations on the visual timer server: how long a line stays, the
// queue and its delays, voiced lines, the cover, the editor's hold, the
// history line and the save game's queue file.
#include "AudioRig.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/System/Exception.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Plays conversations one timer slot at a time and checks which line shows on which tick. Kit
// writes a message kit and builds the cMessages from it; a test queues conversations and moves
// VisualTimerServer with Tick, then reads the queue length, the history lines the host recorded
// and the log texts gathered in posted. The timer server and the message log are shared with other
// tests, so the fixture resets the one and signs off from the other. Pointers to conversations or
// entries end with the next call of Kit.
class ConversationTest : public cAudioRig
{
protected:
    ConversationTest()
    {
        // Every schedule due at once and run, so that each Tick is one slot run.
        ResetOnOwnTime(VisualTimerServer);
        VisualTimerServer.Update();
        MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &ConversationTest::OnMessage));
        Kit("Hmm\tRadio\tHmm\tHmm-de\tHmm-fr\tHmm-hu\n"
            "Attack\tRadio\tAttack\t\t\t\n"
            "Voiced\tRadio\tHmm\t\t\t\n"
            "Move\tRadio\tMove out\t\t\t\n");
    }
    ~ConversationTest() override
    {
        // The log would otherwise go on calling a fixture that is gone. The host's pointer is
        // likewise cleared before the messages it points to are freed.
        MessageLog.RemoveEvent(kMessagePosted, this);
        MessageLog.Purge();
        m_Host.messages = nullptr;
        messages.reset();
    }

    void Kit(const std::string& rows)
    {
        // A row has six cells parted by tabs, so one with English text alone ends in three tabs
        // that leave the other languages empty.
        m_Tree.Write("Messages/messagekit.txt", "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\n" + rows);
        messages = std::make_unique<cMessages>("Messages/messagekit.txt");
        m_Host.messages = messages.get();
    }
    void OnMessage(cObject* argument)
    {
        // The cast is unchecked: it relies on this event being raised with a cLogEventArg.
        const auto* event = static_cast<const cLogEventArg*>(argument);
        // Kind and text are joined into one string, so a test compares both at once, as in "8
        // Text: Nope not found."
        posted.push_back(std::to_string(event->kind) + " " + event->text.GetString());
    }
    // One 100 ms step of the visual timer server.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // The new time is counted from the server's own source time, so steps add up whatever
            // time the server started from.
            VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + cConversationEntry::kTickMs);
            VisualTimerServer.Update();
        }
    }
    // Ticks until the queue is empty; the number of ticks.
    int TicksUntilQueueEmpty(int limit = 1000)
    {
        int ticks = 0;
        // The limit ends the loop when a line is held and the queue never empties; the result is
        // then the limit itself, which fails an exact comparison.
        while (messages->GetQueueLength() > 0 && ticks < limit)
        {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    // Ticks until the queue is empty; the tick (from 1) on which each history line was written.
    std::vector<int> TicksOfTheLinesShown()
    {
        // Lines recorded before this call are dropped, so a test that still needs them must read
        // them first.
        m_Host.lines.clear();
        std::vector<int> ticks;
        for (int tick = 1; messages->GetQueueLength() > 0 && tick <= 1000; ++tick)
        {
            const size_t before = m_Host.lines.size();
            Tick();
            // A tick is noted once, however many lines it wrote.
            if (m_Host.lines.size() > before)
                ticks.push_back(tick);
        }
        return ticks;
    }

    void MakeVoice()
    {
        // A failed assertion here returns from this helper alone; the calling test records the
        // failure but carries on.
        ASSERT_TRUE(EncodeMp2(WriteTone("voice.wav", 0.5, 44100), "messages/speeches/voiced.mp2"));
    }

    std::unique_ptr<cMessages> messages;
    std::vector<std::string> posted;
};
} // namespace

TEST(ConversationText, StaysThreeSecondsAndATenthPerVowel)
{
    // Attack has two vowels, 3000 + 2 * 100 = 3200. In yOu all three letters count, so y is a
    // vowel and case does not matter.
    const std::pair<const char*, int> cases[] = {{"Hmm", 3000}, {"Attack", 3200}, {"yOu", 3300}, {"", 3000}};
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(cConversationEntry::GetTextDuration(text), ms) << text;
}

TEST(ConversationText, TheHistoryLineCarriesTheGameTime)
{
    // Game time is in hundredths of a second: 6500 is 65 s, shown as 01:05.
    EXPECT_EQ(Str(cConversationEntry::MakeHistoryLine(6500, "Radio", "Move out")),
              "#c241,211,38,255#01:05 - Radio:#c183,166,70,255#  Move out");
}

TEST_F(ConversationTest, EachKitRowIsTheOneLineOfTheConversationOfItsIdTheLastRowWinning)
{
    Kit("Hmm\tRadio\tFirst\t\t\t\nHmm\tRadio\tSecond\t\t\t\n\tRadio\tNo id\t\t\t\n");
    // Three rows make two conversations, since both Hmm rows share one; the second replaces the
    // first line and is not added after it.
    EXPECT_EQ(messages->GetConversationCount(), 2);
    const cConversation* hmm = messages->FindConversation("Hmm");
    ASSERT_EQ(hmm->GetEntries().count, 1);
    EXPECT_EQ(Str(hmm->GetEntries()[0]->GetText().text), "Second");
    const cConversation* unnamed = messages->FindConversation("");
    ASSERT_NE(unnamed, nullptr) << "a row without an ID is the conversation of the empty ID";
    EXPECT_EQ(Str(unnamed->GetEntries()[0]->GetText().text), "No id");
}

TEST_F(ConversationTest, ALineWithoutVoiceStaysForItsText)
{
    messages->PlayConversation("Hmm", 0);
    EXPECT_TRUE(messages->IsPlaying());
    EXPECT_EQ(TicksUntilQueueEmpty(), 31) << "shown on the first tick, then 3000 ms";
    EXPECT_FALSE(messages->IsPlaying());
    messages->PlayConversation("Attack", 0);
    // One tick shows the line and 32 more use up its 3200 ms.
    EXPECT_EQ(TicksUntilQueueEmpty(), 33);
    ASSERT_EQ(m_Host.lines.size(), 2u);
    EXPECT_EQ(m_Host.lines[0], "#c241,211,38,255#00:00 - Radio:#c183,166,70,255#  Hmm");
}

TEST_F(ConversationTest, TheTextLanguageChoosesTheColumnAndAnyOtherIsEnglish)
{
    const cConversationEntry& entry = *messages->FindConversation("Hmm")->GetEntries()[0];
    const std::pair<const char*, const char*> cases[] = {
        {"GERMAN", "Hmm-de"}, {"HUNGARIAN", "Hmm-hu"}, {"ENGLISH", "Hmm"}, {"KLINGON", "Hmm"}};
    for (const auto& [language, text] : cases)
    {
        // The entry was fetched once before the loop, so the language is looked up on each GetText
        // and not fixed when the kit is read.
        SetLanguageName(language);
        EXPECT_EQ(Str(entry.GetText().text), text) << language;
    }
    // The language setting is not part of the fixture, so it is put back for the tests that
    // follow.
    SetLanguageName("ENGLISH");
}

TEST_F(ConversationTest, TheStartDelayBelongsToTheConversationAndTheLatestRequestSetsIt)
{
    messages->PlayConversation("Hmm", 5);
    const cConversationEntry* line = messages->FindConversation("Hmm")->GetEntries()[0];
    Tick(5);
    // Five ticks only use up the delay; the entry has no timer callback of its own until its
    // conversation starts.
    EXPECT_FALSE(VisualTimerServer.HasCallback(line, &cConversationEntry::Tick));
    EXPECT_TRUE(m_Host.lines.empty());
    Tick();
    EXPECT_TRUE(VisualTimerServer.HasCallback(line, &cConversationEntry::Tick));
    EXPECT_EQ(m_Host.lines.size(), 1u) << "started and shown on the sixth tick";
    // Empties the queue, so the cases below count their ticks from a fresh start.
    messages->StopConversations();

    // The ticks on which the lines show. Hmm queued twice waits as the
    // second request says; its second run, 30 ticks after the first shows,
    // finds the wait spent. A negative delay starts at once.
    const struct
    {
        // One request for Hmm per delay, queued in this order before the first tick.
        std::vector<int> delays;
        std::vector<int> shownOnTicks;
    } cases[] = {{{20, 0}, {1, 31}},
                 {{0, 20}, {21, 51}},
                 {{std::numeric_limits<int>::min()}, {1}},
                 {{-3}, {1}}};
    for (const auto& c : cases)
    {
        for (int delay : c.delays)
            messages->PlayConversation("Hmm", delay);
        // The helper runs until the queue is empty, so the next case does not inherit a line from
        // this one. The smallest int among the delays would show a countdown that wraps into a
        // very long wait.
        EXPECT_EQ(TicksOfTheLinesShown(), c.shownOnTicks) << testing::PrintToString(c.delays);
    }
}

TEST_F(ConversationTest, AnIdQueuedTwicePlaysTwiceAndUnknownIdsArePosted)
{
    messages->PlayConversation("Hmm", 0);
    messages->PlayConversation("Hmm", 0);
    messages->PlayConversation("Nope", 0);
    EXPECT_EQ(posted, (std::vector<std::string>{"8 Text: Nope not found."}));
    EXPECT_EQ(messages->GetQueueLength(), 2);
    // The first line shows on tick 1 and ends on tick 31, where the second shows; another 30 ticks
    // end that one: 1 + 30 + 30 = 61.
    EXPECT_EQ(TicksUntilQueueEmpty(), 61) << "the second starts in the tick the first ends";
    EXPECT_EQ(m_Host.lines.size(), 2u);
}

TEST_F(ConversationTest, StoppingFromInsideALineNeitherSkipsNorRevisits)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voice";
    // The file has to exist before PrepareConversation, which gives the entry its speech. It is
    // named after the ID, voiced.mp2 for Voiced.
    MakeVoice();
    messages->PrepareConversation("Voiced");
    messages->PlayConversation("Voiced", 0);
    messages->PlayConversation("Attack", 0);
    // A listener of the history stops everything when the first line is
    // written and queues another message.
    m_Host.onLine = [this] {
        m_Host.onLine = nullptr;
        messages->StopConversations();
        messages->PlayConversation("Move", 0);
    };
    TicksUntilQueueEmpty();
    ASSERT_EQ(m_Host.lines.size(), 2u);
    EXPECT_NE(m_Host.lines[0].find("Hmm"), std::string::npos);
    EXPECT_NE(m_Host.lines[1].find("Move out"), std::string::npos) << "Attack was stopped, Move played once";
    const cConversationEntry& voiced = *messages->FindConversation("Voiced")->GetEntries()[0];
    EXPECT_FALSE(voiced.IsShowing());
    // The stop arrives while the line is still being started, from inside the call that writes its
    // history text, so the rest of that start must leave no voice running.
    EXPECT_FALSE(voiced.GetSpeech()->IsPlaying()) << "the stopped line is not voiced";
}

TEST_F(ConversationTest, AVoicedLineEndsWithItsSpeech)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voice";
    MakeVoice();
    messages->PrepareConversation("Voiced");
    const cConversationEntry& entry = *messages->FindConversation("Voiced")->GetEntries()[0];
    ASSERT_NE(entry.GetSpeech(), nullptr);
    messages->PlayConversation("Voiced", 0);
    // Six seconds pass on the timer server, but neither the sound output nor the manual clock
    // moves, so the half-second voice does not reach its end until the test stops it.
    Tick(60);
    EXPECT_EQ(messages->GetQueueLength(), 1) << "the voice plays on past the text's 3 s";
    EXPECT_TRUE(entry.GetSpeech()->IsPlaying());
    // The text's 3000 ms have run out, and the counter rests at zero while the voice holds the
    // line.
    EXPECT_EQ(entry.GetTimer(), 0);
    entry.GetSpeech()->Stop();
    Tick();
    EXPECT_EQ(messages->GetQueueLength(), 0);
}

TEST_F(ConversationTest, UnderTheFullCoverOnlyTheHistoryLineIsWritten)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voice";
    MakeVoice();
    messages->PrepareConversation("Voiced");
    m_Host.coverShown = true;
    messages->PlayConversation("Voiced", 0);
    // The first tick writes the line and the second ends it; the 3 s of the text are not waited
    // for either.
    Tick(2);
    EXPECT_EQ(m_Host.lines.size(), 1u);
    const cConversationEntry& entry = *messages->FindConversation("Voiced")->GetEntries()[0];
    EXPECT_FALSE(entry.GetSpeech()->IsPlaying());
    EXPECT_EQ(messages->GetQueueLength(), 0) << "an unheard voice ends the line at once";
}

TEST_F(ConversationTest, TheEditorHoldsALineAndPlayShowsItAgain)
{
    messages->PlayConversation("Hmm", 0);
    Tick(5);
    m_Host.state = cAudioHost::eEditing;
    // Ten seconds, more than three times what the line has left, so it would surely have ended if
    // its time still ran.
    Tick(100);
    EXPECT_EQ(messages->GetQueueLength(), 1) << "held while the editor is open";
    EXPECT_EQ(m_Host.lines.size(), 1u);
    m_Host.state = cAudioHost::ePlaying;
    Tick();
    EXPECT_EQ(m_Host.lines.size(), 2u) << "shown again, from the start of its time";
    // The tick that showed it again is already spent, hence 30 here where a fresh request takes
    // 31.
    EXPECT_EQ(TicksUntilQueueEmpty(), 30);

    messages->PlayConversation("Hmm", 0);
    Tick(2);
    m_Host.paused = true;
    Tick(100);
    EXPECT_EQ(messages->GetQueueLength(), 1) << "a paused game holds the line";
    m_Host.paused = false;
    EXPECT_GT(TicksUntilQueueEmpty(), 0);
}

TEST_F(ConversationTest, TheQueueIsSavedAndReplayedFromTheFirstLine)
{
    messages->PlayConversation("Hmm", 0);
    messages->PlayConversation("Attack", 3);
    // By now Hmm is on show and Attack waits behind it, so the file is written in the middle of a
    // line.
    Tick(4);
    messages->SaveQueue("game.messages");
    EXPECT_NE(m_Tree.Read("game.messages").find("CEntry"), std::string::npos);

    // A new cMessages starts with an empty queue, so what is queued below comes from the file.
    Kit("Hmm\tRadio\tHmm\t\t\t\nAttack\tRadio\tAttack\t\t\t\n");
    m_Host.lines.clear();
    messages->LoadQueue("game.messages");
    ASSERT_EQ(messages->GetQueueLength(), 2);
    EXPECT_EQ(Str(messages->GetQueued(0)->GetID()), "Hmm");
    EXPECT_EQ(Str(messages->GetQueued(1)->GetID()), "Attack");
    Tick(2);
    EXPECT_EQ(m_Host.lines.size(), 1u) << "replayed at once from the first line";

    m_Tree.Write("unknown.messages", "CEntry = \"Gone\"\n");
    messages->LoadQueue("unknown.messages");
    EXPECT_EQ(posted.back(), "8 Text: Gone not found.");
    // A missing queue file is passed over without an exception, unlike a failed save.
    messages->LoadQueue("missing.messages");
    EXPECT_THROW(messages->SaveQueue("Messages"), cFileException) << "a folder is no file";
}

TEST_F(ConversationTest, SkipEntryEndsTheCurrentLineAtOnce)
{
    messages->PlayConversation("Hmm", 0);
    Tick(2);
    // Takes effect on the next tick, long before the 3000 ms are over, and the line is not written
    // a second time.
    messages->GetQueued(0)->SkipEntry();
    Tick();
    EXPECT_EQ(messages->GetQueueLength(), 0);
    EXPECT_EQ(m_Host.lines.size(), 1u);
}
