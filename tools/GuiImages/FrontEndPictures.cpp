#include "GuiImages/GuiImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The front end's full-screen pictures cover the GUI's reference screen.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kLogoWidth = 128;
constexpr int kLogoHeight = 64;

struct cRgb
{
    float r, g, b;
};

std::uint32_t Pack(const cRgb& c, float alpha = 1.0f)
{
    auto level = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return level(alpha) << 24 | level(c.r) << 16 | level(c.g) << 8 | level(c.b);
}

cRgb Mix(const cRgb& a, const cRgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

cRgb Scale(const cRgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// A fixed pseudo-random value in [0, 1) per pixel, the same on every build.
float Grain(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f;
}

float Vertical(int y) { return float(y) / float(kPictureHeight - 1); }

// A won mission: a green field under a golden sky with rays from the horizon.
std::uint32_t MissionSuccess(int x, int y)
{
    const float horizon = float(kPictureHeight) * 0.625f;
    if (float(y) > horizon + 18.0f * std::sin(float(x) / 70.0f))
        return Pack(Scale(cRgb{0.18f, 0.36f, 0.14f}, 1.0f - 0.4f * Vertical(y) + 0.05f * Grain(x, y)));
    const float angle = std::atan2(float(x) - float(kPictureWidth) / 2.0f, horizon - float(y));
    const float ray = 0.5f + 0.5f * std::cos(angle * 18.0f);
    const cRgb sky = Mix(cRgb{0.95f, 0.80f, 0.35f}, cRgb{0.55f, 0.35f, 0.12f}, 1.0f - float(y) / horizon);
    return Pack(Scale(sky, 0.85f + 0.15f * ray));
}

// A lost mission: dark red smoke over black ground, split by cracks.
std::uint32_t MissionFailure(int x, int y)
{
    const float smoke = 0.5f + 0.25f * std::sin(float(x) / 47.0f + float(y) / 31.0f) +
                        0.25f * std::sin(float(x) / 19.0f - float(y) / 53.0f);
    cRgb colour = Mix(cRgb{0.45f, 0.06f, 0.04f}, cRgb{0.05f, 0.02f, 0.02f}, Vertical(y));
    colour = Scale(colour, 0.7f + 0.3f * smoke + 0.06f * Grain(x, y));
    const int crackA = (x * 3 + y * 2) % 211, crackB = (x * 5 - y * 3 + 4000) % 263;
    if (y > kPictureHeight * 7 / 12 && (crackA < 2 || crackB < 2))
        colour = cRgb{0.01f, 0.0f, 0.0f};
    return Pack(colour);
}

// The credits' backdrops: rolling hills in silhouette under a dusk or a dawn sky.
cRgb Hills(int x, int y, const cRgb& skyTop, const cRgb& skyLow, const cRgb& land)
{
    const float near = float(kPictureHeight) * 0.75f + 30.0f * std::sin(float(x) / 90.0f) + 12.0f * std::sin(float(x) / 23.0f);
    const float far = float(kPictureHeight) * 0.625f + 25.0f * std::sin(float(x) / 130.0f + 1.7f);
    if (float(y) > near)
        return Scale(land, 0.6f);
    if (float(y) > far)
        return land;
    return Mix(skyTop, skyLow, float(y) / far);
}

std::uint32_t CreditsDusk(int x, int y)
{
    const bool star = y < kPictureHeight * 5 / 12 && Grain(x, y) > 0.9985f;
    return star ? Pack({0.9f, 0.9f, 0.8f})
                : Pack(Hills(x, y, {0.05f, 0.06f, 0.18f}, {0.55f, 0.25f, 0.20f}, {0.10f, 0.08f, 0.12f}));
}

std::uint32_t CreditsDawn(int x, int y)
{
    return Pack(Hills(x, y, {0.35f, 0.55f, 0.80f}, {0.95f, 0.75f, 0.55f}, {0.20f, 0.28f, 0.18f}));
}

// The diary's page: warm paper with blue rules and a red margin.
std::uint32_t DiaryPaper(int x, int y)
{
    cRgb paper = Scale(cRgb{0.93f, 0.88f, 0.74f}, 0.94f + 0.06f * Grain(x, y));
    if (y > 60 && y % 24 == 0)
        paper = Mix(paper, {0.45f, 0.55f, 0.80f}, 0.6f);
    if (x == 72 || x == 73)
        paper = Mix(paper, {0.80f, 0.25f, 0.25f}, 0.7f);
    const float edge = std::min({float(x), float(y), float(kPictureWidth - 1 - x), float(kPictureHeight - 1 - y)});
    return Pack(Scale(paper, std::min(1.0f, 0.75f + edge / 40.0f)));
}

// The company logo: a golden chevron on a transparent ground, soft at its edges.
std::uint32_t Logo(int x, int y)
{
    const float u = (float(x) + 0.5f) / float(kLogoWidth) - 0.5f, v = (float(y) + 0.5f) / float(kLogoHeight);
    const float arm = std::fabs(std::fabs(u) * 1.6f - (1.0f - v) * 0.8f);
    const float alpha = std::clamp((0.12f - arm) * 40.0f, 0.0f, 1.0f) * (v > 0.08f && v < 0.95f ? 1.0f : 0.0f);
    return Pack(Mix(cRgb{1.0f, 0.85f, 0.35f}, cRgb{0.75f, 0.50f, 0.15f}, v), alpha);
}
} // namespace

std::vector<cGuiImageFile> MakeFrontEndImages()
{
    return {
        DrawGuiImage("success.tga", kPictureWidth, kPictureHeight, MissionSuccess),
        DrawGuiImage("failure.tga", kPictureWidth, kPictureHeight, MissionFailure),
        DrawGuiImage("credits_dusk.tga", kPictureWidth, kPictureHeight, CreditsDusk),
        DrawGuiImage("credits_dawn.tga", kPictureWidth, kPictureHeight, CreditsDawn),
        DrawGuiImage("diary.tga", kPictureWidth, kPictureHeight, DiaryPaper),
        DrawGuiImage("logo.tga", kLogoWidth, kLogoHeight, Logo),
    };
}
