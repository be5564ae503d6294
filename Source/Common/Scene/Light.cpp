/*
 * Keeps each light's device record in step with its parent node and its motivator, and writes it
 * into a device slot when a model is drawn. Position and direction are cached behind two valid
 * flags: the parent-change hooks clear them and Update recomputes what is stale, so the record is
 * current only after Update. Colours have no flag and are rebuilt on every Update. Binding a
 * definition copies its whole record first, and the kinds then add their own values on top.
 */
#include "Common/Scene/Light.h"

#include "Common/Scene/LightKeyframer.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Parent.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Win32/GfxApi.h"

#include <cmath>

namespace
{
// The group every light joins at birth.
constexpr int32_t kDefaultLightGroup = 0;
// A light falls to a tenth at its range: 0.9 / (0.1 x range^2).
constexpr float kRangeAttenuation = 0.9f / 0.1f;

tVec3<float> FromD3D(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
D3DVECTOR ToD3D(const tVec3<float>& v) { return {v.x, v.y, v.z}; }

D3DCOLORVALUE Scaled(const D3DCOLORVALUE& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

// Row vector times the upper 3x3 of the matrix. The translation row m[3] is left out, so moving
// the parent never changes a direction, but scale does change its length, which is why Update
// normalizes the result.
tVec3<float> TurnDirection(const tVec3<float>& d, const Matrix4& m)
{
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0], d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}
} // namespace

// The fallback differs by caller: constructors pass directional, so an unknown kind still gets a
// valid type, while SetKind passes the record's present type.
D3DLIGHTTYPE DeviceLightType(int kind, D3DLIGHTTYPE otherwise)
{
    switch (kind)
    {
    case eLightDirectional:
    case eLightSimulatedPoint:
        return D3DLIGHT_DIRECTIONAL;
    case eLightPoint:
        return D3DLIGHT_POINT;
    case eLightSpot:
        return D3DLIGHT_SPOT;
    default:
        return otherwise;
    }
}

// ---------------------------------------------------------------- definitions

cBaseLightMotivator::~cBaseLightMotivator()
{
    // Definitions are counted, so only a reference is given back here. The player in
    // cLightMotivator has a single owner and is deleted instead.
    if (cBaseMover* keyframer = GetBaseKeyframer())
        keyframer->DropReference();
}

cBaseLight::cBaseLight(const CString& name, int kind) : cBase3dRoot(name), m_Kind(kind)
{
    cGfxApi::InitLight(m_Record, DeviceLightType(kind, D3DLIGHT_DIRECTIONAL));
}

void cBaseLight::SetKind(int kind)
{
    // The kind is stored even when it is unknown: SetKind(7) on a spot light leaves m_Kind at 7
    // and the record's type at spot.
    m_Kind = kind;
    m_Record.Type = DeviceLightType(kind, m_Record.Type);
}

cBaseLight* cBaseLightFactory::Create(const CString& name, int type)
{
    switch (type)
    {
    case eLightDirectional:
        return new cBaseDirectionalLight(name);
    case eLightPoint:
        return new cBasePointLight(name);
    case eLightSpot:
        return new cBaseSpotLight(name);
    case eLightSimulatedPoint:
        return new cBaseSimulatedPointLight(name);
    default:
        return nullptr;
    }
}

cBaseLightFactory& LightFactory()
{
    static cBaseLightFactory s_Factory;
    return s_Factory;
}

// ---------------------------------------------------------------- motivator

cLightMotivator::~cLightMotivator() { delete GetKeyframer(); }

void cLightMotivator::CopyFrom(const cBaseLightMotivator& definition, int lightType)
{
    delete GetKeyframer();
    cLightKeyframer* keyframer = cLightKeyframer::CreateFor(definition.GetBaseKeyframer(), lightType);
    if (keyframer)
        keyframer->SetTarget(this);
    // Stored even when null, because it replaces the pointer to the player deleted above, which
    // the destructor would otherwise delete again.
    SetKeyframer(keyframer);
    SetHidden(definition.IsHidden());
    diffuse = definition.diffuse;
    specular = definition.specular;
    intensity = definition.intensity;
}

// ---------------------------------------------------------------- cLight

cLight::cLight(int kind) : m_Kind(kind)
{
    InitRecord();
    JoinGroup(kDefaultLightGroup);
}

cLight::cLight(int kind, const CString& name) : cLight(kind)
{
    if (cBaseLight* definition = LightFactory().Create(name, kind))
    {
        SetDefinition(definition);
        definition->DropReference(); // the light keeps the only reference
    }
}

cLight::~cLight()
{
    // LeaveGroup removes the first entry with the given id, and the id comes from entry 0, so each
    // pass shortens the list and the loop ends.
    while (m_Groups.count > 0)
        LeaveGroup(m_Groups[0]->id);
    SetScene(nullptr);
    SetManager(nullptr);
    SetParent(nullptr);
}

void cLight::InitRecord()
{
    cGfxApi::InitLight(m_Record, DeviceLightType(m_Kind, D3DLIGHT_DIRECTIONAL));
    m_PositionValid = 0;
    m_DirectionValid = 0;
}

void cLight::SetManager(cManager* manager)
{
    c3dRoot::SetManager(manager);
    // A manager that is not a node detaches the light. Update then uses the identity as parent
    // matrix, so the local position is the world position.
    cParent* node = manager && manager->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(manager) : nullptr;
    SetParent(node);
}

void cLight::InitFromBase(cBase3dRoot* definition)
{
    OnParentChanged();
    // Cleared here as well as in the hook, since a directional light's hook leaves the position
    // flag alone and a simulated point light's leaves the direction flag. The record copied below
    // brings the definition's position and direction, which Update must replace.
    m_PositionValid = 0;
    m_DirectionValid = 0;
    if (!definition || !definition->IsKindOf(cBaseLight::GetTag()))
        return;
    cBaseLight& light = *static_cast<cBaseLight*>(definition);
    m_Record = light.GetRecord();
    GetMotivator().CopyFrom(light.GetLightMotivator(), m_Kind);
}

const D3DLIGHT8& cLight::Update()
{
    cParent* parent = GetParent();
    const Matrix4& parentWorld = parent ? parent->GetChildSpaceMatrix() : IdentityMatrix4;
    if (!m_PositionValid)
    {
        m_Record.Position = ToD3D(TransformPoint(GetLocalPosition(), parentWorld));
        m_PositionValid = 1;
    }
    if (!m_DirectionValid)
    {
        m_Record.Direction = ToD3D(Normalize(TurnDirection(GetLocalDirection(), parentWorld)));
        m_DirectionValid = 1;
    }
    const cLightMotivator& motivator = GetMotivator();
    // Alpha is scaled like the other components: diffuse {1, 1, 1, 1} at intensity 0.5 gives {0.5,
    // 0.5, 0.5, 0.5}.
    m_Record.Diffuse = Scaled(motivator.diffuse, motivator.intensity);
    m_Record.Specular = Scaled(motivator.specular, motivator.intensity);
    return m_Record;
}

void cLight::Apply(cModel*, int index) { cGfxApi::SetLight(index, Update()); }

void cLight::SetRange(float range)
{
    const bool reaches = std::isfinite(range) && range > 0.0f;
    m_Record.Range = reaches ? range : 0.0f;
    // For range 10 this is 9 / 100 = 0.09. With a constant factor of 1 and no linear one, the
    // light at distance 10 is 1 / (1 + 0.09 x 100) = 0.1.
    m_Record.Attenuation2 = reaches ? kRangeAttenuation / (range * range) : 0.0f;
}

void cLight::SetFalloff(float falloff)
{
    m_Record.Falloff = falloff;
    OnParentChanged();
}

void cLight::SetTheta(float theta)
{
    m_Record.Theta = theta;
    OnParentChanged();
}

void cLight::SetPhi(float phi)
{
    m_Record.Phi = phi;
    OnParentChanged();
}

tVec3<float> cLight::GetWorldPosition() { return FromD3D(Update().Position); }

tVec3<float> cLight::GetWorldDirection() { return FromD3D(Update().Direction); }

void cLight::JoinGroup(int32_t key) { m_Groups.Add(&cUniverse::Instance().AddLightToGroup(key, this)); }

void cLight::LeaveGroup(int32_t key)
{
    for (int i = 0; i < m_Groups.count; ++i)
    {
        if (m_Groups[i]->id == key)
        {
            m_Groups.RemoveAt(i, false);
            break;
        }
    }
    // Without a universe only the light's own list changes.
    if (cUniverse* universe = cUniverse::Find())
        universe->RemoveLightFromGroup(key, this);
}

void cLight::TakeMotivatorMatrix(const Matrix4& matrix)
{
    m_Local = matrix;
    m_LocalValid = 1;
    if (m_WorldValid)
    {
        OnParentChanged();
        m_WorldValid = 0;
    }
}

// ---------------------------------------------------------------- kinds

void cPointLight::InitFromBase(cBase3dRoot* definition)
{
    SetDefinition(definition);
    cLight::InitFromBase(definition);
    if (!definition || !definition->IsKindOf(cBasePointLight::GetTag()))
        return;
    const cBasePointLight& point = *static_cast<cBasePointLight*>(definition);
    m_Parameter = point.parameter;
    // Must follow the base call, whose record copy would overwrite the range and attenuation set
    // here.
    SetRange(point.range);
    position = point.position;
    // The position is a plain field, so writing it does not mark the record stale; whoever changes
    // it has to do that too.
    InvalidatePosition();
}

void cPointLight::OnParentChanged()
{
    m_Local = IdentityMatrix4;
    m_LocalValid = 1;
    InvalidatePosition();
    InvalidateDirection();
}

void cPointLight::SetRange(float range)
{
    cLight::SetRange(range);
    // Read back from the record to get the corrected value: a range of -5 is reported as 0.
    m_Range = GetRecord().Range;
}

void cSpotLight::OnParentChanged()
{
    InvalidateTransform();
    InvalidatePosition();
    InvalidateDirection();
}

void cSimulatedPointLight::InitFromBase(cBase3dRoot* definition)
{
    cLight::InitFromBase(definition);
    if (definition && definition->IsKindOf(cBaseSimulatedPointLight::GetTag()))
        position = static_cast<cBaseSimulatedPointLight*>(definition)->position;
}

// The direction flag is left alone, so once set, later Updates keep the direction Apply aimed.
void cSimulatedPointLight::OnParentChanged()
{
    m_Local = IdentityMatrix4;
    m_LocalValid = 1;
    InvalidatePosition();
}

void cSimulatedPointLight::Apply(cModel* model, int index)
{
    Record().Direction = {kUnaimedDirection, kUnaimedDirection, kUnaimedDirection};
    if (!model)
        return;
    // Has to run before the aiming: it refreshes the light's position, and while the direction is
    // stale it also writes one made from the local {1, 1, 1}.
    Update();
    const Matrix4& world = model->GetWorldMatrix();
    const tVec3<float> modelPosition = {world.m[3][0], world.m[3][1], world.m[3][2]};
    // A light at (0, 10, 0) and a model at the origin give (0, -10, 0), so the record's direction
    // becomes (0, -1, 0). It is worked out again for each model, as the result depends on where
    // the model stands.
    const tVec3<float> toModel = modelPosition - FromD3D(GetRecord().Position);
    Record().Direction = ToD3D(Normalize(toModel));
    cGfxApi::SetLight(index, GetRecord());
}
