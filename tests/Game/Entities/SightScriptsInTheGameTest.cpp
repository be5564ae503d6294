// The unit sight conditions in the real game: a lookout's own script asks
// "Unit.IsUnitInLOS" of an intruder and the intruder's asks
// "Unit.IsUnderAttack"; the branches run only once the world's sight server
// has seen the intruder come close, and once the lookout aims at it.
#include "Common/Reflection/Class.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SightServer.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The lookout notes "Spotted" while it sees Intruders_0; the intruder notes
// "Attacked" while one of another side aims at it. One event a file.
const char* const kLookoutEvent =
    "[Fixture.Lookout : cESEvent]\n{\nName = Fixture.Lookout\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cUIsUnitInLOS]\n{\n[Unit : cSFindUnitByName]\n{\nFindName = Intruders_0\n}\n}\n"
    "[Then *]\n{\n[: cESIntToVar]\n{\nVariableName = Spotted\nKeep = 1\n[Value : cESFIntConst]\n{\nValue = 1\n}\n}\n}\n"
    "}\n}\n}\n";
// The condition names no unit, so it is answered for the unit whose machine runs the event, here
// the intruder.
const char* const kAlarmEvent =
    "[Fixture.Alarm : cESEvent]\n{\nName = Fixture.Alarm\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cUIsUnderAttack]\n{\n}\n"
    "[Then *]\n{\n[: cESIntToVar]\n{\nVariableName = Attacked\nKeep = 1\n[Value : cESFIntConst]\n{\nValue = 1\n}\n}\n}\n"
    "}\n}\n}\n";

// Owns two prototypes and the squads and units cloned from them. What the constructor sets on a
// prototype's props and stats holds for the clones, which share those companions.
class cSightScene
{
public:
    cSightScene()
    {
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        ObjectCast<cSquadProps>(m_SquadPrototype->GetProps())->SetRangeOfVision(30.0f);
        m_UnitPrototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        m_UnitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
        ObjectCast<cUnitProps>(m_UnitPrototype->GetProps())->SetLOSAngle(400.0f);
    }
    ~cSightScene()
    {
        // Units go before the squads they belong to, and both before the prototypes whose
        // companions they share, which are destroyed after this body.
        m_Units.clear();
        m_Squads.clear();
    }
    cSightScene(const cSightScene&) = delete;
    cSightScene& operator=(const cSightScene&) = delete;

    // A placed squad of the side with one member at the point, running the event.
    cUnit& Place(const char* name, int side, const tVec3<float>& at, const char* events)
    {
        // The squad is complete and initialized before its member is made, as the unit refers to
        // it by name. Name, side, position and events are all set before Init on each of them.
        tEntityOf<cSquad>& squad = m_Squads.emplace_back(
            static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(at);
        squad->Init();
        tEntityOf<cUnit>& unit = m_Units.emplace_back(
            static_cast<cUnit*>(m_UnitPrototype->Clone(&cEntity::kShareCompanions)));
        // The suffix has to match the script: "Intruders" gives "Intruders_0", the name the
        // lookout's event searches for.
        unit->SetName((std::string(name) + "_0").c_str());
        unit->SetSquadName(name);
        unit->SetOwner(side);
        unit->SetEventNames(events);
        unit->SetPos(at);
        unit->Init();
        return *unit;
    }

private:
    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cUnit> m_UnitPrototype;
    std::vector<tEntityOf<cSquad>> m_Squads;
    std::vector<tEntityOf<cUnit>> m_Units;
};

void RunGameLogic(int tenths)
{
    for (int step = 0; step < tenths; ++step)
    {
        // Time moves in steps of 100 with an update after each, so RunGameLogic(20) gives the
        // timers twenty turns over 2000 and not one big jump.
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
        GameLogicTimerServer.Update();
    }
}
} // namespace

TEST(SightScriptsInTheGame, TheLookoutsBranchRunsOnceTheSightServerSeesTheIntruder)
{
    cGameOnDataCopy played(65, {{"inf/Gamelogic/GameEvents/Fixture.Lookout.inf", kLookoutEvent},
                                {"inf/Gamelogic/GameEvents/Fixture.Alarm.inf", kAlarmEvent}});
    played.game.StartGame();
    // A fixed seed makes the random streams the same in each run.
    cRandom::Instance()->SeedStreams(7);
    ResetOnOwnTime(GameLogicTimerServer);

    // Declared after the game, so its units and squads are destroyed while the game still stands.
    cSightScene scene;
    cUnit& lookout = scene.Place("Lookouts", 1, {10, 10, 0}, "Fixture.Lookout");
    cUnit& intruder = scene.Place("Intruders", 2, {55, 55, 0}, "Fixture.Alarm");
    // Without an attached event the variables below would stay null for the wrong reason, and the
    // checks that a branch has not run would prove nothing.
    ASSERT_EQ(lookout.GetMachine()->GetAttachedEventCount(), 1) << "the game read the fixture's events";
    ASSERT_EQ(intruder.GetMachine()->GetAttachedEventCount(), 1);
    const cSightServer* sight = cWorld::GetCurrent()->GetSightServer();
    ASSERT_NE(sight, nullptr);

    // The distance is the root of 45 x 45 + 45 x 45, about 63.6, against a range of 30.
    RunGameLogic(20);
    EXPECT_FALSE(sight->Sees(lookout, intruder)) << "63 apart, beyond the range of vision";
    // Nothing creates the variable until the branch assigns it, so null means that the branch has
    // not run.
    EXPECT_EQ(lookout.GetMachine()->GetVariable("Spotted"), nullptr);
    EXPECT_EQ(intruder.GetMachine()->GetVariable("Attacked"), nullptr);

    // Now 10 and 4 away, about 10.8, well within the range of 30. The server is asked directly as
    // well, so a failure in seeing can be told from one in the script.
    intruder.SetPos({20, 14, 0});
    RunGameLogic(20);
    EXPECT_TRUE(sight->Sees(lookout, intruder));
    EXPECT_NE(lookout.GetMachine()->GetVariable("Spotted"), nullptr) << "the branch ran in the lookout's machine";
    EXPECT_EQ(intruder.GetMachine()->GetVariable("Attacked"), nullptr) << "seen is not attacked";

    // Aiming is the one thing that changes here; the intruder stays where it is.
    lookout.SetAttackTarget(cCommandTarget(&intruder));
    RunGameLogic(10);
    EXPECT_NE(intruder.GetMachine()->GetVariable("Attacked"), nullptr);
    // Neither event text writes this variable, yet it is in the intruder's machine once the
    // condition has held, and it points to the unit that aims.
    const auto* attacker = ObjectCast<cCommandTarget>(intruder.GetMachine()->GetVariable("AttackerUnit"));
    ASSERT_NE(attacker, nullptr);
    EXPECT_EQ(attacker->GetEntity(), &lookout);
}
