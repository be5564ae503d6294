// A squad placed in a level before play, as the editor or a level file
// leaves it, takes orders once play starts: its units' controllers are set
// up at the start of play as those of a unit made during play are, so the
// riflemen walk off on a player's move order.
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/CommandSubmit.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPlacedMoveOrder = 1;
constexpr int kPlacedMembers = 3;
constexpr int kPlacedTicks = 1500; // 15 s of 10 ms ticks
const tVec3<float> kPlacedStart{20, 145, 0};
const tVec3<float> kPlacedGoal{32, 160, 0};

// Lets unique_ptr end an entity through its own Destruct instead of delete, so a failed ASSERT
// that returns early still cleans up.
struct cPlacedEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};

using PlacedSquadGameTest = cBundledTreeTest;
} // namespace

// Locals are destroyed in reverse order: units, then their squad, then the game, and last the kind
// the squad was cloned from. Keep the declarations in this order so that the placed entities go
// while the game still exists.
TEST_F(PlacedSquadGameTest, UnitsPlacedBeforePlayWalkOnAMoveOrderOncePlayStarts)
{
    std::unique_ptr<cSquad, cPlacedEnder> kind(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    if (auto* props = ObjectCast<cSquadProps>(kind->GetProps()))
        props->SetEntityEventName("Squad");
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    ASSERT_FALSE(game.GetRunning()) << "the level is set up in the editor";

    // The name set here is the one each unit passes to SetSquadName below; the member count check
    // confirms that all three joined.
    std::unique_ptr<cSquad, cPlacedEnder> squad(static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions)));
    squad->SetName("Placed");
    squad->SetOwner(2);
    squad->SetPos(kPlacedStart);
    squad->Init();
    const auto* rifleman = ObjectCast<cEntity>(game.GetPrototypes()->Find("Rifleman"));
    ASSERT_NE(rifleman, nullptr);
    std::vector<std::unique_ptr<cUnit, cPlacedEnder>> units;
    for (int m = 0; m < kPlacedMembers; ++m)
    {
        auto& unit = units.emplace_back(static_cast<cUnit*>(rifleman->Clone(&cEntity::kShareCompanions)));
        unit->SetName(("Placed_" + std::to_string(m)).c_str());
        unit->SetSquadName("Placed");
        // The members stand in a row 2 apart, at x = 20, 22 and 24, each at the ground's height
        // there.
        const float x = kPlacedStart.x + 2.0f * float(m), y = kPlacedStart.y;
        unit->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
        unit->Init();
    }
    ASSERT_EQ(squad->GetMemberCount(), kPlacedMembers);

    // Play must start after the squad and units are initialised; started earlier, the test would
    // cover units made during play instead.
    game.StartGame();
    // A fixed seed gives each run the same random streams.
    cRandom::Instance()->SeedStreams(5);
    ResetOnOwnTime(GameLogicTimerServer);
    // The order names the squad's ID, not the units', so the riflemen move only if it reaches them
    // through their squad.
    CommandSubmit::Submit(new cPosRotCommand(int32_t(squad->GetID()), kPlacedMoveOrder, kPlacedGoal.x, kPlacedGoal.y,
                                             kPlacedGoal.z, 0.0f));
    std::vector<tVec3<float>> before;
    for (const auto& unit : units)
        before.push_back(unit->GetPos());
    // The loop steps the logic timer itself, without game.Update: 1500 passes of 10 ms.
    for (int tick = 0; tick < kPlacedTicks; ++tick)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
        GameLogicTimerServer.Update();
    }
    for (size_t m = 0; m < units.size(); ++m)
    {
        const tVec3<float> now = units[m]->GetPos();
        const float walked = std::hypot(now.x - before[m].x, now.y - before[m].y);
        const float left = std::hypot(now.x - kPlacedGoal.x, now.y - kPlacedGoal.y);
        EXPECT_GT(walked, 5.0f) << "member " << m << " walked off";
        // A unit walking the wrong way passes the check above but fails here. Member 0 starts
        // hypot(12, 15), about 19.2, from the goal, so it must end within about 14.2.
        EXPECT_LT(left, std::hypot(before[m].x - kPlacedGoal.x, before[m].y - kPlacedGoal.y) - 5.0f)
            << "member " << m << " walked towards the goal";
    }
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
