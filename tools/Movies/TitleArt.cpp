/*
 * Rasterises block letters and soft-edged rings onto a pixel buffer that the caller owns, with
 * rows following each other without padding. DrawTitle and DrawRing work out which pixels they
 * touch and how strongly, and pass each one to BlendPixel, which does the clipping and mixing.
 * Shapes may therefore hang over the canvas edges, and later ones mix with what is already there.
 * Dim works on a colour alone, for fades towards black.
 */
#include "TitleArt.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One blank column between letters.
constexpr int kAdvance = kGlyphWidth + 1;

// The letters the titles use, row by row from the top; '#' is ink.
const std::map<char, const char*>& Glyphs()
{
    // Each string must hold 5 x 7 = 35 characters, because DrawTitle indexes it by row and column
    // without checking its length.
    static const std::map<char, const char*> glyphs = {
        {'A', ".###.#...##...#######...##...##...#"}, {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....#....####.#....#....#####"}, {'H', "#...##...##...#######...##...##...#"},
        {'L', "#....#....#....#....#....#....#####"}, {'M', "#...###.###.#.##.#.##...##...##...#"},
        {'N', "#...###..##.#.##..###...##...##...#"}, {'O', ".###.#...##...##...##...##...#.###."},
        {'R', "####.#...##...#####.#.#..#..#.#...#"}, {'T', "#####..#....#....#....#....#....#.."},
        {'V', "#...##...##...#.#.#..#.#..#.#...#.."}, {'W', "#...##...##...##.#.##.#.###.###...#"},
    };
    return glyphs;
}

std::uint32_t Channel(tColour colour, int shift) { return (colour >> shift) & 0xFF; }
} // namespace

void BlendPixel(cCanvas& canvas, int x, int y, tColour colour, double opacity)
{
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    const double a = std::clamp(opacity, 0.0, 1.0);
    std::uint32_t& pixel = canvas.pixels[std::size_t(y) * std::size_t(canvas.width) + std::size_t(x)];
    std::uint32_t blended = 0;
    for (int shift : {0, 8, 16})
    {
        // At opacity 0.25, a channel of 100 under a colour of 200 becomes 75 + 50 = 125. The
        // unused top byte ends up 0.
        const double mixed = Channel(pixel, shift) * (1.0 - a) + Channel(colour, shift) * a;
        blended |= std::uint32_t(std::lround(mixed)) << shift;
    }
    pixel = blended;
}

int TitleWidth(const std::string& text, int scale)
{
    // The last letter has no gap after it, hence the - 1: four letters at scale 3 take (4 * 6 - 1)
    // * 3 = 69 pixels.
    return text.empty() ? 0 : (int(text.size()) * kAdvance - 1) * scale;
}

void DrawTitle(cCanvas& canvas, const std::string& text, int centreX, int top, int scale, tColour colour,
               double opacity)
{
    int left = centreX - TitleWidth(text, scale) / 2;
    for (char letter : text)
    {
        // A character without a glyph, such as a space or a lower-case letter, draws nothing but
        // still advances, so it leaves a gap as TitleWidth assumes.
        const auto glyph = Glyphs().find(letter);
        for (int row = 0; glyph != Glyphs().end() && row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (glyph->second[row * kGlyphWidth + column] == '#')
                    for (int y = 0; y < scale; ++y)
                        for (int x = 0; x < scale; ++x)
                            BlendPixel(canvas, left + column * scale + x, top + row * scale + y, colour, opacity);
        left += kAdvance * scale;
    }
}

void DrawRing(cCanvas& canvas, double centreX, double centreY, double inner, double outer, tColour colour,
              double opacity)
{
    const int x0 = int(std::floor(centreX - outer)), x1 = int(std::ceil(centreX + outer));
    const int y0 = int(std::floor(centreY - outer)), y1 = int(std::ceil(centreY + outer));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // Measured from the pixel's centre. With radii 10 and 20, a distance of 10 gives
            // coverage 0.5, 10.25 gives 0.75, and 9.5 or less gives none.
            const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
            // A pixel wide soft edge on both sides.
            const double coverage = std::clamp(std::min(distance - inner, outer - distance) + 0.5, 0.0, 1.0);
            if (coverage > 0.0)
                BlendPixel(canvas, x, y, colour, opacity * coverage);
        }
}

tColour Dim(tColour colour, double factor)
{
    tColour dimmed = 0;
    // Each channel is scaled and rounded by itself: 0x804020 at 0.5 becomes 0x402010.
    for (int shift : {0, 8, 16})
        dimmed |= std::uint32_t(std::lround(Channel(colour, shift) * std::clamp(factor, 0.0, 1.0))) << shift;
    return dimmed;
}
