// The ballistic shot: a rocket shot that lobs its shell on the arc the
// weapon layer solves for the weapon type's launch speed, optionally
// bouncing off the ground, and stops DeactivateDelay seconds of its own
// clock after the landing (it starts no effect itself: its effect's Chain
// does). With MarkerOnSurface the landing shows one selector marker.
// A shell no launch at that speed reaches stops on its first tick.
#pragma once

#include "Game/Effects/RocketShotSubEffect.h"

#include <memory>

class cBallisticShotSubEffectTemplate : public cRocketShotSubEffectTemplate
{
    DECLARE_CLASS(cBallisticShotSubEffectTemplate, cRocketShotSubEffectTemplate);

public:
    static constexpr float kDefaultSurfaceDamping = 0.5f;

    cSubEffect* CreateSubEffect(cEffect& effect) override;
    // The shell's own effect names none.
    void GetStartedEffects(tArray<CString>&) const override {}

    virtual bool GetSurfaceCollision() const { return m_SurfaceCollision; }
    virtual void SetSurfaceCollision(bool collision) { m_SurfaceCollision = collision; }
    virtual float GetSurfaceDamping() const { return m_SurfaceDamping; }
    virtual void SetSurfaceDamping(float damping) { m_SurfaceDamping = damping; }
    virtual bool GetMarkerOnSurface() const { return m_MarkerOnSurface; }
    virtual void SetMarkerOnSurface(bool marker) { m_MarkerOnSurface = marker; }

    // "SurfaceCollision", "SurfaceDamping", "MarkerOnSurface".
    static void DeclareClass(cClass1& c);

private:
    bool m_SurfaceCollision = false;
    float m_SurfaceDamping = kDefaultSurfaceDamping;
    bool m_MarkerOnSurface = false;
};

class cBallisticShotSubEffect : public cRocketShotSubEffect
{
    DECLARE_CLASS(cBallisticShotSubEffect, cRocketShotSubEffect);

public:
    // The selector's image shown where the shell lands.
    static constexpr const char* kMarkerImage = "Marker";

    cBallisticShotSubEffect(cBallisticShotSubEffectTemplate& subEffectTemplate, cEffect& effect);
    ~cBallisticShotSubEffect() override;

    // The landing marker, once, on the first frame drawn after the landing.
    void Draw(cCamera* camera) override;
    // The shell's clock advances by the rocket's step (not the tick's 1/40 s).
    uint32_t Tick(int slot) override;
    // The arc solved, the shell on it.
    void Aim() override;
    void Move() override;
    void CheckArrival() override;

    float GetTime() const { return m_Time; }
    // Seconds of the shell's clock to the target; not positive without an arc.
    float GetFlightTime() const;

protected:
    tVec3<float> GetFlightPosition() const override { return m_ShellPosition; }

private:
    bool m_MarkerPlaced = false;
    std::unique_ptr<cEffectBallisticPath> m_Path;
    float m_Time = 0.0f;
    tVec3<float> m_ShellPosition = {0, 0, 0};
};
