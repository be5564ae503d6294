// What units and weapons ask of the parts around them that belong to other
// subsystems: the running world's sight and its queue of heard events
// (reached through the entity host), the unit's squad and the unit's mover.
// The real classes implement these; tests put recording doubles in their
// place. Each operation carries the name of the real one.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cEntity;
class cObject;
class cOwnedEntity;
class cSquadCommandManager;
class cUnit;

// Sight and line of sight.
class iSight
{
public:
    virtual ~iSight() = default;

    // The side sees the unit.
    virtual bool IsSeenBySide(const cUnit& unit, int side) const = 0;
    virtual bool IsSeenByAnySide(const cUnit& unit) const = 0;
    // The observer's record holds the other unit.
    virtual bool Sees(const cUnit& observer, const cUnit& other) const = 0;
    // Line-of-sight tests (flag word of eLineOfSightCheck); a range of -1
    // stands for the squad's RangeOfVision; the unit's own view cone.
    virtual bool HasLineOfSightToPoint(const cEntity& entity, float x, float y, float z, int testMask,
                                       float range) const = 0;
    virtual bool HasLineOfSightBetween(const cEntity& entity, const cEntity& other, int testMask,
                                       float range) const = 0;
    // The unit's record of the other's line of fire to it, as the last
    // refresh left it (computed when not kept); false when the two were
    // never tested.
    virtual bool HasSightRecord(const cUnit& unit, const cUnit& other) = 0;
    // Who sees the unit, as a save game keeps it; empty when nothing is kept.
    virtual CString GetSavedSight(const cUnit&) const { return {}; }
};

// A unit's spotter of hidden traps, made when the unit is initialised.
class iTrapDetector
{
public:
    virtual ~iTrapDetector() = default;

    // Back to the state of a fresh spotter (the unit is activated).
    virtual void Reset() = 0;
    // The game-logic callback (every 100 ms).
    virtual uint32_t Check(int slot) = 0;
};

// A unit's status icons (its Gadgets).
class iGadgets
{
public:
    virtual ~iGadgets() = default;

    // The unit the icons float over (not owned).
    virtual void SetOwnerUnit(cUnit* unit) = 0;
    // Queues an icon shown for `time` milliseconds of game time.
    virtual void AddGadget(const CString& fileName, float time, int kind) = 0;
    // From the unit's overlay drawing, once a frame.
    virtual void Draw() = 0;
    // The permanent icon deleted and the queued ones dropped: a dead unit shows none.
    virtual void Clear() = 0;
};

// A squad's event registry as the squad's script calls use it: entries of
// a value (an entity's identifier), a type and a lifetime in game-logic
// ticks of 100 ms, which run out on their own.
class iEventRegistry
{
public:
    virtual ~iEventRegistry() = default;

    // Appends an entry; no test for one of the same value and type.
    virtual void Add(int value, int type, int lifeTime) = 0;
    virtual bool HasType(int type) const = 0;
    virtual bool HasValue(int value) const = 0;
    virtual bool Contains(int value, int type) const = 0;
    // Gives the first entry of that value and type the new lifetime; false when there is none.
    virtual bool Refresh(int value, int type, int lifeTime) = 0;
    // The value that names the entity (-1 for none).
    virtual int GetValueOf(const cObject* entity) const = 0;
};

// The world's queue of heard events.
class iSoundEventQueue
{
public:
    enum eSoundEventType : int
    {
        eFire,
        eMovement,
        eImpact,
        eDamage,
        eShout,
        eAll,
    };

    virtual ~iSoundEventQueue() = default;

    // The queue already holds an event of that source (a squad, or null) and type.
    virtual bool Contains(const cEntity* source, int type) const = 0;
    // Appends an event heard within `range` of the position.
    virtual void Add(const tVec3<float>& position, float range, int type, cEntity* source) = 0;
};

// A unit's squad.
class iSquad
{
public:
    virtual ~iSquad() = default;

    // The squad as the entity it is (position, side, enabled).
    virtual cOwnedEntity& GetOwnedEntity() = 0;
    // The members in join order.
    virtual int GetMemberCount() const = 0;
    virtual cUnit* GetMember(int index) const = 0;
    // The unit joins at the end of the members, once, and belongs to the
    // squad's side.
    virtual void JoinMember(cUnit& unit) = 0;
    // The unit leaves the members without further ado (it is ending).
    virtual void ForgetMember(const cUnit& unit) = 0;
    // A member's status changed; a member was hidden or shown.
    virtual void RefreshMemberStatus() = 0;
    virtual void RefreshHided() = 0;
    // Every member is dead (as the last status refresh found them).
    virtual bool AreAllMembersDead() const = 0;
    // A member got into a vehicle (mounting) or out of one.
    virtual void RefreshMountStatus(bool /*mounting*/) {}
    virtual int GetMovementStyle() const = 0;
    virtual void SetMovementStyle(int style) = 0;
    // The unit's place among the living members; -1 when it has none.
    virtual int GetMemberIndex(const cUnit& unit) const = 0;
    // The formation's offset of that place, (x, y, 0).
    virtual tVec3<float> GetMemberFormationOffset(int index) const = 0;
    // Members may fire at points they cannot see.
    virtual bool GetCanShootInvisible() const = 0;
    // The squad's command manager; null while it has none.
    virtual cSquadCommandManager* GetCommandManager() = 0;
    // Scripts and the AI read when a member was last hit (world GameTime).
    virtual void SetLastHitTime(int time) = 0;
    // Runs the squad's script event of that name; nothing without scripts.
    virtual void RunScriptEvent(const CString&) {}
};

// A formation of the game's table as a squad uses it.
class iFormation
{
public:
    virtual ~iFormation() = default;

    virtual CString GetName() const = 0;
    // The 2-D offset from the squad's position of the member at that place,
    // turned by the squad's rotation (radians).
    virtual tVec2 GetMemberOffset(int index, float rotation) const = 0;
    // The facing of the member at that place in radians; 0 past the last place.
    virtual float GetPositionDirection(int index) const = 0;
    // The member at that place keeps the place's facing; false past the last place.
    virtual bool GetPositionFixedDirection(int index) const = 0;
};

// What a unit asks of its mover beyond the controller operations.
class iUnitMover
{
public:
    virtual ~iUnitMover() = default;

    // The heading the mover turns the unit to.
    virtual float GetTargetDirection() const = 0;
    // The smallest turn the mover makes (its props' MinTurnAngle).
    virtual float GetMinTurnAngle() const = 0;
    // The unit's Direction taken from its model's heading.
    virtual void SyncDirection() = 0;
    // Brings a soldier's bones up to date before a weapon reads a node of
    // its model; other movers have nothing to do.
    virtual void ApplyPose() = 0;
    // A new movement target was given (its stored point).
    virtual void OnNewTarget(const tVec3<float>& point) = 0;
    // The point the unit walks to (the end of its path), and how close
    // counts as arrived.
    virtual void SetMoveTargetPos(const tVec3<float>& point) = 0;
    virtual tVec3<float> GetMoveTargetPos() const = 0;
    virtual float GetTargetPosTolerance() const = 0;
    // Runs a vehicle's door open while soldiers get in or out; movers
    // without doors do nothing.
    virtual void OpenDoor() {}
    // Sets the heading the mover turns the unit to.
    virtual void SetTargetDirection(float) {}
    // The change of the unit's speed at the mover's last step.
    virtual float GetSpeedChange() const { return 0.0f; }
    // The mover sets the unit's height itself at every step instead of
    // resting it on the ground (a helicopter's eases toward its altitude
    // above the ground): when the ground under the unit changes, the
    // height is left to it.
    virtual bool HoldsItsHeight() const { return false; }
};
