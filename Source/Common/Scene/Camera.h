// cCamera: the scene instance a scene is seen through.
//
// The camera controller steers its eye, target and roll (each with an offset
// added) and sets its field of view and clip distances; from them the camera
// derives, each cached until the camera is invalidated, the view matrix (its
// local and world matrix), the projection, their product, the eye position
// and the six frustum planes, and it turns points of the 800 x 600 reference
// screen into pick rays. It also carries the fog settings (cFog), the
// viewport rectangle (cScreen) and a level-of-detail bias (cLODValue), and
// hands view, projection and fog to the device before a scene is drawn.
//
// The matrices are Direct3D's: row vectors, left-handed, the x axis mirrored
// by the projection, depth 0 to 1. They go to the device as they are.
//
// Changing the fields does not invalidate the camera: its owner calls
// Invalidate after changing them. Cameras made by the game and the GUI have
// no definition; a model file's camera has a cBaseCamera.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/Fog.h"
#include "Common/Scene/LODValue.h"
#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Fustrum.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Motivator.h"
#include "Common/Scene/Screen.h"

#include <cstdint>

class cCamera : public c3dRoot, public cMotivator, public cFustrum, public cFog, public cScreen, public cLODValue
{
    DECLARE_TAGS_OF(cCameraKind);

public:
    static constexpr float kDefaultFieldOfView = 1.0471976f; // 60 degrees, vertical
    static constexpr float kDefaultNear = 0.01f;
    static constexpr float kDefaultFar = 1000.0f;

    // The defaults, the whole back buffer as the viewport, no definition.
    cCamera();
    cCamera(const cCamera&) = delete;
    cCamera& operator=(const cCamera&) = delete;
    // Leaves its manager and parent and deletes its keyframer.
    ~cCamera() override;

    // The camera's root parts all end it the same way.
    void Release() override { Destruct(); }
    void Destruct() override { c3dRoot::Destruct(); }

    // A keyframer for the definition's, driving this camera, and the hidden
    // flag.
    void InitFromBase(cBase3dRoot* definition) override;
    // The view: from the eye towards the target with +z up, rolled about the
    // view axis (eye, target and roll each with their offsets).
    void UpdateLocalMatrix() override;
    void OnParentChanged() override { InvalidateTransform(); }
    // The matrices, the eye, the product and the planes are computed anew
    // when next asked.
    void InvalidateTransform() override;

    // ---------------------------------------------------------- motivator part

    void SetAnimation(int, float, float) override {}
    // The keyframer's matrix becomes the view as it is (the eye, target and
    // roll are not consulted until the camera is invalidated).
    void SetTransform(const Matrix4& matrix) override;
    void Invalidate() override { InvalidateTransform(); }

    // ---------------------------------------------------------- frustum and screen parts

    // The four sides, near and far in world space, normals inwards.
    void UpdatePlanes() override;
    // View and projection become the device's transforms (copies kept in
    // the graphics layer's transform cache), then the fog settings.
    void ApplyToDevice() override;
    // The aspect changes the projection and the planes.
    void SetAspectMode(int mode) override;

    // ---------------------------------------------------------- derived values

    // Left-handed perspective with the x axis mirrored, from the field of
    // view, the screen's aspect and the clip distances; stored, not marked
    // valid.
    void BuildProjection();
    const Matrix4& GetProjectionMatrix();
    const Matrix4& GetViewMatrix() { return GetWorldMatrix(); }
    // View x projection (the view applied first).
    const Matrix4& GetViewProjection();
    // The eye in world space, read back from the view matrix.
    const tVec3<float>& GetEyePosition();
    // target - eye (without offsets) at unit length, zero when they
    // coincide; kept as the view-direction field.
    const tVec3<float>& GetViewDirection();
    // The ray from the eye (with its offset) through a point of the
    // reference screen; a zero direction when that point is the eye.
    Ray3 GetPickRay(float x, float y);
    // The point on the 800 x 600 reference screen: a world point when
    // `throughView`, else a point already in view space. False, with `out`
    // untouched, for a point not in front of the eye.
    static bool ProjectToScreen(const tVec3<float>& point, cCamera& camera, tVec2& out, bool throughView);

    // ---------------------------------------------------------- the controller's fields

    void SetEye(const tVec3<float>& eye) { m_Eye = eye; }
    void SetTarget(const tVec3<float>& target) { m_Target = target; }
    void SetRoll(float roll) { m_Roll = roll; }
    void SetFieldOfView(float fov) { m_FieldOfView = fov; }
    void SetNear(float nearDistance) { m_Near = nearDistance; }
    void SetFar(float farDistance) { m_Far = farDistance; }
    void SetEyeOffset(const tVec3<float>& offset) { m_EyeOffset = offset; }
    void SetTargetOffset(const tVec3<float>& offset) { m_TargetOffset = offset; }
    void SetRollOffset(float offset) { m_RollOffset = offset; }

    const tVec3<float>& GetEye() const { return m_Eye; }
    const tVec3<float>& GetTarget() const { return m_Target; }
    float GetRoll() const { return m_Roll; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }
    const tVec3<float>& GetEyeOffset() const { return m_EyeOffset; }
    const tVec3<float>& GetTargetOffset() const { return m_TargetOffset; }
    float GetRollOffset() const { return m_RollOffset; }

private:
    void DropDerivedValues();

    uint8_t m_ProjectionValid = 0;
    uint8_t m_ViewProjectionValid = 0;
    Matrix4 m_Projection = IdentityMatrix4;
    Matrix4 m_ViewProjection = IdentityMatrix4;
    uint8_t m_EyeValid = 0;
    tVec3<float> m_EyePosition = {0, 0, 0};
    tVec3<float> m_Eye = {0, 0, 0};
    tVec3<float> m_Target = {0, 1, 0};
    tVec3<float> m_ViewDirection = {0, 0, 0};
    float m_Roll = 0;
    float m_FieldOfView = kDefaultFieldOfView;
    float m_Near = kDefaultNear;
    float m_Far = kDefaultFar;
    tVec3<float> m_EyeOffset = {0, 0, 0};
    tVec3<float> m_TargetOffset = {0, 1, 0};
    float m_RollOffset = 0;
};
