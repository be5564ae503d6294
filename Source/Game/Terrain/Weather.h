// cWeather: the world's weather, the world's reflected "Weather" part,
// stored with the world in its ".world" file. It owns five layers, each a
// reflected object with an "Enable" switch:
//   - fog (cWeatherFog): its values go straight into the world camera's fog
//     whenever one is set; nothing happens per frame;
//   - rain (cWeatherRain, WeatherRain.h): streaks in front of the camera and
//     a looped sound;
//   - wind (cWeatherWind): a switch stored with the world that nothing reads;
//   - colour fade (cWeatherFade): a tint over the whole view;
//   - lightning (cWeatherFlash, WeatherFlash.h): thunder at random intervals.
// Once per drawn frame of the game view Update advances rain and lightning on
// the visual clock (not at all while the game is paused) and draws the rain
// and the fade over the scene. Rain and lightning draw from random stream 0:
// what they do is local to each peer.
//
// The layers exist only as parts of their weather: each is made with it, and
// asking the class registry for one by name throws "<name> cannot be
// created indirectly.".
#pragma once

#include "Common/Image/Argb.h"
#include "Game/App/World/WorldServices.h"

#include <functional>
#include <memory>

class cCamera;
class cSoundEffect;
class cWeather;
class cWeatherFlash;
class cWeatherRain;

// A number in [0, 1] from random stream 0, as the weather draws them.
float DrawWeatherRandom();

// The sound of a rain or lightning layer named `name` (none for an empty
// name), made with the given flags at volume 100 in the group "Sound", then
// given `volume`. The previous sound, if any, is handed to the sound engine
// first; the caller holds it no more even when the new one's file raises
// its error (one that is no sound: cSoundEffect).
cSoundEffect* ReplaceWeatherSound(cSoundEffect* previous, const CString& name, int flags, int volume);

class cWeatherFog : public cObject
{
    DECLARE_CLASS(cWeatherFog, cObject);

public:
    static constexpr Argb kDefaultColor = 0xFF81FFFF;
    static constexpr float kDefaultNear = -50.0f;
    static constexpr float kDefaultFar = 200.0f;

    explicit cWeatherFog(const cWeather& weather);

    // Each setter writes into the world camera's fog; Enable writes all four.
    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable);
    virtual Argb GetColor() const { return m_Color; }
    virtual void SetColor(Argb colour);
    virtual float GetNearDistance() const { return m_Near; }
    virtual void SetNearDistance(float distance);
    virtual float GetFarDistance() const { return m_Far; }
    virtual void SetFarDistance(float distance);

    // Mode (linear when enabled, none otherwise), colour, start and end.
    void Apply() const;

    static void DeclareClass(cClass1& c);

private:
    const cWeather& m_Weather;
    bool m_Enable = false;
    Argb m_Color = kDefaultColor;
    float m_Near = kDefaultNear;
    float m_Far = kDefaultFar;
};

class cWeatherWind : public cObject
{
    DECLARE_CLASS(cWeatherWind, cObject);

public:
    explicit cWeatherWind(const cWeather&) {}

    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable) { m_Enable = enable; }

    static void DeclareClass(cClass1& c);

private:
    bool m_Enable = false;
};

class cWeatherFade : public cObject
{
    DECLARE_CLASS(cWeatherFade, cObject);

public:
    static constexpr Argb kDefaultColor = 0x00FFFFFF;
    // Pre-transformed vertices: XYZRHW | DIFFUSE.
    static constexpr uint32_t kVertexFormat = 0x44;

    explicit cWeatherFade(const cWeather&) {}

    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable) { m_Enable = enable; }
    virtual Argb GetColor() const { return m_Color; }
    virtual void SetColor(Argb colour) { m_Color = colour; }

    // When enabled: the colour over the whole back buffer, blended by its alpha.
    void Draw() const;

    static void DeclareClass(cClass1& c);

private:
    bool m_Enable = false;
    Argb m_Color = kDefaultColor;
};

class cWeather : public cWorldWeather
{
    DECLARE_CLASS(cWeather, cWorldWeather);

public:
    // `camera` is the world camera (null: a world without one); `isPaused`
    // tells whether the game is paused.
    cWeather(cCamera* camera, std::function<bool()> isPaused);
    // The layers go in the order Flash, Fade, Wind, Rain, Fog.
    ~cWeather() override;
    cWeather(const cWeather&) = delete;
    cWeather& operator=(const cWeather&) = delete;

    // Rain and lightning step by the time since the last update (0 while
    // the game is paused), then rain and fade draw.
    void Update() override;
    // The rain's sound.
    void Pause() override;
    void Resume() override;

    cCamera* GetCamera() const { return m_Camera; }
    // Seconds of the visual timer server's clock.
    static float Now();

    // Each setter destroys the layer it replaces; a null layer keeps the old one.
    virtual cWeatherFog* GetFog() const { return m_Fog.get(); }
    virtual void SetFog(cWeatherFog* layer);
    virtual cWeatherRain* GetRain() const { return m_Rain.get(); }
    virtual void SetRain(cWeatherRain* layer);
    virtual cWeatherWind* GetWind() const { return m_Wind.get(); }
    virtual void SetWind(cWeatherWind* layer);
    virtual cWeatherFade* GetFade() const { return m_Fade.get(); }
    virtual void SetFade(cWeatherFade* layer);
    virtual cWeatherFlash* GetFlash() const { return m_Flash.get(); }
    virtual void SetFlash(cWeatherFlash* layer);

    // "Fog", "Rain", "Wind", "Fade", "Flash", each read into the layer held.
    static void DeclareClass(cClass1& c);

private:
    cCamera* m_Camera; // not owned
    std::function<bool()> m_IsPaused;
    // Declared in this order, destroyed in the reverse one.
    std::unique_ptr<cWeatherFog> m_Fog;
    std::unique_ptr<cWeatherRain> m_Rain;
    std::unique_ptr<cWeatherWind> m_Wind;
    std::unique_ptr<cWeatherFade> m_Fade;
    std::unique_ptr<cWeatherFlash> m_Flash;
    float m_CreationTime;
    float m_LastUpdateTime;
};
