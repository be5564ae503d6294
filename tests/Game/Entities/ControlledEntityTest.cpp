// Controlled entities: their controllers see every life-cycle step in the
// order they were added, and are stepped 40 times a second of game-logic
// time while the entity is active.
#include "Game/Entities/ControlledEntity.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Log shared by all the doubles below. SetUp empties it, and tests clear it again after a warm-up
// so that a comparison covers only the steps that follow.
std::vector<std::string> g_Calls;

// Writes each life-cycle call as "name:step", so one comparison of the whole log checks which
// controllers were called and in what order.
class cRecordingController : public cEntityController
{
public:
    cRecordingController(cControlledEntity* owner, const char* name) : cEntityController(owner), m_Name(name) {}

    void Init() override { Record("Init"); }
    void Reset() override { Record("Reset"); }
    void OnActivate() override { Record("OnActivate"); }
    void OnDeactivate() override { Record("OnDeactivate"); }
    void Update() override { Record("Update"); }
    void OnDraw() override { Record("OnDraw"); }

private:
    void Record(const char* what) { g_Calls.push_back(m_Name + ":" + what); }

    std::string m_Name;
};

// Registers a step of its own on the controllers' slot when activated.
class cSelfTimedController : public cEntityController
{
public:
    using cEntityController::cEntityController;
    void OnActivate() override
    {
        // The check keeps a repeated OnActivate, with no OnDeactivate in between, from registering
        // Step a second time.
        if (!GameLogicTimerServer.HasCallback(this, &cSelfTimedController::Step))
            GameLogicTimerServer.AddTimer(cControlledEntity::kControllerSlot, this, &cSelfTimedController::Step);
    }
    void OnDeactivate() override { GameLogicTimerServer.RemoveCallbacks(this); }
    uint32_t Step(int)
    {
        g_Calls.push_back("own:Step");
        return 0;
    }
};

class cLabelHost : public cEntityHost
{
public:
    // SetEntityHost hands back the host it replaces, and the destructor reinstalls that one, so
    // the double is in force only for its own scope.
    cLabelHost() : m_Previous(SetEntityHost(this)) {}
    ~cLabelHost() override { SetEntityHost(m_Previous); }
    bool ShowsNameLabels() const override
    {
        // The question itself is logged, which lets a test see that it comes before the
        // controllers draw.
        g_Calls.push_back("labels?");
        return labels;
    }
    bool labels = false;

private:
    cEntityHost* m_Previous;
};

class ControlledEntity : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        ResetOnOwnTime(GameLogicTimerServer);
        m_Entity = static_cast<cControlledEntity*>(cClass::FindClass("cControlledEntity")->CreateObject());
        // The entity gets pointers to fixture members, which outlive it because TearDown destructs
        // it first. The order of these two calls is the order the tests expect in the log.
        m_Entity->AddController("EntityMover", &m_Mover);
        m_Entity->AddController("EntityDynamics", &m_Dynamics);
    }
    void TearDown() override
    {
        m_Entity->Destruct();
        // Comes after Destruct, so that callbacks removed while the entity ends are purged too.
        GameLogicTimerServer.PurgeRemoved();
    }

    // Advances the game-logic server by `ms` milliseconds.
    static void Run(int ms)
    {
        // The time moves in one jump followed by a single Update, so Run(1000) relies on the
        // server catching up on every tick in between. Run(0) updates without moving the time.
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + ms);
        GameLogicTimerServer.Update();
    }

    cControlledEntity* m_Entity = nullptr;
    cRecordingController m_Mover{nullptr, "mover"};
    cRecordingController m_Dynamics{nullptr, "dynamics"};
    cSelfTimedController m_Own{nullptr};
};
} // namespace

TEST_F(ControlledEntity, ForwardsEveryStepInTheOrderOfAddition)
{
    m_Entity->InitControllers();
    m_Entity->ResetControllers();
    m_Entity->Activate();
    m_Entity->Deactivate();
    // The entity was active for a while, yet no "Update" appears, because the timer server was
    // never run in this test.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"mover:Init", "dynamics:Init", "mover:Reset", "dynamics:Reset",
                                                 "mover:OnActivate", "dynamics:OnActivate", "mover:OnDeactivate",
                                                 "dynamics:OnDeactivate"}));
    EXPECT_FALSE(m_Entity->GetActivatedFlag());
}

TEST_F(ControlledEntity, ActiveControllersStepFortyTimesASecondAndStopOnDeactivate)
{
    m_Entity->Activate();
    EXPECT_TRUE(m_Entity->GetActivatedFlag());
    // Anything called at the moment of activation lands in the log here and is then cleared, so
    // the counts below cover just the 1000 ms: 40 steps of 25 ms.
    Run(0);
    g_Calls.clear();
    Run(1000);
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "mover:Update"), 40);
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "dynamics:Update"), 40);
    ASSERT_GE(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0], "mover:Update") << "the mover steps first in every tick";

    m_Entity->Deactivate();
    g_Calls.clear();
    Run(1000);
    EXPECT_TRUE(std::count(g_Calls.begin(), g_Calls.end(), "mover:Update") == 0) << "no update once deactivated";
}

TEST_F(ControlledEntity, ASecondActivationDoesNotStepTwiceAndOwnCallbacksRunAfterTheEntitys)
{
    m_Entity->AddController("Own", &m_Own);
    m_Entity->Activate();
    m_Entity->Activate();
    Run(0);
    g_Calls.clear();
    Run(25);
    // 25 ms is one tick, so a doubled registration of the entity's callback or of Step would show
    // up as extra entries.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"mover:Update", "dynamics:Update", "own:Step"}));
    m_Entity->Deactivate();
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(&m_Own, &cSelfTimedController::Step));
}

TEST_F(ControlledEntity, WithoutControllersTheCallbackIsStillRegisteredAndRemoved)
{
    auto* bare = static_cast<cControlledEntity*>(cClass::FindClass("cControlledEntity")->CreateObject());
    bare->Activate();
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(bare, &cControlledEntity::UpdateControllers));
    // Four periods of 25 ms pass with an empty controller list.
    Run(100);
    bare->Deactivate();
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(bare, &cControlledEntity::UpdateControllers));
    // TearDown knows only m_Entity, so this second entity has to be ended here.
    bare->Destruct();
}

TEST_F(ControlledEntity, DrawingWithLabelsOffDrawsOnlyTheControllers)
{
    cLabelHost host;
    m_Entity->Draw();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"labels?", "mover:OnDraw", "dynamics:OnDraw"}));
}

TEST_F(ControlledEntity, ControllersCannotBeCreatedByName)
{
    // CreateObject is expected to throw before delete gets a pointer; if it returned an object
    // instead, delete would free it and the message would not match.
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cEntityController")->CreateObject(); }),
              "cEntityController cannot be created indirectly.");
}
