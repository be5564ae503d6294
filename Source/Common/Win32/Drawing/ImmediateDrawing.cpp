/*
 * Draws lines, rectangles, squares and arrows at once from vertices built on the stack or in a
 * scratch list. The screen functions scale reference points to back-buffer pixels, apply a
 * predefined pass, set the vertex format and then draw. The 3D arrow is cut at the near plane in
 * view space, projected and handed to the screen arrow, while the 3D line goes to the billboard
 * drawing with the caller's material.
 */
#include "Common/Win32/Drawing/ImmediateDrawing.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <cmath>

namespace
{
constexpr float kScreenZ = 0.5f;
constexpr float kScreenRhw = 0.5f;
constexpr uint32_t kScreenColourFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Vertex format XYZRHW | DIFFUSE, 20 bytes.
struct cScreenColourVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};
// This size is the stride given to every draw here, so a padded or extra field would shift all
// vertices after the first.
static_assert(sizeof(cScreenColourVertex) == 20);

cScreenColourVertex Vertex(const tVec2& pixel, uint32_t colour) { return {pixel.x, pixel.y, kScreenZ, kScreenRhw, colour}; }

// A reference-screen point in back-buffer pixels.
tVec2 Scaled(float x, float y)
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    return {x * scale.scaleX, y * scale.scaleY};
}

tVec2 operator+(const tVec2& a, const tVec2& b) { return {a.x + b.x, a.y + b.y}; }

// Source times its alpha plus destination times the rest: an alpha of 0x80 mixes about half and
// half. Callers run it after the pass is applied, so that these states hold whatever blending the
// pass sets.
void EnableBlending()
{
    cGfxApi::SetRenderStateIfChanged(D3DRS_ALPHABLENDENABLE, 1);
    cGfxApi::SetRenderStateIfChanged(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    cGfxApi::SetRenderStateIfChanged(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

template <int tCount>
void Draw(D3DPRIMITIVETYPE type, uint32_t primitives, const cScreenColourVertex (&vertices)[tCount])
{
    cGfxApi::DrawPrimitiveUP(type, primitives, vertices, sizeof(cScreenColourVertex));
}
} // namespace

void DrawScreenLine(const tVec2& from, const tVec2& to, uint32_t colour)
{
    const cScreenColourVertex line[2] = {Vertex(Scaled(from.x, from.y), colour), Vertex(Scaled(to.x, to.y), colour)};
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::SetVertexShader(kScreenColourFormat);
    Draw(D3DPT_LINELIST, 1, line);
}

void FillScreenRectBlended(const tVec2& size, const tVec2& topLeft, uint32_t colour)
{
    const float left = topLeft.x, top = topLeft.y, right = left + size.x, bottom = top + size.y;
    // Corners run round the rectangle, so the fan splits it into 0 1 2 and 0 2 3.
    const cScreenColourVertex fan[4] = {Vertex(Scaled(left, top), colour), Vertex(Scaled(right, top), colour),
                                        Vertex(Scaled(right, bottom), colour), Vertex(Scaled(left, bottom), colour)};
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::SetVertexShader(kScreenColourFormat);
    EnableBlending();
    Draw(D3DPT_TRIANGLEFAN, 2, fan);
}

void FillScreenSquaresBlended(float side, const std::vector<cScreenSquare>& squares)
{
    // Leaves before any state is touched, so an empty list does not turn blending on.
    if (squares.empty())
        return;
    // The two triangles of each square are those of the rectangle's fan.
    static std::vector<cScreenColourVertex> triangles;
    // The list is static to keep its memory between calls; clearing drops the squares of the last
    // call.
    triangles.clear();
    for (const cScreenSquare& square : squares)
    {
        const float left = square.topLeft.x, top = square.topLeft.y, right = left + side, bottom = top + side;
        const cScreenColourVertex corners[4] = {
            Vertex(Scaled(left, top), square.colour), Vertex(Scaled(right, top), square.colour),
            Vertex(Scaled(right, bottom), square.colour), Vertex(Scaled(left, bottom), square.colour)};
        // Six vertices a square, without indices: 10 squares give 60 vertices and 20 triangles.
        for (int corner : {0, 1, 2, 0, 2, 3})
            triangles.push_back(corners[corner]);
    }
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::SetVertexShader(kScreenColourFormat);
    EnableBlending();
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(triangles.size() / 3), triangles.data(),
                             sizeof(cScreenColourVertex));
}

void DrawScreenArrow(float headWidth, float headLength, float shaftWidth, const tVec2& from, const tVec2& to,
                     uint32_t colour)
{
    const tVec2 d = {to.x - from.x, to.y - from.y};
    // Measured in reference units, as headLength is, so the comparison below does not depend on
    // the back buffer's size.
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length == 0)
        return;
    // The unit direction is scaled like a point, so that a length in reference units times e is a
    // length in pixels along the arrow.
    const tVec2 e = Scaled(d.x / length, d.y / length);
    const tVec2 tip = Scaled(to.x, to.y);
    const tVec2 head = {tip.x - e.x * headLength, tip.y - e.y * headLength};
    // Across the arrow, `half` to the one side or the other.
    const auto side = [&](float half) { return tVec2{half * e.y, -half * e.x}; };
    // Half widths go to either side of the axis. At scale 1, an arrow from (0, 0) to (100, 0) with
    // a head 10 wide and 20 long has its head base at (80, 0) and its corners at (80, -5) and (80,
    // 5).
    const float g = headWidth / 2;
    cScreenColourVertex triangles[9] = {Vertex(tip, colour), Vertex(head + side(g), colour),
                                        Vertex(head + side(-g), colour)};
    uint32_t count = 1;
    // The shaft ends at the head's base, so it exists only when the arrow is longer than the head.
    // Otherwise count stays 1 and the last six vertices are not drawn.
    if (length > headLength)
    {
        const float q = shaftWidth / 2;
        const tVec2 start = Scaled(from.x, from.y);
        const tVec2 shaft[6] = {start + side(q), start + side(-q), head + side(-q),
                                head + side(-q), head + side(q), start + side(q)};
        for (int i = 0; i < 6; ++i)
            triangles[3 + i] = Vertex(shaft[i], colour);
        count = 3;
    }
    PredefinedPass(ePredefinedLine).Apply();
    cGfxApi::SetVertexShader(kScreenColourFormat);
    EnableBlending();
    Draw(D3DPT_TRIANGLELIST, count, triangles);
}

void DrawLineSegment3d(const tVec3<float>& from, cCamera& camera, const tVec3<float>& to, const cMaterial* material,
                       float headWidth, float headLength, float width, uint32_t colour)
{
    const float dx = from.x - to.x, dy = from.y - to.y;
    // Only x and y count. Two points one above the other have length 0 and draw nothing, which
    // also keeps the division below from dividing by zero.
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return;
    // Steps back from the tip towards the start: from x = 0 to x = 10 with a head of 2, dx /
    // length is -1 and the split lies at 8. It takes the tip's height, so any slope falls on the
    // shaft alone.
    const tVec3<float> split = {to.x + dx / length * headLength, to.y + dy / length * headLength, to.z};
    if (length > headLength)
    {
        const BillboardPoint shaft[2] = {{from.x, from.y, from.z, colour, width, 0},
                                         {split.x, split.y, split.z, colour, width, 1}};
        cGfxApi::DrawBillboardLines(shaft, 1, camera, material, 0, 0);
    }
    // Width 0 at the tip and headWidth at the split make the strip a wedge. When the line is
    // shorter than its head, the wedge still has its full length and reaches back past the start.
    const BillboardPoint wedge[2] = {{to.x, to.y, to.z, colour, 0, 0}, {split.x, split.y, split.z, colour, headWidth, 1}};
    cGfxApi::DrawBillboardLines(wedge, 1, camera, material, 0, 0);
}

void DrawArrow3d(const cArrow3d& arrow, cCamera& camera)
{
    // In view space z is the depth along the camera's view, so the near plane test is a plain
    // comparison.
    tVec3<float> from = TransformPoint(arrow.from, camera.GetViewMatrix());
    tVec3<float> to = TransformPoint(arrow.to, camera.GetViewMatrix());
    const float nearDistance = camera.GetNear();
    if (from.z < nearDistance && to.z < nearDistance)
        return;
    // The end behind the near plane moves along the arrow onto it.
    const auto clip = [nearDistance](tVec3<float>& behind, const tVec3<float>& front) {
        // With the near plane at 1, an end at z = -1 and the other at z = 3, t is 0.5 and the end
        // moves halfway. The divisor is above zero because the front end is at or beyond the plane
        // and the other before it.
        const float t = (nearDistance - behind.z) / (front.z - behind.z);
        behind = {behind.x + (front.x - behind.x) * t, behind.y + (front.y - behind.y) * t, nearDistance};
    };
    // At most one end needs moving, as the case of both being too near has already returned.
    if (from.z < nearDistance)
        clip(from, to);
    else if (to.z < nearDistance)
        clip(to, from);
    tVec2 screenFrom, screenTo;
    // Both ends must project, or nothing is drawn. The head and shaft sizes are passed on
    // unchanged, so they are reference-screen units and do not shrink with distance.
    if (cCamera::ProjectToScreen(from, camera, screenFrom, false) && cCamera::ProjectToScreen(to, camera, screenTo, false))
        DrawScreenArrow(arrow.headWidth, arrow.headLength, arrow.shaftWidth, screenFrom, screenTo, arrow.colour);
}
