// cWeatherFlash: the lightning layer of the weather (Weather.h). At random
// intervals it draws an intensity and, after a further delay drawn with the
// same number (a stronger flash is heard later), plays its thunder at the
// layer's volume scaled by that intensity. It draws nothing; nothing else
// reads the intensity. Times are seconds of the weather's clock.
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

class cSoundEffect;
class cWeather;

class cWeatherFlash : public cObject
{
    DECLARE_CLASS(cWeatherFlash, cObject);

public:
    static constexpr int kMaxVolume = 100;

    explicit cWeatherFlash(const cWeather&) {}
    // The sound is handed to the sound engine.
    ~cWeatherFlash() override;
    cWeatherFlash(const cWeatherFlash&) = delete;
    cWeatherFlash& operator=(const cWeatherFlash&) = delete;

    // Draws the next flash: its delay, its intensity and its sound delay.
    void Schedule();
    // Only while enabled: the flash delay runs down, then the sound delay;
    // when both have run out the thunder plays (unless the last one still
    // does) and the next flash is scheduled.
    void Step(float elapsed, float delta);

    // On: the next flash is scheduled; off: a playing sound is asked to stop.
    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable);
    // The four delays are raised to at least 0.
    virtual float GetMinDelay() const { return m_MinDelay; }
    virtual void SetMinDelay(float delay);
    virtual float GetMaxDelay() const { return m_MaxDelay; }
    virtual void SetMaxDelay(float delay);
    virtual float GetMinSoundDelay() const { return m_MinSoundDelay; }
    virtual void SetMinSoundDelay(float delay);
    virtual float GetMaxSoundDelay() const { return m_MaxSoundDelay; }
    virtual void SetMaxSoundDelay(float delay);
    // Clamped to [0, MaxIntensity] and [MinIntensity, 1].
    virtual float GetMinIntensity() const { return m_MinIntensity; }
    virtual void SetMinIntensity(float intensity);
    virtual float GetMaxIntensity() const { return m_MaxIntensity; }
    virtual void SetMaxIntensity(float intensity);
    // A new sound (not looped), not started here.
    virtual CString GetSoundName() const { return m_SoundName; }
    virtual void SetSoundName(const CString& name);
    // Clamped to [0, 100], passed to the sound.
    virtual int GetVolume() const { return m_Volume; }
    virtual void SetVolume(int volume);

    float GetFlashTimer() const { return m_FlashTimer; }
    float GetSoundTimer() const { return m_SoundTimer; }
    float GetIntensity() const { return m_Intensity; }
    cSoundEffect* GetSound() const { return m_Sound; }

    static void DeclareClass(cClass1& c);

private:
    bool m_Enable = false;
    float m_MinDelay = 1.0f;
    float m_MaxDelay = 10.0f;
    float m_MinSoundDelay = 0.0f;
    float m_MaxSoundDelay = 5.0f;
    float m_MinIntensity = 0.1f;
    float m_MaxIntensity = 1.0f;
    CString m_SoundName;
    int m_Volume = kMaxVolume;
    cSoundEffect* m_Sound = nullptr; // handed to the sound engine when replaced
    float m_FlashTimer = 0.0f;
    float m_SoundTimer = 0.0f;
    float m_Intensity = 1.0f;
};
