// cParticleSystemTemplate: the definition of a particle system, read from
// its own file of "Inf\Effects\Particles": its life, its particle limit, the
// distance beyond which it is not drawn, its depth bias and its modifier
// definitions, which it owns. The systems made of it count themselves on
// it, so that a definition dropped from the cache goes with its last system.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Effects/Modifier.h"

class cParticleSystemTemplate : public cNamedObject
{
    DECLARE_CLASS(cParticleSystemTemplate, cNamedObject);

public:
    // A ZBias of this value leaves the system's own (0).
    static constexpr float kKeepZBias = -1.0f;

    cParticleSystemTemplate();
    ~cParticleSystemTemplate() override;
    cParticleSystemTemplate(const cParticleSystemTemplate&) = delete;
    cParticleSystemTemplate& operator=(const cParticleSystemTemplate&) = delete;

    virtual int GetMaxParticles() const { return m_MaxParticles; }
    virtual void SetMaxParticles(int count) { m_MaxParticles = count; }
    // 0: drawn at any distance.
    virtual int GetDistanceFromCamera() const { return m_DistanceFromCamera; }
    virtual void SetDistanceFromCamera(int distance) { m_DistanceFromCamera = distance; }
    virtual int GetCullRadius() const { return m_CullRadius; }
    virtual void SetCullRadius(int radius) { m_CullRadius = radius; }
    virtual float GetZBias() const { return m_ZBias; }
    virtual void SetZBias(float bias) { m_ZBias = bias; }
    // Ticks; 0: endless.
    virtual float GetLifeTime() const { return m_LifeTime; }
    virtual void SetLifeTime(float ticks) { m_LifeTime = ticks; }
    virtual int GetModifierCount() const { return m_Modifiers.GetCount(); }
    virtual cModifierTemplate* GetModifier(int index) const { return m_Modifiers.GetAt(index); }
    // Index -1 appends; the definition takes the modifier.
    virtual void InsertModifier(cModifierTemplate* modifier, int index) { m_Modifiers.InsertAt(modifier, index); }
    // The removed definition ends its life.
    virtual void RemoveModifier(int index) { m_Modifiers.RemoveAt(index); }
    void SwapModifiers(int first, int second) { m_Modifiers.SwapAt(first, second); }

    // The number of particles a new system keeps ready (never negative, capped).
    int GetPreallocatedCount() const;

    // A system of the definition begins or ends; the last one to end takes
    // a definition that left the cache with it.
    void AttachSystem() { ++m_Systems; }
    void DetachSystem();
    // The cache lets go of the definition: deleted now when no system uses it.
    void LeaveCache();

    // "LifeTime", "MaxParticles", "DistanceFromCamera", "ZBias", "Modifiers".
    static void DeclareClass(cClass1& c);

private:
    int m_MaxParticles = 1000;
    int m_DistanceFromCamera = 0;
    int m_CullRadius = 5;
    float m_ZBias = kKeepZBias;
    float m_LifeTime = 0.0f;
    tOwnedObjectArray<cModifierTemplate> m_Modifiers;
    int m_Systems = 0;
    bool m_Cached = true;
};
