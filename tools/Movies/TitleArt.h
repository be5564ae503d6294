// Drawing for the generated intro movies: block-letter titles, rings and
// fades on an X8R8G8B8 canvas.
#pragma once

#include <cstdint>
#include <string>

struct cCanvas
{
    std::uint32_t* pixels;
    int width;
    int height;
};

// 0x00RRGGBB.
using tColour = std::uint32_t;

// Blends `colour` over the pixel with `opacity` in 0..1; pixels outside are ignored.
void BlendPixel(cCanvas& canvas, int x, int y, tColour colour, double opacity);
// The text in 5 x 7 block letters of `scale` pixels each, centred on `centreX`, top at `top`.
void DrawTitle(cCanvas& canvas, const std::string& text, int centreX, int top, int scale, tColour colour,
               double opacity);
// The width DrawTitle gives the text.
int TitleWidth(const std::string& text, int scale);
// A ring between the two radii around (centreX, centreY).
void DrawRing(cCanvas& canvas, double centreX, double centreY, double inner, double outer, tColour colour,
              double opacity);
// Scales the colour's channels by `factor` (0..1).
tColour Dim(tColour colour, double factor);
