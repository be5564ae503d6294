// Orders carried out by the bundled game events in the real game: a squad of
// three riflemen made from the bundled prototype, whose squad names the bundled
// task set, takes a player's move order through the command road a click takes,
// each member after its drawn delay, and turns to the order's heading; a
// script's tasks queue behind it and run one after the other once the members
// arrive; a script clearing the queue ends the running command and gives the
// player control back. An attack order spreads the squad's fire over the
// enemy's members, whose damage table names the attackers; the squad's choice
// of targets records the enemy squad and writes down none of the members'
// choices; a squad nearby hears the shots. An enemy squad's attack goal picks a
// squad of the other side in range and sends the squad against it. A second run
// with memory laid out differently ends in the same state. A medic ordered to
// heal a wounded rifleman raises its health a hundredth a run until whole, and
// without heals left drops the order.
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/MultiLogCapture.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/Screens/CommandSubmit.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kOrderMove = 1;
constexpr int kOrderRun = 3;
constexpr int kOrderTurnTo = 26;
constexpr int kOrderStop = 24;
constexpr int kOrderDelay = 27;
constexpr int kOrderHeal = 21;
constexpr int kOrderFire = 7;
constexpr int kOrderMembers = 3;
constexpr float kOrderHeading = 0.75f;
const tVec3<float> kOrderStart{100, 100, 0};
const tVec3<float> kOrderGoal{112, 116, 0};

// The tasks a script queues: run, a move, then a move and a turn; the moves
// keep the squad's movement style.
const char* const kTasksScript =
    "[Fixture.Tasks : cESEvent]\n{\nName = Fixture.Tasks\nEnabled = 1\nType = 4\n[Procedures *]\n{\n"
    "[: cCRun]\n{\nType = 2\n}\n"
    "[: cCMoveTo]\n{\nType = 2\nStyle = 0\n[Target : cMVec3]\n{\nX = 100\nY = 120\nZ = 0\n}\n}\n"
    "[: cCMoveTurnTo]\n{\nType = 2\nStyle = 0\n[Target : cMVec3]\n{\nX = 92\nY = 112\nZ = 0\n}\n"
    "[RotateTarget : cMVec3]\n{\nX = 80\nY = 112\nZ = 0\n}\n}\n"
    "}\n}\n";

// A long wait that hands control to the script until the squad's command ends.
const char* const kHoldScript =
    "[Fixture.Hold : cESEvent]\n{\nName = Fixture.Hold\nEnabled = 1\nType = 4\n[Procedures *]\n{\n"
    "[: cSEnablePlayerControl]\n{\nEnabled = 0\nAutoEnable = 1\nClearSelection = 0\n}\n"
    "[: cCDelay]\n{\nType = 2\nTime = 600\n}\n"
    "}\n}\n";

// Replaces the squad's orders with a stop.
const char* const kClearScript =
    "[Fixture.Clear : cESEvent]\n{\nName = Fixture.Clear\nEnabled = 1\nType = 4\n[Procedures *]\n{\n"
    "[: cSSetCommand]\n{\nClearQueue = 1\nCommand = 24\n}\n"
    "}\n}\n";

// FNV-1a over what must agree between runs.
class cOrdersHash
{
public:
    void Add(uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
        {
            m_Value ^= (value >> (8 * i)) & 0xFF;
            m_Value *= 1099511628211ull;
        }
    }
    void Add(float value) { Add(uint64_t(std::lround(double(value) * 1000.0))); }
    void Add(const std::string& text)
    {
        for (char c : text)
            Add(uint64_t(uint8_t(c)));
    }
    uint64_t Get() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

struct cOrdersRun
{
    // The order became the squad's first task, marked as the player's.
    bool headByUser = false;
    // Ticks of 10 ms from the order until each member held the move as its command.
    std::vector<int> takenAt;
    float rotation = 0;
    // The squad's task list once the script queued its tasks.
    std::vector<int> queued;
    // The squad's actual commands in the order they ran, and the squad's
    // movement style once the list ran out.
    std::vector<int> ran;
    int styleAfterTasks = 0;
    // While the script's wait ran: the actual command and player control;
    // after the queue was cleared: the actual command, player control, the
    // control handed back and the tasks; the tasks once the stop ran.
    int heldCommand = 0;
    bool heldControl = true;
    int clearedCommand = -1;
    bool clearedControl = false;
    bool clearedAutoEnable = true;
    std::vector<int> clearedTasks;
    int tasksAfterStop = -1;
    std::vector<int> drawnDelays;
    uint64_t hash = 0;
};

// Ends an entity the way the program does.
struct cOrdersEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
template <class T>
using tOrdersEntity = std::unique_ptr<T, cOrdersEnder>;

// The delays the members drew, from the MultiLog lines that follow each hand-over.
std::vector<int> DrawnDelays(const std::string& log)
{
    std::vector<int> delays;
    const std::string handOver = "cUnit::SetCommandToExecute";
    const std::string draw = "Random: ";
    for (size_t at = log.find(handOver); at != std::string::npos; at = log.find(handOver, at + 1))
    {
        const size_t value = log.find(draw, at);
        if (value != std::string::npos)
            delays.push_back(std::atoi(log.c_str() + value + draw.size()));
    }
    return delays;
}

std::vector<int> TaskTypes(const cSquadCommandManager& manager)
{
    std::vector<int> types;
    for (int i = 0; i < manager.GetTaskCount(); ++i)
        types.push_back(manager.GetTask(i)->GetType());
    return types;
}

// Squads of riflemen made from the bundled prototype; the squads name the
// bundled task set.
class cOrdersScene
{
public:
    cOrdersScene(const cPrototypeCollection& prototypes, bool shootUnseen)
        : m_Prototypes(prototypes), m_Rifleman(ObjectCast<cEntity>(prototypes.Get("Rifleman")))
    {
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        if (auto* props = ObjectCast<cSquadProps>(m_SquadPrototype->GetProps()))
            props->SetEntityEventName("Squad");
        m_SquadPrototype->SetCanShootInvisible(shootUnseen);
    }
    ~cOrdersScene()
    {
        m_Units.clear();
        m_Squads.clear();
    }

    cSquad& AddSquad(const char* name, int side, const tVec3<float>& position, bool armed, const char* events = "")
    {
        cSquad& squad = NewSquad(name, side, position, events);
        for (int m = 0; m_Rifleman && m < kOrderMembers; ++m)
        {
            cUnit& unit = NewMember(*m_Rifleman, name, m, position);
            if (armed)
            {
                auto* rifle = new cWeapon;
                rifle->SetWeaponTypeName("Rifle");
                unit.InsertWeapon(rifle, -1);
            }
            unit.Init();
        }
        return squad;
    }

    // A squad of one unit made from the named bundled prototype.
    cSquad& AddLoneSquad(const char* prototype, const char* name, int side, const tVec3<float>& position)
    {
        cSquad& squad = NewSquad(name, side, position, "");
        if (const auto* made = ObjectCast<cEntity>(m_Prototypes.Get(prototype)))
            NewMember(*made, name, 0, position).Init();
        return squad;
    }

    static void Step()
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
        GameLogicTimerServer.Update();
    }

    void Hash(cOrdersHash& hash)
    {
        for (const tOrdersEntity<cSquad>& squad : m_Squads)
        {
            cSquadCommandManager& manager = *squad->GetCommandManager();
            hash.Add(uint64_t(manager.GetActualCommand().GetType()));
            hash.Add(uint64_t(manager.GetTaskCount()));
            hash.Add(squad->GetRotation());
            const auto* table = ObjectCast<cSquadDamageTable>(squad->GetDamageTable());
            for (int i = 0; table && i < table->GetCount(); ++i)
            {
                const cSquadDamageTable::cSquadDamageEntry* entry = table->GetAt(i);
                hash.Add(std::string(entry->GetSquad() ? entry->GetSquad()->GetName().GetString() : "-"));
                hash.Add(uint64_t(entry->GetDP()));
                hash.Add(uint64_t(entry->GetLastDamageTime()));
                hash.Add(uint64_t(entry->GetDamageType()));
            }
        }
        for (const tOrdersEntity<cUnit>& unit : m_Units)
        {
            hash.Add(uint64_t(unit->GetCommand().GetType()));
            hash.Add(uint64_t(unit->GetPendingCommand().GetType()));
            hash.Add(uint64_t(unit->GetCommandUpdateDelay()));
            hash.Add(uint64_t(unit->GetHP()));
            hash.Add(unit->GetStamina());
            hash.Add(unit->GetPos().x);
            hash.Add(unit->GetPos().y);
            hash.Add(unit->GetDirection());
            const cNamedObject* target = unit->GetAttackTarget().GetEntity();
            hash.Add(std::string(target ? target->GetName().GetString() : "-"));
        }
    }

private:
    cSquad& NewSquad(const char* name, int side, const tVec3<float>& position, const char* events)
    {
        auto& squad = m_Squads.emplace_back(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(position);
        squad->SetEventNames(events);
        squad->Init();
        return *squad;
    }

    // The squad's member m, three apart along x; the caller initialises it.
    cUnit& NewMember(const cEntity& prototype, const char* squad, int m, const tVec3<float>& position)
    {
        auto& unit = m_Units.emplace_back(static_cast<cUnit*>(prototype.Clone(&cEntity::kShareCompanions)));
        unit->SetName((std::string(squad) + "_" + std::to_string(m)).c_str());
        unit->SetSquadName(squad);
        unit->SetPos(position + tVec3<float>{3.0f * float(m), 0, 0});
        return *unit;
    }

    const cPrototypeCollection& m_Prototypes;
    cEntity* m_Rifleman;
    tOrdersEntity<cSquad> m_SquadPrototype;
    std::vector<tOrdersEntity<cSquad>> m_Squads;
    std::vector<tOrdersEntity<cUnit>> m_Units;
};

// The real game on a new flat world, the streams seeded, the clock at 0.
class cOrdersGame
{
public:
    explicit cOrdersGame(int padding)
    {
        // Blocks of several sizes held across the run move later allocations about.
        for (int i = 0; i < padding; ++i)
            m_Padding.emplace_back(new char[size_t(24 + 40 * i)]);
        cNewWorldCreator creator(257, 257);
        m_Game.SetWorld(creator);
        m_Game.StartGame();
        cRandom::Instance()->SeedStreams(5);
        ResetOnOwnTime(GameLogicTimerServer);
    }
    cGame& Game() { return m_Game; }
    std::string Trace() const { return m_MultiLog.Read(); }

private:
    std::vector<std::unique_ptr<char[]>> m_Padding;
    cMultiLogCapture m_MultiLog;
    cTrace m_Trace;
    cGame m_Game{RecordingServices(m_Trace)};
};

cOrdersRun PlayOrders(int padding)
{
    cOrdersGame game(padding);
    cOrdersScene scene(*game.Game().GetPrototypes(), false);
    cSquad& squad = scene.AddSquad("Alpha", 2, kOrderStart, false, "Fixture.Tasks|Fixture.Hold|Fixture.Clear");
    cSquadCommandManager& manager = *squad.GetCommandManager();
    cOrdersRun run;
    if (squad.GetMemberCount() != kOrderMembers)
        return run;
    cOrdersHash hash;

    // The player's order, as a right click on open ground sends it.
    CommandSubmit::Submit(
        new cPosRotCommand(int32_t(squad.GetID()), kOrderMove, kOrderGoal.x, kOrderGoal.y, kOrderGoal.z, kOrderHeading));
    run.takenAt.assign(kOrderMembers, -1);
    for (int tick = 0; tick < 300; ++tick)
    {
        cOrdersScene::Step();
        if (tick == 0)
            run.headByUser = manager.GetTaskCount() > 0 && manager.GetTask(0)->GetIssuedByUser();
        for (int m = 0; m < kOrderMembers; ++m)
            if (run.takenAt[size_t(m)] < 0 && squad.GetMember(m)->GetCommand().GetType() == kOrderMove)
                run.takenAt[size_t(m)] = tick;
        if (manager.GetActualCommand().GetType() == kOrderMove)
            run.rotation = squad.GetRotation();
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.drawnDelays = DrawnDelays(game.Trace());

    // The computer's side: a script queues its tasks behind the order.
    game.Game().GetWorld()->SetSquadPlayerControlEnabled(false);
    squad.GetScriptMachine()->RunEventByName("Fixture.Tasks", false);
    for (int tick = 0; tick < 100; ++tick)
    {
        cOrdersScene::Step();
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.queued = TaskTypes(manager);

    // The members arrive and the tasks follow one another until none is left.
    // A task starting is its type becoming the actual command with the list one shorter.
    int lastCount = -1;
    for (int tick = 0; tick < 9000 && (manager.GetTaskCount() > 0 || manager.GetActualCommand().GetType() != 0);
         ++tick)
    {
        const int type = manager.GetActualCommand().GetType();
        if (type != 0 && manager.GetTaskCount() != lastCount)
        {
            run.ran.push_back(type);
            lastCount = manager.GetTaskCount();
        }
        cOrdersScene::Step();
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.styleAfterTasks = squad.GetMovementStyle();

    // A script takes control for a long wait; clearing the queue ends it and gives control back.
    squad.GetScriptMachine()->RunEventByName("Fixture.Hold", false);
    for (int tick = 0; tick < 50; ++tick)
        cOrdersScene::Step();
    run.heldCommand = manager.GetActualCommand().GetType();
    run.heldControl = squad.GetPlayerControlEnabled();
    squad.GetScriptMachine()->RunEventByName("Fixture.Clear", false);
    run.clearedCommand = manager.GetActualCommand().GetType();
    run.clearedControl = squad.GetPlayerControlEnabled();
    run.clearedAutoEnable = squad.GetAutoEnablePlayerControl();
    run.clearedTasks = TaskTypes(manager);
    for (int tick = 0; tick < 100; ++tick)
        cOrdersScene::Step();
    run.tasksAfterStop = manager.GetTaskCount();
    scene.Hash(hash);
    hash.Add(game.Trace());
    run.hash = hash.Get();
    return run;
}

struct cAttackRun
{
    // The most members of the target squad under fire at once.
    int spread = 0;
    bool targetsInBravo = true;
    // The damage points the target squad's table holds against the attackers.
    int bravoRecordsAlpha = 0;
    // A squad of the attackers' side nearby heard their shots.
    bool charlieHeard = false;
    // The attackers' choice of targets recorded the squad they were sent against.
    bool choosesInBravo = false;
    // The longest list of targeted units the attackers' choice held (what a
    // save game writes of it) while the members chose.
    std::string targetedUnits;
    uint64_t hash = 0;
};

// A FIRE event of the squad is queued within the listener's hearing.
bool Hears(const cUnit& listener, const cSquad& squad)
{
    tArray<cSoundEvent*> heard;
    cWorld::GetCurrent()->GetSoundEventQueue()->FindAudible(heard, listener, cSoundEvent::eFire);
    for (const cSoundEvent* event : heard)
        if (event->GetEntity() == &squad)
            return true;
    return false;
}

cAttackRun PlayAttack(int padding)
{
    cOrdersGame game(padding);
    // The bundled soldiers' sight is the perception's business: here they fire at what they do not see.
    cOrdersScene scene(*game.Game().GetPrototypes(), true);
    cSquad& alpha = scene.AddSquad("Alpha", 2, {100, 100, 0}, true);
    cSquad& bravo = scene.AddSquad("Bravo", 1, {100, 125, 0}, false);
    cSquad& charlie = scene.AddSquad("Charlie", 2, {130, 95, 0}, false);
    cAttackRun run;
    if (alpha.GetMemberCount() != kOrderMembers || charlie.GetMemberCount() != kOrderMembers)
        return run;
    const auto* choice = ObjectCast<cSquadAttackTargetManager>(alpha.GetAttackTargetManager());
    if (!choice)
        return run;
    cOrdersHash hash;
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(alpha.GetID()), kOrderFire, int32_t(bravo.GetID())));
    for (int tick = 0; tick < 1000; ++tick)
    {
        cOrdersScene::Step();
        run.choosesInBravo = run.choosesInBravo || choice->GetTargetSquad() == &bravo;
        const std::string targeted = Str(choice->GetTargetedUnitNames());
        if (targeted.size() > run.targetedUnits.size())
            run.targetedUnits = targeted;
        std::set<const cNamedObject*> targets;
        for (int m = 0; m < kOrderMembers; ++m)
            if (const cNamedObject* target = alpha.GetMember(m)->GetAttackTarget().GetEntity())
            {
                targets.insert(target);
                run.targetsInBravo = run.targetsInBravo && Str(target->GetName()).rfind("Bravo_", 0) == 0;
            }
        run.spread = std::max(run.spread, int(targets.size()));
        run.charlieHeard = run.charlieHeard || Hears(*charlie.GetMember(0), alpha);
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.bravoRecordsAlpha = ObjectCast<cSquadDamageTable>(bravo.GetDamageTable())->GetDP(&alpha);
    hash.Add(game.Trace());
    run.hash = hash.Get();
    return run;
}

// The enemy's attack goal: when squads of the other side come within 100 of
// its squad it is chosen, and its step sends the squad once against the one
// it rates best.
const char* const kAttackEval =
    "[Goal.Attack.Eval : cESEvent]\n{\nName = Goal.Attack.Eval\nEnabled = 1\nType = 4\n[Procedures *]\n{\n"
    "[: cSquadTableClear]\n{\n}\n"
    "[: cSquadTableWiden]\n{\n[Widens *]\n{\n[: cSTIIsInRange]\n{\nOwner = 2\n[MaxRange : cESFIntConst]\n{\nValue = 100\n}\n}\n}\n}\n"
    "[: cESIf]\n{\n[Condition : cESCNumGreater]\n{\n[Value1 : cSquadTableGetNoOfSelected]\n{\n}\n"
    "[Value2 : cESFIntConst]\n{\nValue = 0\n}\n}\n"
    "[Then *]\n{\n[: cESSetReturnValue]\n{\n[Value : cESFIntConst]\n{\nValue = 1\n}\n}\n}\n"
    "[Else *]\n{\n[: cESSetReturnValue]\n{\n[Value : cESFIntConst]\n{\nValue = 0\n}\n}\n}\n}\n"
    "}\n}\n";
const char* const kAttackExec =
    "[Goal.Attack.Exec : cESEvent]\n{\nName = Goal.Attack.Exec\nEnabled = 1\nType = 4\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cESCNumEquals]\n{\n[Value1 : cSGetGoalState]\n{\n}\n"
    "[Value2 : cESFIntConst]\n{\nValue = 0\n}\n}\n"
    "[Then *]\n{\n"
    "[: cSSetCommand]\n{\nClearQueue = 1\nCommand = 7\n"
    "[Target : cSquadTableSelectBestBy]\n{\n[BestBy : cSSEDistance]\n{\n}\n}\n}\n"
    "[: cSProcessNextTask]\n{\n}\n"
    "[: cSSetGoalState]\n{\n[State : cESFIntConst]\n{\nValue = 1\n}\n}\n"
    "}\n[Else *]\n{\n}\n}\n"
    "}\n}\n";

struct cGoalRun
{
    // Ticks of 10 ms until the goal was chosen and until the squad attacked.
    int chosenAt = -1;
    int attackAt = -1;
    std::string target;
    // Members of the attacking squad that aimed, and whether every aim was at the target squad.
    int aiming = 0;
    bool aimsAtTarget = true;
    uint64_t hash = 0;
};

cGoalRun PlayAttackGoal(int padding)
{
    cOrdersGame game(padding);
    // As in the attack order: sight is the perception's business, here the members fire unseen.
    cOrdersScene scene(*game.Game().GetPrototypes(), true);
    cSquad& bravo = scene.AddSquad("Bravo", 1, {100, 100, 0}, true, "Goal.Attack.Eval|Goal.Attack.Exec");
    scene.AddSquad("Charlie", 1, {100, 160, 0}, false);
    scene.AddSquad("Alpha", 2, {100, 125, 0}, false);
    scene.AddSquad("Delta", 2, {100, 2100, 0}, false);
    // The table is filled when play starts; these squads came after.
    cSquadTableManager& table = game.Game().GetWorld()->GetSquadTable();
    table.Clear();
    table.Fill();
    cGoalRun run;
    if (bravo.GetMemberCount() != kOrderMembers)
        return run;
    cOrdersHash hash;
    cSquadCommandManager& manager = *bravo.GetCommandManager();
    std::set<std::string> aiming;
    for (int tick = 0; tick < 1000; ++tick)
    {
        cOrdersScene::Step();
        if (run.chosenAt < 0 && Str(bravo.GetGoalManager()->GetCurrentGoal()) == "Goal.Attack")
            run.chosenAt = tick;
        const cAICommand& command = manager.GetActualCommand();
        if (run.attackAt < 0 && command.GetType() == kOrderFire)
        {
            run.attackAt = tick;
            const cNamedObject* target = command.GetTarget().GetEntity();
            run.target = target ? Str(target->GetName()) : "-";
        }
        for (int m = 0; m < kOrderMembers; ++m)
            if (const cNamedObject* target = bravo.GetMember(m)->GetAttackTarget().GetEntity())
            {
                aiming.insert(Str(bravo.GetMember(m)->GetName()));
                run.aimsAtTarget = run.aimsAtTarget && Str(target->GetName()).rfind("Alpha_", 0) == 0;
            }
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.aiming = int(aiming.size());
    hash.Add(game.Trace());
    run.hash = hash.Get();
    return run;
}

struct cCareRun
{
    // The patient's hit-point multiplier at the order and after each change.
    std::vector<float> health;
    int healingsLeft = -1;
    int medicCommandAfter = -1;
    uint64_t hash = 0;
};

// A lone medic's squad ordered to heal a wounded rifleman of a friendly
// squad, as a click on the rifleman sends it; the bundled care events carry
// the order out.
cCareRun PlayCare(int padding, int healings)
{
    cOrdersGame game(padding);
    cOrdersScene scene(*game.Game().GetPrototypes(), false);
    cSquad& alpha = scene.AddSquad("Alpha", 2, {100, 100, 0}, false);
    cSquad& medics = scene.AddLoneSquad("Medic", "Medics", 2, {104, 96, 0});
    cCareRun run;
    auto* medic = ObjectCast<cSoldier>(medics.GetMember(0));
    if (alpha.GetMemberCount() != kOrderMembers || !medic)
        return run;
    cUnit& patient = *alpha.GetMember(1);
    patient.SetHPMultiplier(0.5f);
    medic->SetHealings(healings);
    cOrdersHash hash;
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(medics.GetID()), kOrderHeal, int32_t(patient.GetID())));
    run.health.push_back(patient.GetHPMultiplier());
    for (int tick = 0; tick < 1000; ++tick)
    {
        cOrdersScene::Step();
        if (patient.GetHPMultiplier() != run.health.back())
            run.health.push_back(patient.GetHPMultiplier());
        if (tick % 10 == 0)
            scene.Hash(hash);
    }
    run.healingsLeft = medic->GetHealings();
    run.medicCommandAfter = medic->GetCommand().GetType();
    hash.Add(game.Trace());
    run.hash = hash.Get();
    return run;
}

using BundledOrdersGameTest = cBundledTreeTest;
} // namespace

TEST_F(BundledOrdersGameTest, APlayersMoveReachesTheMembersAndAScriptsTasksRunInOrderAfterItAlikeTwice)
{
    m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Tasks.inf", kTasksScript);
    m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Hold.inf", kHoldScript);
    m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Clear.inf", kClearScript);

    const cOrdersRun first = PlayOrders(0);
    ASSERT_EQ(first.takenAt.size(), size_t(kOrderMembers)) << "the bundled prototype made the members";
    EXPECT_TRUE(first.headByUser) << "the order is the squad's first task, the player's";
    ASSERT_EQ(first.drawnDelays.size(), size_t(kOrderMembers)) << "one delay drawn per member, in member order";
    for (int m = 0; m < kOrderMembers; ++m)
    {
        EXPECT_GE(first.drawnDelays[size_t(m)], 0);
        EXPECT_LE(first.drawnDelays[size_t(m)], 1) << "the order's CommandDelay bounds the draw";
        EXPECT_GE(first.takenAt[size_t(m)], 0) << "member " << m << " took the order";
    }
    EXPECT_LE(first.takenAt.back() - first.takenAt.front(), 20) << "the members start within two tenths of a second";
    EXPECT_FLOAT_EQ(first.rotation, kOrderHeading) << "the squad turns to the order's heading";
    // The script's tasks wait behind the player's order in the squad's list.
    EXPECT_EQ(first.queued, (std::vector<int>{kOrderMove, kOrderRun, kOrderMove, kOrderMove, kOrderTurnTo}));
    // Once the members arrive, each task runs after the one before it ends.
    EXPECT_EQ(first.ran, first.queued) << "the player's move, then the script's tasks in their order";
    EXPECT_EQ(first.styleAfterTasks, 3) << "the members carried out the run task: the squad runs";
    // A script's wait holds player control until clearing the queue ends it.
    EXPECT_EQ(first.heldCommand, kOrderDelay);
    EXPECT_FALSE(first.heldControl);
    EXPECT_EQ(first.clearedCommand, 0) << "clearing the queue completes the actual command";
    EXPECT_TRUE(first.clearedControl) << "the player has the squad back";
    EXPECT_FALSE(first.clearedAutoEnable) << "the hand-back happens once";
    EXPECT_EQ(first.clearedTasks, std::vector<int>{kOrderStop});
    EXPECT_EQ(first.tasksAfterStop, 0) << "the stop runs and ends";

    const cOrdersRun second = PlayOrders(29);
    EXPECT_EQ(second.hash, first.hash) << "the same state, commands and trace after the same inputs";
    EXPECT_EQ(second.takenAt, first.takenAt);
}

TEST_F(BundledOrdersGameTest, AnAttackOrderSpreadsTheSquadsFireOverTheEnemyAlikeTwice)
{
    const cAttackRun first = PlayAttack(0);
    EXPECT_TRUE(first.targetsInBravo) << "the attackers aim at members of the squad they were sent against";
    EXPECT_TRUE(first.choosesInBravo) << "their squad's choice records that squad";
    EXPECT_EQ(first.targetedUnits, "") << "and writes down none of the members' choices";
    EXPECT_GE(first.spread, 2) << "their fire spreads over the enemy squad";
    EXPECT_GT(first.bravoRecordsAlpha, 0) << "the enemy's damage table names the attackers";
    EXPECT_TRUE(first.charlieHeard) << "a squad nearby hears the shots";

    const cAttackRun second = PlayAttack(41);
    EXPECT_EQ(second.hash, first.hash) << "the same fight after the same inputs";
}

TEST_F(BundledOrdersGameTest, AnEnemysAttackGoalPicksTheSquadInRangeOfTheOtherSideAndAttacksItAlikeTwice)
{
    m_Tree.Write("inf/Gamelogic/GameEvents/Goal.Attack.Eval.inf", kAttackEval);
    m_Tree.Write("inf/Gamelogic/GameEvents/Goal.Attack.Exec.inf", kAttackExec);

    const cGoalRun first = PlayAttackGoal(0);
    // A squad chooses a goal once a second, its first choice within that second.
    ASSERT_GE(first.chosenAt, 0) << "the goal was chosen";
    EXPECT_LE(first.chosenAt, 100);
    ASSERT_GE(first.attackAt, first.chosenAt) << "the goal's step sent the squad";
    EXPECT_LE(first.attackAt - first.chosenAt, 20) << "within one goal step of the choice";
    EXPECT_EQ(first.target, "Alpha") << "the squad of the other side in range: not Delta, far off, nor its own side's Charlie";
    EXPECT_GE(first.aiming, 2) << "the members took the attack";
    EXPECT_TRUE(first.aimsAtTarget);

    const cGoalRun second = PlayAttackGoal(17);
    EXPECT_EQ(second.hash, first.hash) << "the same choice and fight after the same inputs";
}

TEST_F(BundledOrdersGameTest, AMedicOrderedToHealRaisesTheWoundedAHundredthPerRunUntilWholeAlikeTwice)
{
    const cCareRun first = PlayCare(0, 2);
    ASSERT_GE(first.health.size(), size_t(2)) << "the wounded rifleman was healed";
    for (size_t i = 1; i < first.health.size(); ++i)
        EXPECT_NEAR(first.health[i] - first.health[i - 1], 0.01f, 1e-4f) << "run " << i;
    EXPECT_GT(first.health.back(), 0.99f) << "healed until whole";
    EXPECT_LE(first.health.back(), 1.0f);
    EXPECT_EQ(first.healingsLeft, 1) << "the order used one heal";
    EXPECT_EQ(first.medicCommandAfter, 0) << "the order completed once the patient was whole";

    const cCareRun second = PlayCare(23, 2);
    EXPECT_EQ(second.hash, first.hash) << "the same healing after the same inputs";
    EXPECT_EQ(second.health, first.health);
}

TEST_F(BundledOrdersGameTest, AMedicWithoutHealsLeavesTheWoundedAsTheyAreAndDropsTheOrder)
{
    const cCareRun run = PlayCare(0, 0);
    ASSERT_FALSE(run.health.empty());
    EXPECT_EQ(run.health, std::vector<float>{0.5f}) << "no heal left: nothing healed";
    EXPECT_EQ(run.healingsLeft, 0);
    EXPECT_EQ(run.medicCommandAfter, 0) << "the medic's order was cleared";
}
