#include "Common/System/ExitCleanup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_Deleted;

void DeleteA() { g_Deleted += "A"; }
void DeleteB() { g_Deleted += "B"; }
void DeleteC() { g_Deleted += "C"; }
void DeleteLate() { g_Deleted += "L"; }
void DeleteAndCreateLate()
{
    g_Deleted += "D";
    AddExitCleanup(&DeleteLate);
}
} // namespace

TEST(ExitCleanup, RunsNewestFirst)
{
    g_Deleted.clear();
    AddExitCleanup(&DeleteA);
    AddExitCleanup(&DeleteB);
    AddExitCleanup(&DeleteC);
    EXPECT_EQ(GetExitCleanupList().count, 3);
    RunExitCleanups();
    EXPECT_EQ(g_Deleted, "CBA");
    EXPECT_EQ(GetExitCleanupList().count, 0); // a fresh, empty list
}

TEST(ExitCleanup, AServiceRegisteredDuringTheRunGoesNext)
{
    g_Deleted.clear();
    AddExitCleanup(&DeleteA);
    AddExitCleanup(&DeleteAndCreateLate);
    AddExitCleanup(&DeleteB);
    RunExitCleanups();
    EXPECT_EQ(g_Deleted, "BDLA");
}

TEST(ExitCleanup, InstallRegistersOnce)
{
    const bool first = InstallExitCleanup();
    EXPECT_FALSE(InstallExitCleanup());
    EXPECT_FALSE(InstallExitCleanup());
    (void)first; // another test may have installed it already
}
