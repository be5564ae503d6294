// The script group "Unit", continued: statements with which a squad's
// members carry out orders that involve another entity or a scripted
// movement. A squad boards a vehicle and leaves it, a vehicle keeps its
// passenger squads and the container of units on their way to board it, a
// medic heals, a soldier disarms a trap, and a soldier plays a named
// movement or stops still.
//
//     Unit.Mount(Truck1)                          ThisUnit's squad boards Truck1
//     Unit.AddToPassengerContainer(Target: Truck1, Passenger: Alpha)
//     Unit.PlayAnim(AnimName:'SALUTE')            ThisUnit salutes
//
// The vehicle of the passenger calls is Target's entity (a unit, or a
// squad's first member), or ThisUnit when Target is empty; it must be a
// vehicle. None of these calls posts a message or throws: a call that finds
// no fitting vehicle, soldier or passenger answers false and changes nothing.
#pragma once

#include "Game/ScriptFunctions/UnitProcedures.h"

class cSourceWriter;

// The "Target" argument the calls below share.
class cUTargetArgument
{
public:
    virtual ~cUTargetArgument() = default;
    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

protected:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// The "Passenger" argument of the calls that put squads or units aboard.
class cUPassengerArgument : public cUTargetArgument
{
public:
    virtual cCommandTargetReturn* GetPassenger() const { return m_Passenger.Get(); }
    virtual void SetPassenger(cCommandTargetReturn* node) { m_Passenger.Set(node); }

protected:
    // "Target: <source or NULL>, Passenger: <source or NULL>".
    void WriteVehicleAndPassenger(cSourceWriter& writer) const;

    tESOwnedNode<cCommandTargetReturn> m_Passenger;
};

// "Unit.Mount": ThisUnit's squad becomes a passenger squad of the vehicle
// Target names. False without ThisUnit, its squad, Target or a vehicle.
class cUMount : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUMount, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.Unmount": every passenger squad of ThisUnit, a vehicle, is ordered
// out. False when ThisUnit is no vehicle.
class cUUnmount : public cUUnit
{
    DECLARE_CLASS(cUUnmount, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.UnmountSoldier": ThisUnit, a soldier, leaves the unit Target names.
class cUUnmountSoldier : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUUnmountSoldier, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.AddPassenger": the squad Passenger names becomes a passenger squad
// of the vehicle.
class cUAddPassenger : public cUUnit, public cUPassengerArgument
{
    DECLARE_CLASS(cUAddPassenger, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.ClearPassengers": the vehicle carries no passenger squads.
class cUClearPassengers : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUClearPassengers, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.ClearPassengerContainer": the vehicle's container starts anew
// unless it is already that of TimeStamp (0 when empty).
class cUClearPassengerContainer : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUClearPassengerContainer, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetTimeStamp() const { return m_TimeStamp.Get(); }
    virtual void SetTimeStamp(cESFInt* node) { m_TimeStamp.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_TimeStamp;
};

// "Unit.AddToPassengerContainer": the unit Passenger names, or every active
// member of the squad it names, waits to board the vehicle, nearest first.
class cUAddToPassengerContainer : public cUUnit, public cUPassengerArgument
{
    DECLARE_CLASS(cUAddToPassengerContainer, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.Heal": ThisUnit, a medic with heals left, starts healing the soldier
// Target names (itself included). A refused heal ends the medic's command.
class cUHeal : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUHeal, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// The "Entity" argument: the unit acted on, ThisUnit when empty.
class cUEntityArgument
{
public:
    virtual ~cUEntityArgument() = default;
    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* node) { m_Entity.Set(node); }

protected:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};

// "Unit.Healing": one step of ThisUnit healing the soldier Entity names
// (ThisUnit when empty); a patient beyond help ends the medic's command.
class cUHealing : public cUUnit, public cUEntityArgument
{
    DECLARE_CLASS(cUHealing, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.RemoveTrap": ThisUnit, a soldier, plays its disarming movement.
// Target is evaluated but the trap itself is left to the movement's end.
class cURemoveTrap : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cURemoveTrap, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.PlayAnim": the soldier Target names (else ThisUnit) plays AnimName,
// or the text of its command when AnimName is empty; with a Direction the
// movement is requested to play facing it (below -3 pi: as it stands).
class cUPlayAnim : public cUUnit, public cUTargetArgument
{
    DECLARE_CLASS(cUPlayAnim, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetAnimName() const { return m_AnimName; }
    virtual void SetAnimName(const CString& name) { m_AnimName = name; }
    virtual cESFFloat* GetDirection() const { return m_Direction.Get(); }
    virtual void SetDirection(cESFFloat* node) { m_Direction.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    CString m_AnimName;
    tESOwnedNode<cESFFloat> m_Direction;
};

// "Unit.InterruptMovement": the soldier Entity names (ThisUnit when empty)
// stands or lies still at once, its movement request and aim dropped.
class cUInterruptMovement : public cUUnit, public cUEntityArgument
{
    DECLARE_CLASS(cUInterruptMovement, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// "Unit.SetPinpointMode": ThisUnit's pending movement request, when it is
// dropped, also ends its command.
class cUSetPinpointMode : public cUUnit
{
    DECLARE_CLASS(cUSetPinpointMode, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};
