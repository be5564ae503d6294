// The console without a display: stamped log lines, the command line's
// history, each command's output and refusals, and lines posted
// to the message log from this thread and from another one.
#include "Editor/Windows/ConsoleCommands.h"
#include "Editor/Windows/ConsoleGame.h"
#include "Editor/Windows/ConsoleWindow.h"

#include "Common/Reflection/MessageLog.h"
#include "Platform/Framework/HistoryComboBox.h"
#include "Platform/Framework/LogListBox.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A game whose line of sight is clear while both ends are below 20 m.
class cConsoleGameDouble : public cConsoleGame
{
public:
    bool HasEntity(const CString& name) const override { return name == "Tank"; }
    // Ground off the negative side is -1, elsewhere a slope: (10, 10) gives 2 + 1 = 3 and (50, 50)
    // gives 10 + 5 = 15, both under the 20 m limit of the sight test.
    float GroundHeight(float x, float y) const override { return x < 0 || y < 0 ? -1.0f : x / 5 + y / 10; }
    std::optional<bool> HasLineOfSight(const tVec3<float>& from, const tVec3<float>& to) const override
    {
        asked.push_back({from, to});
        return from.z < 20 && to.z < 20;
    }
    void PlayConversation(const CString& name) override { conversations.push_back(name); }

    // Mutable because the const sight query records its end points here; an empty list proves that
    // a command was refused before the game was asked.
    mutable std::vector<std::pair<tVec3<float>, tVec3<float>>> asked;
    std::vector<CString> conversations;
};

// Drives a real console window by its command line, with a game double and a clock that the tests
// set. Time stands still unless a test changes it, so stamps can be compared exactly.
class ConsoleWindowTest : public testing::Test
{
protected:
    ConsoleWindowTest()
    {
        console.Create(cConsoleWindow::kTemplateId);
        // The clock reads the member at each call, so assigning to it is enough to change the next
        // stamp.
        console.SetClock([this] { return now; });
        console.SetGame(&game);
    }

    // Runs a command line; the lines it added, without their stamps.
    std::vector<std::string> Run(const char* line)
    {
        // Remembers where the new lines will start. After "clear" the log is shorter than this
        // mark, and the result is then simply empty.
        const size_t before = console.GetLines().size();
        console.GetCommandLine()->SetWindowText(line);
        // Sends the click of the Enter button instead of calling a command directly, so parsing,
        // history and output are all covered.
        console.SendMessage(WM_COMMAND, MAKEWPARAM(cConsoleWindow::kEnterId, BN_CLICKED), 0);
        return TextsFrom(before);
    }

    // Cuts a stamp's length off each line without checking its text. The length comes from the
    // present time, so it fits only lines whose stamp is equally long; 15 characters up to 99
    // hours, 16 from 100 hours on.
    std::vector<std::string> TextsFrom(size_t first) const
    {
        std::vector<std::string> texts;
        const std::vector<CString>& lines = console.GetLines();
        for (size_t i = first; i < lines.size(); ++i)
            texts.emplace_back(lines[i].Mid(cConsoleWindow::FormatStamp(now).GetLength()).GetString());
        return texts;
    }

    // Order matters here: the guard is built from the tree, and the console comes last so that it
    // is destroyed before the clock value and the game it refers to.
    cTempTree tree;
    cDataRootGuard dataRoot{tree.Root()};
    uint32_t now = 0;
    cConsoleGameDouble game;
    cConsoleWindow console;
};

using tLines = std::vector<std::string>;
} // namespace

TEST_F(ConsoleWindowTest, StampsCountHoursPastADay)
{
    // Hours are not wrapped at 24 and grow past two digits: 90000000 ms / 3600000 is 25 hours. The
    // largest 32-bit value is 1193 hours with 167295 ms left, which is 2 minutes and 47.295
    // seconds.
    const struct
    {
        uint32_t milliseconds;
        const char* stamp;
    } cases[] = {
        {0, "00:00:00.000 - "},
        {3723004, "01:02:03.004 - "},
        {59999, "00:00:59.999 - "},
        {90000000, "25:00:00.000 - "},
        {360000000, "100:00:00.000 - "},
        {UINT32_MAX, "1193:02:47.295 - "},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cConsoleWindow::FormatStamp(c.milliseconds), c.stamp) << c.milliseconds;
        now = c.milliseconds;
        console.AppendConsoleLog("x");
        EXPECT_EQ(console.GetLines().back(), CString(c.stamp) + "x");
    }
}

TEST_F(ConsoleWindowTest, TextsAreCutAtLineFeedsAndTabsWiden)
{
    // A feed at the end still opens a line, so this text gives three lines, the last one empty. A
    // tab becomes four spaces wherever it stands.
    console.AppendConsoleLog("first\nsecond\n");
    console.AppendConsoleLog("a\tb");
    EXPECT_EQ(TextsFrom(0), (tLines{"first", "second", "", "a    b"}));
    // The last line is the top one shown.
    EXPECT_EQ(console.GetLogList()->GetTopIndex(), 3);
    console.ClearLog();
    // The length is given because the text holds a zero byte that would otherwise end it: feed,
    // two tabs, z, zero, y and tab make 7 characters.
    console.AppendConsoleLog(CString("\n\t\tz\0y\t", 7));
    EXPECT_EQ(TextsFrom(0), (tLines{"", "        z"}));
    // The helper's strings stop at the zero byte, so the full line is compared here: 8 spaces, z,
    // the zero byte, y and 4 spaces are 15 characters, after a stamp that is also 15 long.
    EXPECT_EQ(console.GetLines()[1].Mid(15), CString("        z\0y    ", 15));
    const CLogListBox& log = *console.GetLogList();
    EXPECT_EQ(log.GetText(1), console.GetLines()[1]);
    // Two lines are held, so index 2 is just past the end; an index out of range on either side
    // gives an empty text.
    EXPECT_TRUE(log.GetText(2).IsEmpty());
    EXPECT_TRUE(log.GetText(-1).IsEmpty());
}

TEST_F(ConsoleWindowTest, MessageLogLinesEnterWhileTheWindowLives)
{
    MessageLog.Post("posted", kMessageInfo);
    EXPECT_EQ(TextsFrom(0), (tLines{"posted"}));
    {
        // This second window lives only within the braces. Its end must take away its own link to
        // the message log and leave the first window's in place.
        cConsoleWindow gone;
        gone.Create(cConsoleWindow::kTemplateId);
    }
    MessageLog.Post("after another window went", kMessageInfo);
    // Two lines, not three: the first window gets each post once.
    EXPECT_EQ(console.GetLines().size(), 2u);
}

TEST_F(ConsoleWindowTest, LinesPostedOnAnotherThreadWaitForTheMainThread)
{
    std::thread poster([] { MessageLog.Post("from afar\nsecond", kMessageInfo); });
    // Joining first makes the check certain: the post has already happened, so an empty log means
    // that the line is waiting and not merely late.
    poster.join();
    EXPECT_TRUE(console.GetLines().empty());
    console.AppendPostedLines();
    EXPECT_EQ(TextsFrom(0), (tLines{"from afar", "second"}));
    // The waiting lines were taken out by the first call, so a second call adds nothing.
    console.AppendPostedLines();
    EXPECT_EQ(console.GetLines().size(), 2u);
}

TEST_F(ConsoleWindowTest, KeywordsMatchWithoutCaseAndHelpListsEveryCommand)
{
    // Print puts a space after each word, the last one too, so "a b" comes out as "a b ". Quotes
    // keep the spaces inside them, and no words at all still give one empty line.
    EXPECT_EQ(Run("print a b"), (tLines{"a b "}));
    EXPECT_EQ(Run("PRINT"), (tLines{""}));
    EXPECT_EQ(Run("pRiNt \"x  y\""), (tLines{"x  y "}));
    for (const char* help : {"help", "HeLp"})
    {
        const tLines lines = Run(help);
        // Asserted, not expected, because the fixed indices below would run past a shorter list.
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[0], "---------------------------------");
        EXPECT_EQ(lines[1], "Vantrel console commands help.");
        EXPECT_EQ(lines[3], "Print - Prints the text after the command to the log window.");
        EXPECT_EQ(lines[13], "DisplayMessage MSG_ID - Adds a message to the Message Queue of the Game");
        EXPECT_EQ(lines[14], "---------------------------------");
    }
    // The refusal repeats the keyword as it was typed and leaves out the arguments.
    EXPECT_EQ(Run("Frobnicate now"), (tLines{"Invalid command: Frobnicate!"}));
}

TEST_F(ConsoleWindowTest, TheHistoryKeepsEnteredLinesButNotBlankOnes)
{
    // A line of spaces holds no keyword, so it gets a refusal of its own and is not remembered,
    // while the unknown keyword below is.
    EXPECT_EQ(Run("    "), (tLines{"Invalid command!"}));
    EXPECT_EQ(console.GetCommandLine()->GetHistoryCount(), 0);
    Run("print one");
    Run("nonsense");
    CHistoryComboBox& history = *console.GetCommandLine();
    ASSERT_EQ(history.GetHistoryCount(), 2);
    EXPECT_EQ(history.GetHistoryLine(0), "print one");
    EXPECT_EQ(history.GetHistoryLine(1), "nonsense");
    EXPECT_EQ(history.GetWindowText(), "");
    // Enters ten lines more than the limit; the count stops at the limit. Equal lines are entered
    // singly, so repeats take up room as well.
    for (int i = 0; i < CHistoryComboBox::kDefaultHistory + 10; ++i)
        history.AddToHistory("x");
    EXPECT_EQ(history.GetHistoryCount(), CHistoryComboBox::kDefaultHistory);
}

TEST_F(ConsoleWindowTest, WrongTokenCountsPrintTheHelpLine)
{
    // Each row pairs a line with its whole output. A wrong number of words prints the command's
    // help, and an empty list means that the command ran without a word. HasLOS also refuses words
    // that are no finite number: x, nan, and 1e999, which is too large for a float.
    const struct
    {
        const char* line;
        tLines output;
    } cases[] = {
        {"evt_exec", {"evt_exec <name> - executes the specified event's instructions."}},
        {"evt_exec Start", {"Event 'Start' executed."}},
        {"evt_eval a b", {"evt_eval <name> - evaluates the specified event's conditions and prints the result."}},
        {"evt_eval a", {}},
        {"var_print", {"var_print <name> - prints the value of the specified variable."}},
        {"var_printall", {"---------Dumping variables-----------"}},
        {"var_set a", {"var_set <name> <value> - sets the value of the specified variable."}},
        {"var_set a 1", {}},
        {"entity_info", {"entity_info <name> - dumps information about entity"}},
        {"entity_info Tank", {}},
        {"entity_info Ghost", {"Entity 'Ghost' not found"}},
        {"HasLOS 1 2 3", {"HasLOS FromX, FromY, ToX, ToY - Returns the Line Of Sight"}},
        {"HasLOS 1 2 3 x", {"HasLOS FromX, FromY, ToX, ToY - Returns the Line Of Sight"}},
        {"HasLOS 1 2 3 nan", {"HasLOS FromX, FromY, ToX, ToY - Returns the Line Of Sight"}},
        {"HasLOS 1 2 3 1e999", {"HasLOS FromX, FromY, ToX, ToY - Returns the Line Of Sight"}},
        {"DisplayMessage", {"DisplayMessage MSG_ID - Adds a message to the Message Queue of the Game"}},
        {"Save", {"Filename not specified!"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.line), c.output) << c.line;
    // None of the refused HasLOS lines may reach the game, not even with four words.
    EXPECT_TRUE(game.asked.empty());
}

TEST_F(ConsoleWindowTest, LineOfSightRunsBetweenTheGroundPoints)
{
    // Commas after the numbers are accepted. Only x and y are typed; each z is the ground height
    // there, so the game is asked about heights 3 and 15.
    EXPECT_EQ(Run("HasLOS 10, 10, 50, 50"), (tLines{"Has line of sight!"}));
    ASSERT_EQ(game.asked.size(), 1u);
    EXPECT_FLOAT_EQ(game.asked[0].first.x, 10);
    EXPECT_FLOAT_EQ(game.asked[0].first.z, 3);
    EXPECT_FLOAT_EQ(game.asked[0].second.y, 50);
    EXPECT_FLOAT_EQ(game.asked[0].second.z, 15);
    // The far end now stands at 100.5 / 5 + 50 / 10 = 25.1, above the double's 20 m, so sight is
    // blocked.
    EXPECT_EQ(Run("hasloS 10 10 100.5 50"), (tLines{"Has no line of sight!"}));
}

TEST_F(ConsoleWindowTest, DisplayMessageStartsTheConversation)
{
    // The command prints nothing when it works; the name reaching the game is its only trace.
    EXPECT_EQ(Run("DisplayMessage MSG_7"), tLines{});
    EXPECT_EQ(game.conversations, std::vector<CString>{"MSG_7"});
}

TEST_F(ConsoleWindowTest, SaveWritesTheStampedLinesEndedByCarriageReturns)
{
    // 61001 ms is one minute, one second and one millisecond, the stamp expected in the file.
    now = 61001;
    Run("print hello");
    const std::string path = (tree.Root() / "my log.txt").string();
    // The quotes keep the path in one piece despite its space. The file holds only the printed
    // line, so "Log saved to" is added after the writing.
    EXPECT_EQ(Run(("Save \"" + path + "\"").c_str()), (tLines{"Log saved to: " + path + "."}));
    EXPECT_EQ(tree.Read("my log.txt"), "00:01:01.001 - hello \r");

    Run("clear");
    EXPECT_TRUE(console.GetLines().empty());
}

TEST_F(ConsoleWindowTest, ASaveThatCannotWriteSaysWhyAndKeepsTheLog)
{
    Run("print kept");
    // Neither of the two parent folders exists, and saving must not create them.
    const std::string path = (tree.Root() / "missing" / "folder" / "log.txt").string();
    const tLines lines = Run(("Save " + path).c_str());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Log saved"), std::string::npos) << line;
    // The first line of the refusal has to name the file, so that the user can tell which save
    // failed.
    EXPECT_NE(lines[0].find("log.txt"), std::string::npos) << lines[0];
    EXPECT_EQ(TextsFrom(0).front(), "kept ");
    EXPECT_FALSE(std::filesystem::exists(path));
}
