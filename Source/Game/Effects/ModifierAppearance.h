// The appearance modifiers: the Set family overwrites a particle's texture
// frame, rotation, size, alpha, colour or speed with a keyed track; the
// Modify family adds to it (multiplies, for the speed) every tick; Texture
// Animate steps the frame through an animation. A Set or Modify kind acts
// only while its evaluation time lies within its track's first and last key.
#pragma once

#include "Common/System/KeyedValue.h"
#include "Game/Effects/Modifier.h"

class cParticle;

// The track and the time switch every Set and Modify kind has.
template <class tTrack>
class tAppearanceTemplate : public cModifierTemplate
{
public:
    virtual tTrack* GetTrack() { return &m_Track; }
    // The track is read at each particle's own age percentage instead of the Progress.
    virtual bool GetParticleTime() const { return m_ParticleTime; }
    virtual void SetParticleTime(bool own) { m_ParticleTime = own; }

protected:
    // set(particle, value) for each selected particle whose time lies in the key window.
    template <class tSet>
    void ApplyInWindow(cParticleSystem& system, float progress, bool particleTime, tSet set);

    tTrack m_Track;
    bool m_ParticleTime = false;
};

#define VANTREL_APPEARANCE_KIND(Kind, Track)                                                                           \
    class Kind : public tAppearanceTemplate<Track>                                                                     \
    {                                                                                                                  \
        DECLARE_CLASS(Kind, cModifierTemplate);                                                                        \
                                                                                                                       \
    public:                                                                                                            \
        Kind();                                                                                                        \
        cModifier* CreateModifier() override;                                                                          \
        void ApplyTo(cParticleSystem& system, float progress);                                                         \
        static void DeclareClass(cClass1& c);                                                                          \
    }

VANTREL_APPEARANCE_KIND(cModifierSetTextureTemplate, cKeyedInt);
VANTREL_APPEARANCE_KIND(cModifierSetrotationTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierSetsizeTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierSetalphaTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierSetcolorTemplate, cKeyedArgb);
VANTREL_APPEARANCE_KIND(cModifierSetspeedTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierModifyrotationTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierModifysizeTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierModifyalphaTemplate, cKeyedFloat);
VANTREL_APPEARANCE_KIND(cModifierModifycolorTemplate, cKeyedArgb);
VANTREL_APPEARANCE_KIND(cModifierModifyspeedTemplate, cKeyedFloat);
#undef VANTREL_APPEARANCE_KIND

class cModifierModifyTextureTemplate : public tAppearanceTemplate<cKeyedInt>
{
    DECLARE_CLASS(cModifierModifyTextureTemplate, cModifierTemplate);

public:
    cModifierModifyTextureTemplate();
    cModifier* CreateModifier() override;
    // The frame a particle counts from.
    virtual int GetStart() const { return m_Start; }
    virtual void SetStart(int frame) { m_Start = frame; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    int m_Start = 0;
};

class cModifierTextureAnimateTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierTextureAnimateTemplate, cModifierTemplate);

public:
    cModifier* CreateModifier() override;
    virtual int GetStart() const { return m_Start; }
    virtual void SetStart(int frame) { m_Start = frame; }
    virtual int GetFrames() const { return m_Frames; }
    virtual void SetFrames(int frames) { m_Frames = frames; }
    // All particles of the group show one frame that advances by LoopSpeed
    // every LoopDelay + 1 ticks; otherwise each runs through the frames over its life.
    virtual bool GetLoopSequence() const { return m_LoopSequence; }
    virtual void SetLoopSequence(bool loop) { m_LoopSequence = loop; }
    virtual int GetLoopDelay() const { return m_LoopDelay; }
    virtual void SetLoopDelay(int ticks) { m_LoopDelay = ticks; }
    virtual int GetLoopSpeed() const { return m_LoopSpeed; }
    virtual void SetLoopSpeed(int frames) { m_LoopSpeed = frames; }
    static void DeclareClass(cClass1& c);

private:
    int m_Start = 0;
    int m_Frames = 0;
    bool m_LoopSequence = false;
    int m_LoopDelay = 0;
    int m_LoopSpeed = 1;
};

class cModifierTextureAnimate : public cModifier
{
public:
    explicit cModifierTextureAnimate(cModifierTextureAnimateTemplate& definition);
    void Apply(cParticleSystem& system) override;

private:
    cModifierTextureAnimateTemplate& m_Definition;
    int m_DelayCounter = 0;
    int m_FrameOffset = 0;
};
