// Generates the nature of the data tree from procedural content with fixed
// seeds: the grass blade atlas (four kinds of alpha-cut blades side by
// side), the rain streak, the meadow's distribution map painted from the
// demo landscape's slope and terrain types, the rain loop and two thunder
// rolls, and the pond: a flat sheet model with its water texture and two
// ripple layers.
#include "BmodWriter/BmodPieces.h"
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "GuiSounds/WaveWriter.h"
#include "Platform/Win32/PathResolver.h"
#include "Terrain/DemoLandscape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

using namespace demo_landscape;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSoundRate = 22050;

// A picture of 32-bit pixels, rows from the top, bytes B, G, R, A.
struct cPicture
{
    int width, height;
    std::vector<uint8_t> bytes;

    cPicture(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &bytes[(size_t(y) * width + x) * 4]; }
    void Set(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
    {
        uint8_t* p = At(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
};

// The generators' own fixed-seed numbers in [0, 1).
class cNatureNumbers
{
public:
    explicit cNatureNumbers(uint32_t seed) : m_State(seed) {}
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return float(m_State >> 8) / float(1u << 24);
    }

private:
    uint32_t m_State;
};

void WritePicture(const std::string& name, const cPicture& picture)
{
    std::filesystem::create_directories(cPathResolver::Instance().Resolve(name.c_str()).parent_path());
    const cTgaHeader header = MakeTgaHeader(picture.width, picture.height, 32);
    cFile file(name.c_str(), kFileWrite);
    file.Write(&header, sizeof header);
    TgaWriteRows(header, file, picture.bytes.data());
    file.Close();
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---------------------------------------------------------------- grass

// One kind of blade in a 64 x 64 cell: a tuft of tapering blades, lighter
// at their tips; the rest of the cell is cut away (alpha 0).
void PaintTuft(cPicture& atlas, int cell, int blades, float lean, uint32_t seed)
{
    constexpr int kCell = 64;
    cNatureNumbers random(seed);
    for (int blade = 0; blade < blades; ++blade)
    {
        const float root = 8.0f + random.Next() * 48.0f;
        const float tipShift = (random.Next() - 0.5f) * lean;
        const float width = 2.0f + random.Next() * 3.0f;
        const float top = random.Next() * 20.0f;
        for (int y = int(top); y < kCell; ++y)
        {
            // y 0 is the tip (the picture's top row is v 0), kCell - 1 the foot.
            // The first row can lie just above the tip: t is kept at 0 there,
            // or the light below would overflow its byte.
            const float t = std::max(0.0f, (float(y) - top) / (float(kCell) - top));
            const float centre = root + tipShift * (1.0f - t);
            const float half = width * t / 2.0f + 0.5f;
            for (int x = int(centre - half); x <= int(centre + half); ++x)
            {
                if (x < 0 || x >= kCell)
                    continue;
                const uint8_t light = uint8_t(170 + 85 * (1.0f - t));
                atlas.Set(cell * kCell + x, y, uint8_t(light / 2), light, uint8_t(light * 3 / 4), 255);
            }
        }
    }
}

cPicture GrassAtlas()
{
    cPicture atlas(256, 64);
    PaintTuft(atlas, 0, 9, 6.0f, 11);
    PaintTuft(atlas, 1, 14, 14.0f, 12);
    PaintTuft(atlas, 2, 5, 3.0f, 13);
    PaintTuft(atlas, 3, 20, 20.0f, 14);
    return atlas;
}

// ---------------------------------------------------------------- rain

// A white streak along v, opaque in its middle column and fading to its
// ends and edges.
cPicture RainStreak()
{
    cPicture streak(8, 64);
    for (int y = 0; y < streak.height; ++y)
        for (int x = 0; x < streak.width; ++x)
        {
            const float across = 1.0f - std::abs(float(x) - 3.5f) / 4.0f;
            const float along = std::sin(kPi * (float(y) + 0.5f) / float(streak.height));
            streak.Set(x, y, 255, 255, 255, uint8_t(255.0f * across * along));
        }
    return streak;
}

// ---------------------------------------------------------------- meadow

// The meadow's distribution map, two pixels a world unit, row 0 over the
// rectangle's lowest y: open ground grows dense grass (alpha 255), slopes
// thin it, marsh, road, rough ground and bushes grow none; the first byte
// (which scales the blades' red) rises with height, for drier grass above.
cPicture MeadowMap(const std::vector<float>& h, const std::vector<uint8_t>& types)
{
    constexpr int kPixelsPerUnit = 2;
    cPicture map(int(kMeadowWidth) * kPixelsPerUnit, int(kMeadowHeight) * kPixelsPerUnit);
    for (int j = 0; j < map.height; ++j)
        for (int i = 0; i < map.width; ++i)
        {
            const float x = kMeadowX - kMeadowWidth / 2 + (float(i) + 0.5f) / kPixelsPerUnit;
            const float y = kMeadowY - kMeadowHeight / 2 + (float(j) + 0.5f) / kPixelsPerUnit;
            const int cx = std::clamp(int(x), 0, kSide - 1), cy = std::clamp(int(y), 0, kSide - 1);
            const uint8_t type = types[size_t(cy) * kSide + size_t(cx)];
            const float slope = Slope(h, cx, cy);
            float alpha = type == eOpen ? 255.0f * std::clamp(1.2f - slope, 0.0f, 1.0f) : 0.0f;
            alpha = std::max(alpha, type == eOpen ? 140.0f : 0.0f);
            const float height = h[size_t(cy) * kSide + size_t(cx)];
            const uint8_t dry = uint8_t(std::clamp(150.0f + height * 4.0f, 0.0f, 255.0f));
            map.Set(i, j, dry, 255, 200, uint8_t(alpha));
        }
    return map;
}

// ---------------------------------------------------------------- water

cPicture WaterBase()
{
    cPicture water(64, 64);
    cNatureNumbers random(21);
    for (int y = 0; y < water.height; ++y)
        for (int x = 0; x < water.width; ++x)
        {
            const float wave = 0.5f + 0.5f * std::sin(float(x) * 2 * kPi / 16.0f) * std::cos(float(y) * 2 * kPi / 32.0f);
            const uint8_t blue = uint8_t(150 + 60 * wave + 20 * random.Next());
            water.Set(x, y, blue, uint8_t(blue * 2 / 3), uint8_t(blue / 4), 200);
        }
    return water;
}

// Light bands across v that the water's layers scroll.
cPicture Ripples(int bands, float strength)
{
    cPicture ripples(64, 64);
    for (int y = 0; y < ripples.height; ++y)
        for (int x = 0; x < ripples.width; ++x)
        {
            const float band = 0.5f + 0.5f * std::sin((float(y) + 3.0f * std::sin(float(x) * 0.2f)) * 2 * kPi *
                                                      float(bands) / float(ripples.height));
            const uint8_t light = uint8_t(128 + 127 * strength * band);
            ripples.Set(x, y, light, light, light, 255);
        }
    return ripples;
}

// A flat square sheet of half size `half` at z 0, u and v running once over
// it, drawn with the water material and its three textures.
cBmodFile PondModel(float half)
{
    constexpr int kQuads = 4;
    cBmodWriter writer(bmod::kVersionLast);
    for (const char* texture : {"water_base.tga", "water_ripple_1.tga", "water_ripple_2.tga"})
        writer.Texture(texture);
    cBmodMaterial material;
    material.file = "water.mat";
    for (int32_t layer = 0; layer < 3; ++layer)
    {
        cBmodBinding binding;
        binding.texture = layer;
        binding.source = layer;
        material.bindings.push_back(binding);
    }
    material.alphaBlend = 1;
    material.srcBlend = 5;
    material.destBlend = 6;
    material.zWrite = 0;
    material.lighting = 0;
    material.cull = 1;
    writer.Material(material);

    bmod_pieces::Sheet(writer, 0, "Pond", half, kQuads);
    return writer.Finish();
}

// ---------------------------------------------------------------- sounds

// Noise through a one-pole low-pass filter, `seconds` long; `envelope`
// gives the level (0 to 1) at each moment.
template <class tEnvelope>
std::vector<int16_t> FilteredNoise(float seconds, float smoothing, uint32_t seed, tEnvelope envelope)
{
    cNatureNumbers random(seed);
    std::vector<int16_t> samples(size_t(seconds * kSoundRate));
    float low = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        low += (random.Next() * 2.0f - 1.0f - low) * smoothing;
        const float level = envelope(float(i) / float(kSoundRate));
        samples[i] = int16_t(std::clamp(low * level * 30000.0f, -32767.0f, 32767.0f));
    }
    return samples;
}

// Rain: hiss at an even level, its ends faded so the loop has no click.
std::vector<int16_t> RainLoop()
{
    constexpr float kLength = 3.0f, kFade = 0.05f;
    return FilteredNoise(kLength, 0.35f, 31, [](float t) {
        return 0.35f * std::min({1.0f, t / kFade, (kLength - t) / kFade});
    });
}

// Thunder: a deep rumble that cracks in and rolls away.
std::vector<int16_t> Thunder(float seconds, uint32_t seed)
{
    return FilteredNoise(seconds, 0.02f, seed, [seconds](float t) {
        const float attack = std::min(1.0f, t / 0.08f);
        return 9.0f * attack * std::exp(-3.0f * t / seconds) * (0.8f + 0.2f * std::sin(t * 9.0f));
    });
}

void WriteSound(const std::filesystem::path& path, const std::vector<int16_t>& samples)
{
    cWaveFormat format;
    format.rate = kSoundRate;
    WriteBytes(path, MakeWaveFile(format, Pcm16(samples)));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_nature <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    cPathResolver::Instance().SetDataRoot(data);

    WritePicture("textures/nature/grass_blades.tga", GrassAtlas());
    WritePicture("textures/nature/rain_streak.tga", RainStreak());
    const std::vector<float> h = Heights();
    WritePicture("textures/nature/meadow_map.tga", MeadowMap(h, Types(h)));
    WritePicture("models/nature/water_base.tga", WaterBase());
    WritePicture("models/nature/water_ripple_1.tga", Ripples(3, 0.5f));
    WritePicture("models/nature/water_ripple_2.tga", Ripples(5, 0.8f));
    PondModel(kPondHalf).Save(data / "models/nature/pond.bmod");
    WriteSound(data / "sounds/nature/rain_loop.wav", RainLoop());
    WriteSound(data / "sounds/nature/thunder_1.wav", Thunder(3.5f, 41));
    WriteSound(data / "sounds/nature/thunder_2.wav", Thunder(5.0f, 42));
    return 0;
}
