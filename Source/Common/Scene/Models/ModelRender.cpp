// The drawing half of cModel: the frame's render and second visit, the
// occlusion points of all models and the screen-space hit test.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Flare.h"
#include "Common/Scene/HullDebug.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/Scene/Picking.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/GraphicsSettings.h"

#include <cmath>

namespace
{
// The loose hit test accepts a ray whose squared distance d^2 from the
// hull's centre satisfies r^2 > factor x d^2.
constexpr float kLooseHitFactor = 5.5f;
// The reference screen of the hit test: 800 x 600.
constexpr float kReferenceHalfWidth = 400.0f;
constexpr float kReferenceHalfHeight = 300.0f;

// One set serves the whole program. It is built on the first call, so it does not depend on the
// order in which other files' statics are built.
tOcclusionSet<cModel>& Points()
{
    static tOcclusionSet<cModel> s_Points;
    return s_Points;
}

// Divides by w and maps -1..1 onto the reference screen, with y turned over because screen rows
// count downwards. For instance x/w = 0.5 gives 600 and y/w = 0.5 gives 150.
tVec2 ToReferenceScreen(const Vec4& clip)
{
    return {(clip.x / clip.w + 1.0f) * kReferenceHalfWidth, (1.0f - clip.y / clip.w) * kReferenceHalfHeight};
}

// Squared distance of the point from the ray's line.
float SquaredDistanceFromLine(const Ray3& ray, const tVec3<float>& point)
{
    const tVec3<float> offset = point - ray.origin;
    const float length2 = Dot(ray.direction, ray.direction);
    // A zero direction defines no line, so the distance to the origin stands in and the division
    // below is avoided.
    if (length2 == 0.0f)
        return Dot(offset, offset);
    const float along = Dot(offset, ray.direction);
    // Pythagoras: the squared offset less its squared part along the ray. An offset of (3, 4, 0)
    // and a direction of (2, 0, 0) give 25 - 36 / 4 = 16, so the direction need not be of unit
    // length. Rounding can take the difference just below zero, hence the floor.
    return std::max(Dot(offset, offset) - along * along / length2, 0.0f);
}

// Whether the point lies on one of the box's six faces as projected.
bool InsideProjectedBox(const tVec2 (&corners)[8], const tVec2& point)
{
    // A corner's number is read as three bits, one per axis. A face holds one bit fixed and walks
    // the other two so that neighbours differ in one bit: fixed = 0 and side = 1 give corners 1,
    // 3, 7, 5, a proper outline to split into two triangles.
    for (int fixed = 0; fixed < 3; ++fixed)
    {
        const int a = 1 << ((fixed + 1) % 3), b = 1 << ((fixed + 2) % 3);
        for (int side = 0; side < 2; ++side)
        {
            const int base = side << fixed;
            const tVec2& q0 = corners[base], &q1 = corners[base | a], &q2 = corners[base | a | b],
                         &q3 = corners[base | b];
            if (PointInTriangle2d(q0, q1, q2, point) || PointInTriangle2d(q0, q2, q3, point))
                return true;
        }
    }
    return false;
}
} // namespace

// Render and Submit share this stamp, so whichever reaches the model first in a frame uses it up
// and later visits return at once. It is taken before the hidden test, so a hidden model spends
// its frame too.
bool cModel::TakeFrameStamp()
{
    const cScene* scene = cScene::Of(GetScene());
    const auto frame = uint32_t(scene ? scene->GetFrameStamp() : 0);
    if (GetStamp() == frame)
        return false;
    SetStamp(frame);
    return true;
}

void cModel::Render(cCamera* camera, int visibility)
{
    if (!camera || !TakeFrameStamp())
        return;
    // Forcing eInside also skips the frustum test below, which runs for eCrossing only.
    if (IsNeverCulled())
        visibility = eInside;
    if (IsHidden())
        return;
    const int inside = visibility == eCrossing ? ClassifyInFrustum(*this, *this, *camera) : int(eInside);
    // Stored before the early return, so that an outside result is recorded as well.
    SetVisibilityClass(inside);
    if (inside == eOutside)
        return;
    QueueOcclusionPoint(*camera);
    DrawHullDebug(cGfxDebugSwitches::drawModelSpheres, cGfxDebugSwitches::drawModelBoxes,
                  &PredefinedPass(ePredefinedDefaultMaterial), *this);
    for (c3dNode* child : GetChildNodes())
        child->SubmitPasses(camera, this, inside);
    SubmitNodeFlares(*this, *camera);
}

void cModel::Submit(cCamera* camera, int visibility)
{
    // Unlike Render, this makes no frustum test of its own: the caller's visibility goes to the
    // children unchanged.
    if (!camera || !TakeFrameStamp() || IsHidden() || visibility == eOutside)
        return;
    DrawHullDebug(cGfxDebugSwitches::drawModelSpheres, cGfxDebugSwitches::drawModelBoxes,
                  &PredefinedPass(ePredefinedDefaultMaterial), *this);
    for (c3dNode* child : GetChildNodes())
        child->VisitForRender(camera, this, visibility);
}

void cModel::QueueOcclusionPoint(cCamera& camera)
{
    if (!IsTestingOcclusion())
        return;
    const Vec4 clip = TransformHomogeneous(m_OcclusionPoint, camera.GetViewProjection());
    if (clip.w == 0.0f)
        return;
    const D3DVIEWPORT8& viewport = cGfxApi::GetViewport();
    const float halfWidth = float(viewport.Width) * 0.5f, halfHeight = float(viewport.Height) * 0.5f;
    // Clip space to viewport pixels: with X = 0 and Width = 800, x/w = 0.5 becomes 600.
    const int x = int(clip.x / clip.w * halfWidth + float(viewport.X) + halfWidth);
    const int y = int(float(viewport.Y) + halfHeight - clip.y / clip.w * halfHeight);
    const float rhw = 1.0f / clip.w;
    const bool inside = x >= int(viewport.X) && x < int(viewport.X + viewport.Width) && y >= int(viewport.Y) &&
                        y < int(viewport.Y + viewport.Height);
    // A negative w means a point behind the camera, which the division would mirror onto the
    // screen; the sign of rhw keeps it out.
    if (inside && rhw > 0)
        Points().Add(this, {float(x), float(y), clip.z / clip.w, rhw, kOcclusionColour});
}

void cModel::DrawOcclusionPoints() { Points().Draw(); }

void cModel::ReadOcclusionPoints() { Points().Read(); }

void cModel::ResetOcclusionPoints() { Points().Reset(); }

int cModel::GetOcclusionPointCount() { return Points().Count(); }

// QueueOcclusionPoint hands the set a bare pointer to this model; this takes it out again.
void cModel::ForgetOcclusionPoint() { Points().Remove(this); }

bool cModel::HitTest(float& screenDistance, cCamera& camera, float screenX, float screenY, const Ray3& ray,
                     bool loose)
{
    if (!cBoundingHull::IsValid())
        UpdateHull();
    const tVec3<float> centre = cBoundingHull::GetCentre();
    const float r = cBoundingHull::GetRadius();
    // The hull's centre lies behind the ray's origin. The distance of -1 tells this apart from a
    // plain miss, which leaves a real distance behind.
    if (Dot(ray.origin - centre, ray.direction) > 0)
    {
        screenDistance = -1;
        return false;
    }
    const Matrix4& viewProjection = camera.GetViewProjection();
    const tVec2 projected = ToReferenceScreen(TransformHomogeneous(centre, viewProjection));
    // Measured in pixels of the reference screen, so screenX and screenY must be given in 800 x
    // 600 units whatever the real resolution. It is set for misses too.
    screenDistance = std::hypot(screenX - projected.x, screenY - projected.y);
    const float d2 = SquaredDistanceFromLine(ray, centre);
    // With r = 10 the ray must pass within about 4.26 of the centre. That is narrower than the
    // sphere below, but the projected box is not consulted.
    if (loose)
        return r * r > kLooseHitFactor * d2;
    // The cheap sphere test comes first and spares most of the work of projecting eight corners.
    if (d2 >= r * r)
        return false;
    tVec2 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = ToReferenceScreen(TransformHomogeneous(GetCorner(i), viewProjection));
    return InsideProjectedBox(corners, {screenX, screenY});
}

void cSkyBox::Render(cCamera* camera, int)
{
    if (!camera || IsHidden())
        return;
    SetScale({kScale, kScale, kScale});
    // The box moves with the eye on each render, so the camera cannot come nearer to its walls. No
    // frame stamp is taken, so a second call in the same frame draws again.
    SetPosition(camera->GetEyePosition());
    DrawHullDebug(cGfxDebugSwitches::drawObjectSpheres, cGfxDebugSwitches::drawObjectBoxes,
                  &PredefinedPass(ePredefinedGreenOnly), *this);
    for (c3dNode* child : GetChildNodes())
        child->SubmitPasses(camera, this, eInside);
    SubmitNodeFlares(*this, *camera);
}
