// line3::Distance was never written: it reports to the error channel, which
// ends the program, and would otherwise answer 0.
#include "Common/Math/Line3.h"

#include "Common/System/LogChannel.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

namespace
{
// Sends the error log into a temporary folder and removes the message box handler, so that the
// fatal report can be read back from a file. TearDown restores both settings, which are shared by
// the whole process.
class Line3DeathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousLog = cPathResolver::Instance().GetLogFolder();
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
        m_Tree.MakeFolder("log");
        m_PreviousBox = SetMessageBoxHandler(nullptr);
    }
    void TearDown() override
    {
        CloseAllLogChannels();
        SetMessageBoxHandler(m_PreviousBox);
        cPathResolver::Instance().SetLogFolder(m_PreviousLog);
    }

    cTempTree m_Tree;
    // Must stay declared after m_Tree: members are built in order of declaration, and this one
    // reads the root of the tree.
    cDataRootGuard m_Root{m_Tree.Root()};
    std::filesystem::path m_PreviousLog;
    tMessageBoxHandler m_PreviousBox;
};
} // namespace

TEST_F(Line3DeathTest, DistanceReportsThatItIsNotImplemented)
{
    const line3 a = {{0, 0, 0}, {1, 0, 0}}, b = {{0, 1, 0}, {0, 0, 1}};
    // The call runs in a child process, and the pattern is matched against what that process
    // writes to stderr.
    EXPECT_EXIT(a.Distance(b), testing::ExitedWithCode(kFatalErrorExitCode), "is not implemented");
    EXPECT_EQ("Error at line: 26\nIn file: Source\\Common\\Math\\Line3\n\n\n"
              "\"line3::Distance (const line3 line)\" is not implemented\n",
              m_Tree.Read("log/ErrorLog.!"));
}
