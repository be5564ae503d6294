// What a squad perceives in the real game, on a new flat world with the
// bundled riflemen and the world's own sight server and sound queue. A
// rifleman walked east by his mover faces east: his squad looks at the
// squad ahead of him and not at the one beside him, and seeks the shot
// fired ahead, not the nearer one beside him. His line of fire, as the
// sight server keeps it for the script conditions, reaches as far as his
// rifle does, behind his back too, and no farther, whatever he sees.
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/SoundEventCalls.h"
#include "Game/ScriptFunctions/SquadTableCalls.h"
#include "Game/ScriptFunctions/UnitConditions.h"
#include "Game/ScriptFunctions/UnitFunctions.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWalkerSide = 1;
constexpr int kOtherSide = 2;
// The squads see as far as any does, 70; the rifle reaches 60.
constexpr float kRangeOfVision = 70.0f;
constexpr int kSeekAngle = 20;
constexpr int kSecondOfSteps = 100; // game-logic steps of 10 ms
const tVec3<float> kWalkFrom{100, 100, 0};
const tVec3<float> kWalkTo{115, 100, 0};

// Ends an entity the way the program does.
struct cSensesEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
template <class T>
using tSensesEntity = std::unique_ptr<T, cSensesEnder>;

// The real game on a new flat world of 257 x 257 at play, squads of one
// bundled rifleman each added to it.
class SquadSensesGame : public cBundledTreeTest
{
protected:
    SquadSensesGame()
    {
        cNewWorldCreator creator(257, 257);
        m_Game.SetWorld(creator);
        m_Game.StartGame();
        cRandom::Instance()->SeedStreams(5);
        ResetOnOwnTime(GameLogicTimerServer);
        m_SquadKind.squad->SetName("SensesKind");
        if (auto* props = ObjectCast<cSquadProps>(m_SquadKind.squad->GetProps()))
            props->SetRangeOfVision(kRangeOfVision);
    }
    ~SquadSensesGame() override
    {
        m_Units.clear();
        m_Squads.clear();
    }

    cSquad& AddSquad(const char* name, int side, const tVec3<float>& at)
    {
        auto& squad = m_Squads.emplace_back(static_cast<cSquad*>(m_SquadKind.squad->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(at);
        squad->Init();
        const auto* rifleman = ObjectCast<cEntity>(m_Game.GetPrototypes()->Get("Rifleman"));
        auto& unit = m_Units.emplace_back(static_cast<cUnit*>(rifleman->Clone(&cEntity::kShareCompanions)));
        unit->SetName((std::string(name) + "_0").c_str());
        unit->SetSquadName(name);
        unit->SetOwner(side);
        unit->SetPos({at.x, at.y, GetEntityHost().GetGroundHeight(at.x, at.y)});
        unit->Init();
        // The squad table is filled when play starts; these squads came after.
        m_Game.GetWorld()->GetSquadTable().Clear();
        m_Game.GetWorld()->GetSquadTable().Fill();
        return *squad;
    }

    static void Play(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
            GameLogicTimerServer.Update();
        }
    }

    // The rifleman of squad "Walker" walked by his mover from kWalkFrom to
    // kWalkTo, standing there.
    cUnit& WalkEast()
    {
        cSquad& squad = AddSquad("Walker", kWalkerSide, kWalkFrom);
        cUnit& walker = *squad.GetMember(0);
        walker.MoveTo(cCommandTarget(kWalkTo));
        for (int second = 0; second < 30 && !walker.GetPath().empty(); ++second)
            Play(kSecondOfSteps);
        Play(kSecondOfSteps);
        return walker;
    }

    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        cSquadTableManager& table = m_Game.GetWorld()->GetSquadTable();
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i).GetSelected())
                names.push_back(Str(table.GetAt(i).GetSquad()->GetName()));
        return names;
    }

    static cSFindUnitByName* UnitNamed(const char* name)
    {
        auto* node = new cSFindUnitByName;
        node->SetFindName(name);
        return node;
    }
    // "Unit.HasLineOfSight" or "Unit.HasLineOfFire" (Who, At) by the units' names.
    template <class tCondition>
    static bool Holds(cESContext& context, const char* who, const char* at)
    {
        tCondition condition;
        condition.SetArgument(UnitNamed(who));
        condition.SetSecond(UnitNamed(at));
        return condition.Evaluate(&context);
    }

    cSquadKind m_SquadKind;
    cTrace m_Trace;
    cGame m_Game{RecordingServices(m_Trace)};
    std::vector<tSensesEntity<cSquad>> m_Squads;
    std::vector<tSensesEntity<cUnit>> m_Units;
};
} // namespace

TEST_F(SquadSensesGame, ARiflemanWalkedEastLooksAtTheSquadAheadAndSeeksTheShotThereNotThoseBesideHim)
{
    cUnit& walker = WalkEast();
    ASSERT_TRUE(walker.GetPath().empty()) << "he arrived";
    ASSERT_NEAR(walker.GetPos().x, kWalkTo.x, 1.0f) << "walking east";
    ASSERT_NEAR(walker.GetPos().y, kWalkTo.y, 1.0f);
    EXPECT_NEAR(walker.GetDirection(), 0.0f, 0.05f) << "facing east: the game counts headings from +x";
    const tVec3<float> at = walker.GetPos();
    cSquad& ahead = AddSquad("Ahead", kOtherSide, at + tVec3<float>{25, 0, 0});
    cSquad& beside = AddSquad("Beside", kOtherSide, at + tVec3<float>{0, 15, 0});
    cSquad& walkers = *m_Squads.front();
    cESContext context(walkers.GetMachine());

    cSquadTableClear().Execute(&context);
    auto* look = new cSTILook;
    look->SetOwner(SoundOwnerEnum::eEnemy);
    look->SetSeekAngle(kSeekAngle);
    cSquadTableWiden widen;
    widen.InsertWiden(look, -1);
    widen.Execute(&context);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Ahead"})) << "he looks along the way he walked";

    // A shot ahead, and a nearer one beside him.
    auto& sounds = dynamic_cast<cSoundEventQueue&>(*GetEntityHost().GetSoundEventQueue());
    sounds.AddEvent(new cSoundEvent(ahead.GetPos(), 100, cSoundEvent::eFire, &ahead));
    sounds.AddEvent(new cSoundEvent(beside.GetPos(), 100, cSoundEvent::eFire, &beside));
    cSIsSoundEventAndSeek seek;
    seek.SetSoundOwner(SoundOwnerEnum::eEnemy);
    seek.SetSoundType(cSoundEvent::eAll);
    seek.SetSeekAngle(kSeekAngle);
    ASSERT_TRUE(seek.Evaluate(&context)) << "a shot in view";
    const auto* sought = ObjectCast<cCommandTarget>(walkers.GetMachine()->GetVariable("SoundEventAndSeek"));
    ASSERT_NE(sought, nullptr);
    EXPECT_EQ(sought->GetPos(), ahead.GetPos()) << "the shot ahead, not the nearer one beside him";
}

TEST_F(SquadSensesGame, TheLineOfFireReachesAsFarAsTheRifleBehindTheRiflemansBackTooAndNoFartherWhateverHeSees)
{
    cUnit& walker = WalkEast();
    ASSERT_NE(walker.GetWeaponByStyle(cWeaponStyleEnum::ePrimary), nullptr) << "his rifle";
    const tVec3<float> at = walker.GetPos();
    const struct
    {
        const char* squad;
        const char* unit;
        tVec3<float> offset;
        bool seen, inLineOfFire;
    } rows[] = {
        {"Behind", "Behind_0", {-20, 0, 0}, false, true}, // behind his back, within the rifle's reach
        {"Near", "Near_0", {40, 0, 0}, true, true},       // ahead within both
        {"Far", "Far_0", {65, 0, 0}, true, false},        // ahead in sight, beyond the rifle's reach
    };
    for (const auto& row : rows)
        AddSquad(row.squad, kOtherSide, at + row.offset);
    Play(kSecondOfSteps); // the sight server's refreshes
    cESContext context(m_Squads.front()->GetMachine());
    for (const auto& row : rows)
    {
        EXPECT_EQ(Holds<cUHasLineOfSight>(context, "Walker_0", row.unit), row.seen) << row.squad;
        EXPECT_EQ(Holds<cUHasLineOfFire>(context, "Walker_0", row.unit), row.inLineOfFire) << row.squad;
    }
}
