// cModifierTemplate and cModifier: the base of every particle emitter and
// modifier, definition and instance. A modifier waits out its Delay, then
// lives LifeTime ticks of its system (0: endless) and works on the particles
// while active; its Progress is the percent of its life passed.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Object.h"
#include "Common/System/KeyedValue.h"

#include <cstdint>

class cCamera;
class cModifier;
class cParticleSystem;

// A definition's track: the editor's value range, and the default key at
// time 0 when it has none.
template <class tTrack, class tValue>
void KeyedDefault(tTrack& track, float from, float to, const tValue& value)
{
    track.SetValueMin(from);
    track.SetValueMax(to);
    if (track.keys.count == 0)
        track.keys.Add({0.0f, value});
}

// A colour track starts with the colour at both ends of its time range.
inline void KeyedDefault(cKeyedArgb& track, float from, float to, Argb value)
{
    constexpr float kColourTrackEnd = 100.0f;
    const bool empty = track.keys.count == 0;
    KeyedDefault<cKeyedArgb, Argb>(track, from, to, value);
    if (empty)
        track.keys.Add({kColourTrackEnd, value});
}

// A modifier's debug marker: the outline of a cube of half side `half`
// centred on the origin, turned and placed by `placement`, in world space.
void DrawModifierBox(const Matrix4& placement, float half, uint32_t colour);

class cModifierTemplate : public cObject
{
    DECLARE_CLASS(cModifierTemplate, cObject);

public:
    virtual float GetLifeTime() const { return m_LifeTime; }
    virtual void SetLifeTime(float ticks) { m_LifeTime = ticks; }
    virtual float GetDelay() const { return m_Delay; }
    virtual void SetDelay(float ticks) { m_Delay = ticks; }
    // Modifiers of a group work only on the particles of emitters of that group.
    virtual int GetGroup() const { return m_Group; }
    virtual void SetGroup(int group) { m_Group = group; }
    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable) { m_Enable = enable; }
    // A new instance of the kind, owned by the caller.
    virtual cModifier* CreateModifier();
    virtual bool IsEmitter() const { return false; }

    // "LifeTime", "Delay", "Group", "Enable".
    static void DeclareClass(cClass1& c);

private:
    float m_LifeTime = 100.0f;
    float m_Delay = 0.0f;
    int m_Group = 0;
    bool m_Enable = true;
};

class cModifier
{
public:
    explicit cModifier(cModifierTemplate& definition);
    virtual ~cModifier() = default;
    cModifier(const cModifier&) = delete;
    cModifier& operator=(const cModifier&) = delete;

    virtual void SetAge(float age) { m_Age = age; }
    virtual float GetAge() const { return m_Age; }
    virtual void SetDelayCounter(float ticks) { m_DelayCounter = ticks; }
    virtual float GetDelayCounter() const { return m_DelayCounter; }
    // The work of one tick while active (the base only ticks).
    virtual void Apply(cParticleSystem& system);
    virtual void Draw(cCamera& camera, const Matrix4& viewProjection, cParticleSystem& system);
    // A marker of where the modifier works; nothing in the base. Nothing of
    // the program calls it: it is there to look at a definition by.
    virtual void DrawDebug() {}
    // Not while the delay runs or once a finite life is over; otherwise Enable.
    virtual bool IsActive() const;
    // Done for good with nothing of its own left: the system may drop it.
    virtual bool IsSpent() const { return false; }

    // The delay counts down by one; then the age grows to the life time.
    void Tick(cParticleSystem& system);
    float GetProgress() const { return m_Progress; }
    cModifierTemplate& GetTemplate() const { return m_Template; }

private:
    float m_Age = 0.0f;
    float m_DelayCounter;
    float m_Progress = 0.0f;
    cModifierTemplate& m_Template;
};

// The instance of a kind whose work needs nothing but its definition, its
// counters and the particles: Apply hands the tick to the definition.
template <class tDefinition>
class tDefinitionModifier : public cModifier
{
public:
    explicit tDefinitionModifier(tDefinition& definition) : cModifier(definition), m_Definition(definition) {}
    void Apply(cParticleSystem& system) override { m_Definition.ApplyTo(system, GetProgress()); }

private:
    tDefinition& m_Definition;
};
