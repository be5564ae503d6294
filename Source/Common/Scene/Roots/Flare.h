// The lens-flare definition cBaseFlare and instance cFlare.
//
// A flare is a point of a model (a lamp, a muzzle, the sun) that, when seen,
// draws a chain of screen-aligned sprites, its glow elements, along the line
// from its screen position through the screen centre. The definition holds
// what the flare's file gives; the instance hangs below a node of a placed
// model, which each frame projects it, fades it in and out by the occlusion
// test of its marker pixel, and builds its sprite quads (Common/Scene/Flare.h
// draws them). The flare definition leaves its motivator out of its kind
// list; the flare instance lists it.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Motivator.h"

#include <cstdint>
#include <numbers>
#include <vector>

class cCamera;
class cIASection;
class cMaterial;
class cModel;
struct Matrix4;

// One glow element: a sprite of one material, sized and lit by the flare's
// distance, screen size and direction.
struct cFGlow
{
    static constexpr float kRightAngle = std::numbers::pi_v<float> / 2;

    // Reads the element's keys from its "Glow" section; missing keys keep
    // their defaults. The material is always the material server's, of the
    // texture and material folders followed by "Texture" and "Material"
    // (nothing after a folder whose key is missing): a missing texture draws
    // the element untextured, a missing material file throws its error.
    void Read(const cIASection& section);
    // Intensity and half size (before Width) for this frame. `direction` is
    // the value the angle ramps read.
    float GetIntensity(float screenRadius, float direction, float globalIntensity) const;
    float GetScale(float screenRadius, float direction, float globalScale) const;
    // 1 from `full` on, 0 up to `lo`, linear between.
    static float Ramp(float lo, float full, float x);

    cMaterial* material = nullptr; // the material server's
    uint8_t colour[3] = {0, 0, 0}; // blue, green, red
    float intensity = 1.0f;
    float size = 0.0f;
    float rotation = 0.0f; // degrees
    float rotationSine = 0.0f;
    float rotationCosine = 1.0f;
    float width = 1.0f;
    uint8_t screenSizeAffectToIntensity = 0;
    uint8_t screenSizeAffectToScale = 0;
    uint8_t directionAffectToIntensity = 0;
    uint8_t directionAffectToScale = 0;
    uint8_t zAffectToIntensity = 0;
    uint8_t zAffectToScale = 0;
    float intensityMinScreenRadius = 0.0f;
    float intensityFullScreenRadius = 0.0f;
    float intensityTotalAngle = kRightAngle;
    float intensityNillAngle = kRightAngle;
    float scaleMinScreenRadius = 0.0f;
    float scaleFullScreenRadius = 0.0f;
    float scaleTotalAngle = 0.0f;
    float scaleNillAngle = 0.0f;
    float distanceFromPosition = 0.0f; // 0 at the flare, 1 at the screen centre
    uint8_t mode3d = 0;
};

// What a definition gives every instance.
struct cFlareSettings
{
    tVec3<float> position = {0, 0, 0};
    uint8_t visible = 1;
    float globalIntensity = 1.0f;
    float globalScale = 1.0f;
    float initialFade = 0.0f;
    float radius = 0.0f;
    std::vector<cFGlow> elements;
};

class cBaseFlare : public cBase3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBaseFlare, cBase3dRoot);

public:
    using cBase3dRoot::cBase3dRoot;
    void Destruct() override { cBase3dRoot::Destruct(); }

    // Reads "Effects/Flares/<name>" (a name from a model file, kept inside
    // the data tree): the "Flare" section's numbers and one element per
    // "Glow" subsection. A missing file, or one without "Flare", throws the
    // file error naming it.
    void ReadFile(const CString& name);

    cFlareSettings settings;
};

class cFlare : public cSceneDepender3dRoot, public cMotivator
{
    DECLARE_TAGS(cFlare, cSceneDepender3dRoot, cMotivator);

public:
    // A new flare fades in over a third of a second and out over an eighth.
    static constexpr float kFadeInPerSecond = 3.0f;
    static constexpr float kFadeOutPerSecond = 8.0f;
    // The first vertex array of a quad group.
    static constexpr int kGroupStartVertices = 512;

    cFlare() = default;
    ~cFlare() override;
    cFlare(const cFlare&) = delete;
    cFlare& operator=(const cFlare&) = delete;

    void Release() override { Destruct(); }
    void Destruct() override;
    c3dRoot* Clone() override;
    // Copies the definition's settings and elements; a keyframer of the
    // definition is cloned to drive this flare.
    void InitFromBase(cBase3dRoot* definition) override;

    // The motivator part: a keyframer's matrix becomes the local matrix.
    void SetAnimation(int, float, float) override {}
    void SetTransform(const Matrix4& matrix) override;
    void Invalidate() override { InvalidateTransform(); }

    // ---------------------------------------------------------- the frame

    // The world position from the node's matrix, then the screen position
    // through the camera; behind the camera it has no screen position.
    void Project(const Matrix4& world, cCamera& camera);
    // Fades by the last occlusion result and appends the sprite quads of
    // the elements in view to the frame's quad groups.
    void BuildQuads(cCamera& camera);
    // Queues the marker pixel of a flare on screen; one off screen or
    // behind the camera counts as unseen.
    void RegisterMarker(cCamera& camera);

    // Called by the scene's render, in this order.
    static void DrawPlainGroups();
    static void DrawMarkers();
    // With the back buffer locked: every listed flare learns whether its
    // marker was seen.
    static void TestMarkers();
    // Without an occlusion test: every listed flare counts as unseen.
    static void ClearMarkers();
    static void DrawFadedGroups();
    static int GetMarkerCount();
    // The quads the groups hold this frame (plain or faded), and the centre
    // of each.
    static int GetQuadCount(bool faded);
    static std::vector<tVec2> GetQuadCentres(bool faded);

    void SetOcclusionSeen(bool seen) { m_Visible = seen ? 1 : 0; }
    bool IsVisible() const { return m_Visible != 0; }
    float GetFade() const { return m_Fade; }
    const tVec3<float>& GetWorldPosition() const { return m_WorldPosition; }
    float GetScreenX() const { return m_ScreenX; }
    float GetScreenY() const { return m_ScreenY; }
    float GetDepth() const { return m_Depth; }
    float GetRhw() const { return m_Rhw; }
    float GetScreenRadius() const { return m_ScreenRadius; }
    const cFlareSettings& GetSettings() const { return m_Settings; }
    cFlareSettings& Settings() { return m_Settings; }

private:
    // Disabled, or its model or parent node hidden.
    bool IsSuppressed() const;
    void UpdateFade();
    void AddQuad(const cFGlow& element, cCamera& camera, float distance, float direction, float nodeScale);

    cFlareSettings m_Settings;
    tVec3<float> m_WorldPosition = {0, 0, 0};
    float m_ScreenX = -1, m_ScreenY = -1, m_Depth = 0, m_Rhw = 0;
    uint8_t m_Visible = 1;
    float m_Fade = 0;
    float m_InverseRadius = 0;
    float m_ScreenRadius = 0;
    // The length of the node's three axis lengths: 3D sprites grow with it.
    float m_NodeScale = 0;
    double m_LastTime = 0;
    bool m_HasTime = false;
};
