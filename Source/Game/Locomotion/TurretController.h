// cTurretController: turns a tank's turret toward a target position at a
// bounded rate within an allowed arc, tells the tank whether the turret is
// aimed and whether a position lies within its arc, plays the turret's idle
// and firing animations, shows the muzzle fire for one frame after each
// shot and switches to the destroyed turret mesh when the tank is wrecked.
// Its tuning is a cTurretControllerProps the tank keeps as a companion.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/VehicleServices.h"
#include "Game/Locomotion/EntityMoverProps.h"

#include <cstdint>

class c3dNode;
class cModel;
class cTank;

class cTurretControllerProps : public cEntityCompanion
{
    DECLARE_CLASS(cTurretControllerProps, cEntityCompanion);

public:
    explicit cTurretControllerProps(cEntity* owner = nullptr) : cEntityCompanion(owner) {}

    // The largest turn a tick, radians.
    VANTREL_MOVER_FIELD(TurretSpeed, 0.05f);
    // The turret counts as aimed with less error than this.
    VANTREL_MOVER_FIELD(ShootAngle, 0.1f);
    // The arc, relative to straight ahead.
    VANTREL_MOVER_FIELD(MinTurretAngle, -6.2831855f);
    VANTREL_MOVER_FIELD(MaxTurretAngle, 6.2831855f);
    // The push a shot gives the body dynamics.
    VANTREL_MOVER_FIELD(RecoilForce, 0.2f);
    // Animation time a tick.
    VANTREL_MOVER_FIELD(AnimSpeed, 15.0f);

public:
    CString GetTurretName() const { return m_TurretName; }
    void SetTurretName(const CString& name) { m_TurretName = name; }
    CString GetMuzzleFireObjectName() const { return m_MuzzleFireObjectName; }
    void SetMuzzleFireObjectName(const CString& name) { m_MuzzleFireObjectName = name; }
    CString GetIdleAnim() const { return m_IdleAnim; }
    void SetIdleAnim(const CString& name) { m_IdleAnim = name; }
    CString GetFireAnim() const { return m_FireAnim; }
    void SetFireAnim(const CString& name) { m_FireAnim = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_TurretName;
    CString m_MuzzleFireObjectName;
    CString m_IdleAnim;
    CString m_FireAnim;
};

class cTurretController : public cEntityController, public iTurretController
{
    DECLARE_CLASS(cTurretController, cEntityController);

public:
    // The destroyed turret's node is the intact one's name with this.
    static constexpr const char* kDestroyedSuffix = "_DEST";
    // Within this of its aim the turret stops following.
    static constexpr float kSettledError = 0.01f;

    explicit cTurretController(cTank* owner);
    ~cTurretController() override;

    void Init() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;

    virtual bool GetFollow() const { return m_Follow; }
    virtual void SetFollow(bool follow) { m_Follow = follow; }
    virtual bool GetEmptyTarget() const { return m_EmptyTarget; }
    virtual void SetEmptyTarget(bool empty) { m_EmptyTarget = empty; }
    virtual tVec3<float> GetTargetPos() const { return m_TargetPos; }
    virtual void SetTargetPosValue(const tVec3<float>& position) { m_TargetPos = position; }
    virtual bool GetShootEvent() const { return m_ShootEvent; }
    virtual void SetShootEvent(bool shot) { m_ShootEvent = shot; }
    virtual float GetTargetDirection() const { return m_TargetDirection; }
    virtual void SetTargetDirection(float heading) { m_TargetDirection = heading; }
    float GetTurretAngle() const { return m_TurretAngle; }
    float GetAimingError() const { return m_AimingError; }
    float GetAnimTime() const { return m_AnimTime; }
    float GetAnimLength() const { return m_AnimLength; }
    int GetIdleIndex() const { return m_IdleIndex; }
    int GetFireIndex() const { return m_FireIndex; }
    int GetPlayingIndex() const { return m_PlayingIndex; }
    int GetQueuedIndex() const { return m_QueuedIndex; }
    c3dNode* GetCurrentTurretNode() const { return m_Current; }
    c3dNode* GetMuzzleFireNode() const { return m_MuzzleFire; }
    int GetTickCount() const { return m_Ticks; }

    // One turn toward the target (or straight ahead) within the arc.
    void Aim();
    bool IsAimed() const override;
    bool IsInTurretRange(const tVec3<float>& position) const;
    // Follows the position from now on, with one turn at once.
    void SetTargetPos(const tVec3<float>& position);
    // Turns back to straight ahead.
    void AimAhead();
    // The destroyed turret (when the model has one) or the intact one, turned as the turret is.
    void ShowTurretNode(bool destroyed);
    // A shot: the muzzle fire for one frame and the firing animation (again
    // when more than half of it has played).
    void StartFireAnimation();
    // Visual slot 0: the muzzle fire and the animation frame.
    uint32_t UpdateDisplay(int slot);

    // iTurretController
    void AimAt(const tVec3<float>& position) override { SetTargetPos(position); }
    bool CanReach(const tVec3<float>& position) const override { return IsInTurretRange(position); }
    void ReturnToRest() override { AimAhead(); }
    void Fire() override { StartFireAnimation(); }
    void SelectTurretNode(int which) override { ShowTurretNode(which != 0); }
    float GetRecoilForce() const override { return GetProps().GetRecoilForce(); }

    static void DeclareClass(cClass1& c);

private:
    const cTurretControllerProps& GetProps() const;
    cTank& GetTank() const;
    void ApplyTurretRotation();
    void StartAnimation(int index);
    void AdvanceAnimation();

    bool m_Follow = false;
    bool m_EmptyTarget = true;
    tVec3<float> m_TargetPos = {0, 0, 0};
    bool m_ShootEvent = false;
    float m_TargetDirection = 0;
    float m_TurretAngle;
    float m_AimingError = 0;
    float m_AnimTime = 0;
    float m_AnimLength = 0;
    int m_IdleIndex = -1;
    int m_FireIndex = -1;
    int m_PlayingIndex = -1;
    int m_QueuedIndex = -1;
    int m_Ticks = 0;
    // The model's nodes, not owned.
    c3dNode* m_Current = nullptr;
    c3dNode* m_Intact = nullptr;
    c3dNode* m_Destroyed = nullptr;
    c3dNode* m_MuzzleFire = nullptr;
};
