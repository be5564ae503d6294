// What the squad managers, the knowledge and the command script calls need
// of the units and squads they drive, and of the world around them.
//
// Units and squads live above the AI (Source/Game/Entities), so they make
// themselves known here: the unit class implements cAIUnit, the squad class
// cAISquad, and the game installs one cAIWorld while it runs. Whether an
// object is a unit or a squad is the class test of AsAIUnit and AsAISquad;
// no other class implements these interfaces.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cAICommand;
class cCommandTarget;
class cESVirtualMachine;
class cGoalsPriorityTable;
class cNamedObject;
class cObject;
class cSquadCommandManager;
class cSquadGoalManager;

class cAIUnit
{
public:
    virtual ~cAIUnit() = default;

    // The unit itself, as the entity it is.
    virtual cNamedObject* GetUnitEntity() = 0;
    // Unit status bit 1: the unit takes part in play.
    virtual bool IsUnitActive() const = 0;
    // True once the unit has finished its current command (and has none pending).
    virtual bool IsIdle() const = 0;
    // Hands the unit a command: it draws its delay from synchronised stream
    // 2 in [0, CommandDelay] and keeps a copy as its pending command.
    virtual void SetCommandToExecute(const cAICommand& command) = 0;
    // The "|"-separated names of the command types the unit's kind supports.
    virtual CString GetCommandList() const = 0;
    // "Activity" (cUnitActivityEnum; 4 Firing) and "AttackTarget".
    virtual int GetActivity() const = 0;
    virtual const cCommandTarget& GetAttackTarget() const = 0;
};

class cAISquad
{
public:
    virtual ~cAISquad() = default;

    // The squad itself, as the entity it is.
    virtual cNamedObject* GetSquadEntity() = 0;
    // The squad's entity identifier (it spreads the goal steps over the squads).
    virtual uint32_t GetSquadId() const = 0;
    virtual bool IsSquadActive() const = 0;
    // The owner side, 0 to 3.
    virtual int GetSquadOwner() const = 0;
    // True when an active member is seen by that side.
    virtual bool IsSeenBySide(int side) const = 0;

    virtual int GetMemberCount() const = 0;
    // The member at the index; null outside the members.
    virtual cAIUnit* GetAIMember(int index) const = 0;
    // Hands the command to every member, in member order (SetCommandToExecute).
    virtual void HandCommandToMembers(const cAICommand& command) = 0;

    // "Rotation": the heading of the formation in radians.
    virtual void SetRotation(float rotation) = 0;
    virtual bool GetAutoEnablePlayerControl() const = 0;
    virtual void SetAutoEnablePlayerControl(bool value) = 0;
    virtual void SetPlayerControlEnabled(bool value) = 0;
    // "AggressionLevel": 0 AGGRESSIVE, 1 DEFENSIVE, 2 CAUTIOUS.
    virtual int GetAggressionLevel() const = 0;
    // "ForceTaskExec": the goal manager runs the task list first.
    virtual bool GetForceTaskExec() const = 0;

    // The squad's script machine (its cSquadVM) and its two managers.
    virtual cESVirtualMachine* GetScriptMachine() = 0;
    virtual cSquadCommandManager* GetCommandManager() = 0;
    virtual cSquadGoalManager* GetGoalManager() = 0;
};

// The object as a unit or a squad; null for anything else (and for null).
cAIUnit* AsAIUnit(cObject* object);
cAISquad* AsAISquad(cObject* object);

// The running world as the AI sees it.
class cAIWorld
{
public:
    virtual ~cAIWorld() = default;

    // The world's squad collection, in its order.
    virtual int GetSquadCount() const = 0;
    virtual cAISquad* GetSquad(int index) const = 0;
    // The world's entity of exactly that name, or null.
    virtual cNamedObject* FindEntityByName(const CString& name) const = 0;
    // The names of the world's waypoints, in the entity collection's order.
    virtual void GetWaypointNames(tArray<CString>& names) const = 0;
    // The world's "SquadPlayerControlEnabled": squad goals run only while it is set.
    virtual bool IsSquadPlayerControlEnabled() const = 0;
    // The full-screen cover is up: no squad goal runs.
    virtual bool IsCoversShown() const = 0;
    // The game's goals priority table; null when there is none.
    virtual const cGoalsPriorityTable* GetGoalsPriorityTable() const = 0;
};

// Installs the world (not owned; null removes it) and returns the previous one.
cAIWorld* SetAIWorld(cAIWorld* world);
// The installed world; null while no world runs.
cAIWorld* GetAIWorld();
