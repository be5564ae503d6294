// cWideScreenCover: the letterbox, two black bars at the top and the bottom
// of the screen for cinematic moments. Its state moves towards its target
// by FadeSpeed every 25 ms from its construction on; at state 1 the two
// bars together cover CoverRate of the screen height.
//
// Reflected, so scripts and the editor reach CoverRate, FadeSpeed and
// FadeState by name; only the "Covers" screen makes one (creating it by
// name is refused).
#pragma once

#include "Common/Reflection/Object.h"

#include <cstdint>

class cTimerServer;

class cWideScreenCover : public cObject
{
    DECLARE_CLASS(cWideScreenCover, cObject);

public:
    static constexpr float kDefaultCoverRate = 0.2f;
    static constexpr float kDefaultFadeSpeed = 0.1f;

    // Steps on the timer server until it is deleted.
    explicit cWideScreenCover(cTimerServer& timers);
    ~cWideScreenCover() override;
    cWideScreenCover(const cWideScreenCover&) = delete;
    cWideScreenCover& operator=(const cWideScreenCover&) = delete;

    virtual float GetCoverRate() const { return m_CoverRate; }
    virtual void SetCoverRate(float rate) { m_CoverRate = rate; }
    virtual float GetFadeSpeed() const { return m_FadeSpeed; }
    virtual void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    virtual float GetFadeState() const { return m_FadeState; }
    virtual void SetFadeState(float state);
    virtual void SetTarget(float target);
    virtual float* GetTargetAddress() { return &m_Target; }
    virtual uint32_t Step(int slot);

    float GetTarget() const { return m_Target; }

    // The two bars over the back buffer; nothing at state 0.
    void Draw() const;

    static void DeclareClass(cClass1& c);

private:
    cTimerServer& m_Timers;
    float m_CoverRate = kDefaultCoverRate;
    float m_FadeSpeed = kDefaultFadeSpeed;
    float m_FadeState = 0.0f;
    float m_Target = 0.0f;
};
