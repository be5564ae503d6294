// cScreenPicture: a textured, coloured rectangle on the screen, turned about
// its centre, drawn with a material pass of its own. Position and size are
// in the 800 x 600 reference screen and scaled to the back buffer when
// drawn. The credits screen's pictures are screen pictures.
#pragma once

#include "Common/Scene/MaterialPass.h"

#include <cstdint>

class cScreenPicture
{
public:
    // The reference size of a new picture.
    static constexpr float kDefaultSize = 50.0f;

    // 50 x 50 at the origin, white, upright, the whole texture, drawn with
    // the screen-image pass: the texture times the colour, blended by its
    // alpha, over everything.
    cScreenPicture();

    // Draws the four corners as a fan of two triangles.
    void DrawRotated();
    // Draws the picture with its top left corner at (left, top), white at
    // the opacity (clamped to 0-1), as the credits draw their pictures.
    void DrawAt(float left, float top, float opacity);

    float Width = kDefaultSize;
    float Height = kDefaultSize;
    cMaterialPass Pass;
    uint32_t Color = 0xFFFFFFFF; // ARGB of all four corners
    float X = 0;                 // the centre
    float Y = 0;
    float Angle = 0; // radians
    float U0 = 0;
    float V0 = 0;
    float USize = 1;
    float VSize = 1;
};
