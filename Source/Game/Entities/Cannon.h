// cCannon: the static gun. It neither travels nor carries passengers; it
// remembers the heading toward its target and counts as aimed while that
// heading lies within its mover's target angle range of its own direction.
// Its mover plays the idle and fire animations and gives the fire rhythm.
#pragma once

#include "Game/Entities/Unit.h"

class iCannonMover;

class cCannon : public cUnit
{
    DECLARE_CLASS(cCannon, cUnit);

public:
    // The heading from the gun to its target, in (-pi, pi], counted as the
    // movers count headings (from the x axis).
    virtual float GetAimDirection() const { return m_AimDirection; }
    virtual void SetAimDirection(float heading) { m_AimDirection = heading; }

    void CreateMover() override;
    CString GetCommandList() const override;
    // A target straight above or at the gun leaves the heading as it was.
    void AimAt(const cCommandTarget& target) override;
    bool IsInShootAngle() override;
    void BeginFire(int style, const cCommandTarget& target) override;
    // The gun keeps the direction it was placed with.
    void TurnTo(float) override {}

    iCannonMover* GetCannonMover() const;

private:
    float m_AimDirection = 0.0f;
};
