// cPhysicalModel: a mobile model moved by simple rigid-body motion: it
// flies with its velocity under a constant force (gravity), turns with its
// angular velocity, and bounces off the ground with friction until it
// comes to rest. Its owner gives it the ground height and the time.
#pragma once

#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/PhysicalRoot.h"

#include <functional>

class cPhysicalModel : public cPhysicalRoot, public tModelKind<cPhysicalModel, cBaseMobileModel, cMobileModel>
{
    friend class tModelKind<cPhysicalModel, cBaseMobileModel, cMobileModel>;

public:
    // A step of the motion covers at most this much time.
    static constexpr float kDefaultMaxStep = 20.0f;

    // The ground height at (x, y).
    using tHeightSource = std::function<float(float x, float y)>;
    void SetHeightSource(tHeightSource source) { m_Height = std::move(source); }

    // Moves the model on to `time`, in steps of at most the maximum step,
    // each followed by the ground contact. The first call only starts the
    // clock.
    void Simulate(float time);

protected:
    void CopyKindFrom(cPhysicalModel& source);

private:
    void Integrate(float step);
    void TouchGround();

    tHeightSource m_Height;
    float m_MaxStep = kDefaultMaxStep;
    float m_LastTime = 0;
    bool m_Started = false;
};
