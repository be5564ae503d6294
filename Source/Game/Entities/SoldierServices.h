// What a soldier asks of its mover and of its stamina tracker, both made by
// the locomotion code (through the entity host). The real classes implement
// these; tests put recording doubles in their place. Each operation carries
// the name of the real one.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cModel;

// The soldier's mover beyond what every unit's mover offers (iUnitMover).
class iSoldierMover
{
public:
    // States a blast hit leaves the soldier in.
    enum eBlastState : int
    {
        eSurvives = 0,
        eKilled = 2,
    };

    virtual ~iSoldierMover() = default;

    // A named movement; "MOUNT" and "MOUNTAPC" set the owner's mounted status.
    virtual void PlayMovement(const CString& name) = 0;
    // Starts the movement and applies it at once.
    virtual void PlayMovementNow(const CString& name) = 0;
    virtual void PlayIdle() = 0;
    virtual void PlayStop() = 0;
    // Back to the rest pose, ending any scripted animation.
    virtual void ResetToRest() = 0;
    virtual void Injure(const tVec3<float>& hitPosition) = 0;
    virtual void BlastHit(const tVec3<float>& hitPosition, int state) = 0;
    virtual void Die() = 0;
    virtual bool IsDying() const = 0;
    virtual void FireAt(const tVec3<float>& position) = 0;
    virtual void PlaceClaymore(const tVec3<float>& position) = 0;
    virtual void Throw(const tVec3<float>& position) = 0;
    // A pending fire request becomes the firing state.
    virtual void StartPendingFire() = 0;
    // The weapon reloads: the soldier plays its reload movement the next
    // time it stands aiming, and the flag is cleared once it does.
    virtual void SetReload(bool reload) = 0;
    virtual void SetFireStarted() = 0;
    // The heading the upper body aims along, and whether the body is turned to it.
    virtual void SetAimDirection(float heading) = 0;
    virtual bool IsAimedAtTarget() const = 0;
    // Aim mode 1 waits for the weapon to be aimed; the aimed flag says it is.
    virtual int GetAimMode() const = 0;
    virtual void SetAimMode(int mode) = 0;
    virtual bool IsAimed() const = 0;
    virtual void SetAimed(bool aimed) = 0;
    // The heading lies within the aim arc for the movement style.
    virtual bool IsWithinAimArc(float heading, int movementStyle) const = 0;
    // The spine's twist against the legs.
    virtual float GetSpineAngle() const = 0;
    virtual void ResetSpineTurn() = 0;
    virtual void SetTargetDirection(float heading) = 0;
    // A movement a script asks for, played once the soldier has walked to
    // its first waypoint; a heading below -3 pi keeps the soldier's heading.
    virtual void SetMovementRequest(const CString& name, float heading) = 0;
    // Dropping the request clears the soldier's command too.
    virtual void SetRequestCommandFlag(bool flag) = 0;
    // A scripted animation plays.
    virtual bool IsAnimationInProgress() const = 0;
    virtual void ResetBipedAnimator() = 0;
    virtual void ApplyColourFade(cModel* model) = 0;
};

// A soldier's stamina, alive while the soldier is active.
class iStaminator
{
public:
    enum eState : int
    {
        eRested = 0,
        eTired = 1,
        eExhausted = 2,
    };

    virtual ~iStaminator() = default;

    // The game-logic callback; acts on every fourth call of its counter.
    virtual uint32_t Tick(int slot) = 0;
    virtual void SetStaggerCounter(int counter) = 0;
    virtual void OnDamage(int amount) = 0;
    virtual void SetState(int state) = 0;
};
