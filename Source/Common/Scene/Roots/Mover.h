// The roots of animation: cBaseMover, the definition of a movement (a
// keyframer's tracks), and cMover, the instance that plays one on a target.
//
// A definition (cBaseMotivator) points at the mover definition that animates
// it; an instance (cMotivator) owns the mover that drives it, and the mover
// knows its target back. The keyframers (Common/Scene/Keyframer.h) are the
// movers there are.
#pragma once

#include "Common/Scene/Roots/Base.h"

class cMotivator;

class cBaseMover : public cBase
{
    DECLARE_TAGS(cBaseMover, cBase);

public:
    using cBase::cBase;
};

class cMover : public cRoot
{
    DECLARE_TAGS(cMover, cRoot);

public:
    // Blends two sections, each sampled at its own time, by a weight (0 the
    // first, 1 the second) into the target.
    virtual void Blend(int fromSection, float fromTime, int toSection, float toTime, float weight) = 0;
    // Writes the section's values at the time into the target.
    virtual void Evaluate(int section, float time) = 0;
    // A new mover of the same definition, bound to no target; null for
    // movers that are never copied.
    virtual cMover* Clone() const = 0;

    cMotivator* GetTarget() const { return m_Target; }
    void SetTarget(cMotivator* target) { m_Target = target; }

private:
    cMotivator* m_Target = nullptr;
};
