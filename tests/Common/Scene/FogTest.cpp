// The fog settings reaching the device for each fog mode.
#include "Common/Scene/Fog.h"
#include "Common/Win32/RecordingFixture.h"
#include "DeviceLines.h"

namespace
{
// Checks which render states a cFog sends to the recording device, and in what order. Each case
// starts a device, fills in every fog setting, applies the fog and compares the whole log with the
// expected lines. A second apply on the same device must then log nothing.
class FogTest : public cRecordingGfx
{
};

TEST_F(FogTest, StartsWithTheDefaults)
{
    const cFog fog;
    EXPECT_EQ(fog.GetMode(), 0);
    EXPECT_EQ(fog.GetStart(), 100.0f);
    EXPECT_EQ(fog.GetEnd(), 1000.0f);
    EXPECT_EQ(fog.GetDensity(), 0.0001f);
    EXPECT_EQ(fog.GetColor(), 0xFF804020u);
}

TEST_F(FogTest, EachModeSendsItsStates)
{
    struct cCase
    {
        int mode;
        tCallLog lines;
    };
    const std::string colour = RenderStateLine(D3DRS_FOGCOLOR, 0xFF102030u);
    // Floats are logged as their bit pattern read as a signed integer, so 0.25f (0x3E800000)
    // appears as 1048576000.
    const std::string density = RenderStateLine(D3DRS_FOGDENSITY, 0.25f);
    const std::string on = RenderStateLine(D3DRS_FOGENABLE, 1u), rangeOn = RenderStateLine(D3DRS_RANGEFOGENABLE, 1u);
    // Mode 0 sends no parameters even though all are set; modes 1 and 2 send density, mode 3 start
    // and end instead.
    const cCase cases[] = {
        {0,
         {RenderStateLine(D3DRS_FOGVERTEXMODE, 0u), RenderStateLine(D3DRS_FOGENABLE, 0u),
          RenderStateLine(D3DRS_RANGEFOGENABLE, 0u)}},
        {1, {RenderStateLine(D3DRS_FOGVERTEXMODE, 1u), on, rangeOn, density, colour}},
        {2, {RenderStateLine(D3DRS_FOGVERTEXMODE, 2u), on, rangeOn, density, colour}},
        {3,
         {RenderStateLine(D3DRS_FOGVERTEXMODE, 3u), on, rangeOn, RenderStateLine(D3DRS_FOGSTART, 5.0f),
          RenderStateLine(D3DRS_FOGEND, 50.0f), colour}},
    };
    for (const cCase& c : cases)
    {
        StartDevice();
        cFog fog;
        fog.SetMode(c.mode);
        fog.SetStart(5.0f);
        fog.SetEnd(50.0f);
        fog.SetDensity(0.25f);
        fog.SetColor(0xFF102030u);
        fog.Apply();
        // Equality covers order and extras, so the setters themselves must log nothing before
        // Apply.
        EXPECT_EQ(*log, c.lines) << "mode " << c.mode;
        // Everything is cached: applying the same fog again sends nothing.
        log->clear();
        fog.Apply();
        EXPECT_TRUE(log->empty()) << "mode " << c.mode;
        cGfxApi::Shutdown();
    }
}
} // namespace
