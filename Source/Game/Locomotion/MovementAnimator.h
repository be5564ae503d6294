// cMovementAnimator: plays one movement on a model. It keeps the clocks of
// the current and the previous movement, advances them, blends the previous
// into the current over the transition time, samples the speed and rotation
// diagrams, raises the movement's trigger once, and bends the spine node
// ("Bip01 Spine1") for aiming.
//
// The movements belong to the movement collection: the animator only points
// at them. Advance is part of the 40 Hz simulation; Apply only poses the
// model and changes nothing Advance computes.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Object.h"

class cModel;
class c3dRoot;
class cMovementProps;

class cMovementAnimator : public cObject
{
    DECLARE_CLASS(cMovementAnimator, cObject);

public:
    static constexpr bool kCreatedByName = false;
    static constexpr const char* kSpineNodeName = "Bip01 Spine1";

    cMovementAnimator() = default;
    cMovementAnimator(const cMovementAnimator&) = delete;
    cMovementAnimator& operator=(const cMovementAnimator&) = delete;

    // The current and the previous movement. The setters only store the
    // pointer (anything but a movement stores null).
    virtual cObject* GetMovementPropsObject() const;
    virtual void SetMovementPropsObject(cObject* movement);
    virtual cObject* GetLastMovementPropsObject() const;
    virtual void SetLastMovementPropsObject(cObject* movement);
    cMovementProps* GetMovement() const { return m_Current.movement; }
    cMovementProps* GetLastMovement() const { return m_Last.movement; }

    // The current movement becomes the previous one and `movement` starts
    // on the model at the play speed `speed`.
    void StartMovement(cModel* model, cMovementProps* movement, float speed);
    // Advances the clocks by dt; true when the current movement has ended.
    bool Advance(float dt);
    // Poses the model: the previous section blended into the current one,
    // then the spine turned by the spine angle.
    void Apply();
    // The travel speed and turning speed of the diagrams at the clocks.
    float GetSpeed() const;
    float GetRotation() const;
    // The trigger raised once the movement's TriggerFrame has passed; clears it.
    bool TakeTrigger();

    // Makes the current movement end once its elapsed time reaches its
    // TransitionTime (a request waits for it).
    void SetEndAtTransition(bool value) { m_EndAtTransition = value; }
    bool IsTwoSections() const { return m_TwoSections; }
    float GetElapsed() const { return m_Elapsed; }
    float GetTime() const { return m_Current.time; }
    float GetLastTime() const { return m_Last.time; }
    float GetEnd() const { return m_Current.end; }
    int GetSection() const { return m_Current.section; }
    int GetLastSection() const { return m_Last.section; }
    float GetAverageSpeed() const { return m_AverageSpeed; }
    // The blend weight of the current movement: elapsed / TransitionTime, at most 1.
    float GetBlendWeight() const;
    cModel* GetModel() const { return m_Model; }
    void SetModel(cModel* model) { m_Model = model; }
    float GetSpineAngle() const { return m_SpineAngle; }
    void SetSpineAngle(float angle) { m_SpineAngle = angle; }
    // Null when the model has no spine node.
    c3dRoot* GetSpineNode() const { return m_SpineNode; }

    // What a save game keeps of the animator: the movements, the clocks'
    // times and rates, and where the current movement stands. The sections,
    // their ends and what follows from the movements are found anew.
    struct cSavedClock
    {
        cMovementProps* movement = nullptr;
        float time = 0.0f;
        float rate = 1.0f;
    };
    struct cSavedState
    {
        cSavedClock current;
        cSavedClock last;
        float elapsed = 0.0f;
        bool endAtTransition = false;
        bool trigger = false;
        bool triggerRaised = false;
    };
    cSavedState GetSavedState() const;
    void RestoreState(cModel* model, const cSavedState& state);

    static void DeclareClass(cClass1& c);

private:
    // One movement's clock.
    struct cClock
    {
        cMovementProps* movement = nullptr; // borrowed from the collection
        int section = -1;
        float time = 0.0f;
        float end = 0.0f;
        float rate = 1.0f;
    };

    void FindSpineNode();
    // The clock at `time` of `movement`'s section on the model.
    void SetClock(cClock& clock, cMovementProps* movement, float time, float rate) const;
    // What follows from the current and the previous movement.
    void DeriveFromMovements();
    // The diagram speed of one clock, times its rate.
    static float ClockSpeed(const cClock& clock);
    // Moves the previous clock on: stops at its end or wraps when it loops.
    void SettleLastClock();
    // Wraps the current clock back by (end - StartFrame); stops it at its
    // end when that span is not positive.
    void WrapCurrentClock();

    cClock m_Current;
    cClock m_Last;
    cModel* m_Model = nullptr;
    float m_AverageSpeed = 0.0f;
    float m_SpineAngle = 0.0f;
    c3dRoot* m_SpineNode = nullptr;
    bool m_SpineLookedUp = false;
    float m_Elapsed = 0.0f;
    bool m_TwoSections = false;
    bool m_EndAtTransition = false;
    Quaternion m_SpineRest = IdentityQuaternion;
    bool m_LoopLast = false;
    bool m_Trigger = false;
    bool m_TriggerRaised = false; // the trigger was raised for the current movement
};
