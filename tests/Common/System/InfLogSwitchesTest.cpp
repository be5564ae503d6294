// The log channels reading inf/program.inf through the .inf reader, and the
// reader's and the random streams' lines arriving in their channels.
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "Common/System/Random.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The path resolver and the log channels are shared by the whole process, so each test points both
// folders into its own temporary tree and the fixture puts back what it found.
class InfLogSwitches : public testing::Test
{
protected:
    InfLogSwitches()
        : m_PreviousRoot(cPathResolver::Instance().GetDataRoot()),
          m_PreviousLogFolder(cPathResolver::Instance().GetLogFolder())
    {
        cPathResolver::Instance().SetDataRoot(m_Tree.Root() / "data");
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
    }

    // Channels close first, while their folder still exists: m_Tree is destroyed after this body.
    // The reader goes before the last call, so the channels take their switches anew without the
    // test's program.inf.
    ~InfLogSwitches() override
    {
        CloseAllLogChannels();
        SetLogSwitchReader(nullptr);
        cPathResolver::Instance().SetDataRoot(m_PreviousRoot);
        cPathResolver::Instance().SetLogFolder(m_PreviousLogFolder);
        ReadLogChannelSwitches();
    }

    void WriteProgramInf(const std::string& text) { m_Tree.Write("data/Inf/Program.inf", text); }
    std::string ReadLog(const std::string& name) { return m_Tree.Read("log/" + name + ".!"); }

    cTempTree m_Tree;
    std::filesystem::path m_PreviousRoot;
    std::filesystem::path m_PreviousLogFolder;
};

TEST_F(InfLogSwitches, ChannelsReadTheirSwitchesFromProgramInf)
{
    // Key names match in any case, as progLOGrelease shows. WantToDebugInReleaseMode turns
    // DebugLog on in release although DebugLogDebug is 0.
    WriteProgramInf("[Default]\r\n{\r\n\tEditorMode = 1\r\n}\r\n[Log]\r\n{\r\n\tprogLOGrelease = 1\r\n"
                    "\tReleaseLogRelease = 0\r\n\tWantToDebugInReleaseMode = 1\r\n\tDebugLogDebug = 0\r\n}\r\n");
    EXPECT_FALSE(ProgLog.IsReleaseEnabled());
    InstallInfLogSwitches();
    EXPECT_TRUE(ProgLog.IsReleaseEnabled());
    EXPECT_FALSE(ReleaseLog.IsReleaseEnabled());
    EXPECT_TRUE(DebugLog.IsReleaseEnabled());
    EXPECT_TRUE(ErrorLog.AsksForException());

    // Reading again must drop the earlier values: without a Log section ProgLog goes back to off
    // and ReleaseLog to on.
    WriteProgramInf("; no Log section\r\nA = 1\r\n");
    ReadLogChannelSwitches();
    EXPECT_FALSE(ProgLog.IsReleaseEnabled());
    EXPECT_TRUE(ReleaseLog.IsReleaseEnabled());
}

TEST_F(InfLogSwitches, SyncedDrawsAreTracedToMultiLog)
{
    WriteProgramInf("[Log]\r\n{\r\nMultiLogRelease = 1\r\n}\r\n");
    InstallInfLogSwitches();
    cRandom* random = cRandom::Instance();
    random->SeedStreams(0);
    // This draw must leave no line in the log. The text expected below holds the eShot draw alone,
    // in its two lines.
    random->Random(cRandom::eNotSynchronized, 0, 99);
    random->RandomLogged(cRandom::eShot, 0, 99);
    // Closing the channels before the read makes sure that text still held in a buffer is in the
    // file.
    CloseAllLogChannels();
    EXPECT_EQ(ReadLog("MultiLog"), "Old seed: 21238 Act seed: -1138630113 Mettol: 0 Meddig: 99 Random: 93\n"
                                   "Block: 2  Random: 93\n");
}

TEST_F(InfLogSwitches, SyntaxErrorsGoToErrorLogWhichCanBeSwitchedOff)
{
    // With the channel off, the stray equal sign leaves no log line and reading goes on to A.
    WriteProgramInf("[Log]\r\n{\r\nErrorLogRelease = 0\r\n}\r\n");
    InstallInfLogSwitches();
    cInfAnalyzer inf;
    inf.ReadImage("bad.inf", "= 1\r\nA = 2\r\n");
    EXPECT_EQ(inf.GetRoot()->GetItem("A")->GetNumber(0), 2.0f);
    EXPECT_EQ(ReadLog("ErrorLog"), "");
}

using InfLogSwitchesDeathTest = InfLogSwitches;

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The dots in
// the pattern also stand for line breaks.
TEST_F(InfLogSwitchesDeathTest, ASyntaxErrorEndsTheProgram)
{
    SetMessageBoxHandler(nullptr);
    WriteProgramInf("[Log]\r\n{\r\n  X = 1\r\n = \r\n}\r\n");
    // The broken program.inf itself is the first file the channels read.
    EXPECT_EXIT(InstallInfLogSwitches(), testing::ExitedWithCode(kFatalErrorExitCode),
                R"(\[ERROR\] Error at line: 116.In file: .*InfAnalyzer...InfAnalyzer: Error in inf file: program\.inf.Egyenlosegjel rossz helyen!)");
}
} // namespace
