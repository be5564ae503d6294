// cGfxApi: filled rectangles of the reference screen and the depth-sorted
// batch of rotated screen quads the particle systems fill.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/PatternIndices.h"
#include "Common/Win32/ScreenQuad.h"
#include "Platform/Direct3D/D3D8.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRectZ = 0.5f;
constexpr float kRectRhw = 0.5f;
// Indices are 16 bits: one draw takes at most this many quads.
constexpr int kMaxQuadsPerDraw = 65536 / 4;

// A queued quad's depth beside the index of its first vertex: the sort
// reads its keys in place.
struct cScreenQuadKey
{
    float depth;
    int32_t start;
};

// The quads queued since the last flush, their keys, and the scratch a
// flush draws from (only grown).
struct cScreenQuadBatch
{
    tArray<ScreenQuadVertex> vertices;
    tArray<cScreenQuadKey> quadKeys;
    tArray<ScreenQuadVertex> sorted;
    tArray<uint16_t> indices;
};

cScreenQuadBatch& Batch()
{
    static cScreenQuadBatch s_Batch;
    return s_Batch;
}

// Quad k of a draw: its two triangles k0 k1 k2 and k2 k1 k3.
const uint16_t* QuadIndices(int quads)
{
    static constexpr uint16_t kQuad[] = {0, 1, 2, 2, 1, 3};
    return GrowPatternIndices(Batch().indices, quads, kQuad, 4);
}

// Whether the screen box lies wholly beyond one edge of the viewport, which
// the device scissors every draw to, with a pixel to spare: it would draw
// nothing. A particle system far from the camera's view keeps its quads out
// of the sort and the draw. A box edge that is not a number keeps the quad.
bool OutsideViewport(float left, float top, float right, float bottom)
{
    const D3DVIEWPORT8& v = cGfxApi::GetViewport();
    return right < float(v.X) - 1.0f || left > float(v.X + v.Width) + 1.0f || bottom < float(v.Y) - 1.0f ||
           top > float(v.Y + v.Height) + 1.0f;
}

// An affine form of a point: the dot of (x, y, z) with it, plus `offset`.
struct cAffineForm
{
    float x, y, z, offset;
};

// The form ax clip.x + ay clip.y + aw (clip.w - nearDistance) of a point's
// clip coordinates under the matrix.
cAffineForm ClipForm(const Matrix4& m, float ax, float ay, float aw, float nearDistance)
{
    const auto row = [&](int r) { return ax * m.m[r][0] + ay * m.m[r][1] + aw * m.m[r][3]; };
    return {row(0), row(1), row(2), row(3) - aw * nearDistance};
}

// The form's largest value over a box: it is met at one of the corners.
float LargestOverBox(const cAffineForm& form, const tVec3<float>& low, const tVec3<float>& high)
{
    return form.offset + std::max(form.x * low.x, form.x * high.x) + std::max(form.y * low.y, form.y * high.y) +
           std::max(form.z * low.z, form.z * high.z);
}

bool IsFinite(const tVec3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Draws `count` quads of the sorted list from `first` on.
void DrawSortedQuads(int first, int count)
{
    const uint32_t vertexCount = uint32_t(4 * count);
    cGfxApi::GetDevice()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, vertexCount / 2,
                                                 QuadIndices(count), D3DFMT_INDEX16, &Batch().sorted[4 * first],
                                                 sizeof(ScreenQuadVertex));
    cGfxApi::ForgetBindings();
}
} // namespace

void cGfxApi::FillScreenRect(float x, float y, float width, float height, uint32_t colour)
{
    PredefinedPass(ePredefinedScreen).Apply();
    const ScreenQuadVertex quad[4] = {
        {x, y, kRectZ, kRectRhw, colour, 0, 0},
        {x + width, y, kRectZ, kRectRhw, colour, 0, 0},
        {x, y + height, kRectZ, kRectRhw, colour, 0, 0},
        {x + width, y + height, kRectZ, kRectRhw, colour, 0, 0},
    };
    DrawScreenQuad(quad);
}

void cGfxApi::AddScreenQuad(const tVec3<float>& point, const Matrix4& viewProjection, const cCamera& camera,
                            float size, uint32_t colour, float angle, float widthFactor, float heightFactor,
                            float nearDistance)
{
    const Vec4 clip = TransformHomogeneous(point, viewProjection);
    if (clip.w <= nearDistance)
        return;
    const float rhw = 1.0f / (clip.w - nearDistance);
    const float depth = (clip.z - nearDistance) * rhw;
    const float a = size * widthFactor * 0.5f, b = size * heightFactor * 0.5f;
    const float halfWidth = camera.GetHalfWidth(), scaleY = -(rhw * camera.GetHalfHeight());
    const float centreX = camera.GetCentreX(), centreY = camera.GetCentreY();
    // However it turns, the quad stays within the circle through its
    // corners: one whose circle is out of the viewport is dropped before
    // its corners are worked out.
    const float reach = std::sqrt(a * a + b * b);
    const float spanX = std::abs(reach * rhw * halfWidth), spanY = std::abs(reach * scaleY);
    const float x = clip.x * rhw * halfWidth + centreX, y = clip.y * scaleY + centreY;
    if (OutsideViewport(x - spanX, y - spanY, x + spanX, y + spanY))
        return;
    const float s = std::sin(angle), c = std::cos(angle);
    const float corners[4][2] = {
        {-a * s - b * c, -a * c + b * s},
        {a * s - b * c, a * c + b * s},
        {b * c - a * s, -a * c - b * s},
        {a * s + b * c, a * c - b * s},
    };
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    cScreenQuadBatch& batch = Batch();
    batch.quadKeys.Add({depth, batch.vertices.count});
    for (int i = 0; i < 4; ++i)
    {
        const float sx = (clip.x + corners[i][0]) * rhw * halfWidth + centreX;
        const float sy = (clip.y + corners[i][1]) * scaleY + centreY;
        batch.vertices.Add({sx, sy, depth, rhw, colour, uv[i][0], uv[i][1]});
    }
}

bool cGfxApi::AreScreenQuadsDropped(const tVec3<float>& low, const tVec3<float>& high, float largestSize,
                                    const Matrix4& viewProjection, const cCamera& camera, float nearDistance)
{
    if (!IsFinite(low) || !IsFinite(high) || !std::isfinite(largestSize))
        return false;
    const D3DVIEWPORT8& v = GetViewport();
    const float left = float(v.X) - 1.0f, right = float(v.X + v.Width) + 1.0f;
    const float top = float(v.Y) - 1.0f, bottom = float(v.Y + v.Height) + 1.0f;
    const float halfWidth = camera.GetHalfWidth(), halfHeight = camera.GetHalfHeight();
    const float centreX = camera.GetCentreX(), centreY = camera.GetCentreY();
    // However it turns, a quad keeps within |size| sqrt(1/2) clip units of
    // its point.
    const float reach = std::abs(largestSize) * std::sqrt(0.5f);
    const float spanX = reach * std::abs(halfWidth), spanY = reach * std::abs(halfHeight);
    // Where w is above the near distance, AddScreenQuad's test of each edge
    // times w - nearDistance reads form + span < 0; below it the quad is
    // dropped in any case. The two tests part only by rounding, for a quad
    // whose edge lies on the line of the pixel spared.
    const struct
    {
        cAffineForm form;
        float span;
    } edges[] = {
        {ClipForm(viewProjection, halfWidth, 0.0f, centreX - left, nearDistance), spanX},
        {ClipForm(viewProjection, -halfWidth, 0.0f, right - centreX, nearDistance), spanX},
        {ClipForm(viewProjection, 0.0f, -halfHeight, centreY - top, nearDistance), spanY},
        {ClipForm(viewProjection, 0.0f, halfHeight, bottom - centreY, nearDistance), spanY},
    };
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const auto& edge) { return LargestOverBox(edge.form, low, high) + edge.span < 0.0f; });
}

void cGfxApi::FlushScreenQuads()
{
    cScreenQuadBatch& batch = Batch();
    if (batch.vertices.count == 0)
        return;
    SetVertexShader(kScreenQuadFormat);
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr, 0, 0);

    // Back to front: the quad of the greater depth first.
    std::sort(batch.quadKeys.begin(), batch.quadKeys.end(),
              [](const cScreenQuadKey& a, const cScreenQuadKey& b) { return a.depth > b.depth; });
    batch.sorted.SetCount(batch.vertices.count);
    const ScreenQuadVertex* vertices = batch.vertices.data;
    ScreenQuadVertex* out = batch.sorted.data;
    for (const cScreenQuadKey& key : batch.quadKeys)
        out = std::copy_n(&vertices[key.start], 4, out);

    const int quads = batch.quadKeys.count;
    for (int first = 0; first < quads; first += kMaxQuadsPerDraw)
        DrawSortedQuads(first, std::min(kMaxQuadsPerDraw, quads - first));
    batch.vertices.SetCount(0);
    batch.quadKeys.SetCount(0);
}
