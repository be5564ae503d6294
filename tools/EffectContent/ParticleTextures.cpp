// The particle sprites and the ground marks of moving units: soft discs of
// value noise (smoke, dust), bright cores (sparks, drops), eight frames of a
// flame whose noise rises from frame to frame, and tank tracks and foot marks.
#include "EffectContent/EffectContent.h"

#include "Common/Math/Noise.h"
#include "GuiImages/GuiImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{
constexpr int kSpritePixels = 64;
constexpr int kFireFrames = 8;

std::uint32_t Pack(float alpha, float red, float green, float blue)
{
    const auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

// 0 at the rim, 1 in the middle, over a sprite of `pixels`.
float Centre(int x, int y, int pixels)
{
    const float half = float(pixels) / 2.0f;
    const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
    return std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
}

float Grain(float x, float y, float scale)
{
    return ValueNoiseOctavesLinear(x / scale, y / scale, NoiseOctaves{4, 0.5f});
}

std::uint32_t SmokePixel(int x, int y)
{
    const float body = Centre(x, y, kSpritePixels);
    const float grain = Grain(float(x), float(y), 10.0f);
    return Pack(body * body * (0.6f + 0.5f * grain), 0.85f, 0.85f, 0.85f);
}

std::uint32_t DustPixel(int x, int y)
{
    const float body = Centre(x, y, kSpritePixels);
    const float grain = Grain(float(x) + 100.0f, float(y), 6.0f);
    return Pack(body * (0.4f + 0.7f * grain), 1.0f, 0.95f, 0.85f);
}

std::uint32_t SparkPixel(int x, int y)
{
    const float core = std::pow(Centre(x, y, kSpritePixels), 3.0f);
    return Pack(core * 1.5f, 1.0f, 0.9f + 0.1f * core, 0.6f + 0.4f * core);
}

std::uint32_t DropPixel(int x, int y)
{
    const float body = std::pow(Centre(x, y, kSpritePixels), 1.5f);
    return Pack(body * 1.2f, 0.85f, 0.92f, 1.0f);
}

// A flame: bright at the bottom middle, noise drifting up with the frame.
std::uint32_t FirePixel(int frame, int x, int y)
{
    const float u = (float(x) + 0.5f) / kSpritePixels - 0.5f;
    const float v = (float(y) + 0.5f) / kSpritePixels; // 0 at the bottom row of the file
    const float grain = Grain(float(x), float(y) - float(frame) * 6.0f, 8.0f);
    const float shape = std::clamp(1.0f - std::fabs(u) * (2.2f + 2.0f * v) - v * 0.7f + 0.4f * grain, 0.0f, 1.0f);
    return Pack(shape, 1.0f, 0.35f + 0.6f * shape, 0.1f + 0.3f * shape * shape);
}

// Two tread bands across the square, cleats every few pixels.
std::uint32_t TrackPixel(int x, int y)
{
    const bool band = (x > 6 && x < 22) || (x > 42 && x < 58);
    const bool cleat = (y / 4) % 2 == 0;
    const float grain = Grain(float(x), float(y), 5.0f);
    return Pack(band ? (cleat ? 0.75f : 0.45f) * (0.7f + 0.4f * grain) : 0.0f, 0.2f, 0.17f, 0.12f);
}

// A boot print: an oval sole and a round heel.
std::uint32_t FootPixel(int x, int y)
{
    const float fx = (float(x) + 0.5f) / kSpritePixels - 0.5f;
    const float fy = (float(y) + 0.5f) / kSpritePixels - 0.5f;
    const float sole = fx * fx / 0.03f + (fy - 0.15f) * (fy - 0.15f) / 0.08f;
    const float heel = fx * fx / 0.025f + (fy + 0.3f) * (fy + 0.3f) / 0.02f;
    const bool print = sole < 1.0f || heel < 1.0f;
    return Pack(print ? 0.6f : 0.0f, 0.22f, 0.18f, 0.14f);
}
} // namespace

void AppendParticleTextures(std::vector<cEffectContentFile>& files)
{
    const auto add = [&files](const std::string& name, const std::function<std::uint32_t(int, int)>& shade) {
        files.push_back({"textures/particles/" + name + ".tga", MakeTga32(kSpritePixels, kSpritePixels, shade)});
    };
    add("smoke", &SmokePixel);
    add("dust", &DustPixel);
    add("spark", &SparkPixel);
    add("drop", &DropPixel);
    add("track", &TrackPixel);
    add("footmark", &FootPixel);
    for (int frame = 0; frame < kFireFrames; ++frame)
        add("fire/fire" + std::to_string(frame), [frame](int x, int y) { return FirePixel(frame, x, y); });
}
