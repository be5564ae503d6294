/*
 * Lets a place in the world play one of its sounds from time to time while the listener is near.
 * Activate puts Update on the visual timer; it counts steps, keeps a playing sound's volume and
 * position current, and calls StartDue once the drawn pause is over. StartDue draws the next pause
 * and the chance, and has one sound chosen by weight and started. The sound makes its effect on
 * the first start and reads volume, range and position from its owning source. The source's
 * current sound is a pointer into its own list, so it must be cleared before that sound is
 * deleted.
 */
#include "Game/Audio/SoundSource.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/RndSelect.h"
#include "Game/Audio/SoundWrapper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kSourceGroup = "Sound";
// Both files and both editor windows; Active only in the level and its window.
constexpr int kSourceBits = kStoreLevel | kStorePrototype;
constexpr int kSourceWindows = kEditEntityWindow | kEditPrototypeWindow;
constexpr float kSourceMinDistance = 1.0f;

// Reads the engine's switch afresh on each call, so turning the sound off takes effect at the next
// step.
bool IsSourceSoundOn() { return !*cSoundEngine::Instance().GetSoundOff(); }

// A level value as a whole number within the bounds (the lower one for no number).
int ClampedSteps(float value, int highest)
{
    // std::clamp would hand a NaN through, because every comparison with it is false. With highest
    // 100, 33.9 gives 33, 250 gives 100 and -5 gives 0.
    if (std::isnan(value))
        return 0;
    return TruncateToInt32(std::clamp(value, 0.0f, float(highest)));
}
} // namespace

IMPLEMENT_CLASS(cSound);
IMPLEMENT_CLASS(cSoundSource);

// ------------------------------------------------------------------ cSound

void cSound::DeclareClass(cClass1& c)
{
    // Stored as its source's own properties are: a source saved with a level
    // or as a prototype keeps its sounds.
    SetTypeBits(c.AddProperty("Volume", &cSound::GetVolume, &cSound::SetVolume), kSourceWindows, kSourceBits);
    SetTypeBits(c.AddProperty("Chance", &cSound::GetChance, &cSound::SetChance), kSourceWindows, kSourceBits);
    SetTypeBits(c.AddProperty("Filename", &cSound::GetFilename, &cSound::SetFilename), kSourceWindows, kSourceBits)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}

cSound::~cSound()
{
    // The effect is handed over rather than deleted here; the pointer must not be used afterwards.
    if (m_Effect)
        HandOverEffect(m_Effect);
}

void cSound::Start()
{
    if (!m_Owner)
        return;
    // The effect is made once and reused by later starts. Looping and the choice between a placed
    // and a plain effect are read at that moment.
    if (!m_Effect)
    {
        const int flags = m_Owner->GetLooping() ? kSoundFlagLooped : 0;
        if (m_Owner->GetIs3D())
            m_Effect = new cSoundEffect3D(100, m_Filename, flags, {}, {}, 0, kSourceGroup);
        else
            m_Effect = new cSoundEffect(m_Filename, 100, flags, 0, kSourceGroup);
    }
    // Every start: a Range edited since the last one reaches the sound.
    if (cSoundEffect3D* effect = PlacedEffect())
    {
        effect->SetMaxDistance(m_Owner->GetRange());
        effect->SetMinDistance(kSourceMinDistance);
    }
    // Volume and position are set before Play, so the sound does not begin with those of an
    // earlier start.
    Update();
    m_Effect->Play();
}

// Called once by Start and then by the source at each step while the sound plays in range, so it
// follows a moving camera and an edited volume. Does nothing before the first start.
void cSound::Update()
{
    if (!m_Effect || !m_Owner)
        return;
    m_Effect->SetVolume(m_Owner->GetVolumePercent());
    cSoundEffect3D* effect = PlacedEffect();
    if (!effect)
        return;
    // Uses the same share as GetListener, so the sound is placed relative to the point from which
    // the range is measured.
    const tVec3<float> local = cSoundWrapper::ToListenerSpace(m_Owner->GetPos(), GetAudioHost().GetWorldCamera(),
                                                              cSoundSource::kListenerShare);
    effect->SetPosition(local.x, local.y, local.z);
    if (IsSourceSoundOn())
        effect->ApplySoftware3D();
}

// Needs an owner; both callers check for one first. The result is null when there is no effect,
// when it was made as a plain one, or when Is3D is now off.
cSoundEffect3D* cSound::PlacedEffect() const
{
    // The effect keeps the kind it was made with, though Is3D may have changed since.
    return m_Owner->GetIs3D() ? dynamic_cast<cSoundEffect3D*>(m_Effect) : nullptr;
}

// ------------------------------------------------------------------ cSoundSource

void cSoundSource::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("Volume", &cSoundSource::GetVolume, &cSoundSource::SetVolume), kSourceWindows,
                kSourceBits);
    SetTypeBits(c.AddProperty("Chance", &cSoundSource::GetChance, &cSoundSource::SetChance), kSourceWindows,
                kSourceBits);
    SetTypeBits(c.AddProperty("MinDelay", &cSoundSource::GetMinDelay, &cSoundSource::SetMinDelay), kSourceWindows,
                kSourceBits);
    SetTypeBits(c.AddProperty("MaxDelay", &cSoundSource::GetMaxDelay, &cSoundSource::SetMaxDelay), kSourceWindows,
                kSourceBits);
    cProperty& sounds = c.AddProperty("Sounds", &cSoundSource::GetSoundCount, &cSoundSource::GetSound,
                                      &cSoundSource::InsertSound, &cSoundSource::RemoveSound,
                                      &cSoundSource::SwapSounds);
    SetTypeBits(sounds, kSourceWindows, kSourceBits);
    sounds.SetAttribute(kAttrRequiredClass, new cClassAttribute(cSound::GetStaticClass()));
    SetTypeBits(c.AddProperty("Active", &cSoundSource::GetActive, &cSoundSource::SetActive), kEditEntityWindow,
                kStoreLevel);
    SetTypeBits(c.AddProperty("Looping", &cSoundSource::GetLooping, &cSoundSource::SetLooping), kSourceWindows,
                kSourceBits);
    SetTypeBits(c.AddProperty("Is3D", &cSoundSource::GetIs3D, &cSoundSource::SetIs3D), kSourceWindows,
                kSourceBits);
}

cSoundSource::cSoundSource() { SetRange(kDefaultSourceRange); }

// The order matters: first the timer lets go of this object, then the pointer into the list is
// cleared, and only then are the sounds deleted, each handing over its effect.
cSoundSource::~cSoundSource()
{
    VisualTimerServer.RemoveCallbacks(this);
    m_CurrentSound = nullptr;
    m_Sounds.DeleteAll();
}

void cSoundSource::Activate()
{
    cRangedWaypoint::Activate();
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cSoundSource::Update);
}

void cSoundSource::Deactivate()
{
    cRangedWaypoint::Deactivate();
    VisualTimerServer.RemoveCallbacks(this);
}

// Update does not count steps while inactive, so a pause under way goes on from where it stood
// when the source is switched on again.
void cSoundSource::SetActive(bool active)
{
    if (!active)
        StopCurrentSound();
    m_Active = active;
}

void cSoundSource::InsertSound(cSound* sound, int index)
{
    // The sound must not be null. Without an owner its Start does nothing.
    sound->SetOwner(this);
    m_Sounds.InsertAt(sound, index);
}

void cSoundSource::RemoveSound(int index)
{
    const cSound* sound = m_Sounds.GetAt(index);
    // The current sound is stopped and forgotten first; otherwise m_CurrentSound would point to a
    // removed sound.
    if (sound && sound == m_CurrentSound)
        StopCurrentSound();
    m_Sounds.RemoveAtUnordered(index);
}

int cSoundSource::GetVolumePercent() const { return ClampedSteps(m_Volume, kMaxVolume); }
int cSoundSource::GetMinDelaySteps() const { return ClampedSteps(m_MinDelay, kMaxDelaySteps); }
int cSoundSource::GetMaxDelaySteps() const { return ClampedSteps(m_MaxDelay, kMaxDelaySteps); }

bool cSoundSource::GetListener(tVec3<float>& listener)
{
    const cCamera* camera = GetAudioHost().GetWorldCamera();
    if (!camera)
        return false;
    const tVec3<float>& target = camera->GetTarget();
    // A point on the line from the target to the eye: a share of 0 would be the target, 1 the eye.
    // With a share of 0.25, a target at 0 and an eye at 8 would give 2.
    listener = target + (camera->GetEye() - target) * kListenerShare;
    return true;
}

bool cSoundSource::IsListenerInRange() const
{
    tVec3<float> listener;
    if (!GetListener(listener))
        return false;
    const tVec3<float> d = listener - GetPos();
    const float range = GetRange();
    // Comparing squares saves the root. The limit itself is outside: with range 10, an offset of
    // (6, 8, 0) gives 100 < 100, which is false.
    return d.x * d.x + d.y * d.y + d.z * d.z < range * range;
}

void cSoundSource::StopCurrentSound()
{
    if (m_CurrentSound)
    {
        cSoundEffect* effect = m_CurrentSound->GetEffect();
        // A paused effect is stopped too, or it could be resumed after the source has forgotten
        // it. The effect stays with its sound for the next start.
        if (effect && IsSourceSoundOn() && (effect->IsPlaying() || effect->GetPaused()))
            effect->RequestStop();
    }
    m_CurrentSound = nullptr;
}

bool cSoundSource::IsCurrentSoundPlaying() const
{
    const cSoundEffect* effect = m_CurrentSound ? m_CurrentSound->GetEffect() : nullptr;
    // With the sound switched off nothing counts as playing, so Update goes on to the waiting
    // branch.
    return effect && IsSourceSoundOn() && effect->IsPlaying();
}

uint32_t cSoundSource::Update(int)
{
    if (!m_Active)
        return 0;
    ++m_Steps;
    if (IsCurrentSoundPlaying())
    {
        if (IsListenerInRange())
            m_CurrentSound->Update();
        else
        {
            StopCurrentSound();
            // With no pause, the next step already calls StartDue: stopped at step 500, the test
            // at step 501 is 500 < 501.
            m_LastStart = m_Steps;
            m_Pause = 0;
        }
        return 0;
    }
    // The pause runs from the last attempt, not from the end of the sound. Last start 100 and
    // pause 50 give the next attempt at step 151; a sound that outlasts its pause is followed by
    // an attempt as soon as it has ended.
    if (m_LastStart + m_Pause < m_Steps)
        StartDue();
    return 0;
}

// Time and pause are renewed before the chance is tried, so a failed attempt waits a full new
// pause instead of trying again at every step. A minimum of 30 and a maximum of 90 give 30 plus 0
// to 60.
void cSoundSource::StartDue()
{
    m_LastStart = m_Steps;
    cRandom* random = cRandom::Instance();
    const int minimum = GetMinDelaySteps();
    // Drawn also when MaxDelay is below MinDelay (the draw then gives 0).
    m_Pause = minimum + random->Random(cRandom::eNotSynchronized, 0, GetMaxDelaySteps() - minimum);
    const int r = random->Random(cRandom::eNotSynchronized, 0, 100);
    // Chance 25 passes for draws 0 to 24, and 0 never passes. The negated comparison also refuses
    // a chance that is NaN.
    if (!(float(r) < m_Chance) || !IsListenerInRange())
        return;
    if (cSound* chosen = ChooseSound())
    {
        m_CurrentSound = chosen;
        chosen->Start();
    }
}

// Gives null for an empty list. With chances 1 and 3, the first sound is taken (draw 1 of 1), then
// the second replaces it on 1 to 3 out of 4, so they win in the ratio 1 to 3.
cSound* cSoundSource::ChooseSound() const
{
    cRndSelect select(cRandom::eNotSynchronized);
    cSound* chosen = nullptr;
    for (cSound* sound : m_Sounds)
    {
        const float chance = sound->GetChance();
        // Weights are whole numbers: 2.7 counts as 2 and 0.9 as 0, while anything above a million
        // counts as a million.
        if (select.Offer(std::isnan(chance) ? 0 : TruncateToInt32(std::clamp(chance, 0.0f, 1.0e6f))))
            chosen = sound;
    }
    return chosen;
}
