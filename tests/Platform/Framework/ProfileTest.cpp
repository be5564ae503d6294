/*
 * Tests state that outlives one object or is shared between processes: ini settings, the recent
 * file list and the lock that admits one process per name. The files live in temporary folders.
 * The XDG variables are process-wide, so each test that sets one unsets it at the end.
 */
#include "Platform/Framework/Profile.h"
#include "Platform/Framework/SingleInstance.h"
#include "Platform/Framework/WinApp.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

TEST(Profile, ValuesSurviveAReopenAndNamesIgnoreCase)
{
    cTempTree tree;
    const auto file = tree.Root() / "Harrowmeade" / "app.ini";
    {
        // The inner scope destroys this profile before the next one opens the same file, so the
        // values checked below were stored in between.
        cProfile profile(file);
        EXPECT_EQ(profile.GetInt("Main", "Mode", 7), 7);
        EXPECT_TRUE(profile.WriteInt("Main", "Right", 1023));
        EXPECT_TRUE(profile.WriteString("Main", "Layout", "a=1;b=2"));
    }
    cProfile profile(file);
    EXPECT_EQ(profile.GetInt("main", "right", 0), 1023);
    EXPECT_EQ(profile.GetInt("MAIN", "RIGHT", 0), 1023);
    EXPECT_STREQ(profile.GetString("Main", "layout", ""), "a=1;b=2");
    EXPECT_STREQ(profile.GetString("Other", "Layout", "none"), "none");
    // Asking for Mode with a default of 7 must not have stored it.
    EXPECT_FALSE(profile.Has("Main", "Mode"));
}

TEST(Profile, PathIsUnderTheUsersConfigurationFolder)
{
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(cProfile::PathFor("Harrowmeade", "Vantrel 0.6AP"),
              std::filesystem::path("/somewhere/config/Harrowmeade/Vantrel 0.6AP.ini"));
    unsetenv("XDG_CONFIG_HOME");
}

TEST(WinApp, RecentFilesKeepTheNewestFirstAndPersist)
{
    cTempTree tree;
    setenv("XDG_CONFIG_HOME", tree.Root().c_str(), 1);
    {
        CWinApp app("Recent Test");
        app.SetRegistryKey("Harrowmeade");
        app.LoadStdProfileSettings(4);
        // Six additions meet four slots. The second c.level moves to the front instead of
        // appearing twice, and a.level drops off, leaving c, e, d, b.
        for (const char* path : {"a.level", "b.level", "c.level", "d.level", "e.level", "c.level"})
            app.AddToRecentFileList(path);
        ASSERT_EQ(app.GetRecentFileCount(), 4);
        EXPECT_STREQ(app.GetRecentFile(0), "c.level");
        EXPECT_STREQ(app.GetRecentFile(1), "e.level");
        EXPECT_STREQ(app.GetRecentFile(3), "b.level");
        EXPECT_STREQ(app.GetRecentFile(4), "");
    }
    CWinApp app("Recent Test");
    app.SetRegistryKey("Harrowmeade");
    app.LoadStdProfileSettings(4);
    ASSERT_EQ(app.GetRecentFileCount(), 4);
    EXPECT_STREQ(app.GetRecentFile(0), "c.level");
    unsetenv("XDG_CONFIG_HOME");
}

TEST(SingleInstance, ASecondProcessIsRefusedUntilTheFirstLetsGo)
{
    cTempTree tree;
    setenv("XDG_RUNTIME_DIR", tree.Root().c_str(), 1);
    cSingleInstance first;
    ASSERT_TRUE(first.Acquire("Vantrel Test"));

    const auto tryInChild = [] {
        const pid_t child = fork();
        if (child == 0)
        {
            cSingleInstance second;
            // The exit status carries the answer, 0 for acquired. _exit ends the child here,
            // without running the exit handlers and static destructors it inherited from the test
            // process.
            _exit(second.Acquire("Vantrel Test") ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(tryInChild());
    first.Release();
    EXPECT_TRUE(tryInChild());
    unsetenv("XDG_RUNTIME_DIR");
}
