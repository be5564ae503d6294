/*
 * Writes values from keyed tracks into the texture frame, rotation, size, colour and speed of
 * particles. A definition's constructor sets up its track, CreateModifier wraps the definition in
 * an instance, and the instance's Apply calls ApplyTo with the current progress. ApplyTo hands
 * ApplyInWindow a small function that changes one particle. The Set kinds overwrite a field, while
 * the Modify kinds build on the value already there, so their changes add up over the ticks and
 * depend on what ran before. Texture animation has no track and counts frames in its own instance.
 */
#include "Game/Effects/ModifierAppearance.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Effects/ParticleSelection.h"

#include <algorithm>

namespace
{
constexpr float kAppearanceByte = 255.0f;
// This is 1 / 255, which turns a colour byte into an opacity of 0 to 1.
constexpr float kAlphaOfByte = 0.003921569f;
constexpr float kFramePercent = 0.01f;
constexpr Argb kTransparentNothing = 0x00000000u;

int AlphaByte(Argb colour) { return int(colour >> 24); }

// Only the low byte of the alpha is kept, so callers bring it into range first: 256 would come out
// as 0.
Argb WithAlpha(Argb colour, int alpha) { return (colour & 0x00FFFFFFu) | (Argb(alpha & 0xFF) << 24); }

// The byte of an opacity of 0 to 1, clamped first.
int ClampedAlphaByte(float opacity)
{
    // Clamping comes before the conversion, which is undefined for a float beyond the range of
    // int. The fraction is cut off: 0.5 gives 127.5 and so 127.
    return int(std::clamp(opacity * kAppearanceByte, 0.0f, kAppearanceByte));
}

// Channel by channel, each sum limited to 255.
Argb AddSaturated(Argb a, Argb b)
{
    Argb sum = 0;
    // Each byte is added as an int of its own, so no carry spills into the next channel: 200 + 100
    // gives 255 and leaves the neighbour alone.
    for (int shift = 0; shift < 32; shift += 8)
        sum |= Argb(std::min(int((a >> shift) & 0xFF) + int((b >> shift) & 0xFF), 255)) << shift;
    return sum;
}

} // namespace

// Calls set for the selected particles whose time lies between the first and last key, both
// included; outside that window a particle is left as it is. Keys must be in time order, as the
// ends are read from the first and last entry. With keys at 20 and 60, a progress of 10 changes
// nothing and 40 sets the value at 40. A track with just the default key at 0 works only at time
// 0, where an endless modifier of age 0 stays.
template <class tTrack>
template <class tSet>
void tAppearanceTemplate<tTrack>::ApplyInWindow(cParticleSystem& system, float progress, bool particleTime, tSet set)
{
    // Without this an empty track would be read at index -1 for its last key.
    if (m_Track.keys.count == 0)
        return;
    const float first = m_Track.keys[0].time;
    const float last = m_Track.keys[m_Track.keys.count - 1].time;
    // On the modifier's clock a track without deviations gives every particle
    // one value (no random draw is skipped): it is read once.
    if (!particleTime && m_Track.deviations.count == 0)
    {
        // Written as a negated test, so that a progress that is not a number also ends here.
        if (!(first <= progress && progress <= last))
            return;
        const auto value = m_Track.GetValue(progress);
        ForEachSelectedParticle(system, *this, [&](cParticle& particle) { set(particle, value); });
        return;
    }
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        // Time, window and value are taken anew for each particle, so one call may change some
        // particles and pass over others.
        const float time = ParticleEvaluationTime(particle, particleTime, progress);
        if (first <= time && time <= last)
            set(particle, m_Track.GetValue(time));
    });
}

IMPLEMENT_CLASS(cModifierSetTextureTemplate);
IMPLEMENT_CLASS(cModifierSetrotationTemplate);
IMPLEMENT_CLASS(cModifierSetsizeTemplate);
IMPLEMENT_CLASS(cModifierSetalphaTemplate);
IMPLEMENT_CLASS(cModifierSetcolorTemplate);
IMPLEMENT_CLASS(cModifierSetspeedTemplate);
IMPLEMENT_CLASS(cModifierModifyTextureTemplate);
IMPLEMENT_CLASS(cModifierModifyrotationTemplate);
IMPLEMENT_CLASS(cModifierModifysizeTemplate);
IMPLEMENT_CLASS(cModifierModifyalphaTemplate);
IMPLEMENT_CLASS(cModifierModifycolorTemplate);
IMPLEMENT_CLASS(cModifierModifyspeedTemplate);
IMPLEMENT_CLASS(cModifierTextureAnimateTemplate);

// The kinds' declarations: display name, then ParticleTime (where the kind
// has it) and the track.
#define VANTREL_APPEARANCE_BODY(Kind, Display, TrackName, WithParticleTime, From, To, Default)                          \
    Kind::Kind() { KeyedDefault(m_Track, From, To, Default); }                                                         \
    cModifier* Kind::CreateModifier() { return new tDefinitionModifier<Kind>(*this); }                                 \
    void Kind::DeclareClass(cClass1& c)                                                                                \
    {                                                                                                                  \
        c.SetAttribute(kAttrDisplayName, new cNameAttribute(Display));                                                 \
        if (WithParticleTime)                                                                                          \
            c.AddProperty("ParticleTime", &Kind::GetParticleTime, &Kind::SetParticleTime);                             \
        c.AddProperty(TrackName, &Kind::GetTrack);                                                                     \
    }

// The two numbers are the value range of the track, not times; the last argument is the value of
// the default key. The two colour kinds take the colour overload of KeyedDefault, which adds a
// second key at 100, so their untouched tracks cover the whole progress. The kinds that pass false
// must still have the ParticleTime accessors, because the macro tests the flag with a plain if and
// the names are compiled either way.
VANTREL_APPEARANCE_BODY(cModifierSetTextureTemplate, "Set Texture", "Step", false, 1.0f, 500.0f, 0)
VANTREL_APPEARANCE_BODY(cModifierSetrotationTemplate, "Set Rotation", "Rotation", true, 0.0f, 360.0f, 0.0f)
VANTREL_APPEARANCE_BODY(cModifierSetsizeTemplate, "Set Size", "Size", true, 0.0f, 10.0f, 100.0f)
VANTREL_APPEARANCE_BODY(cModifierSetalphaTemplate, "Set Alpha", "Alpha", true, 0.0f, 1.0f, 1.0f)
VANTREL_APPEARANCE_BODY(cModifierSetcolorTemplate, "Set Color", "Color", true, 0.0f, 255.0f, cKeyedArgb::kOpaqueWhite)
VANTREL_APPEARANCE_BODY(cModifierSetspeedTemplate, "Set Speed", "Speed", true, 0.0f, 10.0f, 100.0f)
VANTREL_APPEARANCE_BODY(cModifierModifyrotationTemplate, "Modify Rotation", "Rotation", false, -360.0f, 360.0f, 0.0f)
VANTREL_APPEARANCE_BODY(cModifierModifysizeTemplate, "Modify Size", "Size", false, -1.0f, 1.0f, 0.0f)
VANTREL_APPEARANCE_BODY(cModifierModifyalphaTemplate, "Modify Alpha", "Alpha", false, -1.0f, 1.0f, 0.0f)
VANTREL_APPEARANCE_BODY(cModifierModifycolorTemplate, "Modify Color", "Color", false, 0.0f, 255.0f, kTransparentNothing)
VANTREL_APPEARANCE_BODY(cModifierModifyspeedTemplate, "Modify Speed", "Speed", false, 0.0f, 2.0f, 1.0f)
#undef VANTREL_APPEARANCE_BODY

// ---------------------------------------------------------------- the Set family

void cModifierSetTextureTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // The texture kinds run on the modifier's clock only, hence the fixed false.
    ApplyInWindow(system, progress, false, [](cParticle& p, int frame) { p.TextureFrame = frame; });
}

void cModifierSetrotationTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ApplyInWindow(system, progress, m_ParticleTime, [](cParticle& p, float degrees) { p.Rotation = degrees; });
}

void cModifierSetsizeTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ApplyInWindow(system, progress, m_ParticleTime, [](cParticle& p, float size) { p.Size = size; });
}

void cModifierSetalphaTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // Only the alpha byte is replaced. Set Color does the reverse, so the two can work on one
    // particle in either order.
    ApplyInWindow(system, progress, m_ParticleTime,
                  [](cParticle& p, float alpha) { p.SetColor(WithAlpha(p.Color, ClampedAlphaByte(alpha))); });
}

void cModifierSetcolorTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // The particle keeps its own alpha; the alpha in the track's colour has no effect.
    ApplyInWindow(system, progress, m_ParticleTime,
                  [](cParticle& p, Argb colour) { p.SetColor(WithAlpha(colour, AlphaByte(p.Color))); });
}

void cModifierSetspeedTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ApplyInWindow(system, progress, m_ParticleTime, [](cParticle& p, float speed) { p.Speed = speed; });
}

// ---------------------------------------------------------------- the Modify family

cModifierModifyTextureTemplate::cModifierModifyTextureTemplate() { KeyedDefault(m_Track, -100.0f, 100.0f, 1); }
// Written out by hand rather than by the macro, because this kind also declares Start.
cModifier* cModifierModifyTextureTemplate::CreateModifier()
{
    return new tDefinitionModifier<cModifierModifyTextureTemplate>(*this);
}

void cModifierModifyTextureTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Modify Texture"));
    c.AddProperty("Step", &cModifierModifyTextureTemplate::GetTrack);
    c.AddProperty("Start", &cModifierModifyTextureTemplate::GetStart, &cModifierModifyTextureTemplate::SetStart);
}

void cModifierModifyTextureTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    const int start = m_Start;
    // A frame below Start is lifted to it before the step is added: with Start 4 and a step of 1,
    // frame 0 becomes 5, then 6 on the next call.
    ApplyInWindow(system, progress, false,
                  [start](cParticle& p, int step) { p.TextureFrame = std::max(p.TextureFrame, start) + step; });
}

void cModifierModifyrotationTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // The track gives degrees per call, not a final angle: 5 degrees over ten calls turn the
    // particle by 50. The sum is not wrapped at 360.
    ApplyInWindow(system, progress, false, [](cParticle& p, float degrees) { p.Rotation += degrees; });
}

void cModifierModifysizeTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ApplyInWindow(system, progress, false, [](cParticle& p, float growth) { p.Size += growth; });
}

void cModifierModifyalphaTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ApplyInWindow(system, progress, false, [](cParticle& p, float change) {
        // The byte becomes an opacity, is changed and limited, then goes back to a byte with its
        // fraction cut off. Byte 128 with a change of 0.1 gives about 0.602 and so 153. Since no
        // fraction is kept between calls, a rise of 0.001 leaves 128 at 128.
        const float opacity = std::clamp(float(AlphaByte(p.Color)) * kAlphaOfByte + change, 0.0f, 1.0f);
        p.SetColor(WithAlpha(p.Color, int(opacity * kAppearanceByte)));
    });
}

void cModifierModifycolorTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // The track colour's alpha is set to 0 before adding, so the particle's alpha survives. Red,
    // green and blue can only rise, and a channel at 255 stays there.
    ApplyInWindow(system, progress, false,
                  [](cParticle& p, Argb colour) { p.SetColor(AddSaturated(p.Color, WithAlpha(colour, 0))); });
}

void cModifierModifyspeedTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // The factors multiply up over the calls: 0.5 applied three times leaves an eighth of the
    // speed, and the default of 1 changes nothing.
    ApplyInWindow(system, progress, false, [](cParticle& p, float factor) { p.Speed *= factor; });
}

// ---------------------------------------------------------------- texture animation

void cModifierTextureAnimateTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierTextureAnimateTemplate;
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Texture Animate"));
    c.AddProperty("Start", &T::GetStart, &T::SetStart);
    c.AddProperty("Frames", &T::GetFrames, &T::SetFrames);
    c.AddProperty("LoopSequence", &T::GetLoopSequence, &T::SetLoopSequence);
    c.AddProperty("LoopDelay", &T::GetLoopDelay, &T::SetLoopDelay);
    c.AddProperty("LoopSpeed", &T::GetLoopSpeed, &T::SetLoopSpeed);
}

// This kind needs an instance class of its own, since the frame offset and the loop counter belong
// to one running modifier, while the definition holds only settings.
cModifier* cModifierTextureAnimateTemplate::CreateModifier() { return new cModifierTextureAnimate(*this); }

cModifierTextureAnimate::cModifierTextureAnimate(cModifierTextureAnimateTemplate& definition)
    : cModifier(definition), m_Definition(definition)
{
}

// Without LoopSequence the frame follows each particle's age; with it, all selected particles get
// the same frame from the instance's counters.
void cModifierTextureAnimate::Apply(cParticleSystem& system)
{
    const int start = m_Definition.GetStart();
    const int frames = m_Definition.GetFrames();
    // LoopSpeed may carry the offset past the end, so it is capped at Frames - 1. The value is
    // taken before the offset advances below, so the first step shows offset 0.
    const int shown = std::min(m_FrameOffset, frames - 1);
    if (!m_Definition.GetLoopSequence())
    {
        ForEachSelectedParticle(system, m_Definition, [&](cParticle& p) {
            // The factors 100 and 0.01 cancel out, leaving the share of life passed times Frames.
            // Age 30 of 100 with 8 frames gives 2.4, cut to 2; a Start of 4 makes it frame 6.
            p.TextureFrame = KeyedDetail::Truncate(p.Age / p.LifeTime * 100.0f * kFramePercent * float(frames)) + start;
        });
        return;
    }
    // This counter is the class's own, as the base's of the same name is private. It spaces the
    // loop's steps: with a LoopDelay of 2, one call steps, the next two leave the particles as
    // they are, and the fourth steps again.
    if (m_DelayCounter != 0)
    {
        --m_DelayCounter;
        return;
    }
    m_DelayCounter = m_Definition.GetLoopDelay();
    // Start counts towards the end of the loop. With Start 2, Frames 4 and LoopSpeed 1 the offset
    // goes 0, 1, 0, 1 and the frames shown are 2, 3, 2, 3.
    m_FrameOffset = m_FrameOffset + start >= frames - 1 ? 0 : m_FrameOffset + m_Definition.GetLoopSpeed();
    ForEachSelectedParticle(system, m_Definition, [&](cParticle& p) { p.TextureFrame = shown + start; });
}
