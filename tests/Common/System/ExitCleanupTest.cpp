#include "Common/System/ExitCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
// Other tests of the same program may have registered singletons already:
// they are set aside, so the list holds only this test's entries, and put
// back afterwards.
class ExitCleanup : public testing::Test
{
protected:
    void SetUp() override
    {
        tArray<tExitCleanup>& list = GetExitCleanupList();
        m_Saved.assign(list.data, list.data + list.count);
        list.SetCount(0);
    }
    void TearDown() override
    {
        for (tExitCleanup cleanup : m_Saved)
            AddExitCleanup(cleanup);
    }

private:
    std::vector<tExitCleanup> m_Saved;
};
} // namespace

TEST_F(ExitCleanup, RunsNewestFirst)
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

TEST_F(ExitCleanup, AServiceRegisteredDuringTheRunGoesNext)
{
    g_Deleted.clear();
    AddExitCleanup(&DeleteA);
    AddExitCleanup(&DeleteAndCreateLate);
    AddExitCleanup(&DeleteB);
    RunExitCleanups();
    EXPECT_EQ(g_Deleted, "BDLA");
}

TEST_F(ExitCleanup, InstallRegistersOnce)
{
    const bool first = InstallExitCleanup();
    EXPECT_FALSE(InstallExitCleanup());
    EXPECT_FALSE(InstallExitCleanup());
    (void)first; // another test may have installed it already
}
