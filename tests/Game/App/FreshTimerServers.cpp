// Every case starts with the three timer servers on the game clock, at time
// 0 with every schedule due, as a fresh process has them. Cases that step a
// game by a clock of their own play minutes in a few seconds and leave the
// servers' source time far ahead of the game clock; the next game stepped by
// the game clock would see its source time go back, and a negative advance
// takes a server's clock back with it: every schedule set before would then
// wait minutes before it is due again, and that game's time would stand still.
#include "Common/System/TimerServer.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

namespace
{
class cFreshTimerServers : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        {
            server->StampTime();
            ResetOnOwnTime(*server);
        }
    }
};

const bool g_FreshTimerServers = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new cFreshTimerServers);
    return true;
}();
} // namespace
