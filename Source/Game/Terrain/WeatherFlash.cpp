/*
 * Plays thunder at random intervals, with two timers that run one after the other. Schedule draws
 * the wait for a flash, its strength and the lag of its sound; Step counts down the wait, then the
 * lag, plays the thunder and schedules the next. The layer owns its sound through a plain pointer,
 * which ReplaceWeatherSound releases or renews.
 */
#include "Game/Terrain/WeatherFlash.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Sound/SoundEffect.h"
#include "Game/Terrain/Weather.h"

#include <algorithm>
#include <limits>
#include <utility>

IMPLEMENT_CLASS(cWeatherFlash);

namespace
{
// Thunder plays once, not looped.
constexpr int kThunderFlags = 0;
// Delays stay finite: a flash is never due at a time that is not a number.
constexpr float kLongestDelay = std::numeric_limits<float>::max();

// The value raised to `low`, then lowered to `high`; a value that is not a
// number becomes `low`.
float ClampFlashValue(float value, float low, float high) { return std::min(high, std::max(low, value)); }
} // namespace

cWeatherFlash::~cWeatherFlash() { ReplaceWeatherSound(m_Sound, CString(), kThunderFlags, m_Volume); }

void cWeatherFlash::DeclareClass(cClass1& c)
{
    c.AddProperty("Enable", &cWeatherFlash::GetEnable, &cWeatherFlash::SetEnable);
    c.AddProperty("MinDelay", &cWeatherFlash::GetMinDelay, &cWeatherFlash::SetMinDelay);
    c.AddProperty("MaxDelay", &cWeatherFlash::GetMaxDelay, &cWeatherFlash::SetMaxDelay);
    c.AddProperty("MinSoundDelay", &cWeatherFlash::GetMinSoundDelay, &cWeatherFlash::SetMinSoundDelay);
    c.AddProperty("MaxSoundDelay", &cWeatherFlash::GetMaxSoundDelay, &cWeatherFlash::SetMaxSoundDelay);
    c.AddProperty("MinIntensity", &cWeatherFlash::GetMinIntensity, &cWeatherFlash::SetMinIntensity);
    c.AddProperty("MaxIntensity", &cWeatherFlash::GetMaxIntensity, &cWeatherFlash::SetMaxIntensity);
    c.AddProperty("SoundName", &cWeatherFlash::GetSoundName, &cWeatherFlash::SetSoundName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("Volume", &cWeatherFlash::GetVolume, &cWeatherFlash::SetVolume);
}

void cWeatherFlash::Schedule()
{
    m_FlashTimer = DrawWeatherRandom() * (m_MaxDelay - m_MinDelay) + m_MinDelay;
    // One number sets both strength and lag, so they move together: with r = 0.5, intensities 0.2
    // to 1 give 0.6 and sound delays 1 to 3 give 2 seconds.
    const float r = DrawWeatherRandom();
    m_Intensity = r * (m_MaxIntensity - m_MinIntensity) + m_MinIntensity;
    m_SoundTimer = r * (m_MaxSoundDelay - m_MinSoundDelay) + m_MinSoundDelay;
}

void cWeatherFlash::Step(float, float delta)
{
    if (!m_Enable)
        return;
    m_FlashTimer -= delta;
    if (m_FlashTimer >= 0)
        return;
    // Starts counting in the very step that takes the flash timer below 0. With a wait of 5, a lag
    // of 2 and steps of 0.5, the wait ends in step 11 and the thunder plays in step 15, since a
    // timer at exactly 0 still waits.
    m_SoundTimer -= delta;
    if (m_SoundTimer >= 0)
        return;
    if (m_Sound && !m_Sound->IsPlaying())
    {
        // Scaled from m_Volume, which stays unchanged, so the strengths of successive flashes do
        // not multiply up.
        m_Sound->SetVolume(int(float(m_Volume) * m_Intensity));
        m_Sound->Play();
    }
    // Runs even when there is no sound or the last thunder is still playing; that flash is then
    // silent.
    Schedule();
}

void cWeatherFlash::SetEnable(bool enable)
{
    m_Enable = enable;
    // Enabling a layer that is already on restarts its countdown.
    if (enable)
        Schedule();
    else if (m_Sound && m_Sound->IsPlaying())
        m_Sound->RequestStop();
}

void cWeatherFlash::SetMinDelay(float delay) { m_MinDelay = ClampFlashValue(delay, 0.0f, kLongestDelay); }

void cWeatherFlash::SetMaxDelay(float delay) { m_MaxDelay = ClampFlashValue(delay, 0.0f, kLongestDelay); }

void cWeatherFlash::SetMinSoundDelay(float delay) { m_MinSoundDelay = ClampFlashValue(delay, 0.0f, kLongestDelay); }

void cWeatherFlash::SetMaxSoundDelay(float delay) { m_MaxSoundDelay = ClampFlashValue(delay, 0.0f, kLongestDelay); }

// Bounded by the current maximum, as the maximum is by the minimum: to raise both past the old
// maximum, set the maximum first.
void cWeatherFlash::SetMinIntensity(float intensity) { m_MinIntensity = ClampFlashValue(intensity, 0.0f, m_MaxIntensity); }

void cWeatherFlash::SetMaxIntensity(float intensity) { m_MaxIntensity = ClampFlashValue(intensity, m_MinIntensity, 1.0f); }

void cWeatherFlash::SetSoundName(const CString& name)
{
    m_SoundName = name;
    // The pointer is emptied before the call, so if the new sound throws, the destructor finds
    // null and does not discard the old one twice.
    m_Sound = ReplaceWeatherSound(std::exchange(m_Sound, nullptr), name, kThunderFlags, m_Volume);
}

void cWeatherFlash::SetVolume(int volume)
{
    m_Volume = std::clamp(volume, 0, kMaxVolume);
    if (m_Sound)
        m_Sound->SetVolume(m_Volume);
}
