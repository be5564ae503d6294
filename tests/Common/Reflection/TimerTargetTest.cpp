// Reflected objects as timer targets: the server deletes them through their
// virtual destructor when a callback asks for it.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Object.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

namespace
{
// Counted outside the probe, which is gone by the time the test looks.
int g_Destroyed = 0;

class cTimedProbe : public cObject
{
    DECLARE_CLASS(cTimedProbe, cObject);

public:
    ~cTimedProbe() override
    {
        // The server must be set before a probe dies, since the destructor goes through it.
        server->RemoveCallbacks(this);
        ++g_Destroyed;
    }
    virtual uint32_t Expire(int) { return kTimerDeleteTarget; }

    cTimerServer* server = nullptr;
};

// Adds nothing, but makes the object's class differ from the one that owns the callback.
class cLateProbe : public cTimedProbe
{
    DECLARE_CLASS(cLateProbe, cTimedProbe);
};
} // namespace

IMPLEMENT_CLASS(cTimedProbe);
IMPLEMENT_CLASS(cLateProbe);

TEST(TimerTarget, AReflectedTargetAsksForItsOwnDeletion)
{
    cTimerServer server(kVisualTimerKind);
    cObject* probe = cClass::FindClass("cLateProbe")->CreateObject();
    auto* late = ObjectCast<cLateProbe>(probe);
    ASSERT_NE(late, nullptr);
    late->server = &server;
    server.AddTimer(20, late, &cTimedProbe::Expire);
    EXPECT_TRUE(server.HasCallback(probe, &cTimedProbe::Expire));
    g_Destroyed = 0;
    server.Update();
    EXPECT_EQ(g_Destroyed, 1);
    // Time moves well past the 20 given to the timer. A timer still left would call a deleted
    // probe, and the count staying at 1 shows there is none.
    server.SetSourceTime(100);
    server.Update();
    EXPECT_EQ(g_Destroyed, 1);
}
