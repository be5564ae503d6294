// cEntityMoverProps: the tuning every mover shares (acceleration, speed,
// steering, body length, tolerances, turn angles). A unit keeps it beside
// its mover as a companion of its kind, so placed units share their
// prototype's values.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Game/Entities/EntityCompanions.h"

#include <cmath>

// A tuning value as the movers use it: one that is not a finite number
// gives `fallback`, and is raised at its first meeting naming the prototype
// and the key (cDataErrors::RaiseOnce: told once in the editor form), so
// that no NaN reaches a unit's position.
float CheckedMoverValue(const cEntityCompanion& props, const char* key, float value, float fallback);

// A float tuning value. The property reads and writes it as its file gives
// it, so that the prototype is written back as it came; the movers' getter
// checks it as above.
#define VANTREL_MOVER_FIELD(Name, Default)                                                                             \
public:                                                                                                                \
    float Get##Name() const                                                                                            \
    {                                                                                                                  \
        return std::isfinite(m_##Name) ? m_##Name : CheckedMoverValue(*this, #Name, m_##Name, Default);                \
    }                                                                                                                  \
    float Get##Name##AsWritten() const { return m_##Name; }                                                            \
    void Set##Name(float value) { m_##Name = value; }                                                                  \
                                                                                                                       \
private:                                                                                                               \
    float m_##Name = Default

class cEntityMoverProps : public cEntityCompanion
{
    DECLARE_CLASS(cEntityMoverProps, cEntityCompanion);

public:
    explicit cEntityMoverProps(cEntity* owner = nullptr) : cEntityCompanion(owner) {}

    VANTREL_MOVER_FIELD(Acceleration, 0.01f);
    VANTREL_MOVER_FIELD(NegativeAcceleration, 0.01f);
    VANTREL_MOVER_FIELD(MaxSpeed, 0.2f);
    VANTREL_MOVER_FIELD(SteeringSpeed, 0.1f);
    // The ground is sampled this far ahead of the body.
    VANTREL_MOVER_FIELD(EntityLength, 5.5f);
    VANTREL_MOVER_FIELD(WaypointPosTolerance, 0.5f);
    // Closer than this to the mover's target counts as arrived.
    VANTREL_MOVER_FIELD(TargetPosTolerance, 0.2f);
    // A heading error (radians) below this counts as facing the target.
    VANTREL_MOVER_FIELD(MinTurnAngle, 0.35f);
    VANTREL_MOVER_FIELD(MaxTurnAngle, 1.5f);

    static void DeclareClass(cClass1& c);
};
