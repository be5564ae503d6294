// cUnit: the base of every combat unit (soldiers, vehicles, tanks, trucks,
// helicopters, cannons). A unit belongs to one squad, carries weapons
// (Weapon.h), owns its mover and body dynamics (controllers, Part of
// ControlledEntity.h) and answers the game-logic formulas of its kind:
// stamina, fire power, defence, detection, visibility and sight angle, read
// from the experience, activity and terrain tables and its props.
//
// Status bits (changed only through ModifyStatus): 1 enabled, 2 dead,
// 4 mounted (a soldier inside a vehicle), 8 frozen, 16 dying.
//
// The squad, the sight and the mover are reached through the narrow
// interfaces of UnitServices.h.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/UnitEnums.h"
#include "Game/AI/UnitFOWManager.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/RosterHold.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class c3dRoot;
class cKnowledge;
class cESVirtualMachine;
class cEntityCompanion;
class cEntityDynamicsProps;
class cUnitProps;
class cUnitStats;
class cUnitXP;
class cUnitActivity;
class cWeapon;
class cWorldTerrainMap;
class iSquad;
class iTrapDetector;
class iUnitMover;

class cUnit : public cDamagerEntity, public cAIUnit
{
    DECLARE_CLASS(cUnit, cDamagerEntity);

public:
    enum eStatus : int
    {
        eEnabled = 1,
        eDead = 2,
        eMounted = 4,
        eFrozen = 8,
        eDying = 16,
    };
    // Activity values (cUnitActivityEnum) the unit computes itself.
    enum eActivity : int
    {
        eIdle = 0,
        eCrawling = 1,
        eMoving = 2,
        eRunning = 3,
        eLaying = 6,
    };
    // The names the unit's controllers are added under.
    static constexpr const char* kMoverName = "EntityMover";
    static constexpr const char* kDynamicsName = "EntityDynamics";
    // The speech types a unit says when hit, when dying and when it killed an enemy.
    static constexpr int kHitSpeech = 20;
    static constexpr int kDiedSpeech = 23;
    static constexpr int kKilledEnemySpeech = 27;
    // The marker at the end of a selected squad member's path.
    static constexpr const char* kFootPrintMarker = "FootPrint";
    // The debug mode's lines: the path opaque white, lifted by 0.1; the
    // heading half-transparent green, 5 long.
    static constexpr uint32_t kDebugPathColour = 0xFFFFFFFF;
    static constexpr uint32_t kDebugHeadingColour = 0x8000FF00;
    static constexpr float kDebugLineLift = 0.1f;
    static constexpr float kDebugHeadingLength = 5.0f;

    cUnit();
    ~cUnit() override;

    // ---------------------------------------------------------------- entity overrides
    // The companions, then the controllers.
    void OnCreated() override;
    bool IsCombatEntity() const override { return true; }
    void CreateProps() override;
    void CreateEffects() override;
    void CreateStats() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return (m_UnitStatus & eEnabled) != 0; }
    // Only a hidden unit is shown and only a shown one hidden; the squad hears of either.
    void Show() override;
    void Hide() override;
    void OnEditorMoved() override { SyncHeading(); }
    // A placed unit joins the squad its SquadName names (once, however
    // often it is reinitialised). A name that finds no squad in the world
    // raises cItemNotFoundException "Squad '<name>' not found" and leaves
    // the unit uninitialised; the editor form tells it once instead
    // (DataErrors.h). Such a unit, and one that names no squad at all,
    // stays disabled, out of play.
    void Reinit() override;
    // A new point or orientation clears the matching flag first.
    void SetPos(const tVec3<float>& pos) override;
    void SetRot(const Quaternion& rot) override;
    // Rising from 0 resets the mover.
    void SetHPMultiplier(float multiplier) override;
    // Weapons without ammunition left are unavailable, then the controllers start.
    void InitControllers() override;
    // Once: the timed work of the unit on the game-logic timer, in a fixed
    // order (activity, weapons, command step, freeze, movement style, fire
    // step, path, dying, waypoints).
    void Activate() override;
    void Deactivate() override;
    // The campaign roster entry whose name the unit took, if any.
    const cRosterHold& GetRosterEntry() const { return m_RosterEntry; }
    // Arrival at the mover's target while active, then the controllers.
    uint32_t UpdateControllers(int slot) override;
    // A death posts UNIT_DESTROYED once and its killer, a unit of another
    // owner, says so; a hit reacts at most every 500 ms of game-logic time.
    bool Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position) override;
    virtual void OnHit();
    // The squad's damage table records the hit against the attacker's squad.
    void RecordDamageBy(const cUnit& attacker, int kind, int amount) const;
    virtual void OnDeath();

    // ---------------------------------------------------------------- properties
    virtual CString GetSquadName() const { return m_SquadName; }
    virtual void SetSquadName(const CString& name) { m_SquadName = name; }
    virtual iSquad* GetSquad() const { return m_Squad; }
    virtual void SetSquad(iSquad* squad) { m_Squad = squad; }
    virtual CString GetEventNames() const { return m_EventNames; }
    virtual void SetEventNames(const CString& names) { m_EventNames = names; }
    // The name of the entity event set of the unit's props, whose events
    // the unit attaches before its own "EventNames".
    CString GetEntityEventSetName() const;
    virtual bool GetVisibleInMapFOW() const { return m_VisibleInMapFOW; }
    virtual void SetVisibleInMapFOW(bool value) { m_VisibleInMapFOW = value; }
    int GetActivity() const override { return m_Activity; }
    virtual void SetActivity(int activity) { m_Activity = activity; }
    virtual int GetUnitStatus() const { return m_UnitStatus; }
    virtual void SetUnitStatus(int status);
    virtual int GetMovementStyle() const { return m_MovementStyle; }
    // With a squad a style other than 0 goes to the squad and the unit's own
    // becomes 0; without one it is stored.
    virtual void SetMovementStyle(int style);
    virtual int GetActualMovementStyle() const { return m_ActualMovementStyle; }
    virtual void SetActualMovementStyle(int style) { m_ActualMovementStyle = style; }
    virtual int GetPreviousMovementStyle() const { return m_PreviousMovementStyle; }
    virtual void SetPreviousMovementStyle(int style) { m_PreviousMovementStyle = style; }
    virtual int GetMovementStyleSwitchDelay() const { return m_MovementStyleSwitchDelay; }
    virtual void SetMovementStyleSwitchDelay(int ticks) { m_MovementStyleSwitchDelay = ticks; }
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    virtual int GetDyingDelay() const { return m_DyingDelay; }
    virtual void SetDyingDelay(int seconds) { m_DyingDelay = seconds; }
    virtual float GetDirection() const { return m_Direction; }
    virtual void SetDirection(float heading) { m_Direction = heading; }
    virtual bool GetAccurateMoving() const { return m_AccurateMoving; }
    virtual void SetAccurateMoving(bool value) { m_AccurateMoving = value; }
    virtual int GetXP() const { return m_XP; }
    virtual void SetXP(int xp) { m_XP = xp; }
    virtual float GetStaminaMultiplier() const { return m_StaminaMultiplier; }
    // Not a number counts as 0 (with a warning naming the unit).
    virtual void SetStaminaMultiplier(float multiplier);
    // The mover's settings, shared with the prototype like a companion.
    virtual cEntityCompanion* GetEntityMoverProps() const { return m_EntityMoverProps; }
    virtual void SetEntityMoverProps(cEntityCompanion* props);
    // The mover (owned); a mover given in place of another takes its place
    // among the controllers.
    virtual cEntityController* GetMover() const { return m_EntityMover; }
    virtual void SetMover(cEntityController* mover);
    // What the mover offers the unit beyond the controller; null without one.
    iUnitMover* GetMoverOperations() const { return m_MoverOperations; }
    virtual cEntityDynamicsProps* GetEntityDynamicsProps() const { return m_EntityDynamicsProps; }
    virtual void SetEntityDynamicsProps(cEntityDynamicsProps* props);
    virtual cEntityController* GetEntityDynamics() const { return m_EntityDynamics; }
    virtual void SetEntityDynamics(cEntityController* dynamics);
    // The status icons (owned).
    virtual cObject* GetGadgets() const { return m_Gadgets; }
    // The unit's own fog-of-war view, made when the unit is initialised.
    cUnitFOWManager* GetFOWManager() const { return m_FOWManager.get(); }
    // Once initialised, with a TrapDetectionDistance above 0.
    iTrapDetector* GetTrapDetector() const { return m_TrapDetector; }
    virtual void SetGadgets(cObject* gadgets);
    // Queues a status icon (milliseconds of game time); the icon list is
    // made on first need while its class is linked in.
    void AddGadget(const CString& fileName, float time, int kind);
    // The entity's drawing, then the status icons.
    void Draw() override;
    virtual int GetWeaponCount() const { return m_Weapons.GetCount(); }
    virtual cWeapon* GetWeapon(int index) const { return m_Weapons.GetAt(index); }
    // Index -1 appends.
    virtual void InsertWeapon(cWeapon* weapon, int index) { m_Weapons.InsertAt(weapon, index); }
    virtual void RemoveWeapon(int index);
    virtual void SwapWeapons(int first, int second) { m_Weapons.SwapAt(first, second); }
    virtual bool GetFireCompleted() const { return m_FireCompleted; }
    virtual void SetFireCompleted(bool value) { m_FireCompleted = value; }
    virtual bool GetWantFire() const { return m_WantFire; }
    virtual void SetWantFire(bool value) { m_WantFire = value; }
    virtual int GetLastShootTime() const { return m_LastShootTime; }
    virtual void SetLastShootTime(int time) { m_LastShootTime = time; }
    virtual int GetSelectedWeapon() const { return m_SelectedWeapon; }
    virtual void SetSelectedWeapon(int style) { m_SelectedWeapon = style; }
    virtual float GetFPTimeBonus() const { return m_FPTimeBonus; }
    virtual void SetFPTimeBonus(float bonus) { m_FPTimeBonus = bonus; }
    virtual bool GetTargetReached() const { return m_TargetReached; }
    virtual void SetTargetReached(bool value) { m_TargetReached = value; }
    virtual bool GetPanicMode() const { return m_PanicMode; }
    virtual void SetPanicMode(bool value) { m_PanicMode = value; }
    virtual bool GetTriggered() const { return m_Triggered; }
    virtual void SetTriggered(bool value) { m_Triggered = value; }
    virtual int GetFreezeCounter() const { return m_FreezeCounter; }
    virtual void SetFreezeCounter(int ticks) { m_FreezeCounter = ticks; }
    // The command types the unit knows and those blocked, shared with the
    // prototype like a companion.
    virtual cKnowledge* GetKnowledge() const { return m_Knowledge; }
    virtual void SetKnowledge(cKnowledge* knowledge);
    virtual int GetCommandState() const { return m_CommandState; }
    virtual void SetCommandState(int state) { m_CommandState = state; }
    virtual int GetCommandSubState() const { return m_CommandSubState; }
    virtual void SetCommandSubState(int state) { m_CommandSubState = state; }
    virtual int GetCommandUpdateDelay() const { return m_CommandUpdateDelay; }
    virtual void SetCommandUpdateDelay(int steps) { m_CommandUpdateDelay = steps; }
    // The commands and targets the unit holds: each getter gives the
    // record itself, each setter copies one in.
    virtual cAICommand& GetCommand() { return m_Command; }
    virtual void SetCommand(const cAICommand& command) { m_Command = command; }
    virtual cAICommand& GetPendingCommand() { return m_PendingCommand; }
    virtual void SetPendingCommand(const cAICommand& command) { m_PendingCommand = command; }
    virtual cCommandTarget& GetAttackTarget() { return m_AttackTarget; }
    const cCommandTarget& GetAttackTarget() const override { return m_AttackTarget; }
    // The same target again changes nothing; an empty one drops the fire
    // request; the aiming bonus starts again unless both targets are units
    // of one squad.
    virtual void SetAttackTarget(const cCommandTarget& target);
    virtual cCommandTarget& GetMovementTarget() { return m_MovementTarget; }
    virtual void SetMovementTarget(const cCommandTarget& target) { m_MovementTarget = target; }

    void SetPositionFlag(bool value) { m_PositionFlag = value; }
    bool& GetPositionFlag() { return m_PositionFlag; }
    void SetOrientationFlag(bool value) { m_OrientationFlag = value; }
    bool& GetOrientationFlag() { return m_OrientationFlag; }

    // ---------------------------------------------------------------- command cycle
    // Hands the unit a command, taken after a delay drawn from the shot
    // stream in [0, CommandDelay] command steps.
    void SetCommandToExecute(const cAICommand& command) override;
    // Game-logic slot 15: every tenth call takes the pending command and
    // runs the unit's scripts.
    uint32_t CommandStep(int slot);
    void TakePendingCommand();
    // A style command sets the squad's style and is done at once.
    void ApplyCommandMovementStyle();
    // Game-logic slot 12: the style the unit moves in, read again every 6
    // to 16 ticks.
    uint32_t RefreshMovementStyle(int slot);
    // A new path to the target; false (nothing asked) when the current path
    // already ends within 0.1 of it.
    virtual bool MoveTo(const cCommandTarget& target);
    // The target's position moved to the unit's place in its squad's
    // formation: a fixed point (an entity target's entity is dropped).
    cCommandTarget TranslateToFormation(const cCommandTarget& target) const;
    // A path from the world's path finder to the point, its heights from the ground.
    virtual void RefreshMovementPath(const tVec3<float>& point);
    void RefreshPathToMovementTarget();
    // Game-logic slot 15: the requested shot, then the repeat shots of a burst.
    uint32_t FireStep(int slot);
    // The unit's script machine (owned); none for a prototype.
    cESVirtualMachine* GetMachine() const { return m_Machine; }

    // ---------------------------------------------------------------- timed work
    uint32_t ActivityRefresh(int slot);
    uint32_t WeaponCountdown(int slot);
    uint32_t FreezeTick(int slot);
    uint32_t DyingTick(int slot);
    uint32_t PathRefreshTick(int slot);
    uint32_t WaypointTick(int slot);
    // Visual slot 23: track marks and dust at the model's dust nodes while
    // moving, and a splash or foot mark in marsh water; each pass waits out
    // its countdown first.
    static constexpr int kMarkSlot = 23;
    uint32_t RefreshMark(int slot);
    uint32_t RefreshDust(int slot);
    uint32_t RefreshWaterMark(int slot);
    // The first waypoint reached (and not frozen): on to the next, or stop.
    virtual void NextWaypoint();
    // A fresh list starts with (0, 0, 0), the point being left.
    void AddWaypoint(const cCommandTarget& target);
    // Stands for that many 100 ms ticks.
    void Freeze(int ticks) override;
    void Unfreeze() override;
    // More movement follows: waypoints, or MOVE commands queued in the squad.
    bool KeepsMoving();

    // ---------------------------------------------------------------- controllers
    virtual void CreateControllers();
    // Nothing here: the unit kinds make their movers.
    virtual void CreateMover() {}
    // The mover of the unit's kind and its settings, made by the locomotion
    // code, registered as the controller "EntityMover".
    void CreateKindMover();
    // Suspension settings at their defaults, and the body dynamics when the
    // locomotion code makes one.
    virtual void CreateDynamics();

    // ---------------------------------------------------------------- formulas
    // DefenceModifier of the terrain under the unit.
    virtual float GetTerrainDefence();
    // The names of the command types the kind offers, joined by "|".
    CString GetCommandList() const override { return "EMPTY"; }
    // A point target at the target's point plus the unit's formation offset
    // in its squad; at (0, 0, 0) for a unit without a place in it.
    virtual cCommandTarget GetFormationTarget(const cCommandTarget& target);
    virtual bool SeesSquad(iSquad& squad);
    virtual bool IsSeenBySide(int side);
    virtual bool Sees(cUnit& unit);
    // The Primary weapon's level reaches the entity's armour.
    virtual bool CanDamage(cVulnerableEntity& entity);
    // A MOVE command that carries a distance (FloatParam2) is reached when the
    // squad stands closer than it to the target; otherwise TargetReached.
    virtual bool IsCommandTargetReached();
    virtual bool IsAlive(const cUnit& unit) { return !(unit.m_UnitStatus & eDead); }
    virtual int GetLevel();
    virtual int GetMaxStamina();
    virtual void SetStamina(float stamina);
    virtual float GetStamina();
    virtual float GetFirePowerMultiplier(cUnit& target);
    virtual bool HasTerrainDefence() { return true; }
    virtual bool HasActivityDefence() { return true; }
    virtual float GetDefence(float distance);
    virtual float GetDetecting();
    virtual float GetVisibility();
    virtual float GetLOSAngle();
    // The unit's valid-by-visibility mark, which the Info window's "Terrain"
    // page shows; no rule of the game sets it. The address of the flag.
    bool* IsValidByVisibility() { return &m_ValidByVisibility; }

    // ---------------------------------------------------------------- firing
    // The weapon fired (soldiers react).
    virtual void OnShot() {}
    // Turns towards the target's point.
    virtual void AimAt(const cCommandTarget& target);
    virtual void StopAim() {}
    virtual bool IsInShootAngle() { return true; }
    virtual bool IsTargetReachable(const tVec3<float>&, int /*movementStyle*/) { return true; }
    // The mover's target heading and the unit's Direction differ by less
    // than the mover's smallest turn (true without a mover).
    virtual bool IsTurnedToTarget();
    virtual void StartAction(int /*style*/, const cCommandTarget& /*target*/) {}
    virtual void BeginFire(int style, const cCommandTarget& target);
    virtual bool TakeFiredFlag();
    // Fired within "firing_time_interval" tenths of the world's GameTime.
    virtual bool IsRecentlyFired();
    virtual float GetViewDirection() { return m_Direction; }
    // The first weapon whose type has the style; null when none has.
    cWeapon* GetWeaponByStyle(int style) const;

    // ---------------------------------------------------------------- status
    // status = (status | set) & ~clear; dead clears enabled; the squad hears of a change.
    void ModifyStatus(int set, int clear);
    virtual bool HasDeadStatus() { return (m_UnitStatus & eDead) != 0; }
    virtual bool IsDying() { return (m_UnitStatus & eDying) != 0; }
    virtual bool IsMounted() { return (m_UnitStatus & eMounted) != 0; }
    virtual bool IsFrozen() { return (m_UnitStatus & eFrozen) != 0; }

    // ---------------------------------------------------------------- the AI's view
    cNamedObject* GetUnitEntity() override { return this; }
    bool IsUnitActive() const override { return IsEnabled(); }
    // No command, none pending and none waiting to be taken: the squad's
    // command manager completes its command when every active member is.
    bool IsIdle() const override;
    // Enabled and alive again at full hit points, the mover reset.
    virtual void Revive();

    // ---------------------------------------------------------------- movement
    virtual void ClearWaypoints();
    virtual int GetWaypointCount() { return int(m_Waypoints.size()); }
    virtual void Stop() { ClearPath(); }
    // Turns (unless frozen) to face the point across the ground.
    virtual void TurnToPoint(float x, float y, float z);
    virtual void TurnTo(float heading);
    // Runs the trigger events, then raises Triggered.
    virtual void Trigger();
    virtual bool TakeTriggered();
    virtual bool SeesPoint(float x, float y, float z);
    virtual bool SeesEntity(cEntity& entity);
    virtual bool CanShootAtPoint(float x, float y, float z);
    virtual bool CanShootAt(cEntity& entity);
    // Direction from the model's heading.
    virtual void SyncHeading();
    // Empties Path; the target counts as reached.
    void ClearPath();
    // The activity movement alone gives.
    int GetMovementActivity() const;

    int GetCommandCountdown() const { return m_CommandCountdown; }
    int GetFireCountdown() const { return m_FireCountdown; }
    // A save game keeps the stagger of the steps of a unit in play (a loaded
    // unit may have another identifier); 0 for one out of play, whose copies
    // keep the stagger their own identifiers give. A count outside 1 to 10
    // is taken as the nearest of them.
    virtual int GetSavedCommandCountdown() const { return GetInPlay() ? m_CommandCountdown : 0; }
    virtual void SetSavedCommandCountdown(int calls);
    virtual int GetSavedFireCountdown() const { return GetInPlay() ? m_FireCountdown : 0; }
    virtual void SetSavedFireCountdown(int calls);
    // The game-logic time of the last hit reaction; -1 before the first.
    virtual int GetHitReactionTime() const { return m_HitReacted ? int(m_LastHitTime) : -1; }
    virtual void SetHitReactionTime(int time);
    const std::deque<tVec3<float>>& GetPath() const { return m_Path; }
    // A mover reached the path's front point.
    void DropPathFront()
    {
        if (!m_Path.empty())
            m_Path.pop_front();
    }
    std::deque<tVec3<float>>& GetWaypoints() { return m_Waypoints; }
    // Whether the unit is in play, or was in the save game it was read from:
    // its next activation then resumes it as it was saved.
    virtual bool GetInPlay() const { return IsActivated() || m_ResumingPlay; }
    virtual void SetInPlay(bool inPlay) { m_ResumingPlay = inPlay; }
    // The path and the waypoints as a save game keeps them (SavedPoints.h).
    // A damaged list is reported and read as none, as in a save from before
    // they were kept: the unit plans its way to its target again.
    virtual CString GetSavedPath() const;
    virtual void SetSavedPath(const CString& text);
    virtual CString GetSavedWaypoints() const;
    virtual void SetSavedWaypoints(const CString& text);
    // Who sees the unit and whether it moved since the last sight update,
    // as the sight server writes it; a loaded game's sight server takes the
    // kept text once every unit is in play, and until then it is the
    // unit's record.
    CString GetSavedSight() const;
    void SetSavedSight(const CString& text) { m_SavedSight = text; }
    CString TakeLoadedSight() { return std::exchange(m_SavedSight, CString()); }

    static void DeclareClass(cClass1& c);

    // The props and the activity row the unit's companions read; defaults
    // where a companion or the table is missing.
    const cUnitProps& GetUnitProps() const;
    const cUnitActivity& GetActivityRow() const;

protected:
    // The stats and table row the formulas read; defaults where a companion
    // or a table is missing.
    const cUnitStats* GetUnitStats() const;
    const cUnitXP& GetXPRow() const;
    // The sight tests of this unit against a point or another entity.
    int GetSightMask() const;
    bool HasLineOfSight(const cEntity* other, const tVec3<float>& point, int mask, float range) const;
    // The path points, for the kinds that lay their own paths.
    std::deque<tVec3<float>>& EditPath() { return m_Path; }

private:
    // TargetReached once within the mover's tolerance of its target, or
    // when standing with no path left.
    void MarkTargetReached();
    void DrawShade();
    void DrawDebugLines();
    void DrawFootPrint();
    void JoinNamedSquad();
    void ReadSavedPoints(const char* what, const CString& text, std::deque<tVec3<float>>& points);
    // The trap detector the props ask for, made anew; its checks run while
    // the unit is active.
    void MakeTrapDetector();
    void StartTrapDetector();
    void StopTrapDetector();
    void DropTrapDetector();
    // A unit in play without a fixed name takes the campaign roster's next
    // soldier's name; at its end the soldier learns whether it died.
    void TakeRosterName();
    void ReleaseRosterEntry();
    void MakeMachine();
    // The mark refreshes the effects name, each with its countdown zeroed.
    void RegisterMarkRefreshes();
    // Speed over the mover props' MaxSpeed; 0 without a top speed.
    float GetSpeedShare() const;
    // One mark at each "DUST_%.2d" node whose "FOWMap" cell is fully seen;
    // a fade time is drawn for each when `fading`.
    void StartMarksAtDustNodes(float speed, const CString& effect, bool fading);
    // The model's "DUST_%.2d" nodes in number order up to the first missing
    // number, found again only when another model has been loaded.
    const std::vector<c3dRoot*>& GetDustNodes();
    // The "FOWMap" cell under the point; -1 off the map or without one.
    int GetFogCellAt(const tVec3<float>& point) const;
    static int GetFogCellAt(const cWorldTerrainMap* fog, const tVec3<float>& point);

    cESVirtualMachine* m_Machine = nullptr; // owned
    // Game-logic time of the last hit reaction, once there was one.
    int64_t m_LastHitTime = 0;
    bool m_HitReacted = false;
    bool m_PathRequested = false;
    bool m_ResumingPlay = false;

    CString m_SquadName;
    CString m_SavedSight; // as read from a save game
    iSquad* m_Squad = nullptr; // not owned
    CString m_EventNames;
    bool m_VisibleInMapFOW = false;
    int m_Activity = eIdle;
    // The activity table's row of m_Activity: every shot reads it twice.
    mutable tKeptRow<cUnitActivity, int> m_ActivityRow;
    int m_UnitStatus = eEnabled;
    int m_MovementStyle = cMovementStyleEnum::eSquad;
    int m_ActualMovementStyle = cMovementStyleEnum::eNormal;
    int m_PreviousMovementStyle = cMovementStyleEnum::eNormal;
    int m_MovementStyleSwitchDelay = 0;
    float m_Speed = 0.0f;
    int m_DyingDelay = 0;
    float m_Direction = 0.0f;
    bool m_AccurateMoving = false;
    int m_XP = 0;
    float m_StaminaMultiplier = 1.0f;
    cEntityCompanion* m_EntityMoverProps = nullptr;        // one reference
    cEntityController* m_EntityMover = nullptr;            // owned
    iUnitMover* m_MoverOperations = nullptr;               // the mover's, when it offers them
    cEntityDynamicsProps* m_EntityDynamicsProps = nullptr; // one reference
    cEntityController* m_EntityDynamics = nullptr;         // owned
    cObject* m_Gadgets = nullptr;                          // owned
    std::unique_ptr<cUnitFOWManager> m_FOWManager;
    iTrapDetector* m_TrapDetector = nullptr;               // owned
    cRosterHold m_RosterEntry;                             // run-time only, never saved
    tOwnedObjectArray<cWeapon> m_Weapons;
    bool m_FireCompleted = false;
    bool m_WantFire = false;
    int m_LastShootTime = 0;
    int m_SelectedWeapon;
    float m_FPTimeBonus = 1.0f;
    bool m_TargetReached = true;
    bool m_PanicMode = true;
    bool m_Triggered = false;
    int m_FreezeCounter = -1;
    cKnowledge* m_Knowledge; // one reference
    int m_CommandState = 0;
    int m_CommandSubState = 0;
    int m_CommandUpdateDelay = 0;
    cAICommand m_Command;
    cAICommand m_PendingCommand;
    cCommandTarget m_AttackTarget;
    cCommandTarget m_MovementTarget;
    bool m_PositionFlag = false;
    bool m_OrientationFlag = false;
    // The stagger of the command and fire steps: (identifier mod 10) + 1.
    int m_CommandCountdown;
    int m_FireCountdown;
    std::deque<tVec3<float>> m_Path;
    std::deque<tVec3<float>> m_Waypoints;
    bool m_FiredFlag = false;
    bool m_ValidByVisibility = false;
    // Visual countdowns of the track, dust and water marks.
    int m_MarkState[3] = {0, 0, 0};
    std::vector<c3dRoot*> m_DustNodes;     // of the model of m_DustNodesGeneration
    uint32_t m_DustNodesGeneration = 0;    // 0: not looked up yet
};

// The global script events the "EventNames" of units and squads choose
// from, as they are when the editor asks.
class cMultiStringDescription;
cMultiStringDescription* GetScriptEventNamesChoice();

// Whether the object's class is the named one or derives from it; false
// while no class of that name is linked in (the unit kinds come with their
// own code).
bool IsKindNamed(const cObject& object, const char* className);
// A vehicle of any kind.
bool IsVehicleKind(const cObject& object);
