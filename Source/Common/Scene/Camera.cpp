/*
 * Derives view, projection, their product, eye position and frustum planes from the camera's
 * fields, and maps points between the reference screen and the world. Most results are cached
 * behind validity flags and rebuilt by their getters, so a change must clear the flags of whatever
 * depends on it. The view is the camera's world matrix, which comes either from eye, target and
 * roll or directly from SetTransform.
 */
#include "Common/Scene/Camera.h"

#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Picking.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <bit>
#include <cmath>

namespace
{
struct cVec4
{
    float x, y, z, w;
};

// The row vector v times m.
cVec4 Times(const cVec4& v, const Matrix4& m)
{
    cVec4 r;
    // The products are stored through a pointer to x, so the four fields must stay in this order.
    float* out = &r.x;
    for (int c = 0; c < 4; ++c)
        out[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + v.w * m.m[3][c];
    return r;
}

// A turn about the z axis by `angle`, row vectors.
Matrix4 RotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 m = IdentityMatrix4;
    m.m[0][0] = c, m.m[0][1] = s;
    m.m[1][0] = -s, m.m[1][1] = c;
    return m;
}

void SendTransform(D3DTRANSFORMSTATETYPE state, int cacheEntry, const Matrix4& matrix)
{
    const D3DMATRIX d3dMatrix = std::bit_cast<D3DMATRIX>(matrix);
    cGfxApi::GetDevice()->SetTransform(state, &d3dMatrix);
    cGfxApi::StoreTransform(cacheEntry, d3dMatrix);
}
} // namespace

cCamera::cCamera() = default;

cCamera::~cCamera()
{
    SetManager(nullptr);
    SetParent(nullptr);
    delete GetKeyframer();
}

void cCamera::InitFromBase(cBase3dRoot* definition)
{
    OnParentChanged();
    // Without a camera definition the current keyframer and hidden flag stay as they are.
    if (!definition || !definition->IsKindOf(cBaseCamera::GetTag()))
        return;
    const cBaseCamera& camera = *static_cast<cBaseCamera*>(definition);
    delete GetKeyframer();
    cKeyframer* keyframer = cKeyframer::CreateFor(camera.GetBaseKeyframer());
    if (keyframer)
        keyframer->SetTarget(this);
    // Also done when no keyframer was made, as the old pointer was deleted above and must not
    // remain.
    SetKeyframer(keyframer);
    SetHidden(camera.IsHidden());
}

void cCamera::UpdateLocalMatrix()
{
    Matrix4 lookAt;
    MatrixLookAt(lookAt, m_Target + m_TargetOffset, m_Eye + m_EyeOffset);
    // The right-hand matrix applies first, as in GetViewProjection: the point enters camera space
    // and is then rolled about the view axis.
    MatrixMultiply(m_Local, RotationZ(m_Roll + m_RollOffset), lookAt);
    m_LocalValid = 1;
}

void cCamera::DropDerivedValues()
{
    m_EyeValid = 0;
    m_ViewProjectionValid = 0;
    InvalidatePlanes();
}

void cCamera::InvalidateTransform()
{
    c3dRoot::InvalidateTransform();
    DropDerivedValues();
}

void cCamera::SetTransform(const Matrix4& matrix)
{
    m_Local = matrix;
    // Marked valid so that the given matrix counts as the current local one.
    m_LocalValid = 1;
    InvalidateWorldMatrix();
    // What was derived from the old view would otherwise outlive it.
    DropDerivedValues();
}

void cCamera::SetAspectMode(int mode)
{
    cScreen::SetAspectMode(mode);
    // Planes, projection and product all depend on the aspect; the eye comes from the view alone
    // and stays valid.
    InvalidatePlanes();
    m_ProjectionValid = 0;
    m_ViewProjectionValid = 0;
}

void cCamera::BuildProjection() { MatrixPerspectiveFov(m_Projection, m_FieldOfView, GetAspect(), m_Near, m_Far); }

const Matrix4& cCamera::GetProjectionMatrix()
{
    if (!m_ProjectionValid)
    {
        BuildProjection();
        m_ProjectionValid = 1;
    }
    return m_Projection;
}

const Matrix4& cCamera::GetViewProjection()
{
    if (!m_ViewProjectionValid)
    {
        const Matrix4& view = GetWorldMatrix();
        MatrixMultiply(m_ViewProjection, GetProjectionMatrix(), view);
        m_ViewProjectionValid = 1;
    }
    return m_ViewProjection;
}

const tVec3<float>& cCamera::GetEyePosition()
{
    if (!m_EyeValid)
    {
        const auto& v = GetWorldMatrix().m;
        const tVec3<float> t = {v[3][0], v[3][1], v[3][2]};
        // A view translation is the negated eye turned by the rotation, so multiplying by the
        // transposed rotation and negating restores it. This holds only for a view without scale.
        // Unrotated, a translation of (0, 0, -5) gives the eye (0, 0, 5).
        m_EyePosition = {-(v[0][0] * t.x + v[0][1] * t.y + v[0][2] * t.z),
                         -(v[1][0] * t.x + v[1][1] * t.y + v[1][2] * t.z),
                         -(v[2][0] * t.x + v[2][1] * t.y + v[2][2] * t.z)};
        m_EyeValid = 1;
    }
    return m_EyePosition;
}

const tVec3<float>& cCamera::GetViewDirection()
{
    // Has no validity flag: it is computed at each call, so new eye and target values show without
    // Invalidate.
    m_ViewDirection = Normalize(m_Target - m_Eye);
    return m_ViewDirection;
}

Ray3 cCamera::GetPickRay(float x, float y)
{
    // Maps the screen to -1..1: x = 400 of 800 gives 0, and x = 800 gives 1.
    const float nx = float(x / kReferenceWidth * 2.0 - 1.0);
    const float ny = float(y / kReferenceHeight * 2.0 - 1.0);
    // Copies, because MatrixInverse works in place and would spoil the cached matrices.
    Matrix4 inverseProjection = GetProjectionMatrix();
    MatrixInverse(inverseProjection);
    Matrix4 inverseView = GetWorldMatrix();
    MatrixInverse(inverseView);
    const cVec4 p = Times({nx, ny, 1.0f, 1.0f}, inverseProjection);
    // The y is negated because screen y grows downward while view y grows upward. The w is set to
    // 1 instead of dividing by it, as any point along the ray gives the same direction.
    const cVec4 w = Times({p.x, -p.y, p.z, 1.0f}, inverseView);
    const tVec3<float> origin = m_Eye + m_EyeOffset;
    return {origin, Normalize(tVec3<float>{w.x, w.y, w.z} - origin)};
}

void cCamera::UpdatePlanes()
{
    const float hv = m_FieldOfView / 2;
    // The horizontal half angle follows from the vertical one through the tangent: 30 degrees at
    // an aspect of 4:3 gives about 37.6, not 40.
    const float hh = std::atan2(GetAspect() * std::tan(hv), 1.0f);
    Matrix4 cameraToWorld = GetWorldMatrix();
    MatrixInverseAffine(cameraToWorld);
    const float ch = std::cos(hh), sh = std::sin(hh);
    const float cv = std::cos(hv), sv = std::sin(hv);
    // In camera space, looking along +z, a point is inside where normal · point >= distance. The
    // sides pass through the eye, hence 0; the far plane's -z >= -m_Far means z <= m_Far.
    const Plane cameraPlanes[kPlaneCount] = {
        {{ch, 0, sh}, 0},  {{-ch, 0, sh}, 0},     {{0, -cv, sv}, 0},
        {{0, cv, sv}, 0}, {{0, 0, 1}, m_Near}, {{0, 0, -1}, -m_Far},
    };
    for (int i = 0; i < kPlaneCount; ++i)
        SetPlane(i, TransformPlane(cameraPlanes[i], cameraToWorld));
}

void cCamera::ApplyToDevice()
{
    SendTransform(D3DTS_VIEW, cGfxApi::kTransformView, GetWorldMatrix());
    SendTransform(D3DTS_PROJECTION, cGfxApi::kTransformProjection, GetProjectionMatrix());
    cFog::Apply();
}

bool cCamera::ProjectToScreen(const tVec3<float>& point, cCamera& camera, tVec2& out, bool throughView)
{
    const Matrix4& transform = throughView ? camera.GetViewProjection() : camera.GetProjectionMatrix();
    const Vec4 p = TransformHomogeneous(point, transform);
    // Rejects points behind or level with the eye before the division by w; the negated form also
    // catches NaN.
    if (!(p.w > 0))
        return false;
    // The screen's y runs downward, so it is flipped: a projected (0, 0) lands on (400, 300), and
    // y = 1 on the top edge.
    out = {float((p.x / p.w + 1) * kReferenceWidth * 0.5), float((1 - p.y / p.w) * kReferenceHeight * 0.5)};
    return true;
}
