// Squads and units for the tests of the AI and of the command script calls,
// and the world they stand in.
//
// cAITestUnit does what the real unit does with a command handed to it:
// it draws its delay from synchronised stream 2 in [0, CommandDelay] and
// keeps a copy as its pending command. cAITestSquad owns a real script
// machine and the two real managers, all on the scene's timer server.
// cAITestScene installs everything a test needs (the entity table, the
// script services with the game's event collection, the AI world) and
// records the script errors posted, the message boxes and the synchronised
// draws' trace. The benchmarks build their scenes with it too.
//
//     cAITestScene scene;
//     cAITestSquad& squad = scene.AddSquad("Alpha", 3);
//     squad.GetCommandManager()->ExecuteCommand(cAICommand(1), false);
//     scene.TakeTrace();   // the three members' draws, in member order
#pragma once

#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SquadVM.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadGoalManager.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/EntityTableDouble.h"
#include "TestSupport/StdString.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cAITestUnit : public cNamedObject, public cAIUnit
{
public:
    cNamedObject* GetUnitEntity() override { return this; }
    bool IsUnitActive() const override { return active; }
    bool IsIdle() const override { return done; }
    void SetCommandToExecute(const cAICommand& command) override
    {
        // A negative delay is cut to 0, and the draw is made even when 0 is the only outcome, so
        // each command costs a unit one call on the stream.
        delay = cRandom::Instance()->RandomLogged(cRandom::eShot, 0, std::max(0, command.GetCommandDelay()));
        pending = command;
        ++commandsReceived;
    }
    CString GetCommandList() const override { return commandList; }
    int GetActivity() const override { return activity; }
    const cCommandTarget& GetAttackTarget() const override { return attackTarget; }

    bool active = true;
    // What IsIdle reports. Nothing in the unit sets it, so a test decides when a command counts as
    // finished.
    bool done = false;
    // -1 until the first command; a drawn delay is never below 0.
    int delay = -1;
    int commandsReceived = 0;
    cAICommand pending;
    CString commandList;
    int activity = 0;
    cCommandTarget attackTarget;
};

class cAITestSquad : public cNamedObject, public cAISquad, public cScriptSquad
{
public:
    // The machine and the managers are handed this while the squad is still being built. The
    // public fields and m_Id are declared before them and so already hold their values; a
    // constructor called here must not ask for a member declared after its own.
    cAITestSquad(uint32_t id, cTimerServer& timers)
        : m_Id(id), m_Machine(this, timers), m_Commands(this, timers), m_Goals(this, timers)
    {
    }

    // ------------------------------------------------ cAISquad
    cNamedObject* GetSquadEntity() override { return this; }
    uint32_t GetSquadId() const override { return m_Id; }
    bool IsSquadActive() const override { return active; }
    int GetSquadOwner() const override { return owner; }
    bool IsSeenBySide(int side) const override { return std::find(seenBy.begin(), seenBy.end(), side) != seenBy.end(); }
    int GetMemberCount() const override { return int(members.size()); }
    cAIUnit* GetAIMember(int index) const override
    {
        return index >= 0 && index < GetMemberCount() ? members[size_t(index)] : nullptr;
    }
    void HandCommandToMembers(const cAICommand& command) override
    {
        // Member order is the order of the draws, so it decides which unit gets which delay.
        // Inactive members get the command too.
        for (cAITestUnit* member : members)
            member->SetCommandToExecute(command);
    }
    void SetRotation(float value) override { rotation = value; }
    bool GetAutoEnablePlayerControl() const override { return autoEnablePlayerControl; }
    void SetAutoEnablePlayerControl(bool value) override { autoEnablePlayerControl = value; }
    void SetPlayerControlEnabled(bool value) override
    {
        playerControlEnabled = value;
        // Counts calls, also those that set the value it already had.
        ++playerControlChanges;
    }
    int GetAggressionLevel() const override { return aggressionLevel; }
    bool GetForceTaskExec() const override { return forceTaskExec; }
    cESVirtualMachine* GetScriptMachine() override { return &m_Machine; }
    cSquadCommandManager* GetCommandManager() override { return &m_Commands; }
    cSquadGoalManager* GetGoalManager() override { return &m_Goals; }

    // ------------------------------------------------ cScriptSquad
    cObject* GetScriptObject() override { return this; }
    bool IsActive() const override { return active; }
    bool HasFlaggedMember() const override { return false; }
    CString GetEntityEventSetName() const override { return CString(); }
    CString GetEventNames() const override { return eventNames; }

    // What the squad does when it is activated: its events, its managers.
    void Activate()
    {
        // The machine starts before the managers and stops after them. Neither Activate nor
        // Deactivate touches active, which a test sets itself.
        m_Machine.Start();
        m_Commands.Start();
        m_Goals.Start();
    }
    void Deactivate()
    {
        m_Goals.Stop();
        m_Commands.Stop();
        m_Machine.Stop();
    }

    bool active = true;
    int owner = 2;
    std::vector<int> seenBy;
    std::vector<cAITestUnit*> members; // owned by the scene
    float rotation = 0.0f;
    bool autoEnablePlayerControl = false;
    bool playerControlEnabled = false;
    int playerControlChanges = 0;
    int aggressionLevel = 0;
    bool forceTaskExec = false;
    CString eventNames;

private:
    uint32_t m_Id;
    cSquadVM m_Machine;
    cSquadCommandManager m_Commands;
    cSquadGoalManager m_Goals;
};

// While it lives, the scene is the AI world and the script services for the whole process. It puts
// back what it found, so two scenes alive at once must end in reverse order, and they share the
// trace and message box lists.
class cAITestScene : public cAIWorld, public cScriptServices
{
public:
    // The three setters run while the m_Previous fields are initialised, before m_Recorder,
    // m_GameEvents and m_Named are built, so installing must not ask the scene for those.
    cAITestScene()
        : m_PreviousWorld(SetAIWorld(this)), m_PreviousServices(SetScriptServices(this)),
          m_PreviousBoxes(SetMessageBoxHandler([](const char* text, const char*, unsigned) -> int {
              // Keeps the text and answers OK, so code that shows a box goes on without a player.
              MessageBoxTexts().emplace_back(text);
              return IDOK;
          }))
    {
        MessageLog.AddEvent(MakeEvent(kMessagePosted, &m_Recorder, &cErrorRecorder::OnMessage));
        // The same seed for each scene makes the draws repeatable. The lists are static and may
        // hold lines of an earlier scene, so they are emptied before the trace sink is set.
        cRandom::Instance()->SeedStreams(0);
        TraceLines().clear();
        MessageBoxTexts().clear();
        cRandom::SetTraceSink([](const CString& line) { TraceLines().push_back(Str(line)); });
    }
    ~cAITestScene() override
    {
        cRandom::SetTraceSink(nullptr);
        // Squads go before the units they point to. Left to the members' own destruction the order
        // would be the reverse, since m_Units is declared after m_Squads.
        m_Squads.clear();
        m_Units.clear();
        m_GameEvents.DeleteEvents();
        cESGlobalVariables* globals = cESGlobalVariables::Instance();
        // The variables belong to the process, not the scene, and would show up in the next test.
        // Taking index 0 until none is left avoids skipping entries as the rest move down.
        while (globals->GetVariableCount() > 0)
            globals->RemoveVariableAt(0);
        // The recorder must be off the log before it is destroyed with the scene.
        MessageLog.RemoveEvent(kMessagePosted, &m_Recorder);
        MessageLog.Purge();
        SetMessageBoxHandler(m_PreviousBoxes);
        SetScriptServices(m_PreviousServices);
        SetAIWorld(m_PreviousWorld);
        ResetTimerCategoryLocks();
    }
    cAITestScene(const cAITestScene&) = delete;
    cAITestScene& operator=(const cAITestScene&) = delete;

    // A squad of `memberCount` units named "<name>_0" ..., filed in the
    // world's squad collection and entity table; not activated.
    cAITestSquad& AddSquad(const char* name, int memberCount, const tVec3<float>& position = {})
    {
        // Ids count up from 1 in the order of the calls, so a test's squads have known ids.
        auto squad = std::make_unique<cAITestSquad>(m_NextSquadId++, timers);
        squad->SetName(name);
        entities.Enter(*squad, position);
        for (int i = 0; i < memberCount; ++i)
        {
            auto unit = std::make_unique<cAITestUnit>();
            unit->SetName(CString(name) + "_" + std::to_string(i).c_str());
            entities.Enter(*unit, position);
            // The raw pointer is taken before ownership moves into m_Units. The unit itself stays
            // where it is, so this pointer, like the squad reference returned, holds when the
            // vectors grow.
            squad->members.push_back(unit.get());
            m_Units.push_back(std::move(unit));
        }
        m_Squads.push_back(std::move(squad));
        return *m_Squads.back();
    }

    // A game event (owned by the game's collection).
    cESEvent* AddEvent(const char* name, int type, std::initializer_list<cESProcedure*> statements)
    {
        auto* event = new cESEvent;
        event->SetName(name);
        event->SetType(type);
        event->SetCollectionKind(m_GameEvents.GetKind());
        for (cESProcedure* statement : statements)
            event->GetProcedures().Insert(statement, -1);
        // The collection owns the event from here; the pointer returned is good until the scene
        // deletes its events.
        m_GameEvents.AddObject(event);
        return event;
    }

    // The game-logic time moves on by `ms`, running what falls due.
    void Advance(int32_t ms)
    {
        // One jump and one Update, whatever ms is: Advance(100) differs from ten calls with 10,
        // where the timers are updated at ten points in time.
        m_Time += ms;
        timers.SetSourceTime(m_Time);
        timers.Update();
    }

    // Hands out the list and empties it, so a second call gives only what came since; TakeTrace
    // works the same way.
    std::vector<std::string> TakeErrors() { return std::exchange(m_Recorder.errors, {}); }
    // The message boxes shown (answered OK), and forgets them.
    std::vector<std::string> TakeMessageBoxes() { return std::exchange(MessageBoxTexts(), {}); }
    std::vector<std::string> TakeTrace() { return std::exchange(TraceLines(), {}); }

    // ------------------------------------------------ cAIWorld
    int GetSquadCount() const override { return int(m_Squads.size()); }
    cAISquad* GetSquad(int index) const override
    {
        return index >= 0 && index < GetSquadCount() ? m_Squads[size_t(index)].get() : nullptr;
    }
    cNamedObject* FindEntityByName(const CString& name) const override { return entities.FindByName(name); }
    void GetWaypointNames(tArray<CString>& names) const override
    {
        // Adds to what names already holds; it is not cleared here.
        for (const std::string& name : waypoints)
            names.Add(name.c_str());
    }
    bool IsSquadPlayerControlEnabled() const override { return squadPlayerControlEnabled; }
    bool IsCoversShown() const override { return coversShown; }
    const cGoalsPriorityTable* GetGoalsPriorityTable() const override { return &goalsTable; }

    // ------------------------------------------------ cScriptServices
    bool IsScriptRunningEnabled() const override { return scriptRunning; }
    bool IsVMLogEnabled() const override { return false; }
    cESGlobalEvents* GetGameEvents() const override { return &m_GameEvents; }
    // No level collection: the game's events are the ones a scene has.
    cESGlobalEvents* GetLevelEvents() const override { return nullptr; }
    cNamedObjectCollection* GetNamedObjects() const override { return &m_Named; }
    CString GetEntityEvents(const CString&) const override { return CString(); }
    int GetEventListSelection() const override { return 0; }

    // Declared before m_Squads, so it outlives the machines and managers that use it.
    cTimerServer timers{kGameLogicTimerKind};
    cEntityTableDouble entities;
    cGoalsPriorityTable goalsTable;
    std::vector<std::string> waypoints;
    bool squadPlayerControlEnabled = true;
    bool coversShown = false;
    bool scriptRunning = true;

private:
    struct cErrorRecorder : cObject
    {
        void OnMessage(cObject* argument)
        {
            // The cast relies on kMessagePosted being raised with a cLogEventArg. Lines of other
            // kinds are dropped, so TakeErrors gives script errors alone.
            const auto* line = static_cast<cLogEventArg*>(argument);
            if (line->kind == kMessageScriptError)
                errors.push_back(Str(line->text));
        }
        std::vector<std::string> errors;
    };

    // A function's static, because the sink and the box handler are lambdas without captures and
    // cannot reach a scene's own fields.
    static std::vector<std::string>& TraceLines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }
    static std::vector<std::string>& MessageBoxTexts()
    {
        static std::vector<std::string> s_Texts;
        return s_Texts;
    }

    cAIWorld* m_PreviousWorld;
    const cScriptServices* m_PreviousServices;
    tMessageBoxHandler m_PreviousBoxes;
    cErrorRecorder m_Recorder;
    // mutable because the const getters of the services hand out pointers through which it can be
    // changed.
    mutable cESGlobalEvents m_GameEvents{kGameEventCollection};
    mutable cNamedObjectCollection m_Named;
    std::vector<std::unique_ptr<cAITestSquad>> m_Squads;
    std::vector<std::unique_ptr<cAITestUnit>> m_Units;
    uint32_t m_NextSquadId = 1;
    int32_t m_Time = 0;
};
