/*
 * These tests drive the log channels, both the global ones and local ones built with the same kind
 * of arguments, and check the files, message boxes and exit codes that result. The fixture sends
 * log files into a temporary tree, replaces the clock, and records boxes in a vector instead of
 * showing them. Switches flow from a written program.inf through ReadFixture into a channel when
 * it is constructed or told to read again. The global channels outlive a test, so a test that
 * changes their switches must also put them back. Cases that end the program run in a child
 * process and are judged by its exit status and stderr.
 */
#include "Common/System/LogChannel.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Common/System/LogSwitches.h"
#include "ManualClock.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Each char passes through unsigned char because toupper is undefined for negative values, which
// bytes above 127 give where char is signed.
std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Text made of blanks alone has no first character to keep and gives an empty string. For " a b "
// the first and last kept positions are 1 and 3, so the length is 3 - 1 + 1 = 3 and the inner
// blank stays.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Stands in for the `.inf` reader: "[Section]" lines and "Item = number"
// lines, names matched regardless of case.
class cFixtureSwitches : public cLogSwitchSource
{
public:
    // When the item is absent this returns false and leaves value as it was, so a caller can keep
    // its default there.
    bool GetNumber(const CString& section, const CString& item, double& value) const override
    {
        // Section and item are joined by a slash and raised to upper case, exactly as ReadFixture
        // builds its keys: "Log" and "ProgLogRelease" become "LOG/PROGLOGRELEASE". Both sides must
        // change together or no lookup will match.
        const auto found = items.find(Upper(std::string(section) + "/" + std::string(item)));
        if (found == items.end())
            return false;
        value = found->second;
        return true;
    }
    // A repeated item overwrites the earlier one, so the last line in the file wins. Items ahead
    // of the first section header get a key that starts with the slash.
    std::map<std::string, double> items;
};

// Counts the calls of ReadFixture, so that a test can tell a switch file that was never read from
// one that was read without effect. It is global because the reader is installed as a plain
// function, which has no object to count in.
int g_Reads = 0;

// Parses the file line by line, with the current section carried from one line to the next. Lines
// that are neither a header nor hold an equals sign are skipped. A value that does not start with
// a number makes std::stod throw, so fixtures must hold numbers.
std::unique_ptr<cLogSwitchSource> ReadFixture(const CString& fileName)
{
    ++g_Reads;
    int size = 0;
    const std::unique_ptr<char[]> image = LoadFile(fileName, size, true);
    auto switches = std::make_unique<cFixtureSwitches>();
    // The size is passed explicitly, so the parse does not depend on a terminating zero after the
    // file's bytes.
    std::istringstream lines(std::string(image.get(), static_cast<size_t>(size)));
    std::string line;
    std::string section;
    while (std::getline(lines, line))
    {
        // getline removes the line feed but leaves the carriage return of a "\r\n" ending;
        // trimming it here lets the closing bracket be the last character of a header.
        line = Trimmed(line);
        // A header needs at least one character between its brackets. "[log]" has five characters,
        // so the section is the three that follow the first.
        if (line.size() > 2 && line.front() == '[')
            section = line.substr(1, line.size() - 2);
        else if (const size_t equal = line.find('='); equal != std::string::npos)
            switches->items[Upper(section + "/" + Trimmed(line.substr(0, equal)))] =
                std::stod(line.substr(equal + 1));
    }
    return switches;
}

// One recorded call of the message box handler. The texts are copied into strings because the
// handler receives bare pointers.
struct cBox
{
    std::string text;
    std::string caption;
    unsigned type;
};

// Gives each test its own log folder, data root, clock and list of boxes. The death tests share it
// through an alias.
class LogChannelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Channels are built with paths such as "c:/projects/log/ProgLog", yet their files turn up
        // here as "log/ProgLog.!" in the temporary tree.
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
        m_Tree.MakeFolder("data");
        // The handler holds this fixture's pointer, so it must be taken out again before the
        // fixture dies. It answers with the default button, which lets a test continue without a
        // user.
        m_PreviousBox = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
            m_Boxes.push_back({text, caption, type});
            return DefaultMessageBoxAnswer(type);
        });
        g_Reads = 0;
        // Each case is a run of its own: the causes of earlier cases show their boxes again.
        WarningLog.ForgetBoxedCauses();
    }
    // The channels are closed while the temporary tree still exists. Removing the reader does not
    // restore switches already read into global channels; that takes another
    // ReadLogChannelSwitches call.
    void TearDown() override
    {
        CloseAllLogChannels();
        SetLogSwitchReader(nullptr);
        SetMessageBoxHandler(m_PreviousBox);
    }

    bool LogExists(const char* name) const { return fs::exists(m_Tree.Root() / "log" / (std::string(name) + ".!")); }
    std::string ReadLog(const char* name) const { return m_Tree.Read("log/" + std::string(name) + ".!"); }
    void WriteLog(const char* name, const std::string& text) const
    {
        m_Tree.Write("log/" + std::string(name) + ".!", text);
    }

    // Must stay ahead of m_Root, whose initializer asks this tree for its path; members are built
    // in order of declaration.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root() / "data"};
    // Time stands still unless a test advances it, so lines printed without an Advance between
    // them carry the same clock reading.
    cManualClock m_Clock;
    tMessageBoxHandler m_PreviousBox;
    std::vector<cBox> m_Boxes;
};

// "Program started at Fri Dec 11 06:19:44 2026\n Version: 1.000\n": the calendar
// text brings its own line break.
bool IsProgramBanner(const std::string& text)
{
    const std::string lead = "Program started at ";
    const std::string tail = "\n Version: 1.000\n";
    // "Fri Dec 11 06:19:44 2026" is 24 characters long: a blank at index 3, colons at 13 and 16,
    // and the last digit of the year at 23.
    constexpr size_t kCalendarLength = 24;
    // The whole length must be 19 + 24 + 17 = 60. Checking it first keeps the fixed indexes below
    // in range and also rejects a log with older text before the banner or more text after it.
    if (text.size() != lead.size() + kCalendarLength + tail.size() || text.compare(0, lead.size(), lead) != 0)
        return false;
    const std::string calendar = text.substr(lead.size(), kCalendarLength);
    return text.substr(lead.size() + kCalendarLength) == tail && calendar[3] == ' ' && calendar[13] == ':' &&
           calendar[16] == ':' && std::isdigit(static_cast<unsigned char>(calendar[23]));
}

// The twelve global channels by file name. A channel added to the program also changes the number
// of reads expected after ReadLogChannelSwitches.
const char* const kChannelNames[] = {"ErrorLog",   "DebugLog", "WarningLog", "ProgLog",   "ServerLog",    "ClientLog",
                                     "ReleaseLog", "MultiLog", "SystemLog",  "ScriptLog", "ScriptRunLog", "AILog"};
} // namespace

TEST_F(LogChannelTest, DefaultsDecideWhoWrites)
{
    // A channel that is off does not even create its file.
    ProgLog.Printf("progress %d", 1);
    EXPECT_FALSE(LogExists("ProgLog"));
    ReleaseLog.Printf("mode %dx%d", 800, 600);
    ReleaseLog.Printf("second");
    EXPECT_TRUE(ReleaseLog.IsOpen());
    // The channel is still open at this point, so its text has to reach the disk without waiting
    // for a close.
    EXPECT_EQ(ReadLog("ReleaseLog"), "mode 800x600\nsecond\n");
    EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(LogChannelTest, TextsArePrintedAsTheyStand)
{
    // Print must not treat its text as a format: "%s" and "%n" would otherwise fetch arguments
    // that were never passed.
    ReleaseLog.Print("100% sure: %s %n");
    EXPECT_EQ(ReadLog("ReleaseLog"), "100% sure: %s %n\n");
}

TEST_F(LogChannelTest, SwitchesFromProgramInfInAnyLetterCase)
{
    // Folder, file, section and items are all spelled in unusual case here, while other tests
    // write "inf/program.inf"; both spellings must be found.
    m_Tree.Write("data/Inf/Program.inf",
                 "[Default]\r\nEditorMode = 1\r\n[log]\r\nproglogRELEASE = 1\r\nErrorLogRelease = 0\r\n"
                 "WANTTODEBUGINRELEASEMODE = 1\r\nAILogDebug = 1\r\n");
    SetLogSwitchReader(&ReadFixture);
    // These local channels read their switches while being constructed, so the reader has to be
    // installed before this line. The item name is the channel's file name followed by "Release".
    const cLogChannel prog("c:/projects/log/ProgLog", false, kLogCloseInterval, false, false, false);
    const cLogChannel error("c:/projects/log/ErrorLog", true, kLogCloseInterval, true, true, false);
    const cLogChannel ai("c:/projects/log/AILog", false, kLogCloseInterval, false, false, false);
    EXPECT_TRUE(prog.IsReleaseEnabled());
    EXPECT_FALSE(error.IsReleaseEnabled());
    EXPECT_TRUE(error.AsksForException());
    EXPECT_FALSE(ai.IsReleaseEnabled()); // "Debug" items have no effect
    // One read for each of the three constructors: the parsed file is not shared between channels.
    EXPECT_EQ(g_Reads, 3);
}

TEST_F(LogChannelTest, AReaderInstalledLateReachesTheGlobalChannels)
{
    m_Tree.Write("data/inf/program.inf", "[Log]\r\nProgLogRelease = 1\r\nReleaseLogRelease = 0\r\n");
    SetLogSwitchReader(&ReadFixture);
    // The global channels were built before the reader was installed, so they have to be told to
    // read again. Each one reads the file for itself, which gives the count of twelve.
    ReadLogChannelSwitches();
    EXPECT_EQ(g_Reads, 12);
    EXPECT_TRUE(ProgLog.IsReleaseEnabled());
    EXPECT_FALSE(ReleaseLog.IsReleaseEnabled());
    ProgLog.Printf("now on");
    ReleaseLog.Printf("now off");
    EXPECT_EQ(ReadLog("ProgLog"), "now on\n");
    EXPECT_FALSE(LogExists("ReleaseLog"));

    // Reading without a reader brings the built-in defaults back rather than keeping the last
    // values. It also undoes this test's changes to the global channels, which later tests use.
    SetLogSwitchReader(nullptr);
    ReadLogChannelSwitches();
    EXPECT_FALSE(ProgLog.IsReleaseEnabled());
    EXPECT_TRUE(ReleaseLog.IsReleaseEnabled());
}

TEST_F(LogChannelTest, ASwitchedOffErrorLogNeitherWritesNorStops)
{
    m_Tree.Write("data/inf/program.inf", "[Log]\r\nErrorLogRelease = 0\r\n");
    SetLogSwitchReader(&ReadFixture);
    cLogChannel error("c:/projects/log/ErrorLog", true, kLogCloseInterval, true, true, false);
    // With the channel on, this call would end the program, as the death tests show. Reaching the
    // next line is therefore part of the check.
    error.Printf("Assertion failed at line %d", 1);
    error.PrintRecoverable("Texture not found: a.");
    EXPECT_FALSE(LogExists("ErrorLog"));
    EXPECT_TRUE(m_Boxes.empty());
}

// A failure the program gets over (a picture it does without): the line and
// the box as for any error, and the program goes on. Asked "Generate
// exception?", the box's default is No, so that a box nobody answers (no
// display) goes on too.
TEST_F(LogChannelTest, ARecoverableErrorIsWrittenAndShownAndTheProgramGoesOn)
{
    cLogChannel error("c:/projects/log/ErrorLog", true, kLogCloseInterval, true, true, false);
    error.PrintRecoverable("Texture not found: a.");
    EXPECT_EQ(ReadLog("ErrorLog"), "Texture not found: a.\n");
    // An ASSERT rather than an EXPECT, because the lines below index into the vector.
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0].caption, "ERROR");
    EXPECT_EQ(m_Boxes[0].text, "Texture not found: a.\r\n\nVersion: 1.000");
    // The mask keeps the button set and drops icon and default-button flags, which this check
    // leaves open.
    EXPECT_EQ(m_Boxes[0].type & MB_TYPEMASK, unsigned(MB_OK));

    m_Tree.Write("data/inf/program.inf", "[Log]\r\nWantToDebugInReleaseMode = 1\r\n");
    SetLogSwitchReader(&ReadFixture);
    // An existing channel takes up the changed file only on this call; writing program.inf alone
    // has no effect on it.
    error.ReadSwitches();
    ASSERT_TRUE(error.AsksForException());
    error.PrintRecoverable("Texture not found: b.");
    ASSERT_EQ(m_Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes[1].text, "Texture not found: b.\r\n\nVersion: 1.000\r\n\nGenerate exception?");
    EXPECT_EQ(m_Boxes[1].type & (MB_TYPEMASK | MB_DEFMASK), unsigned(MB_YESNO | MB_DEFBUTTON2)) << "No by default";
    EXPECT_EQ(ReadLog("ErrorLog"), "Texture not found: a.\nTexture not found: b.\n");
}

TEST_F(LogChannelTest, WithoutProgramInfOrReaderTheDefaultsStay)
{
    // A reader is installed but the file is absent, so the reader is not called at all and the
    // count stays at zero.
    SetLogSwitchReader(&ReadFixture);
    const cLogChannel prog("c:/projects/log/ProgLog", false, kLogCloseInterval, false, false, false);
    EXPECT_FALSE(prog.IsReleaseEnabled());
    EXPECT_EQ(g_Reads, 0);

    // The opposite case: the file is there and would switch the channel on, but nobody can read
    // it.
    m_Tree.Write("data/inf/program.inf", "[Log]\r\nProgLogRelease = 1\r\n");
    SetLogSwitchReader(nullptr);
    const cLogChannel unread("c:/projects/log/ProgLog", false, kLogCloseInterval, false, false, false);
    EXPECT_FALSE(unread.IsReleaseEnabled());
}

TEST_F(LogChannelTest, TheCloseIntervalClosesEveryChannel)
{
    ServerLog.Printf("a");  // the first line ever closes at once: the last close was at 0
    ReleaseLog.Printf("a");
    // After 100 ms the interval has not run out, so both channels stay open. A further 2500 ms
    // takes the elapsed time past it.
    m_Clock.Advance(100);
    ServerLog.Printf("b");
    ReleaseLog.Printf("b");
    EXPECT_TRUE(ServerLog.IsOpen());
    EXPECT_TRUE(ReleaseLog.IsOpen());
    m_Clock.Advance(2500);
    // The line is written before the close it sets off, so "c" is in the file. ServerLog is closed
    // by the same call although it printed nothing, which shows that the close covers other
    // channels too.
    ReleaseLog.Printf("c");
    EXPECT_FALSE(ReleaseLog.IsOpen());
    EXPECT_FALSE(ServerLog.IsOpen());
    EXPECT_EQ(ReadLog("ReleaseLog"), "a\nb\nc\n");
    EXPECT_EQ(ReadLog("ServerLog"), "a\nb\n");
}

TEST_F(LogChannelTest, ChannelsThatCloseAfterEachLine)
{
    DebugLog.Printf("one");
    m_Clock.Advance(10);
    // Only 10 ms have passed, a gap at which a channel with the ordinary interval would stay open,
    // yet DebugLog is closed after the line.
    DebugLog.Printf("two");
    EXPECT_FALSE(DebugLog.IsOpen());
    EXPECT_EQ(ReadLog("DebugLog"), "one\ntwo\n");
}

TEST_F(LogChannelTest, LongLinesAreCut)
{
    // Of the 70000 characters 65535 are kept and 4465 dropped. The line break is added after the
    // cut, so a cut line still ends properly.
    const std::string text(70000, 'x');
    ReleaseLog.Printf("%s", text.c_str());
    ReleaseLog.Close();
    EXPECT_EQ(ReadLog("ReleaseLog"), std::string(65535, 'x') + "\n");
}

TEST_F(LogChannelTest, WarningBoxShowsTheVersionAndGoesOn)
{
    WarningLog.Printf("Missing texture %s", "wall.tga");
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0].caption, "WARNING");
    EXPECT_EQ(m_Boxes[0].text, "Missing texture wall.tga\r\n\nVersion: 1.000");
    EXPECT_EQ(m_Boxes[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(ReadLog("WarningLog"), "Missing texture wall.tga\n");
}

// A box stands for a cause: the line itself, or the cause its writer names
// when the line carries what differs from one meeting of the fault to the
// next. Every line is written all the same.
TEST_F(LogChannelTest, AWarningBoxShowsOncePerCauseInARunAndEveryLineIsWritten)
{
    struct cWarning
    {
        const char* cause; // null: the line is its own cause
        const char* line;
        bool boxed;
    };
    // The rows run in order against one channel, and each depends on the causes boxed before it.
    // The last row names as its cause the text of an earlier line, so plain lines and named causes
    // must share one set. Nine lines are written and five boxes shown.
    const cWarning kWarnings[] = {
        {nullptr, "Missing texture wall.tga", true},
        {nullptr, "Missing texture wall.tga", false},  // the same line: the same cause
        {nullptr, "Missing texture roof.tga", true},   // another line, another cause
        {"No XP rows", "The unit XP table has no rows; experience 10 has no level", true},
        {"No XP rows", "The unit XP table has no rows; experience 250 has no level", false}, // only the number differs
        {"'tank.bmod' model cannot be loaded", "Tank1: 'tank.bmod' model cannot be loaded", true},
        {"'tank.bmod' model cannot be loaded", "Tank2: 'tank.bmod' model cannot be loaded", false},
        {"'truck.bmod' model cannot be loaded", "Tank1: 'truck.bmod' model cannot be loaded", true},
        {"Missing texture roof.tga", "Barn: its roof is left bare", false}, // follows from a fault boxed before
    };
    cLogChannel warnings("c:/projects/log/WarningLog", true, kLogCloseInterval, true, false, true);
    std::string written;
    std::vector<std::string> boxed;
    for (const cWarning& warning : kWarnings)
    {
        // The line goes through "%s" so that a percent sign in it could not act as a format; the
        // cause is a separate argument and does not appear in the file or the box.
        if (warning.cause)
            warnings.Printf(cLogCause(warning.cause), "%s", warning.line);
        else
            warnings.Print(warning.line);
        written += std::string(warning.line) + "\n";
        if (warning.boxed)
            boxed.push_back(std::string(warning.line) + "\r\n\nVersion: 1.000");
    }
    EXPECT_EQ(ReadLog("WarningLog"), written);
    std::vector<std::string> shown;
    for (const cBox& box : m_Boxes)
    {
        EXPECT_EQ(box.caption, "WARNING");
        shown.push_back(box.text);
    }
    // Comparing whole lists checks the order and the number of boxes as well as their texts.
    EXPECT_EQ(shown, boxed);

    // A new run of the game tells every cause again.
    warnings.ForgetBoxedCauses();
    // Without a named cause the finished text counts, not the format: this yields the same words
    // as the first row, and would stay unboxed had the causes not been forgotten.
    warnings.Printf("Missing texture %s", "wall.tga");
    warnings.Print(cLogCause("No XP rows"), "The unit XP table has no rows; experience 0 has no level");
    ASSERT_EQ(m_Boxes.size(), boxed.size() + 2);
    EXPECT_EQ(m_Boxes[boxed.size()].text, "Missing texture wall.tga\r\n\nVersion: 1.000");
}

TEST_F(LogChannelTest, TruncateEmptiesOnlyTheGameChannelsThatWrite)
{
    for (const char* name : kChannelNames)
        WriteLog(name, "old\n");
    TruncateLogChannels();
    for (const char* name : kChannelNames)
    {
        // Being switched on is not enough to be emptied: ErrorLog, WarningLog and DebugLog write
        // by default too, and they keep their old text.
        const bool emptied = std::string(name) == "ServerLog" || std::string(name) == "ClientLog" ||
                             std::string(name) == "ReleaseLog";
        EXPECT_EQ(ReadLog(name), emptied ? "" : "old\n") << name;
    }
}

TEST_F(LogChannelTest, StartBanners)
{
    for (const char* name : kChannelNames)
        WriteLog(name, "old\n");
    // Three logs are emptied first and then hold the banner alone, while DebugLog gets it appended
    // to what it had.
    LogProgramStarted();
    for (const char* name : {"ServerLog", "ClientLog", "ReleaseLog"})
        EXPECT_TRUE(IsProgramBanner(ReadLog(name))) << name << ": " << ReadLog(name);
    // Skips the four characters of "old\n" to reach the appended banner.
    EXPECT_TRUE(IsProgramBanner(ReadLog("DebugLog").substr(4))) << ReadLog("DebugLog");
    for (const char* name : {"ErrorLog", "WarningLog", "ProgLog", "MultiLog", "SystemLog", "ScriptLog",
                             "ScriptRunLog", "AILog"})
        EXPECT_EQ(ReadLog(name), "old\n") << name;

    LogGameStarted();
    CloseAllLogChannels();
    const std::string release = ReadLog("ReleaseLog");
    // The leading line break proves that the game's banner follows the program's instead of
    // replacing it.
    EXPECT_NE(release.find("\nGame started at "), std::string::npos);
    EXPECT_EQ(release.substr(release.size() - 2), "\n\n");
    EXPECT_EQ(ReadLog("ProgLog"), "old\n");
}

using LogChannelDeathTest = LogChannelTest;

TEST_F(LogChannelDeathTest, AnErrorLineEndsTheProgramWithAFailureStatus)
{
    // Without a handler the box text goes to stderr, the stream EXPECT_EXIT matches. Boxes
    // recorded in m_Boxes would stay in the child process and be lost to this one.
    SetMessageBoxHandler(nullptr); // the stderr box shows what the user would see
    EXPECT_EXIT(ErrorLog.Printf("Assertion failed at line %d\nIn file %s\n\n%s", 12, "a.cpp", "x > 0"),
                testing::ExitedWithCode(kFatalErrorExitCode),
                // POSIX regular expressions: "." stands for each line break.
                R"(\[ERROR\] Assertion failed at line 12.In file a\.cpp..x > 0...Version: 1\.000)");
    EXPECT_EQ(ReadLog("ErrorLog"), "Assertion failed at line 12\nIn file a.cpp\n\nx > 0\n");
}

TEST_F(LogChannelDeathTest, GenerateExceptionAsksAndAnswersAreServedSafely)
{
    m_Tree.Write("data/inf/program.inf", "[Log]\r\nWantToDebugInReleaseMode = 1\r\n");
    SetLogSwitchReader(&ReadFixture);
    cLogChannel error("c:/projects/log/ErrorLog", true, kLogCloseInterval, true, true, false);
    ASSERT_TRUE(error.AsksForException());
    // Called inside the EXPECT_EXIT statement, so the handler is installed in the child alone. It
    // reports through stderr whether the box was as expected, since a failed check in the child
    // would not reach the parent.
    auto answer = [](int button) {
        SetMessageBoxHandler([button](const char* text, const char* caption, unsigned type) {
            const bool asExpected = std::string(caption) == "ERROR" && (type & MB_TYPEMASK) == MB_YESNO &&
                                    std::string(text) == "broken\r\n\nVersion: 1.000\r\n\nGenerate exception?";
            std::fprintf(stderr, asExpected ? "<asked as expected>" : "<unexpected box>");
            return button;
        });
    };
    EXPECT_EXIT((answer(IDNO), error.Printf("broken")), testing::ExitedWithCode(kFatalErrorExitCode),
                "<asked as expected>");
    // Yes ends in SIGABRT, which a debugger can catch, where No gives the ordinary failure status.
    EXPECT_EXIT((answer(IDYES), error.Printf("broken")), testing::KilledBySignal(SIGABRT), "<asked as expected>");
    EXPECT_EXIT((answer(IDYES), error.PrintRecoverable("broken")), testing::KilledBySignal(SIGABRT),
                "<asked as expected>")
        << "Yes is for the debugger, whatever the error";
}

// Where the exit clean-ups leave their mark.
std::filesystem::path g_CleanupMark;
// The clean-up list takes a plain function without arguments, so the path of the mark has to be a
// global, set before the child starts.
void MarkTheCleanUp() { std::ofstream(g_CleanupMark) << "ran\n"; }

// The error's end comes at once: its box may stand deep inside a frame of a
// running game, whose world and network session still use the services the
// exit clean-ups delete.
TEST_F(LogChannelDeathTest, AnErrorLineEndsTheProgramWithoutTheExitCleanUps)
{
    g_CleanupMark = m_Tree.Root() / "cleaned";
    // The control case: it proves that the clean-up does leave its mark on std::exit. Without it,
    // the missing mark further down would prove nothing.
    EXPECT_EXIT((AddExitCleanup(&MarkTheCleanUp), InstallExitCleanup(), std::exit(kFatalErrorExitCode)),
                testing::ExitedWithCode(kFatalErrorExitCode), "");
    EXPECT_TRUE(fs::exists(g_CleanupMark)) << "an ordinary exit runs them";
    // The mark of the first child must go, or the second check would find it and fail.
    fs::remove(g_CleanupMark);
    EXPECT_EXIT((AddExitCleanup(&MarkTheCleanUp), InstallExitCleanup(), ErrorLog.Printf("broken")),
                testing::ExitedWithCode(kFatalErrorExitCode), "");
    EXPECT_FALSE(fs::exists(g_CleanupMark)) << "the error's end does not";
    EXPECT_EQ(ReadLog("ErrorLog"), "broken\n") << "the line is on disk all the same";
}
