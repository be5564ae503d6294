/*
 * Draws the flat shadow images of vehicles, helicopters, tanks and soldiers onto the terrain. The
 * base Draw draws nothing itself: it notes the entity, loads the image and material on first use
 * and tells whether the shade may show. The derived Draw methods call it first, work out a quad
 * from the sun's direction and the model, and pass it to DrawQuad, which checks and limits it. One
 * shade object can serve many entities, so the nodes it finds are kept per entity, while textures
 * and material are shared.
 */
#include "Game/Entities/Shade.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/FetchedTexture.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cShade);
IMPLEMENT_CLASS(cVehicleShade);
IMPLEMENT_CLASS(cTankShade);
IMPLEMENT_CLASS(cHelicopterShade);
IMPLEMENT_CLASS(cSoldierShade);

namespace
{
constexpr float kShadeOpacity = 255.0f;
// "FOWMap" cells from this value on are in plain sight.
constexpr int kShadeSeenCell = 253;
// Kept as strings: a name made from its text for each unit drawn would allocate.
const CString kFogMap = "FOWMap";
const CString kHeightMap = "HeightMap";
// Entities whose nodes a shade keeps, at most: those of entities gone
// since are let go together when it fills.
constexpr size_t kMaxFoundNodes = 4096;
// How far the soldier's and the turret's strips reach past their ends.
constexpr float kSoldierOverhang = 1.3f;
constexpr float kTurretOverhang = 1.1f;

// Keeps broken numbers away from the terrain drawing. A vehicle Size with a zero side, for
// example, makes ComputeQuad divide by zero, and that quad is then left out.
bool IsFiniteQuad(const cShadeQuad& quad)
{
    return std::isfinite(quad.x) && std::isfinite(quad.y) && std::isfinite(quad.halfSize) &&
           std::isfinite(quad.angle) && std::isfinite(quad.uScale) && std::isfinite(quad.vScale);
}

// Gives the shade's and the turret's image names the same companion marking and a file selector in
// the editor.
cProperty& ShadeFileProperty(cProperty& property)
{
    return MarkCompanionProperty(property).SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}
} // namespace

// ---------------------------------------------------------------- cShade

cShade::cShade() = default;
cShade::~cShade() = default;

void cShade::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(c.AddProperty("Enabled", &cShade::GetEnabled, &cShade::SetEnabled));
    ShadeFileProperty(c.AddProperty("ImageName", &cShade::GetImageName, &cShade::SetImageName));
}

// Does nothing once the texture is there or has failed. An empty name is not marked as a failure,
// so a name set later is still fetched.
void cShade::FetchOnce(const CString& name, tTextureReference& texture, bool& failed)
{
    if (texture.Get() || failed || name.IsEmpty())
        return;
    // Not asked again whatever comes of it: a missing file is reported by
    // the texture cache and one that cannot be read passed on, at this first
    // meeting, and every frame draws without it.
    failed = true;
    const cFetchedTexture fetched = FetchTextureOrPassOnOnce(name, D3DFMT_A8R8G8B8, false);
    texture.Reset(fetched.Get());
    // Not reached if the fetch throws, which leaves the flag at true and prevents another try.
    failed = !fetched.Get();
}

bool cShade::Draw(cEntity& entity)
{
    // DrawQuad takes the model radius from this entity and draws nothing without one, so a derived
    // Draw must come through here before it draws.
    m_Entity = &entity;
    FetchOnce(m_ImageName, m_Texture, m_TextureFailed);
    if (!m_Texture.Get())
        return false;
    if (!m_Material)
    {
        // Created before the file is loaded, so the load is attempted once only, whatever its
        // outcome.
        m_Material = std::make_unique<cMaterial>();
        LoadMaterialOrPassOnOnce(*m_Material, kMaterialFile);
    }
    return m_Enabled && MayShow(entity);
}

// The tests go from the widest permission to the narrowest. Editing shows the shade regardless of
// the entity's state; emperor mode still asks for an active, enabled and visible entity but skips
// sight and fog. Otherwise the entity must be a unit seen by the local side, standing on a cell in
// plain sight.
bool cShade::MayShow(cEntity& entity) const
{
    const cEntityHost& host = GetEntityHost();
    if (host.IsEditing())
        return true;
    if (!entity.GetActivatedFlag() || !entity.IsEnabled() || entity.GetHided())
        return false;
    if (host.GetEmperorMode())
        return true;
    const auto* unit = ObjectCast<cUnit>(&entity);
    const iSight* sight = host.GetSight();
    if (!unit || !sight || !sight->IsSeenBySide(*unit, host.GetLocalSide()))
        return false;
    const cWorldTerrainMap* fog = host.FindTerrainMap(kFogMap);
    const tVec3<float> pos = entity.GetPos();
    if (!fog || fog->GetColumns() <= 0 || fog->GetRows() <= 0 || !std::isfinite(pos.x) || !std::isfinite(pos.y))
        return false;
    // A place beyond the map reads its nearest edge cell.
    const auto cell = [](float value, int count) { return int(std::clamp(value, 0.0f, float(count - 1))); };
    // One world unit is one cell: with 128 columns, x 130.7 reads column 127 and x -3 reads column
    // 0. The finite test above is needed because clamp passes NaN through and its conversion to
    // int is undefined.
    return fog->GetCell(cell(pos.x, fog->GetColumns()), cell(pos.y, fog->GetRows())) >= kShadeSeenCell;
}

bool cShade::GetSunDirection(tVec3<float>& light)
{
    return GetEntityHost().GetSunDirection(light) && std::isfinite(light.x) && std::isfinite(light.y) &&
           std::isfinite(light.z);
}

// Fills the positions in the order of the names, so both lists must have the same length. On false
// some of them may already be written, and the caller must use none.
bool cShade::FindNodePositions(const cEntity& entity, std::initializer_list<const char*> names,
                               std::initializer_list<tVec3<float>*> positions)
{
    cModel* model = entity.GetModel();
    if (!model)
        return false;
    // A model generation is never given twice, so an entry of an entity
    // gone since, whose place a new one took, is never taken for the new one's.
    if (m_FoundNodes.size() >= kMaxFoundNodes && !m_FoundNodes.contains(&entity))
        m_FoundNodes.clear();
    cFoundNodes& found = m_FoundNodes[&entity];
    // Only the number of names is compared, not the names, so one shade must ask for the same list
    // every time.
    if (found.generation != entity.GetModelGeneration() || found.nodes.size() != names.size())
    {
        found.generation = entity.GetModelGeneration();
        found.nodes.clear();
        // A node that is not found is kept as null, so the model is not searched for it again on
        // every draw.
        for (const char* name : names)
            found.nodes.push_back(model->FindNode(name));
    }
    auto position = positions.begin();
    for (c3dRoot* node : found.nodes)
    {
        if (!node)
            return false;
        **position++ = node->GetWorldPosition();
    }
    return true;
}

bool cShade::MeetLevel(const tVec3<float>& from, const tVec3<float>& light, float z, tVec3<float>& meet)
{
    if (light.z == 0.0f)
        return false;
    const float t = (z - from.z) / light.z;
    meet = {from.x + t * light.x, from.y + t * light.y, z};
    return true;
}

// Lays a quad along the line from start to end, lengthened by the overhang on both sides. From
// (0,0) to (4,0) with overhang 1 it runs from -1 to 5: the centre is (2,0), half is 3, halfSize
// 1.5 and the angle a quarter turn.
bool cShade::StripQuad(const tVec3<float>& start, const tVec3<float>& end, float overhang, cShadeQuad& quad)
{
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Ends that coincide have no direction; both parts stay zero, half comes out as 0 and DrawQuad
    // skips the quad.
    const float ux = length > 0.0f ? dx / length : 0.0f, uy = length > 0.0f ? dy / length : 0.0f;
    const float sx = start.x - overhang * ux, sy = start.y - overhang * uy;
    const float ex = end.x + overhang * ux, ey = end.y + overhang * uy;
    const float cx = (sx + ex) / 2.0f, cy = (sy + ey) / 2.0f;
    const float half = std::sqrt((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy));
    // The angle is measured from the y axis. acos cannot tell left from right, so the sign of ux
    // decides: (1,0) gives plus a quarter turn and (-1,0) minus one. The clamp guards against
    // rounding just past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(uy, -1.0f, 1.0f));
    if (ux < 0.0f)
        angle = -angle;
    quad = {cx, cy, half * 0.5f, angle, 1.0f, 1.0f};
    return true;
}

void cShade::DrawQuad(cShadeQuad quad, cTexture* texture) const
{
    if (!m_Entity || !IsFiniteQuad(quad))
        return;
    // The lower the sun, the smaller light.z and the longer the strip, so the size is held to a
    // multiple of the model's radius.
    quad.halfSize = std::min(quad.halfSize, kMaxHalfSizeInRadii * m_Entity->GetModelRadius());
    if (!(quad.halfSize > 0.0f))
        return;
    GetEntityHost().DrawTerrainQuad(quad.x, quad.y, quad.halfSize, quad.angle, texture, kShadeOpacity,
                                    m_Material.get(), quad.uScale, quad.vScale);
}

// ---------------------------------------------------------------- cVehicleShade

void cVehicleShade::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(c.AddProperty("Size", &cVehicleShade::GetSize, &cVehicleShade::SetSize));
    MarkCompanionProperty(c.AddProperty("DeltaPos", &cVehicleShade::GetDeltaPos, &cVehicleShade::SetDeltaPos));
    MarkCompanionProperty(
        c.AddProperty("LightEnabled", &cVehicleShade::GetLightEnabled, &cVehicleShade::SetLightEnabled));
    MarkCompanionProperty(
        c.AddProperty("ShadowDistance", &cVehicleShade::GetShadowDistance, &cVehicleShade::SetShadowDistance));
}

// A vehicle on the ground is pushed by a fixed distance; the helicopter's override adds its
// height.
float cVehicleShade::GetPush(const tVec3<float>&, const tVec3<float>&) const { return m_ShadowDistance; }

// The quad is a square built on the diagonal of Size, and dividing by each side gives the image
// scales. Size 3 by 4 gives s 5, halfSize 1.25 and scales 1.67 and 1.25; with light and a
// ShadowDistance of 1, s is 6, halfSize 1.5 and the scales 2 and 1.5.
cShadeQuad cVehicleShade::ComputeQuad(const tVec3<float>& origin, float direction, float push, float lx,
                                      float ly) const
{
    float s = std::sqrt(m_Size.x * m_Size.x + m_Size.y * m_Size.y);
    float ox = lx * push, oy = ly * push;
    // Without light the shade neither grows nor moves away from the vehicle, whatever the push.
    if (m_LightEnabled)
        s += m_ShadowDistance;
    else
        ox = oy = 0.0f;
    const float turn = -direction;
    const float c = std::cos(turn), n = std::sin(turn);
    // DeltaPos is turned with the vehicle, while the sun's offset is added unturned because it is
    // already in world axes.
    const float cx = origin.x + c * m_DeltaPos.x - n * m_DeltaPos.y + ox;
    const float cy = origin.y + n * m_DeltaPos.x + c * m_DeltaPos.y + oy;
    return {cx, cy, s * 0.25f, turn, s / m_Size.x, s / m_Size.y};
}

bool cVehicleShade::Draw(cEntity& entity)
{
    tVec3<float> light;
    cModel* model = entity.GetModel();
    const auto* unit = ObjectCast<cUnit>(&entity);
    if (!cShade::Draw(entity) || !model || !unit || !GetSunDirection(light))
        return false;
    const tVec3<float> origin = model->GetWorldPosition();
    // Only the light's direction over the ground counts here, scaled to length 1 so that push is a
    // distance: (3,4) becomes (0.6,0.8). A sun straight overhead gives no shift.
    const float horizontal = std::sqrt(light.x * light.x + light.y * light.y);
    const float lx = horizontal > 0.0f ? light.x / horizontal : 0.0f;
    const float ly = horizontal > 0.0f ? light.y / horizontal : 0.0f;
    DrawQuad(ComputeQuad(origin, unit->GetDirection(), GetPush(origin, light), lx, ly), GetTexture());
    return true;
}

// ---------------------------------------------------------------- cHelicopterShade

float cHelicopterShade::GetPush(const tVec3<float>& origin, const tVec3<float>& light) const
{
    // Measured from the landscape, not from a roof or bridge below.
    const cWorldTerrainMap* heights = GetEntityHost().FindTerrainMap(kHeightMap);
    const float ground = heights ? heights->GetInterpolatedValue(origin.x, origin.y) : 0.0f;
    // At ground level this is the plain ShadowDistance. At height 20, with light.z 0.5 and a
    // distance of 2, the push is 12.
    return (origin.z - ground) * light.z + GetShadowDistance();
}

// ---------------------------------------------------------------- cTankShade

void cTankShade::DeclareClass(cClass1& c)
{
    ShadeFileProperty(c.AddProperty("TurretImageName", &cTankShade::GetTurretImageName, &cTankShade::SetTurretImageName));
}

bool cTankShade::Draw(cEntity& entity)
{
    // The hull's shade comes first and decides whether the turret's is tried; a false from further
    // down means only that the turret's strip is missing.
    if (!cVehicleShade::Draw(entity))
        return false;
    FetchOnce(m_TurretImageName, m_TurretTexture, m_TurretFailed);
    tVec3<float> light, muzzle, turret, a, b;
    // Muzzle and turret are both cast to the entity's own height, so the strip between their
    // shadows lies level.
    const float z0 = entity.GetPos().z;
    cShadeQuad quad{};
    if (!m_TurretTexture.Get() || !GetSunDirection(light) ||
        !FindNodePositions(entity, {"_MUZZLE", "turret"}, {&muzzle, &turret}) || !MeetLevel(muzzle, light, z0, a) ||
        !MeetLevel(turret, light, z0, b) || !StripQuad(b, a, kTurretOverhang, quad))
        return false;
    DrawQuad(quad, m_TurretTexture.Get());
    return true;
}

// ---------------------------------------------------------------- cSoldierShade

bool cSoldierShade::Draw(cEntity& entity)
{
    if (!cShade::Draw(entity))
        return false;
    tVec3<float> light, left, right, head, a;
    if (!GetSunDirection(light) ||
        !FindNodePositions(entity, {"Bip01 L Foot", "Bip01 R Foot", "Bip01 Head"}, {&left, &right, &head}))
        return false;
    // The strip starts midway between the feet, which needs no casting because the head is cast to
    // that same height. With the feet at the origin, the head 2 above and light (1,0,-1), the
    // head's shadow falls at x 2; the overhang of 1.3 gives half 2.3 and halfSize 1.15.
    const tVec3<float> feet{(left.x + right.x) / 2.0f, (left.y + right.y) / 2.0f, (left.z + right.z) / 2.0f};
    cShadeQuad quad{};
    if (!MeetLevel(head, light, feet.z, a) || !StripQuad(feet, a, kSoldierOverhang, quad))
        return false;
    DrawQuad(quad, GetTexture());
    return true;
}
