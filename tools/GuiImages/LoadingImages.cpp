// The loading screen's pictures: three 800 x 600 landscapes at different
// times of day, a sky fading to the horizon over two ranges of hills, drawn
// with integer arithmetic only.
#include "GuiImages/GuiImages.h"

namespace
{
// Paints three landscapes from one palette table. Each palette becomes a shading function that
// DrawGuiImage is given along with the picture size; it picks near hills, far hills or sky by
// comparing y with two ridge heights.
constexpr int kLoadingWidth = 800;
constexpr int kLoadingHeight = 600;

struct cLoadingPalette
{
    const char* name;
    std::uint32_t skyTop, horizon, farHills, nearHills;
    int seed;
};

// Step is not clamped, so values outside 0 to steps extrapolate; palettes must keep each channel
// within 0 to 255, or LoadingMix would spill bits into its neighbours.
int LoadingBlend(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

std::uint32_t LoadingMix(std::uint32_t a, std::uint32_t b, int step, int steps)
{
    std::uint32_t result = 0xFF000000u;
    for (int shift : {0, 8, 16})
        result |= std::uint32_t(LoadingBlend(int(a >> shift & 0xFF), int(b >> shift & 0xFF), step, steps)) << shift;
    return result;
}

// A ridge line: the sum of three triangle waves of different periods.
int LoadingRidge(int x, int base, int seed)
{
    int height = base;
    const int periods[3] = {331, 157, 61};
    const int amplitudes[3] = {60, 25, 8};
    for (int i = 0; i < 3; ++i)
    {
        const int period = periods[i];
        // The seed shifts each wave by a different amount. For x 0, seed 1 and period 331 the
        // phase is 111, adding 60 * (222 - 165) / 165 = 20.
        const int phase = (x + seed * (i + 3) * 37) % period;
        const int triangle = phase < period / 2 ? phase : period - phase;
        height += amplitudes[i] * (2 * triangle - period / 2) / (period / 2);
    }
    return height;
}

cGuiImageFile LoadingPicture(const cLoadingPalette& palette)
{
    const auto shade = [&](int x, int y) {
        // Rows count downwards, so a greater y lies below the ridge. Near hills are tested first
        // to cover the far ones.
        if (y > LoadingRidge(x, 450, palette.seed + 1))
            return LoadingMix(palette.nearHills, 0xFF000000u, y - 380, 400);
        if (y > LoadingRidge(x, 360, palette.seed))
            return palette.farHills;
        return LoadingMix(palette.skyTop, palette.horizon, y, 420);
    };
    return DrawGuiImage(palette.name, kLoadingWidth, kLoadingHeight, shade);
}
} // namespace

std::vector<cGuiImageFile> MakeLoadingImages()
{
    const cLoadingPalette palettes[] = {
        {"dawn.tga", 0xFF20304A, 0xFFE0A070, 0xFF4A3A48, 0xFF2A2430, 1},
        {"noon.tga", 0xFF3070C0, 0xFFB0D0E8, 0xFF5A7850, 0xFF304A2C, 2},
        {"dusk.tga", 0xFF101828, 0xFFB05030, 0xFF302028, 0xFF181018, 3},
    };
    std::vector<cGuiImageFile> pictures;
    for (const cLoadingPalette& palette : palettes)
        pictures.push_back(LoadingPicture(palette));
    return pictures;
}
