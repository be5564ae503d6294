// cSoldierMover: the mover of the soldier kinds. A soldier does not steer a
// body: its motion comes from its skeletal movements. The mover owns a
// biped animator playing the soldier's movement set; every 40 Hz tick its
// stance machine (UpdateStance) decides which movement to ask for (stand,
// lie, crawl, walk, run, turn, aim, reload, idle, mount, be blown over,
// die), moves the soldier along its heading by what the movement's speed
// diagram gives, turns it by the rotation diagram and sets its height from
// the ground. Once per drawn frame UpdatePose shows the pose; it changes
// nothing the stance machine computes.
#pragma once

#include "Game/Entities/SoldierServices.h"
#include "Game/Locomotion/BipedAnimator.h"
#include "Game/Locomotion/EntityMover.h"

#include <cstdint>

class c3dRoot;
class cSoldierMoverProps;

class cSoldierMover : public cEntityMover, public iSoldierMover
{
    DECLARE_CLASS(cSoldierMover, cEntityMover);

public:
    // Dying states.
    enum eDyingState : int
    {
        eAlive = 0,
        eBlownOver = 1,
        eDead = 2,
    };
    static constexpr const char* kMuzzleFlashNode = "muzzle_fire_object";
    // A script heading below this keeps the current heading.
    static constexpr float kKeepHeading = -9.42477796076938f;

    explicit cSoldierMover(cUnit* owner);

    // ------------------------------------------------ controller
    void Init() override;
    void Reset() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // ------------------------------------------------ mover
    // The soldier stays upright, turned to its Direction.
    void AlignToGround() override;
    float HeadingOfBodyAngle(float angle) const override;
    void OnDirectionSynced() override;
    // Also drops the pending named request.
    void SetTargetDirection(float heading) override;
    void CancelMovement(const tVec3<float>& target) override;
    void ApplyPose() override;

    // ------------------------------------------------ reflected state
    virtual cObject* GetBipedAnimatorObject() const { return const_cast<cBipedAnimator*>(&m_Biped); }
    // Throws cException "BipedAnimator cannot be set" for another object.
    virtual void SetBipedAnimatorObject(cObject* animator);
    cBipedAnimator& GetBipedAnimator() { return m_Biped; }
    virtual bool GetAimModeFlag() const { return m_AimMode; }
    virtual void SetAimModeFlag(bool aim);
    virtual bool GetAimedFlag() const { return m_Aimed; }
    virtual void SetAimedFlag(bool aimed) { m_Aimed = aimed; }
    virtual bool GetReload() const { return m_Reload; }
    void SetReload(bool reload) override { m_Reload = reload; }
    virtual int GetShotCounter() const { return m_ShotCounter; }
    virtual void SetShotCounter(int shots) { m_ShotCounter = shots; }
    virtual float GetSpineOffset() const { return m_SpineOffset; }
    virtual void SetSpineOffset(float offset) { m_SpineOffset = offset; }
    virtual float GetTargetSpineOffset() const { return m_TargetSpineOffset; }
    virtual void SetTargetSpineOffset(float offset) { m_TargetSpineOffset = offset; }
    // What a save game keeps of the stance machine, the biped and its
    // animator (SavedFields.h); empty for a soldier without movements. A
    // text that does not fit the soldier's movement set is reported and the
    // soldier starts afresh. Applied once the soldier is active again.
    virtual CString GetSavedLocomotion() const;
    virtual void SetSavedLocomotion(const CString& text) { m_SavedLocomotion = text; }
    int GetDyingState() const { return m_DyingState; }
    int GetAimCounter() const { return m_AimCounter; }
    bool HasNamedRequest() const { return m_Request.pending; }
    const CString& GetNamedRequest() const { return m_Request.name; }

    // ------------------------------------------------ the soldier's operations
    // The spine turns towards the heading when the body need not.
    void AimAt(float heading);
    // The weapon points within WeaponAngleRange of the target heading.
    bool IsWeaponOnTarget() const;
    void PlayStop() override;
    void PlayIdle() override;
    void PlayMovement(const CString& name) override;
    void ResetToStop(int style);
    void Shoot();
    void Throw();
    void Place();
    void Injure();
    void Blast(const tVec3<float>& position, int dyingState);
    void PlayDeath();
    // A movement a script asks for: played once the soldier has walked to
    // the next point of its path, facing `heading` unless it is below kKeepHeading.
    void SetMovementRequest(const CString& name, float heading) override;
    void SetRequestCommandFlag(bool flag) override { m_Request.command = flag; }

    // Visual timer slot 0: poses the model when it can be seen.
    uint32_t UpdatePose(int slot);
    // Game-logic slot 4, after the unit's controller step.
    uint32_t UpdateStance(int slot);

    // ------------------------------------------------ iSoldierMover
    void PlayMovementNow(const CString& name) override;
    void ResetToRest() override;
    void Injure(const tVec3<float>& hitPosition) override;
    void BlastHit(const tVec3<float>& hitPosition, int state) override;
    void Die() override { PlayDeath(); }
    bool IsDying() const override { return m_DyingState != eAlive; }
    void FireAt(const tVec3<float>& position) override;
    void PlaceClaymore(const tVec3<float>&) override { Place(); }
    void Throw(const tVec3<float>&) override { Throw(); }
    void StartPendingFire() override;
    void SetFireStarted() override { m_FireStarted = true; }
    void SetAimDirection(float heading) override { AimAt(heading); }
    bool IsAimedAtTarget() const override { return IsWeaponOnTarget(); }
    int GetAimMode() const override { return m_AimMode ? 1 : 0; }
    void SetAimMode(int mode) override { SetAimModeFlag(mode != 0); }
    bool IsAimed() const override { return m_Aimed; }
    void SetAimed(bool aimed) override { m_Aimed = aimed; }
    bool IsWithinAimArc(float heading, int movementStyle) const override;
    float GetSpineAngle() const override { return m_SpineOffset; }
    void ResetSpineTurn() override { m_TargetSpineOffset = 0.0f; }
    bool IsAnimationInProgress() const override { return m_Request.pending; }
    void ResetBipedAnimator() override { m_Biped.Reset(); }
    void ApplyColourFade(cModel* model) override;

    static void DeclareClass(cClass1& c);

private:
    // A movement a script asked for.
    struct cNamedRequest
    {
        bool command = false;
        CString name;
        float heading = 0.0f;
        bool keepHeading = false;
        bool hasTarget = false;
        tVec3<float> target = {0, 0, 0};
        bool pending = false;
    };
    // The colour fade of mounting and unmounting, in ticks.
    struct cFade
    {
        float remaining = 0.0f;
        float total = 0.0f;
        float step = 0.0f;
    };

    struct cSavedStance;

    const cSoldierMoverProps& GetSoldierProps() const;
    void WriteStance(cSavedFieldWriter& out) const;
    bool ReadStance(cSavedFieldReader& in, cSavedStance& stance) const;
    void RestoreSavedLocomotion();
    bool IsAlive() const { return m_DyingState == eAlive; }
    bool IsCrawling() const;
    // "STOPDOWN" lying, else "STOPUP" (and the like).
    const char* ByStance(const char* lying, const char* standing) const;
    void Request(const char* word, float speed = 1.0f, bool immediate = false);
    void ResetAndRequest(const char* word, float speed = 1.0f, bool immediate = false);
    void ClearAim();
    // Sets or clears the unit's mounted status and tells its squad.
    void SetMountedStatus(bool mounted);
    void DropNamedRequest();
    void ClearUnitCommandForPlayer();
    void OrientFromDirection();
    void MoveAlongDirection(float speed);
    // One tick off the aim counter; true when it ran out just now.
    bool CountAim();
    void ChangeStance();
    void FollowPath();
    void StandAndTurn();
    void HandleWeapon(bool aimRanOut);
    void RunTrigger();
    void StepFade();
    void TurnSpine();
    // Turns Direction towards the target heading by at most `step`.
    void TurnBy(float error, float step);

    cBipedAnimator m_Biped;
    bool m_AimMode = false;
    bool m_Aimed = false;
    float m_SpineOffset = 0.0f;
    float m_TargetSpineOffset = 0.0f;
    bool m_Reload = false;
    int m_ShotCounter = 1;
    c3dRoot* m_MuzzleFlash = nullptr;
    bool m_ShowFlash = false;
    int m_LastStyle = 2;
    int m_AimCounter = 0;
    cNamedRequest m_Request;
    cFade m_Fade;
    int m_DyingState = eAlive;
    bool m_LocomotionRequested = false;
    bool m_StanceDeferred = false;
    bool m_NewMovementStarted = false;
    bool m_PendingFire = false;
    bool m_FireStarted = false;
    CString m_SavedLocomotion; // read from a save, until the soldier is active
};
