// cEntityMover: the controller that moves a unit. The base holds what every
// mover shares: the movement target and wanted heading, the speed
// multiplier, the measured change of speed, the door animation of vehicles
// that soldiers mount, the body's alignment to the ground under it and the
// heading read back from the body's orientation. Following a path is the
// kind-specific movers' work; they read the same properties
// (EntityMoverProps.h).
#pragma once

#include "Common/Math/Vector.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/UnitServices.h"

#include <cstdint>

class cEntityMoverProps;
class cUnit;

class cEntityMover : public cEntityController, public iUnitMover
{
    DECLARE_CLASS(cEntityMover, cEntityController);

public:
    // Door time units a tick: 4000 a second of game time.
    static constexpr float kDoorStep = 100.0f;
    // The largest change of a smoothed ground height in one tick.
    static constexpr float kGroundStep = 0.1f;

    explicit cEntityMover(cUnit* owner);

    // Aligns the body once.
    void Init() override;
    // Measures the change of speed, closes the door of a vehicle that
    // starts off, and plays the door one step.
    void Update() override;

    // Set by the kind-specific movers while the heading error is large.
    virtual bool GetTurningInPlace() const { return m_TurningInPlace; }
    virtual void SetTurningInPlace(bool turning) { m_TurningInPlace = turning; }
    virtual bool GetAligned() const { return m_Aligned != 0; }
    virtual void SetAligned(bool aligned) { m_Aligned = aligned ? 1 : 0; }
    virtual tVec3<float> GetLastPosition() const { return m_LastPosition; }
    virtual void SetLastPosition(const tVec3<float>& position) { m_LastPosition = position; }
    tVec3<float> GetMoveTargetPos() const override { return m_MoveTargetPos; }
    void SetMoveTargetPos(const tVec3<float>& point) override { m_MoveTargetPos = point; }
    virtual float GetLastDirection() const { return m_LastDirection; }
    virtual void SetLastDirection(float direction) { m_LastDirection = direction; }
    // Two values only the kind-specific movers give a meaning.
    virtual float GetSpare1() const { return m_Spare1; }
    virtual void SetSpare1(float value) { m_Spare1 = value; }
    virtual float GetSpare2() const { return m_Spare2; }
    virtual void SetSpare2(float value) { m_Spare2 = value; }
    float GetTargetDirection() const override { return m_TargetDirection; }
    virtual void SetTargetDirection(float heading) { m_TargetDirection = heading; }
    virtual float GetMaxSpeedMultiplier() const { return m_MaxSpeedMultiplier; }
    virtual void SetMaxSpeedMultiplier(float multiplier) { m_MaxSpeedMultiplier = multiplier; }
    // The owner's Speed now minus at the previous tick.
    virtual float GetSpeedChange() const { return m_SpeedChange; }
    virtual void SetSpeedChange(float change) { m_SpeedChange = change; }
    virtual float GetLastSpeed() const { return m_LastSpeed; }
    virtual void SetLastSpeed(float speed) { m_LastSpeed = speed; }

    // Rests the body on the ground at a point EntityLength ahead and one a
    // third of that to the right; does nothing while the owner neither
    // moved nor turned. The heights ahead and beside follow the ground by
    // at most kGroundStep a tick, except at the first alignment.
    virtual void AlignToGround();
    // The owner's Direction from its orientation's x axis.
    void SyncDirection() override;
    // The heading of a body whose x axis points at `angle` (arc cosine of
    // its x part, signed by its y part): a quarter turn on, wrapped.
    virtual float HeadingOfBodyAngle(float angle) const;
    virtual void OnDirectionSynced() {}
    // A new movement order; the soldier mover drops its pending request.
    virtual void CancelMovement(const tVec3<float>& /*target*/) {}
    float GetMinTurnAngle() const override;

    // Runs the door animation (the model's section named "open") open or
    // shut, kDoorStep a tick.
    void OpenDoor() override;
    void CloseDoor();
    float GetDoorTime() const { return m_DoorTime; }
    float GetDoorTargetTime() const { return m_DoorTargetTime; }
    float GetFrontHeight() const { return m_FrontHeight; }
    float GetSideHeight() const { return m_SideHeight; }

    void ApplyPose() override {}
    void OnNewTarget(const tVec3<float>& point) override { CancelMovement(point); }
    float GetTargetPosTolerance() const override;

    cUnit* GetUnit() const { return m_Unit; }
    // The owner's mover props; the defaults while it has none.
    const cEntityMoverProps& GetMoverProps() const;
    // The owner's mover props as the kind's props class; that class's
    // defaults while the owner has none of it.
    template <class tProps>
    const tProps& GetKindProps() const
    {
        static const tProps defaults;
        const tProps* props = ObjectCast<tProps>(GetMoverPropsObject());
        return props ? *props : defaults;
    }

    static void DeclareClass(cClass1& c);

private:
    cObject* GetMoverPropsObject() const;
    void PlayDoor();
    // The index of the model's "open" section (its first one when none is
    // named so); -1 without a model.
    int FindDoorSection() const;

    bool m_TurningInPlace = false;
    uint8_t m_Aligned = 0;
    tVec3<float> m_LastPosition = {-1, -1, -1};
    tVec3<float> m_MoveTargetPos = {0, 0, 0};
    float m_LastDirection = -5.0f;
    float m_Spare1 = 0;
    float m_Spare2 = 0;
    float m_TargetDirection = 0;
    float m_MaxSpeedMultiplier = 1.0f;
    float m_SpeedChange = 0;
    float m_LastSpeed = 0;
    float m_DoorTime = 0;
    float m_DoorTargetTime = 0;
    int m_DoorSection = -1;
    float m_FrontHeight = 0;
    float m_SideHeight = 0;
    cUnit* m_Unit; // not owned
};
