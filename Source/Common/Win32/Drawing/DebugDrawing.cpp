// cGfxApi: world-space lines, circles, boxes and spheres drawn at once, and
// the shapes queued during the frame (AddDebugSphere, AddDebugBox,
// AddDebugLine) drawn at its end with the transforms they were queued with.
#include "Common/Math/Geometry.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/Startup.h"
#include "Common/Win32/Drawing/Projection.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <bit>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t kPositionFormat = D3DFVF_XYZ;
constexpr uint32_t kColouredFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// A line strip has one segment fewer than it has points.
constexpr int kCircleSegments = cGfxApi::kCirclePoints - 1;
// A point at or below this w lies behind the camera.
constexpr float kBehindCamera = 0.0001f;
// How far a point behind the camera is thrown out, away from the screen.
constexpr float kBehindScale = 10000.0f;
// The outcodes leave this margin around the screen.
constexpr float kScreenEdge = 1.1f;
// Segments of a queued sphere's great circles.
constexpr int kQueuedSphereSegments = 20;
// The outline's twelve edges: the lower face, the upper face, the uprights.
constexpr uint16_t kBoxEdges[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};

// The layout must match kColouredFormat, position first and then the diffuse colour, because
// arrays of it go to Direct3D as raw memory.
struct cColouredVertex
{
    tVec3<float> position;
    uint32_t colour;
};

// Sets the vertex format itself, but the pass and the transforms must already be in place.
void DrawSegment(const tVec3<float>& start, const tVec3<float>& end, uint32_t colour)
{
    const cColouredVertex line[2] = {{start, colour}, {end, colour}};
    cGfxApi::SetVertexShader(kColouredFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_LINESTRIP, 1, line, sizeof line[0]);
}

void SetWorld(const Matrix4& world) { cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), std::bit_cast<D3DMATRIX>(world)); }

// World-space coloured lines: the identity world transform and the line pass.
void BeginWorldLines()
{
    // View and projection are not touched, so the world-space shapes use whichever are in force.
    // DrawCameraLine and DrawCircle set the camera's own instead.
    SetWorld(IdentityMatrix4);
    PredefinedPass(ePredefinedLine).Apply();
    cGfxApi::SetVertexShader(kColouredFormat);
}

void SetCameraTransforms(cCamera& camera)
{
    cGfxApi::SetTransform(D3DTS_PROJECTION, std::bit_cast<D3DMATRIX>(camera.GetProjectionMatrix()));
    cGfxApi::SetTransform(D3DTS_VIEW, std::bit_cast<D3DMATRIX>(camera.GetViewMatrix()));
}

tVec3<float> Normalised(const tVec3<float>& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back as zero rather than being divided by its length.
    return length > 0.0f ? tVec3<float>{v.x / length, v.y / length, v.z / length} : tVec3<float>{0, 0, 0};
}

tVec3<float> Cross(const tVec3<float>& a, const tVec3<float>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void SetRecordTransforms(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection)
{
    cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), world);
    cGfxApi::SetTransform(D3DTS_VIEW, view);
    cGfxApi::SetTransform(D3DTS_PROJECTION, projection);
}

void ApplyRecordPass(const cMaterialPass* pass)
{
    // A record without a pass is drawn with the render states left by whatever was drawn before
    // it.
    if (pass)
        cGfxApi::ApplyPass(*pass);
}

// Every queued sphere, then every box, then every line, in the order queued.
void FlushDeferredShapes()
{
    for (const DebugSphereRecord& record : cGfxApi::GetDebugSpheres())
    {
        ApplyRecordPass(record.pass);
        SetRecordTransforms(record.world, record.view, record.projection);
        cGfxApi::DrawSphere(Ball{{record.centre[0], record.centre[1], record.centre[2]}, record.radius},
                            kQueuedSphereSegments);
    }
    for (const DebugBoxRecord& record : cGfxApi::GetDebugBoxes())
    {
        ApplyRecordPass(record.pass);
        SetRecordTransforms(record.world, record.view, record.projection);
        cGfxApi::DrawBox(Box3{{record.min[0], record.min[1], record.min[2]}, {record.max[0], record.max[1], record.max[2]}});
    }
    for (const DebugLineRecord& record : cGfxApi::GetDebugLines())
    {
        ApplyRecordPass(record.pass);
        SetRecordTransforms(record.world, record.view, record.projection);
        const tVec3<float> line[2] = {{record.start[0], record.start[1], record.start[2]},
                                      {record.end[0], record.end[1], record.end[2]}};
        // DrawSphere and DrawBox choose this format themselves, but a line is drawn directly and
        // has to set it. The vertices carry no colour, so that is up to the pass.
        cGfxApi::SetVertexShader(kPositionFormat);
        cGfxApi::DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]);
    }
}

void RegisterDeferredShapesFlush() { cGfxApi::SetDeferredShapesFlush(&FlushDeferredShapes); }
} // namespace

// FlushDeferredShapes is local to this file, so cGfxApi can reach it only through the pointer this
// step hands over.
STARTUP_STEP(kStartupScene, "deferred debug shapes", &RegisterDeferredShapesFlush, nullptr);

void cGfxApi::DrawLine(const tVec3<float>& start, const tVec3<float>& end, uint32_t colour)
{
    BeginWorldLines();
    DrawSegment(start, end, colour);
}

// The corners must be numbered so that each edge joins two numbers differing in one bit, as
// kBoxEdges expects: corner 0 meets 1, 2 and 4. The 24 indices make the 12 lines.
void cGfxApi::DrawWorldBoxOutline(const tVec3<float> (&corners)[8], uint32_t colour)
{
    cColouredVertex vertices[8];
    for (int i = 0; i < 8; ++i)
        vertices[i] = {corners[i], colour};
    BeginWorldLines();
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr, 0, 0);
    DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 8, 12, kBoxEdges, D3DFMT_INDEX16, vertices, sizeof vertices[0]);
}

void cGfxApi::DrawWorldCircle(const tVec3<float>& centre, float radius, int segments, uint32_t colour)
{
    // Also keeps the step below from dividing by zero.
    if (segments < 1)
        return;
    const float step = 2.0f * float(M_PI) / float(segments);
    std::vector<cColouredVertex> points;
    points.reserve(size_t(segments) + 1);
    // The circle lies flat at the centre's z. The loop includes i == segments to close it: 4
    // segments give 5 points, the last back at the first.
    for (int i = 0; i <= segments; ++i)
        points.push_back({{centre.x + radius * std::cos(float(i) * step), centre.y + radius * std::sin(float(i) * step),
                           centre.z},
                          colour});
    BeginWorldLines();
    SetStreamSource(0, nullptr, 0, 0);
    DrawPrimitiveUP(D3DPT_LINESTRIP, uint32_t(segments), points.data(), sizeof points[0]);
}

void cGfxApi::DrawCameraLine(cCamera& camera, const tVec3<float>& start, const tVec3<float>& end, uint32_t colour)
{
    SetCameraTransforms(camera);
    SetWorld(IdentityMatrix4);
    PredefinedPass(ePredefinedTextureFactorLine).Apply();
    // Set after the pass, so that a texture factor the pass may set cannot replace the colour.
    SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    DrawSegment(start, end, colour);
}

void cGfxApi::DrawCircle(tVec3<float>& normal, const tVec3<float>& centre, cCamera& camera, float radius,
                         uint32_t colour, int)
{
    // The caller's vector is normalised in place and stays so after the call.
    normal = Normalised(normal);
    // Builds two axes at right angles to the normal to span the circle's plane. A normal of (0, 0,
    // 1) gives u = (0, -1, 0) and v = (1, 0, 0).
    const tVec3<float> u = Normalised(Cross({1, 0, 0}, normal));
    const tVec3<float> v = Normalised(Cross(normal, u));
    Matrix4 world;
    // The rows send the table's x axis to the normal, y to u and z to v, each scaled by the
    // radius, with the centre as translation. A table point (0, 1, 0) lands at centre + u *
    // radius.
    world.Set(normal.x * radius, normal.y * radius, normal.z * radius, 0, u.x * radius, u.y * radius, u.z * radius, 0,
              v.x * radius, v.y * radius, v.z * radius, 0, centre.x, centre.y, centre.z, 1);
    SetCameraTransforms(camera);
    SetWorld(world);
    PredefinedPass(ePredefinedTextureFactorLine).Apply();
    SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    // With depth writes off, the circle leaves nothing in the depth buffer to hide later drawing.
    // The setting stays in force after the call.
    SetRenderStateIfChanged(D3DRS_ZWRITEENABLE, false);
    SetVertexShader(kPositionFormat);
    DrawPrimitiveUP(D3DPT_LINESTRIP, kCircleSegments, GetCircleTable(), sizeof GetCircleTable()[0]);
}

// Sets no pass, colour or transform: the outline takes those in force, which is how the queued
// boxes get their recorded ones.
void cGfxApi::DrawBoxOutline(const tVec3<float> (&corners)[8])
{
    SetVertexShader(kPositionFormat);
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr, 0, 0);
    DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 8, 12, kBoxEdges, D3DFMT_INDEX16, corners, sizeof corners[0]);
}

void cGfxApi::DrawBox(const Box3& box)
{
    tVec3<float> corners[8];
    // The corners have to come back in the numbering kBoxEdges uses, or the lines would cut across
    // the faces.
    GetBoxCorners(box, corners);
    DrawBoxOutline(corners);
}

void cGfxApi::DrawSphere(const Ball& sphere, int segments)
{
    if (segments < 1)
        return;
    SetVertexShader(kPositionFormat);
    SetStreamSource(0, nullptr, 0, 0);
    const float step = 2.0f * float(M_PI) / float(segments);
    const tVec3<float>& c = sphere.centre;
    const float r = sphere.radius;
    std::vector<tVec3<float>> points;
    // Rings A and C have segments + 1 points each and ring B has segments: 21 + 20 + 21 = 62 for
    // 20 segments.
    points.reserve(size_t(3 * segments + 2));
    for (int i = 0; i <= segments; ++i)
        points.push_back({c.x + r * std::sin(float(i) * step), c.y + r * std::cos(float(i) * step), c.z});
    for (int i = 1; i <= segments; ++i)
        points.push_back({c.x, c.y + r * std::cos(float(i) * step), c.z + r * std::sin(float(i) * step)});
    // Ring C starts at index 2 * segments + 1, which is 41 for 20 segments; the 41 points before
    // it make the first strip's 40 lines.
    const size_t ringC = points.size();
    for (int i = 0; i <= segments; ++i)
        points.push_back({c.x + r * std::cos(float(i) * step), c.y, c.z + r * std::sin(float(i) * step)});
    // Ring A ends where ring B would start: one strip for both.
    DrawPrimitiveUP(D3DPT_LINESTRIP, uint32_t(2 * segments), points.data(), sizeof points[0]);
    // A strip of its own, because ring B ends at the top in y and ring C starts at the side in x;
    // joining them would draw a stray chord.
    DrawPrimitiveUP(D3DPT_LINESTRIP, uint32_t(segments), &points[ringC], sizeof points[0]);
}

void cGfxApi::ApplyPass(const cMaterialPass& pass) { pass.Apply(); }

int ProjectClipPoint(const Vec4& clip, float out[4])
{
    out[2] = out[3] = 0.0f;
    // Dividing by a w near zero or negative would blow up or mirror the point, so x and y are
    // scaled instead: a clip x of 0.5 goes to 5000.
    if (clip.w <= kBehindCamera)
    {
        out[0] = clip.x * kBehindScale;
        out[1] = clip.y * -kBehindScale;
        return kBeyondRight;
    }
    out[0] = clip.x / clip.w;
    // Clip y points up and screen y down, hence the sign change, here and in the branch above.
    out[1] = -(clip.y / clip.w);
    // One code at most is returned, and the horizontal tests come first: a point at (1.5, -1.5)
    // reports only kBeyondRight. One at 1.05 is within the margin and reports 0.
    if (out[0] > kScreenEdge)
        return kBeyondRight;
    if (out[0] < -kScreenEdge)
        return kBeyondLeft;
    if (out[1] > kScreenEdge)
        return kBeyondBottom;
    if (out[1] < -kScreenEdge)
        return kBeyondTop;
    return 0;
}

int cGfxApi::ProjectPoint(cCamera& camera, const tVec3<float>& point, float out[4])
{
    // Takes a world-space point, since the matrix holds both view and projection.
    // DrawBillboardLines calls ProjectClipPoint directly because its points are already in view
    // space.
    return ProjectClipPoint(TransformHomogeneous(point, camera.GetViewProjection()), out);
}
