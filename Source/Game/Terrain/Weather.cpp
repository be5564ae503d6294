/*
 * Builds the world's weather from five layers and runs it once per frame. Update turns the visual
 * clock into an elapsed time and a delta, steps rain and lightning with them, then draws the rain
 * and the fade. Fog takes no part in that loop: its setters push values into the camera, which the
 * layer asks its weather for at each call. The weather owns the layers, and a setter can swap one
 * for another. The random and sound helpers serve the layers that live in their own files.
 */
#include "Game/Terrain/Weather.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"

// The world's reflected part, whose one kind this is.
IMPLEMENT_CLASS(cWorldWeather);
IMPLEMENT_CLASS(cWeather);
IMPLEMENT_CLASS(cWeatherFog);
IMPLEMENT_CLASS(cWeatherWind);
IMPLEMENT_CLASS(cWeatherFade);

namespace
{
constexpr float kMsToSeconds = 0.001f;
constexpr const char* kWeatherSoundGroup = "Sound";
constexpr int kFullVolume = 100;

// The fade's pre-transformed vertex.
struct cFadeVertex
{
    float x, y, z, rhw;
    Argb colour;
};
// Four floats and a four-byte colour make 16 + 4 = 20 bytes, in the order the vertex format reads
// them. The same size is the stride of the draw, so padding would shift every vertex after the
// first.
static_assert(sizeof(cFadeVertex) == 20);
// Every pre-transformed vertex of the fade lies at this depth and rhw.
constexpr float kFadeDepth = 0.5f;
constexpr uint32_t kFadeTriangles = 2;
} // namespace

float DrawWeatherRandom()
{
    // The integer drawn is divided by its own upper bound: 0 gives 0 and kCrtRandMax gives 1.
    return float(cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, kCrtRandMax)) / float(kCrtRandMax);
}

cSoundEffect* ReplaceWeatherSound(cSoundEffect* previous, const CString& name, int flags, int volume)
{
    // The old sound goes before the new one is made, so a caller must have cleared its own pointer
    // by then: if the constructor throws, that pointer would still name a discarded sound. With an
    // empty name the function only releases and returns null.
    if (previous)
        previous->Discard();
    if (name.IsEmpty())
        return nullptr;
    // The sound's own reports: a file that is not there is told in the sound
    // system's box and the sound plays nothing; one that is no sound leaves
    // here with its error (in the editor form the designer is told once,
    // and the layer is silent).
    auto* sound = new cSoundEffect(name, kFullVolume, flags, 0, kWeatherSoundGroup);
    sound->SetVolume(volume);
    return sound;
}

// ---------------------------------------------------------------- fog

cWeatherFog::cWeatherFog(const cWeather& weather) : m_Weather(weather) {}

void cWeatherFog::DeclareClass(cClass1& c)
{
    c.AddProperty("Enable", &cWeatherFog::GetEnable, &cWeatherFog::SetEnable);
    c.AddProperty("Color", &cWeatherFog::GetColor, &cWeatherFog::SetColor)
        .SetAttribute(kAttrEditor, new cColorPickerAttribute);
    c.AddProperty("NearDistance", &cWeatherFog::GetNearDistance, &cWeatherFog::SetNearDistance);
    c.AddProperty("FarDistance", &cWeatherFog::GetFarDistance, &cWeatherFog::SetFarDistance);
}

// Switching goes through Apply, so the mode arrives together with the stored colour and distances.
// The other setters write to the camera even while the fog is off, which lets the properties be
// set in any order.
void cWeatherFog::SetEnable(bool enable)
{
    m_Enable = enable;
    Apply();
}

void cWeatherFog::SetColor(Argb colour)
{
    m_Color = colour;
    if (cCamera* camera = m_Weather.GetCamera())
        camera->SetColor(colour);
}

void cWeatherFog::SetNearDistance(float distance)
{
    m_Near = distance;
    if (cCamera* camera = m_Weather.GetCamera())
        camera->SetStart(distance);
}

void cWeatherFog::SetFarDistance(float distance)
{
    m_Far = distance;
    if (cCamera* camera = m_Weather.GetCamera())
        camera->SetEnd(distance);
}

void cWeatherFog::Apply() const
{
    // In a world without a camera the values are still kept in the layer, they just reach no fog.
    cCamera* camera = m_Weather.GetCamera();
    if (!camera)
        return;
    camera->SetMode(m_Enable ? cFog::kModeLinear : cFog::kModeNone);
    camera->SetColor(m_Color);
    camera->SetStart(m_Near);
    camera->SetEnd(m_Far);
}

// ---------------------------------------------------------------- wind and fade

void cWeatherWind::DeclareClass(cClass1& c) { c.AddProperty("Enable", &cWeatherWind::GetEnable, &cWeatherWind::SetEnable); }

void cWeatherFade::DeclareClass(cClass1& c)
{
    c.AddProperty("Enable", &cWeatherFade::GetEnable, &cWeatherFade::SetEnable);
    c.AddProperty("Color", &cWeatherFade::GetColor, &cWeatherFade::SetColor)
        .SetAttribute(kAttrEditor, new cColorPickerAttribute);
}

void cWeatherFade::Draw() const
{
    if (!m_Enable)
        return;
    const D3DPRESENT_PARAMETERS& screen = cGfxApi::GetPresentParameters();
    const float width = float(screen.BackBufferWidth), height = float(screen.BackBufferHeight);
    // The corners run clockwise from the top left; as a fan, 0-1-2 and 0-2-3 are the two triangles
    // that cover the screen. The size is read at each draw, so a resized back buffer is followed.
    const cFadeVertex fan[] = {{0, 0, kFadeDepth, kFadeDepth, m_Color},
                               {width, 0, kFadeDepth, kFadeDepth, m_Color},
                               {width, height, kFadeDepth, kFadeDepth, m_Color},
                               {0, height, kFadeDepth, kFadeDepth, m_Color}};
    PredefinedPass(ePredefinedAlphaTestedScreen).Apply();
    if (cGfxApi::GetCachedVertexShader() != kVertexFormat)
        cGfxApi::SetVertexShader(kVertexFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLEFAN, kFadeTriangles, fan, sizeof(cFadeVertex));
}

// ---------------------------------------------------------------- weather

cWeather::cWeather(cCamera* camera, std::function<bool()> isPaused)
    : m_Camera(camera), m_IsPaused(std::move(isPaused)), m_Fog(std::make_unique<cWeatherFog>(*this)),
      m_Rain(std::make_unique<cWeatherRain>(*this)), m_Wind(std::make_unique<cWeatherWind>(*this)),
      m_Fade(std::make_unique<cWeatherFade>(*this)), m_Flash(std::make_unique<cWeatherFlash>(*this)),
      m_CreationTime(Now()), m_LastUpdateTime(m_CreationTime)
{
}

// Defined here because the header only forward-declares the rain and lightning layers, and
// destroying them through their unique pointers needs the full types.
cWeather::~cWeather() = default;

void cWeather::DeclareClass(cClass1& c)
{
    c.AddProperty("Fog", &cWeather::GetFog, &cWeather::SetFog).SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Rain", &cWeather::GetRain, &cWeather::SetRain).SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Wind", &cWeather::GetWind, &cWeather::SetWind).SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Fade", &cWeather::GetFade, &cWeather::SetFade).SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Flash", &cWeather::GetFlash, &cWeather::SetFlash).SetAttribute(kAttrEmbedded, new cAttribute);
}

float cWeather::Now() { return float(VisualTimerServer.GetCurrentDue()) * kMsToSeconds; }

namespace
{
template <class tLayer>
void ReplaceWeatherLayer(std::unique_ptr<tLayer>& slot, tLayer* layer)
{
    // The slot takes ownership of the new layer. Resetting it to the pointer it already holds
    // would delete that layer and leave the slot dangling, so handing back the layer from the
    // getter must change nothing.
    if (layer && layer != slot.get())
        slot.reset(layer);
}
} // namespace

void cWeather::SetFog(cWeatherFog* layer) { ReplaceWeatherLayer(m_Fog, layer); }

void cWeather::SetRain(cWeatherRain* layer) { ReplaceWeatherLayer(m_Rain, layer); }

void cWeather::SetWind(cWeatherWind* layer) { ReplaceWeatherLayer(m_Wind, layer); }

void cWeather::SetFade(cWeatherFade* layer) { ReplaceWeatherLayer(m_Fade, layer); }

void cWeather::SetFlash(cWeatherFlash* layer) { ReplaceWeatherLayer(m_Flash, layer); }

void cWeather::Update()
{
    const float now = Now();
    const float elapsed = now - m_CreationTime;
    float delta = now - m_LastUpdateTime;
    // Moved on even while paused, so the pause is not made up for afterwards: paused from second
    // 10 to 40, an update at 40 and the next at 40.02 give a delta of 0.02, not 30. The elapsed
    // time, by contrast, keeps running through a pause.
    m_LastUpdateTime = now;
    if (m_IsPaused && m_IsPaused())
        delta = 0;
    m_Rain->Step(elapsed, delta);
    m_Flash->Step(elapsed, delta);
    // Both draws come after the steps, so they show this frame's state, and the fade comes last so
    // that it tints the rain too.
    m_Rain->Draw();
    m_Fade->Draw();
}

// Reaches the rain only; what holds the layers' timers still is the zero delta in Update.
void cWeather::Pause() { m_Rain->Pause(); }

void cWeather::Resume() { m_Rain->Resume(); }
