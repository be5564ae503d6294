// cSoldierMoverProps: the soldier mover's tuning beside the shared mover
// settings: aiming ranges and how long aim mode lasts, the step length, the
// spine's turning, the chance of an injured movement, and the name of the
// soldier's movement set.
#pragma once

#include "Game/Locomotion/EntityMoverProps.h"

class cSoldierMoverProps : public cEntityMoverProps
{
    DECLARE_CLASS(cSoldierMoverProps, cEntityMoverProps);

public:
    static constexpr bool kCreatedByName = false;

    explicit cSoldierMoverProps(cEntity* owner = nullptr) : cEntityMoverProps(owner) {}

    // Switching aim mode on with a larger heading error clears Aimed.
    VANTREL_MOVER_FIELD(TargetAngleRange, 0.2f);
    VANTREL_MOVER_FIELD(StepLength, 1.0f);
    // Ticks of 25 ms that aim mode lasts.
    VANTREL_MOVER_FIELD(AimSustainTime, 150.0f);
    VANTREL_MOVER_FIELD(WeaponAngleRange, 0.2f);
    VANTREL_MOVER_FIELD(SpineRotationSpeed, 0.01f);
    // Added to WeaponAngleRange for a standing soldier's spine.
    VANTREL_MOVER_FIELD(SpineRotationRange, 0.6f);
    // Percent.
    VANTREL_MOVER_FIELD(InjureMovementChance, 30.0f);

public:
    // The movement set (MovementSets.h) the soldier plays from.
    CString GetMovementList() const { return m_MovementList; }
    void SetMovementList(const CString& list) { m_MovementList = list; }

    static void DeclareClass(cClass1& c);

private:
    CString m_MovementList;
};
