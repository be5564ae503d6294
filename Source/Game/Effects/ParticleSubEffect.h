// The particle sub-effect: runs a particle system (one definition file of
// "Inf\Effects\Particles") at a transform its effect's owner publishes,
// and holds the effect while the system lives.
//
// A start off screen (outside the last drawn camera's view widened by the
// definition's cull radius) makes no system and holds nothing. The system
// follows its transform on the visual clock; once the transform turns
// invalid, or the system ends itself, the sub-effect lets go and leaves the
// particles to play out. Stopping the effect deletes the system unless
// NeedDestroyParticle was cleared before.
#pragma once

#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cEffectParticleSystem;

class cParticleSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cParticleSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool EndsOnVisualClock() const override { return true; }

    // The definition's file; the system's name is the text before its last ".".
    virtual CString GetInfFile() const { return m_InfFile; }
    virtual void SetInfFile(const CString& file) { m_InfFile = file; }
    // The transform the system follows (empty: it stays where it was made).
    virtual CString GetTransformName() const { return m_TransformName; }
    virtual void SetTransformName(const CString& name) { m_TransformName = name; }

    // "InfFile" (a file chooser) and "TransformName".
    static void DeclareClass(cClass1& c);

private:
    CString m_InfFile;
    CString m_TransformName;
};

class cParticleSubEffect : public cSubEffect
{
    DECLARE_CLASS(cParticleSubEffect, cSubEffect);

public:
    // The visual timer's slot of the updates (20 ms, stands still in a pause).
    static constexpr int kUpdateSlot = 24;

    cParticleSubEffect(cParticleSubEffectTemplate& subEffectTemplate, cEffect& effect);
    // Detaches from its system (deleting it when NeedDestroyParticle is set).
    ~cParticleSubEffect() override;

    void Start() override;
    void Stop() override;

    virtual bool GetNeedDestroyParticle() const { return m_NeedDestroyParticle; }
    virtual void SetNeedDestroyParticle(bool destroy) { m_NeedDestroyParticle = destroy; }
    // While running: the system's emitters make no new particles (true) or do again.
    virtual void DisableEmitters(bool disable);

    // The visual timer's update: the system follows the transform.
    uint32_t Update(int slot);
    // The system's end event: it goes away by itself.
    void OnSystemDestroyed(cObject* system);
    // The running system, or null.
    cEffectParticleSystem* GetSystem() const { return m_System; }

    // "NeedDestroyParticle" (bool).
    static void DeclareClass(cClass1& c);

private:
    // Inside the last drawn camera's view widened by the radius (no camera yet: yes).
    bool IsVisible(float cullRadius) const;
    // The system's binding removed, the system deleted or forgotten, the updates removed.
    void Detach();

    bool m_NeedDestroyParticle = true;
    cEffectParticleSystem* m_System = nullptr; // deleted through the host when NeedDestroyParticle
};
