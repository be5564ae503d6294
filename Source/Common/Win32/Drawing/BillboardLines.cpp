// cGfxApi::DrawBillboardLines: a ribbon through world points that always
// faces the camera, with a width, colour and texture coordinate per point.
//
// The points are clipped against a near plane in view space, thinned on the
// screen (points that add no visible bend are dropped), widened so that no
// part of the ribbon is thinner than a minimum on the screen, and drawn as
// three vertices per kept point (the centre line and the two edges).
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/Drawing/Projection.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/PatternIndices.h"

#include <bit>
#include <cmath>

namespace
{
constexpr uint32_t kRibbonFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The smallest projected half width, per unit of the width factor.
constexpr float kHalfWidthUnit = 0.00125f;
// Below this squared length two directions are taken to cancel out.
constexpr float kCancelledBend = 0.0001f;
constexpr float kMinWidthScale = 0.5f;
// Indices are 16 bits: one draw takes at most this many points.
constexpr int kMaxPointsPerDraw = 65535 / 3;

struct cRibbonVertex
{
    tVec3<float> position;
    uint32_t colour;
    float u, v;
};

// A point of the ribbon in view space, with its projection.
struct cViewPoint
{
    tVec3<float> position;
    uint32_t colour;
    float width;
    float v;
    float screen[2];
    int outcode;
};

struct cScratch
{
    tArray<cViewPoint> points;
    tArray<int32_t> kept;
    tArray<cRibbonVertex> vertices;
    tArray<uint16_t> indices;
};

cScratch& Scratch()
{
    static cScratch s_Scratch;
    return s_Scratch;
}

// The shared index list of `points` points: four triangles join point k's
// centre and edges to point k + 1's. It only grows.
const uint16_t* RibbonIndices(int points)
{
    static constexpr uint16_t kJoin[] = {0, 1, 4, 0, 4, 3, 0, 3, 5, 0, 5, 2};
    return GrowPatternIndices(Scratch().indices, points, kJoin, 3);
}

uint8_t LerpByte(uint32_t a, uint32_t b, int shift, float t)
{
    const float from = float(a >> shift & 0xFF), to = float(b >> shift & 0xFF);
    return uint8_t(int(from + (to - from) * t));
}

// The point of the segment from `a` to `b` where the view depth is `nearPlane`.
cViewPoint Crossing(const cViewPoint& a, const cViewPoint& b, float nearPlane)
{
    const float t = (nearPlane - a.position.z) / (b.position.z - a.position.z);
    cViewPoint p = a;
    p.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t,
                  nearPlane};
    p.colour = 0;
    for (int shift = 0; shift < 32; shift += 8)
        p.colour |= uint32_t(LerpByte(a.colour, b.colour, shift, t)) << shift;
    p.width = a.width + (b.width - a.width) * t;
    p.v = a.v + (b.v - a.v) * t;
    return p;
}

cViewPoint ViewPoint(const BillboardPoint& point, const Matrix4& view)
{
    return {TransformPoint({point.x, point.y, point.z}, view), point.colour, point.width, point.v, {0, 0}, 0};
}

// Fills the scratch list with the strip's points in view space, clipped
// against the near plane; false when nothing is in front of it.
bool ClipToNearPlane(const BillboardPoint* points, int total, int start, const Matrix4& view, float nearPlane)
{
    tArray<cViewPoint>& out = Scratch().points;
    out.SetCount(0);
    auto at = [&](int k) { return ViewPoint(points[(start + k) % total], view); };
    cViewPoint first = at(0);
    if (first.position.z >= nearPlane)
    {
        out.Add(first);
        for (int k = 1; k < total; ++k)
        {
            const cViewPoint next = at(k);
            if (next.position.z > nearPlane)
            {
                out.Add(next);
                continue;
            }
            out.Add(next.position.z < nearPlane ? Crossing(out[out.count - 1], next, nearPlane) : next);
            break;
        }
        return true;
    }
    int k = 1;
    cViewPoint previous = first;
    for (; k < total; ++k)
    {
        const cViewPoint next = at(k);
        if (next.position.z >= nearPlane)
        {
            out.Add(Crossing(previous, next, nearPlane));
            out.Add(next);
            break;
        }
        previous = next;
    }
    if (k == total)
        return false;
    for (++k; k < total; ++k)
    {
        cViewPoint next = at(k);
        next.position.z = std::fmax(next.position.z, nearPlane);
        out.Add(next);
    }
    return true;
}

float Distance(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Keeps the points that bend the ribbon on the screen by more than the
// tolerance, the first and the last always; false when the kept points
// are fewer than two or all lie beyond one edge of the screen.
bool KeepVisiblePoints(float tolerance)
{
    tArray<cViewPoint>& points = Scratch().points;
    tArray<int32_t>& kept = Scratch().kept;
    kept.SetCount(0);
    kept.Add(0);
    for (int i = 2; i < points.count; ++i)
    {
        const float* k = points[kept[kept.count - 1]].screen;
        const float* p = points[i].screen;
        const float* q = points[i - 1].screen;
        if (tolerance <= 0.0f || Distance(k, p) - Distance(p, q) - Distance(k, q) < -tolerance)
            kept.Add(i - 1);
    }
    if (points.count > 1)
        kept.Add(points.count - 1);
    int outcodes = ~0;
    for (int32_t index : kept)
        outcodes &= points[index].outcode;
    const bool beyondOneEdge = outcodes == 1 || outcodes == 2 || outcodes == 4 || outcodes == 8;
    return kept.count >= 2 && !beyondOneEdge;
}

tVec3<float> ScreenDirection(const cViewPoint& from, const cViewPoint& to)
{
    const float x = to.screen[0] - from.screen[0], y = to.screen[1] - from.screen[1];
    const float length = std::hypot(x, y);
    return length > 0.0f ? tVec3<float>{x / length, y / length, 0} : tVec3<float>{0, 0, 0};
}

tVec3<float> Perpendicular(const tVec3<float>& d)
{
    const float length = std::hypot(d.y, d.x);
    return length > 0.0f ? tVec3<float>{d.y / length, -d.x / length, 0} : tVec3<float>{0, 0, 0};
}

// The half width, raised so that it projects to at least the minimum.
float VisibleHalfWidth(float h, float depth, const Matrix4& projection, float minimum)
{
    if (h <= 0.0f)
        return h;
    const Vec4 clip = TransformHomogeneous({h, 0, depth}, projection);
    const float projected = std::fabs(clip.x / clip.w);
    return projected < minimum && projected > 0.0f ? h * minimum / projected : h;
}

void BuildVertices(cCamera& camera, float vOffset, float minimum)
{
    const tArray<cViewPoint>& points = Scratch().points;
    const tArray<int32_t>& kept = Scratch().kept;
    tArray<cRibbonVertex>& vertices = Scratch().vertices;
    vertices.SetCount(0);
    const Matrix4& projection = camera.GetProjectionMatrix();
    tVec3<float> incoming = ScreenDirection(points[kept[0]], points[kept[1]]);
    for (int k = 0; k < kept.count; ++k)
    {
        const cViewPoint& point = points[kept[k]];
        tVec3<float> offsetDirection = {0, 0, 0};
        float h = point.width;
        if (k + 1 == kept.count)
            offsetDirection = Perpendicular(incoming);
        else if (const tVec3<float> outgoing = ScreenDirection(point, points[kept[k + 1]]);
                 outgoing.x != 0.0f || outgoing.y != 0.0f)
        {
            const tVec3<float> bend = {incoming.x + outgoing.x, incoming.y + outgoing.y, 0};
            offsetDirection = bend.x * bend.x + bend.y * bend.y <= kCancelledBend ? incoming : Perpendicular(bend);
            const float along = offsetDirection.x * incoming.x + offsetDirection.y * incoming.y;
            const float across = 1.0f - along * along;
            h = point.width / std::fmax(across > 0.0f ? std::sqrt(across) : 1.0f, kMinWidthScale);
            incoming = outgoing;
        }
        h = VisibleHalfWidth(h, point.position.z, projection, minimum);
        const tVec3<float> offset = {offsetDirection.x * h, offsetDirection.y * h, 0};
        const tVec3<float>& p = point.position;
        const float u = vOffset + point.v;
        vertices.Add({p, point.colour, u, 0.5f});
        vertices.Add({{p.x + offset.x, p.y + offset.y, p.z}, point.colour, u, 0.0f});
        vertices.Add({{p.x - offset.x, p.y - offset.y, p.z}, point.colour, u, 1.0f});
    }
}

void DrawBillboardStrip(cCamera& camera, const cMaterial* material)
{
    cGfxApi::SetTransform(D3DTS_PROJECTION, std::bit_cast<D3DMATRIX>(camera.GetProjectionMatrix()));
    cGfxApi::SetTransform(D3DTS_VIEW, std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    if (material && material->GetPassCount() > 0)
        material->GetPass(0).Apply(nullptr, &camera);
    else
    {
        PredefinedPass(ePredefinedTextureFactorLine).Apply();
        PredefinedPass(ePredefinedScreen).Apply();
    }
    cGfxApi::SetVertexShader(kRibbonFormat);
    const tArray<cRibbonVertex>& vertices = Scratch().vertices;
    const int points = vertices.count / 3;
    // Long ribbons go in pieces that share their end points.
    for (int first = 0; first + 1 < points; first += kMaxPointsPerDraw - 1)
    {
        const int count = points - first < kMaxPointsPerDraw ? points - first : kMaxPointsPerDraw;
        cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(3 * count), uint32_t(4 * (count - 1)),
                                        RibbonIndices(count), D3DFMT_INDEX16, &vertices[3 * first],
                                        sizeof(cRibbonVertex));
    }
}
} // namespace

cBillboardSettings& cGfxApi::GetBillboardSettings()
{
    static cBillboardSettings s_Settings;
    return s_Settings;
}

void cGfxApi::DrawBillboardLines(const BillboardPoint* points, int count, cCamera& camera, const cMaterial* material,
                                 float vOffset, int start)
{
    if (count < 1)
        return;
    const int total = count + 1;
    start %= total;
    if (start < 0)
        start += total;
    const cBillboardSettings& settings = GetBillboardSettings();
    if (!ClipToNearPlane(points, total, start, camera.GetViewMatrix(), settings.nearPlane))
        return;
    const Matrix4& projection = camera.GetProjectionMatrix();
    for (cViewPoint& point : Scratch().points)
    {
        float out[4];
        point.outcode = ProjectClipPoint(TransformHomogeneous(point.position, projection), out);
        point.screen[0] = out[0];
        point.screen[1] = out[1];
    }
    if (!KeepVisiblePoints(settings.tolerance))
        return;
    BuildVertices(camera, vOffset, settings.minHalfWidthFactor * kHalfWidthUnit);
    DrawBillboardStrip(camera, material);
}
