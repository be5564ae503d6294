// Markers drawn at once, outside the scene's render lists: lines, blended
// rectangles and arrows on the 800 x 600 reference screen, and arrows and
// order lines in the world. The game screens draw selection boxes, order
// lines and move markers with them, the editor its overlays.
//
// Screen coordinates are reference units, scaled to the back buffer when
// drawn. Each call applies its material pass and draws from user memory.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>
#include <vector>

class cCamera;
class cMaterial;

// A square of the reference screen: its top left corner and its colour (ARGB).
struct cScreenSquare
{
    tVec2 topLeft;
    uint32_t colour;
};

// An arrow in the world: the head at To.
struct cArrow3d
{
    tVec3<float> from;
    tVec3<float> to;
    float headWidth;
    float headLength;
    float shaftWidth;
    uint32_t colour; // ARGB
};

// One line in the screen pass.
void DrawScreenLine(const tVec2& from, const tVec2& to, uint32_t colour);
// A rectangle blended over what is drawn; blending stays on afterwards.
void FillScreenRectBlended(const tVec2& size, const tVec2& topLeft, uint32_t colour);
// Squares of one side blended over what is drawn, in their order and in one
// draw; blending stays on afterwards.
void FillScreenSquaresBlended(float side, const std::vector<cScreenSquare>& squares);
// A flat arrow pointing at `to`, depth-tested and blended: the head alone
// when the arrow is no longer than its head; nothing for a zero length.
void DrawScreenArrow(float headWidth, float headLength, float shaftWidth, const tVec2& from, const tVec2& to,
                     uint32_t colour);
// An order line on the ground plane: a camera-facing strip of `width` from
// `from` to where the head begins, then a wedge narrowing from
// `headWidth` to a point at `to` (heights are not measured).
void DrawLineSegment3d(const tVec3<float>& from, cCamera& camera, const tVec3<float>& to, const cMaterial* material,
                       float headWidth, float headLength, float width, uint32_t colour);
// The arrow seen through the camera, drawn as a screen arrow; the part in
// front of the near plane only.
void DrawArrow3d(const cArrow3d& arrow, cCamera& camera);
