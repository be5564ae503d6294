// cCannonMover: the controller of the static gun. The gun does not drive:
// the mover keeps it upright and facing its Direction, loops its idle
// animation, plays the firing animation when the gun fires and gives the
// shot its moment (the unit's trigger) a fixed number of ticks into it, and
// answers whether a heading lies within the gun's aiming arc.
#pragma once

#include "Game/Entities/VehicleServices.h"
#include "Game/Locomotion/EntityMover.h"

class cCannonMoverProps;

class cCannonMover : public cEntityMover, public iCannonMover
{
    DECLARE_CLASS(cCannonMover, cEntityMover);

public:
    explicit cCannonMover(cUnit* owner);

    void Init() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;
    // Upright, turned to Direction; the gun never tilts with the ground.
    void AlignToGround() override;
    // The gun's forward axis is a quarter turn from the vehicles'.
    float HeadingOfBodyAngle(float angle) const override;

    virtual float GetAnimFrame() const { return m_AnimFrame; }
    virtual void SetAnimFrame(float frame) { m_AnimFrame = frame; }
    virtual float GetAnimLength() const { return m_AnimLength; }
    virtual void SetAnimLength(float length) { m_AnimLength = length; }
    // Kept for the unit and scripts; the mover does not change it.
    virtual int GetFireState() const { return m_FireState; }
    virtual void SetFireState(int state) { m_FireState = state; }
    // Ticks since the last StartFire (since construction before the first),
    // counted on past the shot.
    virtual int GetDelayCounter() const { return m_DelayCounter; }
    virtual void SetDelayCounter(int ticks) { m_DelayCounter = ticks; }
    int GetIdleIndex() const { return m_IdleIndex; }
    int GetFireIndex() const { return m_FireIndex; }
    int GetPlayingIndex() const { return m_PlayingIndex; }

    // Starts the firing animation; the shot follows FireDelay ticks later.
    virtual void StartFire();
    // Visual slot 0: the model shows the playing animation at its frame.
    virtual uint32_t UpdateDisplay(int slot);
    // Strictly within TargetAngleRange of Direction.
    bool IsInTargetAngleRange(float heading) const;

    // iCannonMover
    void Fire() override { StartFire(); }
    float GetTargetAngleRange() const override;

    static void DeclareClass(cClass1& c);

private:
    const cCannonMoverProps& GetCannonProps() const;
    float MarkerTime(int index) const;

    float m_AnimFrame = 0;
    float m_AnimLength = 0;
    int m_FireState = 0;
    int m_DelayCounter = 0;
    int m_IdleIndex = -1;
    int m_FireIndex = -1;
    int m_PlayingIndex = -1;
    // A StartFire whose shot has not been given yet.
    bool m_ShotPending = false;
};
