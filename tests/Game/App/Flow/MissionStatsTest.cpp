/*
 * Checks the names and counters of mission statistics against a small file written for each test.
 * An item there holds a name and an identifier, and GetStatName looks up by that identifier. The
 * counters are separate: GetStat makes one when it is first asked for, and Reset drops them
 * without touching the names.
 */
#include "Game/App/Flow/MissionStats.h"

#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
class MissionStatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.Write("stats.inf", "X = \"Mission time\", 1\n"
                                "Dead = \"#iDEAD#\", 2.9\n"
                                "Again = \"Not this one\", 1\n"
                                "Huge = \"Far out\", 1000000000000000000000000000000\n"
                                "Broken = \"Not a number\", \"two\"\n");
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
};
} // namespace

TEST_F(MissionStatsTest, NamesComeFromTheItemValuesNotTheirKeys)
{
    const cMissionStats stats("stats.inf");
    // In the last case the identifier is the text "two", which reads as 0.
    const struct
    {
        int id;
        const char* name;
    } cases[] = {
        {1, "Mission time"}, // the first of an identifier wins
        {2, "#iDEAD#"},      // the identifier is truncated
        {INT_MAX, "Far out"}, // and saturates instead of overflowing
        {0, "Not a number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(stats.GetStatName(c.id)), c.name) << c.id;
    // Had 2.9 been rounded instead of cut, its name would be found here.
    EXPECT_THROW(stats.GetStatName(3), cItemNotFoundException);
}

TEST_F(MissionStatsTest, AStatisticIsMadeOnFirstUseAndForgottenByAReset)
{
    cMissionStats stats("stats.inf");
    cMissionStat& dead = stats.GetStat(eStatEnemyDead);
    EXPECT_EQ(dead.GetKindRef(), cMissionStat::eNumber);
    EXPECT_EQ(dead.GetValueRef(), 0);
    dead.SetValue(dead.GetValueRef() + 1);
    // The same address means that the second call returned the existing counter, so the 1 set
    // through the reference is kept.
    EXPECT_EQ(&stats.GetStat(eStatEnemyDead), &dead);
    EXPECT_EQ(stats.GetCount(), 1);

    // The reference taken above belongs to a forgotten counter from here on, so the checks below
    // ask for it again.
    stats.Reset();
    EXPECT_EQ(stats.GetCount(), 0);
    EXPECT_EQ(stats.GetStat(eStatEnemyDead).GetValueRef(), 0) << "a fresh statistic after the reset";
    EXPECT_EQ(Str(stats.GetStatName(1)), "Mission time") << "the names stay";
}

TEST_F(MissionStatsTest, AMissingFileIsAnError)
{
    EXPECT_THROW(cMissionStats("missing.inf"), cException);
}
