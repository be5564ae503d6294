// cSquad: the unit of command. The player selects and orders squads,
// scripts drive them and the AI chooses goals for them. A squad is an owned
// entity placed in the level without a body of its own: its members are
// units made from the member prototypes its prototype lists, and its
// position is the centroid of its living members. It keeps the squad's
// formation, movement style and combat mode, and sums up its members'
// status in its own.
//
// Members are entities of the world: the squad makes them (CreateMembers)
// and ends them (DeleteMembers, RemoveMember), but its destructor leaves
// them alone. A unit reaches its squad through iSquad.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Common/Script/SquadVM.h"
#include "Common/System/Array.h"
#include "Game/AI/AIActors.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/SquadEnums.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/UnitServices.h"

class cKnowledge;
class cSoundEvent;
class cSquadCommandManager;
class cSquadGoalManager;
class cUnit;
class iFormation;

// The claymores a squad's members placed, in placing order (the traps are
// entities of the world, not owned), and whether they were set off.
struct cSquadClaymores
{
    tArray<cEntity*> traps;
    cEntity* squad = nullptr;
    bool detonated = false;
};

// The "MayHelpTo" editor's choices: the other squads of the edited squad's
// side, in the order of the world's squads (none for an object that is no
// squad).
class cHelpingSquadsDesc : public cMultiStringDescription
{
public:
    void Refresh(const cObject* object) override;
};

class cSquad : public cOwnedEntity, public iSquad, public cAISquad, public cScriptSquad
{
    DECLARE_CLASS(cSquad, cOwnedEntity);

public:
    static constexpr int kNoLastHitTime = -100;

    cSquad();
    ~cSquad() override;

    // ---------------------------------------------------------- entity
    // A placed squad takes its formation and makes the AI objects and the
    // script machine it lacks (those a save game read into it are kept).
    void CopyTo(const uint32_t* flags, cObject* target) const override;
    void Reinit() override;
    // A squad's orders, managers and status are kept in save games.
    bool IsCombatEntity() const override { return true; }
    // Joins the squads it may help, then registers its own work, its
    // machine's, its managers' and its event registry's.
    void Activate() override;
    void Deactivate() override;
    // The editor ends a squad's members before the squad.
    void ExtraHook() override { DeleteMembers(); }
    void CreateProps() override;
    // Every member enabled or disabled.
    void SetEnabled(bool enabled) override;
    // Some member is enabled.
    bool IsEnabled() const override;
    void Show() override;
    void Hide() override;
    void Freeze(int ticks) override;
    void Unfreeze() override;
    // Without members the entity's own test; otherwise any member's.
    bool RayIntersect(const Ray3& ray, float& distance) override;
    // A placed squad with a formation takes its members along.
    void SetPos(const tVec3<float>& pos) override;
    // A placed squad turns its members to the rotation's heading.
    void SetRot(const Quaternion& rot) override;
    // Only while some member is enabled.
    uint32_t UpdateControllers(int slot) override;
    // A squad takes no damage itself.
    bool Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position) override;
    // The members' sum, at least 1.
    int GetMaxHP() override;
    // The side of the squad and of every member.
    void SetOwner(int side) override;

    // ---------------------------------------------------------- members
    int GetMemberCount() const override { return m_Members.count; }
    cUnit* GetMember(int index) const override;
    // Index -1 appends.
    virtual void InsertMember(cUnit* unit, int index);
    // Ends the member's life; the later members move down.
    virtual void RemoveMember(int index);
    void JoinMember(cUnit& unit) override;
    // Every member prototype becomes a member named "<squad>_<i>", placed in
    // formation; a prototype the game lacks is skipped with a warning.
    virtual void CreateMembers();
    void OnInitialized() override { CreateMembers(); }
    // Ends every member of a placed squad.
    virtual void DeleteMembers();
    // Leaves the members without ending them (a member that ends itself).
    void ForgetMember(const cUnit& unit) override;
    virtual cKnowledge* GetKnowledge() const { return m_Knowledge; }
    virtual void SetKnowledge(cKnowledge* knowledge);
    virtual int GetMemberPrototypeCount() const { return m_MemberPrototypes.GetCount(); }
    virtual cSquadMember* GetMemberPrototypeAt(int index) const { return m_MemberPrototypes.GetAt(index); }
    virtual void InsertMemberPrototype(cSquadMember* entry, int index) { m_MemberPrototypes.InsertAt(entry, index); }
    virtual void RemoveMemberPrototype(int index) { m_MemberPrototypes.RemoveAt(index); }
    void SwapMemberPrototypes(int first, int second) { m_MemberPrototypes.SwapAt(first, second); }

    // ---------------------------------------------------------- fields
    CString GetEventNames() const override { return m_EventNames; }
    virtual void SetEventNames(const CString& names) { m_EventNames = names; }
    virtual int GetOrder() const { return m_Order; }
    virtual void SetOrder(int order) { m_Order = order; }
    virtual int GetStatus() const { return m_Status; }
    virtual void SetStatus(int status) { m_Status = status; }
    int GetMovementStyle() const override { return m_MovementStyle; }
    // 0 (follow the squad) means nothing for the squad itself: ignored.
    void SetMovementStyle(int style) override;
    virtual CString GetActualFormation() const { return m_ActualFormation; }
    // A placed squad takes the game's formation of that name (the first
    // when there is none) and places its members in it.
    virtual void SetActualFormation(const CString& name);
    virtual bool GetPlayerControlEnabled() const { return m_PlayerControlEnabled; }
    void SetPlayerControlEnabled(bool enabled) override { m_PlayerControlEnabled = enabled; }
    bool GetAutoEnablePlayerControl() const override { return m_AutoEnablePlayerControl; }
    void SetAutoEnablePlayerControl(bool enabled) override { m_AutoEnablePlayerControl = enabled; }
    virtual tVec3<float> GetSpot() const { return m_Spot; }
    virtual void SetSpot(const tVec3<float>& spot) { m_Spot = spot; }
    virtual float GetRotation() const { return m_Rotation; }
    void SetRotation(float rotation) override { m_Rotation = rotation; }
    virtual int GetAIMode() const { return m_AIMode; }
    // Also sets the aggression level and guard mode the mode stands for.
    virtual void SetAIMode(int mode);
    int GetAggressionLevel() const override { return m_AggressionLevel; }
    virtual void SetAggressionLevel(int level) { m_AggressionLevel = level; }
    virtual bool GetGuardMode() const { return m_GuardMode; }
    virtual void SetGuardMode(bool guard) { m_GuardMode = guard; }
    virtual bool GetSavedIdleTurnEnabled() const { return m_SavedIdleTurnEnabled; }
    virtual void SetSavedIdleTurnEnabled(bool enabled) { m_SavedIdleTurnEnabled = enabled; }
    virtual bool GetIdleTurnEnabled() const { return m_IdleTurnEnabled; }
    virtual void SetIdleTurnEnabled(bool enabled) { m_IdleTurnEnabled = enabled; }
    bool GetForceTaskExec() const override { return m_ForceTaskExec; }
    virtual void SetForceTaskExec(bool force) { m_ForceTaskExec = force; }
    virtual bool GetStopBeforeFireCommand() const { return m_StopBeforeFireCommand; }
    virtual void SetStopBeforeFireCommand(bool stop) { m_StopBeforeFireCommand = stop; }
    // A placed squad answers its prototype's value and keeps its own unchanged.
    bool GetCanShootInvisible() const override;
    virtual void SetCanShootInvisible(bool canShoot);
    virtual int GetAptitudeForPanic() const { return m_AptitudeForPanic; }
    virtual void SetAptitudeForPanic(int value) { m_AptitudeForPanic = value; }
    virtual int GetLimitForPanic() const { return m_LimitForPanic; }
    virtual void SetLimitForPanic(int value) { m_LimitForPanic = value; }
    virtual CString GetMayHelpTo() const { return m_MayHelpTo; }
    virtual void SetMayHelpTo(const CString& names) { m_MayHelpTo = names; }
    virtual cObject* GetHelpingTo() const { return m_HelpingTo; }
    virtual void SetHelpingTo(cObject* squad) { m_HelpingTo = squad; }
    virtual bool GetBattleSongHasAttack() const { return m_BattleSongHasAttack; }
    virtual void SetBattleSongHasAttack(bool value) { m_BattleSongHasAttack = value; }
    virtual int GetHelpReason() const { return m_HelpReason; }
    virtual void SetHelpReason(int reason) { m_HelpReason = reason; }
    void SetLastHitTime(int time) override { m_LastHitTime = time; }
    virtual int& GetLastHitTimeRef() { return m_LastHitTime; }
    const tArray<cSquad*>& GetSupportSquads() const { return m_SupportSquads; }
    const iFormation* GetFormation() const { return m_Formation; }
    cSquadClaymores* GetClaymores() const { return m_Claymores; }

    // The squad's AI objects and machine; null on a prototype.
    cObject* GetEventRegistry() const { return m_EventRegistry; }
    void SetEventRegistry(cObject* registry);
    cSquadCommandManager* GetCommandManager() override { return m_CommandManager; }
    cObject* GetCommandManagerObject() const;
    void SetCommandManager(cObject* manager);
    cSquadGoalManager* GetGoalManager() override { return m_GoalManager; }
    cObject* GetGoalManagerObject() const;
    void SetGoalManager(cObject* manager);
    cObject* GetAttackTargetManager() const { return m_AttackTargetManager; }
    void SetAttackTargetManager(cObject* manager);
    cObject* GetDamageTable() const { return m_DamageTable; }
    cSquadVM* GetMachine() const { return m_Machine; }

    // ---------------------------------------------------------- AI and scripts
    cNamedObject* GetSquadEntity() override { return this; }
    uint32_t GetSquadId() const override { return GetID(); }
    // Some member is enabled.
    bool IsSquadActive() const override { return IsEnabled(); }
    int GetSquadOwner() const override { return GetOwner(); }
    // Some enabled member is seen by the side.
    bool IsSeenBySide(int side) const override;
    cAIUnit* GetAIMember(int index) const override;
    void HandCommandToMembers(const cAICommand& command) override;
    cESVirtualMachine* GetScriptMachine() override;
    cObject* GetScriptObject() override { return this; }
    bool IsActive() const override { return IsEnabled(); }
    // Some member is dying.
    bool HasFlaggedMember() const override;
    CString GetEntityEventSetName() const override;

    // ---------------------------------------------------------- status
    bool AreAllMembersDead() const override { return (m_Status & cSquadStatusEnum::eAllMembersDead) != 0; }
    virtual bool IsAnyMemberDying() const { return (m_Status & cSquadStatusEnum::eSomeMemberDying) != 0; }
    // The member summary of the status from the members' status.
    void RefreshMemberStatus() override;
    // Hidden when every member is (also without members).
    void RefreshHided() override;
    virtual void ClearMemberWaypoints();
    // The mount state from how many members are mounted: mounting, all in
    // is Mounted, some Mounting; unmounting, some in is Unmounting, none Idle.
    void RefreshMountStatus(bool mounting) override;
    int CountActiveMembers() const;
    // The members' hit points, summed.
    int GetTotalHP() const;
    // The command a right click on the target (null: the ground) means.
    int ChooseCommandForTarget(cEntity* target);
    // Runs the squad machine's event of that name (nothing without a machine).
    void RunScriptEvent(const CString& name) override;
    // The squad heard a two-part event: an owned source's event, source,
    // side and whether it is this squad's own go to the machine's
    // variables, then "Squad.Event.SoundEvent" runs.
    void OnSoundEvent(cSoundEvent& event);
    // Some enabled member sees some enabled member of the other squad.
    bool SeesSquad(const cSquad& other) const;
    bool HasVehicle() const;
    // Some member has a weapon of the style aimed at positions.
    bool HasPositionTargetWeapon(int style) const;
    // A weapon command needs an available weapon of its style among the
    // members; other commands need none.
    bool CanUseCommandWeapon(int commandType) const;
    // The enabled living members' maximum stamina, summed (at least 1).
    int GetTotalMaxStamina() const;
    // The least stamina among the enabled living members times their number.
    int GetStaminaReserve() const;
    // The largest MinRange, MaxRange of the members' Primary weapons.
    int GetMaxPrimaryMinRange() const;
    int GetMaxPrimaryMaxRange() const;
    // What the members carry for a command: HEAL the soldiers' healings,
    // any other type the rounds of the weapon of that style (0 for a
    // member without one; unlimited weapons count 0).
    int CountCommandSupply(int commandType) const;
    // Nothing known, no skill text; the blocked flags stay.
    void ResetControllers() override;
    // The squad can do what every member can do (everything without
    // members); a style the squad can no longer keep falls back to Normal.
    void RefreshKnowledge();
    void InitControllers() override
    {
        cOwnedEntity::InitControllers();
        RefreshKnowledge();
    }

    // ---------------------------------------------------------- formation
    cOwnedEntity& GetOwnedEntity() override { return *this; }
    // The unit's place among the members; -1 for a unit not among them.
    int GetMemberIndex(const cUnit& unit) const override;
    // The formation's offset of that place turned by Rotation, (x, y, 0);
    // (0, 0, 0) without a formation.
    tVec3<float> GetMemberFormationOffset(int index) const override;
    // The facing (radians) of the unit's place; 0 without a formation or place.
    float GetMemberFormationAngle(const cUnit& unit) const;
    // The game's formation at that index; a new one tells every member
    // ("Unit.Event.FormationChanged"), an unknown index changes nothing.
    void SetFormationByIndex(int index);
    // Every member with a place stands at its place around the squad.
    void PlaceMembers();
    // The formation faces the point: Rotation from the unit direction to it.
    void SetRotationTowards(const tVec3<float>& point);

    // Game-logic slot 4: the squad stands at its living members' centroid.
    uint32_t Update(int slot);

    static void DeclareClass(cClass1& c);

private:
    void ApplyFormation(const iFormation* formation);
    void MakeMissingParts();
    void JoinHelpedSquads();

    cSquadClaymores* m_Claymores = nullptr; // owned
    tArray<cUnit*> m_Members;               // not owned: entities of the world
    cKnowledge* m_Knowledge = nullptr;      // owned
    tOwnedObjectArray<cSquadMember> m_MemberPrototypes;
    CString m_EventNames;
    int m_Order = 0;
    int m_Status = 0;
    int m_MovementStyle = 2;
    CString m_ActualFormation;
    bool m_PlayerControlEnabled = true;
    bool m_AutoEnablePlayerControl = false;
    tVec3<float> m_Spot = {0, 0, 0};
    float m_Rotation = 0.0f;
    int m_AIMode = 2;
    int m_AggressionLevel = 1;
    bool m_GuardMode = false;
    bool m_SavedIdleTurnEnabled = true;
    bool m_IdleTurnEnabled = true;
    bool m_ForceTaskExec = false;
    bool m_StopBeforeFireCommand = true;
    bool m_CanShootInvisible = false;
    int m_AptitudeForPanic = 50;
    int m_LimitForPanic = 0;
    cObject* m_EventRegistry = nullptr;                 // owned
    cSquadCommandManager* m_CommandManager = nullptr;   // owned
    cSquadGoalManager* m_GoalManager = nullptr;         // owned
    cObject* m_AttackTargetManager = nullptr;           // owned
    CString m_MayHelpTo;
    cObject* m_HelpingTo = nullptr; // not owned
    bool m_BattleSongHasAttack = true;
    int m_HelpReason = 0;
    tArray<cSquad*> m_SupportSquads;
    const iFormation* m_Formation = nullptr; // not owned: the game's
    cObject* m_DamageTable = nullptr;        // owned
    cSquadVM* m_Machine = nullptr;           // owned
    int m_LastHitTime = kNoLastHitTime;
};
