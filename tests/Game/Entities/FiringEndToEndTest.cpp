// The real game on a copy of the bundled data tree: the weapon table comes
// in with the start-up, and in a running world a unit fires the bundled
// rifle at a unit of another squad under the real game-logic timer server
// until it dies; a second run gives the same shots.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/TempTree.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// A unit kind of the test, made by name like the game's kinds.
class cTestRifleman : public cUnit
{
    DECLARE_CLASS(cTestRifleman, cUnit);
};
IMPLEMENT_CLASS(cTestRifleman);

namespace
{
constexpr int kWeaponSlot = 12;

// Until the units' own fire step: counts the weapon down and fires it when
// it is ready, ten times a second of game-logic time, recording the
// target's hit points after every shot.
class cRangeOfficer
{
public:
    cRangeOfficer(cUnit& shooter, cUnit& target)
        : m_Shooter(shooter), m_Target(target)
    {
        GameLogicTimerServer.AddTimer(kWeaponSlot, this, &cRangeOfficer::Tick);
    }
    ~cRangeOfficer() { GameLogicTimerServer.RemoveCallbacks(this); }

    uint32_t Tick(int)
    {
        cWeapon& rifle = *m_Shooter.GetWeapon(0);
        if (rifle.GetDelayCounter() > 0)
            rifle.SetDelayCounter(rifle.GetDelayCounter() - 1);
        if (m_Target.IsDead())
            return 0;
        if (rifle.TryShoot(m_Shooter, cCommandTarget(&m_Target)) == cWeapon::eFired)
        {
            // Times count from the first shot: the server's phase differs from run to run.
            if (shots.empty())
                m_Start = GameLogicTimerServer.GetCurrentDue();
            shots.push_back({GameLogicTimerServer.GetCurrentDue() - m_Start, m_Target.GetHP()});
            CountHeardShot();
        }
        return 0;
    }

    struct cShot
    {
        int32_t time; // since the first shot
        int hp;
        bool operator==(const cShot&) const = default;
    };
    std::vector<cShot> shots;
    // Shots after which the world's queue held exactly one firing event, the
    // shooter's squad's, heard at the target.
    int heardShots = 0;

private:
    void CountHeardShot()
    {
        const cSoundEventQueue* queue = cWorld::GetCurrent()->GetSoundEventQueue();
        tArray<cSoundEvent*> heard;
        queue->FindAudible(heard, m_Target, cSoundEvent::eFire);
        iSquad* squad = m_Shooter.GetSquad();
        if (queue->GetCount() == 1 && heard.GetCount() == 1 && squad && heard[0]->GetEntity() == &squad->GetOwnedEntity())
            ++heardShots;
    }

    cUnit& m_Shooter;
    cUnit& m_Target;
    int32_t m_Start = 0;
};

struct cRun
{
    std::vector<cRangeOfficer::cShot> shots;
    int randomState;
    bool targetDead;
    int heardShots;
};

cRun PlayOnce()
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    EXPECT_NE(game.GetWeaponTypes()->Lookup("Rifle"), nullptr) << "loaded at start-up";
    EXPECT_NE(game.GetPrototypes()->Find("Barrel"), nullptr) << "the bundled prototypes are filed while the game starts";
    cNewWorldCreator creator(257, 257);
    game.SetWorld(creator);
    game.StartGame();
    cRandom::Instance()->SeedStreams(42);

    const auto make = [](const char* name, int side, const tVec3<float>& position) {
        tEntityOf<cUnit> unit(static_cast<cUnit*>(cClass::FindClass("cTestRifleman")->CreateObject()));
        unit->SetName(name);
        unit->SetOwner(side);
        unit->GetStats()->InsertMaxHP(new cInt(128), -1);
        unit->SetPos(position);
        return unit;
    };
    // Prototype and placed units as the editor makes them.
    tEntityOf<cUnit> prototype = make("Rifleman", cEntityOwnerEnum::eAllied, {0, 0, 0});
    tEntityOf<cUnit> shooter(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
    tEntityOf<cUnit> target(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
    shooter->SetName("Shooter");
    target->SetName("Target");
    target->SetOwner(cEntityOwnerEnum::eCivilian);
    shooter->SetPos({100, 100, 0});
    target->SetPos({130, 100, 0});
    auto* rifle = new cWeapon;
    rifle->SetWeaponTypeName("Rifle");
    shooter->InsertWeapon(rifle, -1);
    tEntityOf<cTestSquad> alpha(new cTestSquad), bravo(new cTestSquad);
    alpha->Join(*shooter);
    bravo->Join(*target);
    shooter->Init();
    target->Init();

    cRangeOfficer officer(*shooter, *target);
    // Units draw from the shot stream on their own slots too: both runs
    // start the timer from the same phase.
    ResetOnOwnTime(GameLogicTimerServer);
    for (int second = 0; second < 60 && !target->IsDead(); ++second)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1000);
        GameLogicTimerServer.Update();
    }
    cRun run{officer.shots, cRandom::Instance()->GetSeed(cRandom::eShot), target->IsDead(), officer.heardShots};
    return run;
}
} // namespace

TEST(FiringEndToEnd, TheBundledRifleKillsATargetAlikeInTwoRuns)
{
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};

    const cRun first = PlayOnce();
    // At 30 units the rifle's power is 23 (34 to 12 over 0 to 60); the fire
    // power multiplier 3.5 (idle 1, the aiming bonus 1, and 1.5 unseen); the
    // target's defence 3 (green 1, idle 1 beyond 10 units, open ground 1
    // beyond 10 units): 80.5 / 3 truncated, 26 a shot, at most what is left.
    std::vector<int> hp;
    for (const cRangeOfficer::cShot& shot : first.shots)
        hp.push_back(shot.hp);
    EXPECT_EQ(hp, (std::vector<int>{102, 76, 50, 24, 0}));
    EXPECT_TRUE(first.targetDead);
    EXPECT_EQ(first.heardShots, int(first.shots.size())) << "every shot is heard in the running world";

    const cRun second = PlayOnce();
    EXPECT_EQ(second.shots, first.shots) << "the same shots at the same times";
    EXPECT_EQ(second.randomState, first.randomState);
}

TEST(FiringEndToEnd, TheEditorWritesTheTableBackUnlessItIsReadOnly)
{
    cStartupDataTree data;
    const std::filesystem::path file = data.tree.Root() / "inf/Gamelogic/WeaponTypes.inf";
    cProgramSettings editor;
    editor.editorMode = true;
    cTrace trace;
    for (const bool readOnly : {false, true})
    {
        if (readOnly)
            std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                   std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        const std::string before = data.tree.Read("inf/Gamelogic/WeaponTypes.inf");
        cGame game(RecordingServices(trace, editor));
        game.GetWeaponTypes()->Find("Rifle")->SetMaxRange(readOnly ? 77 : 66);
        game.SaveGameData();
        const std::string after = data.tree.Read("inf/Gamelogic/WeaponTypes.inf");
        EXPECT_EQ(after == before, readOnly);
        EXPECT_EQ(after.find(readOnly ? "77" : "66") != std::string::npos, !readOnly);
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}
