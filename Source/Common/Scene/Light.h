// Lights: scene instances that each carry one device light record, and the
// definitions the light factory makes for them.
//
// Four kinds exist (eLightType): directional, point, spot, and the simulated
// point light, a point light that the device sees as a directional light
// aimed from the light at the model being drawn. A light hangs below a node
// and takes its world position and direction from the node's world matrix;
// its colours come from its motivator part (diffuse and specular, times the
// intensity), which a definition's motivator fills. Lights reach meshes
// through light groups (Roots/Universe.h): every light joins group 0 at its
// birth. When a mesh is drawn, each light it collected writes its record
// into one of the device's eight light slots (Apply).
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Motivator.h"
#include "Common/System/Array.h"
#include "Common/System/Factory.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

class cModel;
struct cLightGroup;

// Light kinds, the light factory's type argument.
enum eLightType : int
{
    eLightDirectional = 0,
    eLightPoint = 1,
    eLightSpot = 2,
    eLightSimulatedPoint = 3,
};

// The device light type of a kind; kinds outside 0-3 keep `otherwise`.
D3DLIGHTTYPE DeviceLightType(int kind, D3DLIGHTTYPE otherwise);

// ---------------------------------------------------------------- definitions

// The animated part of a light definition: the keyframer definition, the
// disabled flag (the motivator's hidden flag), the colours and intensity.
class cBaseLightMotivator : public cBaseMotivator
{
    DECLARE_TAGS(cBaseLightMotivator, cBaseMotivator);

public:
    cBaseLightMotivator() = default;
    cBaseLightMotivator(const cBaseLightMotivator&) = delete;
    cBaseLightMotivator& operator=(const cBaseLightMotivator&) = delete;
    // Gives back the keyframer definition.
    ~cBaseLightMotivator() override;

    D3DCOLORVALUE diffuse = {0, 0, 0, 0};
    D3DCOLORVALUE specular = {0, 0, 0, 0};
    float intensity = 1.0f;
};

class cBaseLight : public cBase3dRoot
{
    DECLARE_TAGS_OF(cBaseLightKind);

public:
    // A record of the kind's device type (white, attenuation 1, 0, 0).
    cBaseLight(const CString& name, int kind);

    virtual cBaseLightMotivator& GetLightMotivator() = 0;

    int GetKind() const { return m_Kind; }
    // Also sets the record's type.
    void SetKind(int kind);
    D3DLIGHT8& GetRecord() { return m_Record; }
    const D3DLIGHT8& GetRecord() const { return m_Record; }

private:
    int32_t m_Kind;
    D3DLIGHT8 m_Record;
};

// One definition class per kind, with its motivator.
template <int tKind>
class tBaseLightKind : public cBaseLight, public cBaseLightMotivator
{
public:
    explicit tBaseLightKind(const CString& name) : cBaseLight(name, tKind) {}
    cBaseLightMotivator& GetLightMotivator() override { return *this; }
};

class cBaseDirectionalLight : public tBaseLightKind<eLightDirectional>
{
    DECLARE_TAGS(cBaseDirectionalLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
    tVec3<float> direction = {0, 1, 0};
};

class cBasePointLight : public tBaseLightKind<eLightPoint>
{
    DECLARE_TAGS(cBasePointLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
    tVec3<float> position = {0, 0, 0};
    float parameter = 0;
    float range = 0;
};

class cBaseSpotLight : public tBaseLightKind<eLightSpot>
{
    DECLARE_TAGS(cBaseSpotLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
};

class cBaseSimulatedPointLight : public tBaseLightKind<eLightSimulatedPoint>
{
    DECLARE_TAGS(cBaseSimulatedPointLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
    tVec3<float> position = {0, 0, 0};
};

// Makes a light definition of the kind the type names (0 to 3), nothing for
// other types. Nothing is cached.
class cBaseLightFactory : public tFactory<cBaseLight, CString>
{
public:
    cBaseLight* Create(const CString& name, int type) override;
};

cBaseLightFactory& LightFactory();

// ---------------------------------------------------------------- instances

// The animated part of a light: its keyframer, the disabled flag (the
// motivator's hidden flag), the colours and intensity.
class cLightMotivator : public cMotivator
{
    DECLARE_TAGS(cLightMotivator, cMotivator);

public:
    cLightMotivator() = default;
    cLightMotivator(const cLightMotivator&) = delete;
    cLightMotivator& operator=(const cLightMotivator&) = delete;
    // Deletes its keyframer.
    ~cLightMotivator() override;

    // Lights are not animated by sections.
    void SetAnimation(int, float, float) override {}
    // A player for the definition's keyframer (of the light kind) driving
    // this motivator, then the disabled flag, colours and intensity.
    void CopyFrom(const cBaseLightMotivator& definition, int lightType);
    bool IsDisabled() const { return IsHidden(); }

    D3DCOLORVALUE diffuse = {1, 1, 1, 1};
    D3DCOLORVALUE specular = {0, 0, 0, 0};
    float intensity = 1.0f;
};

class cLight : public cSceneDepender3dRoot
{
    DECLARE_TAGS_OF(cLightKind);

public:
    // A light of the kind with a new definition of that kind named `name`
    // from the light factory (the light holds the only reference), in light
    // group 0.
    cLight(int kind, const CString& name);
    // The same without a definition.
    explicit cLight(int kind);
    cLight(const cLight&) = delete;
    cLight& operator=(const cLight&) = delete;
    // Leaves its light groups, its scene, its manager and its parent.
    ~cLight() override;

    virtual cLightMotivator& GetMotivator() = 0;
    const cLightMotivator& GetMotivator() const { return const_cast<cLight*>(this)->GetMotivator(); }

    // The parent becomes the manager's node (none for any other manager).
    void SetManager(cManager* manager) override;
    // The light's SetDefinition: the parent-change hook, the definition's
    // record and motivator; the kinds copy what they add.
    void InitFromBase(cBase3dRoot* definition) override;

    // The record with the world position (the local position carried by
    // the parent's world matrix) and direction (the local direction turned
    // by it, unit length or zero) brought up to date, and the colours of
    // the motivator times the intensity.
    virtual const D3DLIGHT8& Update();
    // Update, then the record into the device's light slot `index`.
    virtual void Apply(cModel* model, int index);
    virtual bool IsDisabled() const { return false; }

    void SetDiffuse(const D3DCOLORVALUE& colour) { GetMotivator().diffuse = colour; }
    const D3DCOLORVALUE& GetDiffuse() const { return GetMotivator().diffuse; }
    void SetSpecular(const D3DCOLORVALUE& colour) { GetMotivator().specular = colour; }
    const D3DCOLORVALUE& GetSpecular() const { return GetMotivator().specular; }
    void SetIntensity(float intensity) { GetMotivator().intensity = intensity; }
    float GetIntensity() const { return GetMotivator().intensity; }

    // The point and spot lights' parameter; nothing and 0 for the others.
    virtual void SetParameter(float) {}
    virtual float GetParameter() const { return 0; }
    // Range, and the third attenuation factor 9 / range^2, so that the light
    // falls to a tenth at its range. A range that is not positive and finite
    // reaches nothing: it is kept as 0 with no attenuation.
    virtual void SetRange(float range);
    virtual float GetRange() const { return m_Record.Range; }
    void SetFalloff(float falloff);
    float GetFalloff() const { return m_Record.Falloff; }
    void SetTheta(float theta);
    float GetTheta() const { return m_Record.Theta; }
    void SetPhi(float phi);
    float GetPhi() const { return m_Record.Phi; }

    tVec3<float> GetWorldPosition();
    tVec3<float> GetWorldDirection();
    virtual tVec3<float> GetLocalPosition() const { return {0, 0, 0}; }
    virtual tVec3<float> GetLocalDirection() const { return {0, 0, 0}; }

    // Join and leave a light group by key; the group's list and the light's
    // own list of groups change together.
    void JoinGroup(int32_t key);
    void LeaveGroup(int32_t key);
    const tArray<cLightGroup*>& GetLightGroups() const { return m_Groups; }

    int GetKind() const { return m_Kind; }
    const D3DLIGHT8& GetRecord() const { return m_Record; }
    bool IsPositionValid() const { return m_PositionValid != 0; }
    bool IsDirectionValid() const { return m_DirectionValid != 0; }
    // Whether the light's occlusion point (cScene::AddLightOcclusionPoint)
    // was seen in the last frame that tested it.
    cOcclusionFlag& GetOcclusionFlag() { return m_OcclusionFlag; }

protected:
    // The keyframer's matrix: the local matrix, valid; a world matrix in use
    // goes stale and the parent-change hook runs.
    void TakeMotivatorMatrix(const Matrix4& matrix);
    void InvalidatePosition() { m_PositionValid = 0; }
    void InvalidateDirection() { m_DirectionValid = 0; }
    D3DLIGHT8& Record() { return m_Record; }

private:
    void InitRecord();

    tArray<cLightGroup*> m_Groups;
    int32_t m_Kind;
    uint8_t m_PositionValid = 0;
    uint8_t m_DirectionValid = 0;
    D3DLIGHT8 m_Record;
    cOcclusionFlag m_OcclusionFlag;
};

// A light kind with its motivator part: the keyframer's matrix and its
// invalidation reach the light.
template <int tKind>
class tLightKind : public cLight, public cLightMotivator
{
public:
    explicit tLightKind(const CString& name) : cLight(tKind, name) {}
    tLightKind() : cLight(tKind) {}

    // The light's two root parts end it the same way.
    void Release() override { Destruct(); }
    void Destruct() override { cLight::Destruct(); }

    cLightMotivator& GetMotivator() override { return *this; }
    void SetTransform(const Matrix4& matrix) override { TakeMotivatorMatrix(matrix); }
    void Invalidate() override { OnParentChanged(); }
};

class cDirectionalLight : public tLightKind<eLightDirectional>
{
    DECLARE_TAGS(cDirectionalLight, cLight, cLightMotivator);

public:
    using tLightKind::tLightKind;

    // Only the direction follows the parent.
    void OnParentChanged() override { InvalidateDirection(); }
    void SetRange(float) override {}
    float GetRange() const override { return 0; }
    tVec3<float> GetLocalDirection() const override { return direction; }

    tVec3<float> direction = {0, 0, 1};
};

class cPointLight : public tLightKind<eLightPoint>
{
    DECLARE_TAGS(cPointLight, cLight, cLightMotivator);

public:
    using tLightKind::tLightKind;

    // Binds the definition first; then takes its parameter, range and
    // position.
    void InitFromBase(cBase3dRoot* definition) override;
    // Local matrix identity; position and direction follow the parent.
    void OnParentChanged() override;
    // Switched off (still holding its slot) while its motivator's disabled
    // flag is set.
    bool IsDisabled() const override { return cLightMotivator::IsDisabled(); }
    void SetParameter(float parameter) override { m_Parameter = parameter; }
    float GetParameter() const override { return m_Parameter; }
    void SetRange(float range) override;
    float GetRange() const override { return m_Range; }
    tVec3<float> GetLocalPosition() const override { return position; }

    tVec3<float> position = {0, 0, 0};

private:
    float m_Parameter = 0;
    float m_Range = 0;
};

class cSpotLight : public tLightKind<eLightSpot>
{
    DECLARE_TAGS(cSpotLight, cLight, cLightMotivator);

public:
    using tLightKind::tLightKind;

    // The matrices and the record's position and direction follow the
    // parent.
    void OnParentChanged() override;
    void SetParameter(float parameter) override { m_Parameter = parameter; }
    float GetParameter() const override { return m_Parameter; }
    tVec3<float> GetLocalPosition() const override { return position; }
    tVec3<float> GetLocalDirection() const override { return direction; }

    tVec3<float> position = {0, 0, 0};
    tVec3<float> direction = {0, 0, 0};

private:
    float m_Parameter = 0;
};

class cSimulatedPointLight : public tLightKind<eLightSimulatedPoint>
{
    DECLARE_TAGS(cSimulatedPointLight, cLight, cLightMotivator);

public:
    // The direction a simulated point light shows before it meets a model.
    static constexpr float kUnaimedDirection = 0.57735f;

    using tLightKind::tLightKind;

    // Takes the definition's position too.
    void InitFromBase(cBase3dRoot* definition) override;
    // Local matrix identity; the position follows the parent.
    void OnParentChanged() override;
    // Aims the record from the light at the model (a directional light on
    // the device, so the whole model is lit from one side without
    // attenuation); without a model the device light is left alone.
    void Apply(cModel* model, int index) override;
    void SetRange(float) override {}
    float GetRange() const override { return 0; }
    tVec3<float> GetLocalPosition() const override { return position; }
    tVec3<float> GetLocalDirection() const override { return {1, 1, 1}; }

    tVec3<float> position = {0, 0, 0};
};
