// The weather and its fog, wind and fade layers: the fog goes into the world
// camera as it is set, the layers are parts of their weather only (made
// with it, refused by name, replaced only by another layer, destroyed in
// a fixed order), the whole weather reads back from its own text, and a
// frame steps rain and lightning by the visual clock (not while paused)
// before rain and fade draw.
#include "WeatherFixture.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <cstring>

namespace
{
// The weather as the ".world" file holds it.
std::string WeatherText(cWeather& weather)
{
    cInfAnalyzer inf;
    cObjectSerializer serializer;
    // The flag true makes this a writing context on the root, so the weather becomes the first
    // section below it. ReadWeatherText relies on that when it takes section 0.
    cSerializeContext context{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&context, &weather, "Weather");
    return Str(inf.WriteText());
}

void ReadWeatherText(cWeather& weather, const std::string& text)
{
    cInfAnalyzer inf;
    inf.ReadImage("weather.inf", text.c_str());
    cObjectSerializer serializer;
    // Section 0 is the weather's own section as WeatherText wrote it, and false turns the context
    // to reading. The values go into the weather passed in, which already has its layers.
    cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(0), false};
    serializer.ReadObject(&context, &weather, true);
}

// A layer that notes its end.
template <class tLayer>
class tNotedLayer : public tLayer
{
public:
    tNotedLayer(const cWeather& weather, std::vector<std::string>& ends, const char* name)
        : tLayer(weather), m_Ends(ends), m_Name(name)
    {
    }
    // Runs when the weather lets go of the layer, so the order of the notes is the order of
    // destruction.
    ~tNotedLayer() override { m_Ends.push_back(m_Name); }

private:
    // Only a reference, so the list must outlive the layer. The test therefore resets the
    // fixture's weather itself, before its local list goes out of scope.
    std::vector<std::string>& m_Ends;
    const char* m_Name;
};
} // namespace

using WeatherTest = cWeatherFixture;

TEST_F(WeatherTest, TheFogGoesIntoTheWorldCameraAsItIsSet)
{
    cWeatherFog& fog = *weather->GetFog();
    EXPECT_EQ(camera.GetMode(), cFog::kModeNone) << "the fog is off until it is switched on";
    fog.SetEnable(true);
    EXPECT_EQ(camera.GetMode(), cFog::kModeLinear);
    EXPECT_EQ(camera.GetStart(), -50.0f);
    EXPECT_EQ(camera.GetEnd(), 200.0f);
    EXPECT_EQ(camera.GetColor(), 0xFF81FFFFu) << "A 255, R 129, G 255, B 255";
    // From here the fog is already on, and each setter must reach the camera by itself: no Update
    // runs before the checks.
    fog.SetColor(0x80102030);
    fog.SetNearDistance(5);
    fog.SetFarDistance(60);
    EXPECT_EQ(camera.GetColor(), 0x80102030u);
    EXPECT_EQ(camera.GetStart(), 5.0f);
    EXPECT_EQ(camera.GetEnd(), 60.0f);
    fog.SetEnable(false);
    EXPECT_EQ(camera.GetMode(), cFog::kModeNone);

    cWeather blind(nullptr, nullptr);
    blind.GetFog()->SetEnable(true); // a world without a camera: nothing to write into
    blind.Update();
}

TEST_F(WeatherTest, LayersArePartsOfTheirWeatherOnly)
{
    for (const char* name : {"cWeather", "cWeatherFog", "cWeatherRain", "cWeatherWind", "cWeatherFade", "cWeatherFlash"})
    {
        SCOPED_TRACE(name);
        cClass* metaclass = cClass::FindClass(name);
        ASSERT_NE(metaclass, nullptr);
        // CreateObject is expected to throw, so the delete is not reached; it is there to free the
        // object should one be made after all.
        EXPECT_EQ(ThrownMessage([&] { delete metaclass->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
    }

    cWeatherRain* rain = weather->GetRain();
    weather->SetRain(nullptr);
    EXPECT_EQ(weather->GetRain(), rain) << "the update never meets a weather without rain";
    // Passing the layer the weather already owns must not destroy it, or the weather would be left
    // with a dangling pointer.
    weather->SetRain(rain);
    EXPECT_EQ(weather->GetRain(), rain) << "the same layer given again stays";

    std::vector<std::string> ends;
    // The weather takes ownership of each new layer. The five layers it was made with are plain
    // ones and end here without a note.
    weather->SetFog(new tNotedLayer<cWeatherFog>(*weather, ends, "Fog"));
    weather->SetRain(new tNotedLayer<cWeatherRain>(*weather, ends, "Rain"));
    weather->SetWind(new tNotedLayer<cWeatherWind>(*weather, ends, "Wind"));
    weather->SetFade(new tNotedLayer<cWeatherFade>(*weather, ends, "Fade"));
    weather->SetFlash(new tNotedLayer<cWeatherFlash>(*weather, ends, "Flash"));
    // The only layer replaced by name so far: the first noted fade ends while the weather lives
    // on, and Fade2 takes its slot.
    weather->SetFade(new tNotedLayer<cWeatherFade>(*weather, ends, "Fade2"));
    EXPECT_EQ(ends, std::vector<std::string>{"Fade"}) << "a replaced layer ends at once";
    weather.reset();
    // The slots end in the reverse of fog, rain, wind, fade, flash, whatever the order of setting.
    // Fade2 was set last but still ends after Flash.
    EXPECT_EQ(ends, (std::vector<std::string>{"Fade", "Flash", "Fade2", "Wind", "Rain", "Fog"}));
}

TEST_F(WeatherTest, TheWeatherReadsBackFromItsOwnTextByteForByte)
{
    // The values set here are meant to differ from the defaults, because a property lost in
    // reading would go unnoticed if the copy had the same value anyway.
    cWeatherFog& fog = *weather->GetFog();
    fog.SetEnable(true);
    fog.SetColor(0xFF203040);
    fog.SetFarDistance(150);
    cWeatherRain& rain = *weather->GetRain();
    rain.SetEnable(true);
    rain.SetArea({20, 10, 80});
    rain.SetAreaOffset({-10, -2, 1});
    rain.SetNumber(300);
    rain.SetMinSize({0.1f, 0.5f});
    rain.SetNearColor(0x90FFFFFF);
    rain.SetGravity({1, 2, -30});
    rain.SetVolume(70);
    weather->GetWind()->SetEnable(true);
    weather->GetFade()->SetEnable(true);
    weather->GetFade()->SetColor(0x40FF8000);
    cWeatherFlash& flash = *weather->GetFlash();
    flash.SetEnable(true);
    flash.SetMinDelay(3);
    flash.SetMaxSoundDelay(2);
    flash.SetMinIntensity(0.3f);
    flash.SetVolume(60);
    const std::string text = WeatherText(*weather);

    // The copy gets a camera of its own, so fog settings found there can only come from reading
    // the text.
    cCamera other;
    cWeather copy(&other, nullptr);
    ReadWeatherText(copy, text);
    EXPECT_EQ(WeatherText(copy), text);
    // Equal texts alone would not show a property that is missing from both, so one value is also
    // compared directly.
    EXPECT_EQ(copy.GetRain()->GetNumber(), 300);
    EXPECT_EQ(other.GetMode(), cFog::kModeLinear) << "reading the fog set the camera";
    EXPECT_EQ(other.GetColor(), 0xFF203040u);
    for (const char* layer : {"[Fog : cWeatherFog]", "[Rain : cWeatherRain]", "[Wind : cWeatherWind]",
                              "[Fade : cWeatherFade]", "[Flash : cWeatherFlash]"})
        EXPECT_NE(text.find(layer), std::string::npos) << layer << " in\n" << text;
}

TEST_F(WeatherTest, AFrameStepsByTheVisualClockAndAPausedOneOnlyDraws)
{
    cWeatherRain& rain = *weather->GetRain();
    rain.SetEnable(true);
    rain.SetNumber(50);
    cWeatherFlash& flash = *weather->GetFlash();
    // With both bounds at 5 the random choice of a delay has one outcome, and the timer can be
    // compared exactly.
    flash.SetMinDelay(5);
    flash.SetMaxDelay(5);
    flash.SetEnable(true);
    weather->GetFade()->SetEnable(true);
    weather->GetFade()->SetColor(0x80000000);
    weather->Update(); // the rain takes the camera's view
    // A copy, not a reference: the later comparisons need the drops as they were after the first
    // frame.
    const std::vector<cWeatherRain::cDrop> still = rain.GetDrops();

    paused = true;
    // Ten paused frames, from 200 to 2000 ms. The clock keeps running, so it is the pause alone
    // that holds the rain and the lightning still.
    for (int ms = 200; ms <= 2000; ms += 200)
    {
        SetVisualTime(ms);
        weather->Update();
    }
    EXPECT_EQ(flash.GetFlashTimer(), 5.0f) << "no lightning falls while paused";
    // Compared byte by byte, since even the smallest step would change a position.
    for (size_t i = 0; i < still.size(); ++i)
        ASSERT_EQ(std::memcmp(&still[i], &rain.GetDrops()[i], sizeof still[i]), 0) << "drop " << i;
    const size_t drawn = Draws().size();
    // One frame before the pause and ten during it, each with one draw for the rain and one for
    // the fade, make 22.
    EXPECT_EQ(drawn, 2u * 11u) << "rain and fade drew every frame";

    paused = false;
    SetVisualTime(3000);
    weather->Update();
    // The step is 3000 - 2000 ms, so the timer goes from 5 to 4. If the paused time were made up
    // for afterwards, the step would be three seconds and the timer would show 2.
    EXPECT_FLOAT_EQ(flash.GetFlashTimer(), 4.0f) << "one second since the last frame";
    EXPECT_NE(std::memcmp(&still[0], &rain.GetDrops()[0], sizeof still[0]), 0) << "the drops fell";
}

TEST_F(WeatherTest, TheFadeCoversTheBackBufferWithItsColour)
{
    cWeatherFade& fade = *weather->GetFade();
    fade.Draw();
    EXPECT_TRUE(Draws().empty()) << "a fade switched off draws nothing";
    fade.SetEnable(true);
    fade.SetColor(0xFF336699);
    fade.Draw();
    ASSERT_EQ(Draws().size(), 1u);
    const cRecordedUserDraw& fan = Draws()[0];
    EXPECT_EQ(fan.type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(fan.primitiveCount, 2u);
    // A vertex is four floats and a 32-bit colour, 16 + 4 = 20 bytes, and the four corners of the
    // fan take 80.
    ASSERT_EQ(fan.stride, 20u);
    ASSERT_EQ(fan.vertices.size(), 80u);
    // The corners of a 640 by 480 back buffer in the order the fan joins them, so that its two
    // triangles cover the whole of it.
    const float corners[4][2] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
    for (int i = 0; i < 4; ++i)
    {
        float v[4];
        uint32_t colour;
        // The recorded vertices are raw bytes, so the values are copied out and not read through a
        // cast pointer. Corner 2, for example, starts at byte 40 and its colour at byte 56.
        std::memcpy(v, &fan.vertices[size_t(i) * 20], sizeof v);
        std::memcpy(&colour, &fan.vertices[size_t(i) * 20 + 16], sizeof colour);
        EXPECT_EQ(v[0], corners[i][0]);
        EXPECT_EQ(v[1], corners[i][1]);
        EXPECT_EQ(v[2], 0.5f);
        EXPECT_EQ(v[3], 0.5f);
        EXPECT_EQ(colour, 0xFF336699u);
    }
}

TEST_F(WeatherTest, TheRainAndTheFadeDrawWithTheDefaultAndTheDefaultScreenPass)
{
    struct cCase
    {
        ePredefinedPass pass;
        int32_t zFunc;
    };
    // The two passes differ only in the depth test among the states checked: LESS lets nearer
    // scenery hide the rain, while ALWAYS puts the fade over whatever is on the screen.
    for (const cCase& c : {cCase{ePredefinedAlphaTestedDiffuse, D3DCMP_LESS}, cCase{ePredefinedAlphaTestedScreen, D3DCMP_ALWAYS}})
    {
        const cMaterialPass& pass = PredefinedPass(c.pass);
        EXPECT_EQ(pass.ZFunc, c.zFunc);
        // Blended surfaces leave the depth buffer as it is, so a drop does not hide what is drawn
        // behind it later.
        EXPECT_EQ(pass.ZWriteEnable, 0);
        EXPECT_EQ(pass.AlphaBlendEnable, 1);
        EXPECT_EQ(pass.SrcBlend, D3DBLEND_SRCALPHA);
        EXPECT_EQ(pass.DestBlend, D3DBLEND_INVSRCALPHA);
        EXPECT_EQ(pass.AlphaTestEnable, 1);
        EXPECT_EQ(pass.AlphaFunc, D3DCMP_GREATER);
        // With GREATER and a reference of 0, only pixels whose alpha is exactly 0 are dropped.
        EXPECT_EQ(pass.AlphaRef, 0);
        EXPECT_EQ(pass.Cull, D3DCULL_NONE);
        EXPECT_EQ(pass.LightingEnable, 0);
        EXPECT_EQ(pass.SpecularEnable, 0);
        ASSERT_EQ(pass.GetLayerCount(), 1);
        // Colour and alpha both come straight from the vertex, so no texture has a part in the
        // result.
        EXPECT_EQ(pass.GetLayer(0).ColorOp, D3DTOP_SELECTARG1);
        EXPECT_EQ(pass.GetLayer(0).ColorArg1, D3DTA_DIFFUSE);
        EXPECT_EQ(pass.GetLayer(0).AlphaOp, D3DTOP_SELECTARG1);
        EXPECT_EQ(pass.GetLayer(0).AlphaArg1, D3DTA_DIFFUSE);
    }
    EXPECT_EQ(weather->GetRain()->GetPass().ZFunc, D3DCMP_LESS) << "the rain starts from a copy of the default pass";
}
