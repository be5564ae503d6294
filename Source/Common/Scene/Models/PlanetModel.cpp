/*
 * Draws a planet from named child nodes and turns some of them by the game clock. Render matches
 * the parts once, sets the rotations, derives a far plane and a scale from the camera's distance,
 * and submits the children, either with the device's own transforms or inside a temporary
 * replacement pair. Two numberings run side by side: part numbers count the matched children,
 * while child positions count all children, and m_Parts leads from the first to the second.
 */
#include "Common/Scene/Models/PlanetModel.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Scene.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace
{
// The names of the parts, in part order.
const char* const kPartNames[] = {"SPHERE01",  "SPHERE02",    "SPHERE03",    "SPHERE04",
                                  "COVER",     "TERRAGLOW",   "TERRACLOUD0", "TERRACLOUD1"};
// The turning slots and their rates and offsets (radians per turning unit).
constexpr int kTurningSlots[] = {2, 3, 6, 7};
struct cTurning
{
    tVec3<float> rate;
    tVec3<float> offset;
};
constexpr cTurning kTurnings[] = {
    {{3.3e-5f, 0, 0}, {0, 0, 0}},
    {{-5e-5f, 0, 2e-5f}, {0.7f, 1.5707963f, 0}},
    {{3.3e-5f, 0, 0}, {0, 0, -2.1f}},
    {{-5e-5f, 0, 2e-5f}, {2.1f, 4.712389f, 0}},
};
// The clock's milliseconds in turning units.
constexpr float kTurningPerMillisecond = 0.175f;
// The child whose colour also goes into the second pass.
constexpr int kTwoPassChild = 5;

// The distance scale's two ends.
constexpr float kNearDistance = 1700, kFarDistance = 19000;
constexpr float kNearFarPlane = 150000, kFarFarPlane = 260000;
constexpr float kFarScale = 1.12f;

// The two near parts that take the distance scale (child positions).
constexpr int kScaledChildren[] = {2, 3};
// A clip depth nearer zero than this cannot be scaled out: nothing is
// drawn that frame.
constexpr float kMinimumDepth = 0.001f;

// The comparison is exact and the table is in capitals, so the caller must pass the name in upper
// case.
bool IsPartName(const CString& name)
{
    for (const char* part : kPartNames)
    {
        if (name.Compare(part) == 0)
            return true;
    }
    return false;
}

// The view and projection that draw a model at `position` out at
// `farPlane` with its on-screen size kept: the view pushes it back by the
// difference of depths, the projection widens by their ratio. False when
// its clip depth is too near zero.
bool BuildDistantTransforms(cCamera& camera, const tVec3<float>& position, float farPlane, Matrix4& view,
                            Matrix4& projection)
{
    view = camera.GetViewMatrix();
    const Matrix4& p = camera.GetProjectionMatrix();
    const tVec3<float> v = TransformPoint(position, view);
    // The clip-space z of the position, from the projection's third column (row vectors), not the
    // plain view depth.
    const float depth = v.x * p.m[0][2] + v.y * p.m[1][2] + v.z * p.m[2][2] + p.m[3][2];
    if (std::fabs(depth) < kMinimumDepth)
        return false;
    // With a depth of 15000 and a far plane of 150000, e is 10: the view pushes the model back by
    // 135000 and the x and y terms grow tenfold, which cancels the shrinking. Near and far grow by
    // the same factor so that the model stays within the depth range.
    const float e = farPlane / depth;
    MatrixPerspectiveFov(projection, camera.GetFieldOfView(), camera.GetAspect(), camera.GetNear() * e,
                         camera.GetFar() * e);
    projection.m[0][0] *= e;
    projection.m[1][1] *= e;
    view.m[3][2] += farPlane - depth;
    return true;
}

// The device's view and projection replaced for a while: the pair in
// force is kept and put back on destruction.
class cReplacedTransforms
{
public:
    // The initialisers read the device's current pair before the body overwrites it; sending first
    // would lose what the destructor has to restore.
    cReplacedTransforms(const Matrix4& view, const Matrix4& projection)
        : m_View(cGfxApi::GetTransform(cGfxApi::kTransformView)),
          m_Projection(cGfxApi::GetTransform(cGfxApi::kTransformProjection))
    {
        Send(std::bit_cast<D3DMATRIX>(view), std::bit_cast<D3DMATRIX>(projection));
    }
    ~cReplacedTransforms() { Send(m_View, m_Projection); }
    // A copy would put the old pair back a second time, at the end of its own life.
    cReplacedTransforms(const cReplacedTransforms&) = delete;
    cReplacedTransforms& operator=(const cReplacedTransforms&) = delete;

private:
    static void Send(const D3DMATRIX& view, const D3DMATRIX& projection)
    {
        cGfxApi::SetTransform(D3DTS_PROJECTION, projection);
        cGfxApi::SetTransform(D3DTS_VIEW, view);
    }

    const D3DMATRIX m_View;
    const D3DMATRIX m_Projection;
};

void SetFactor(cMaterial& material, int pass, uint32_t colour)
{
    // Materials may have fewer passes than asked for; those without this pass stay as they are.
    if (pass >= material.GetPassCount())
        return;
    material.GetPass(pass).TextureFactor = colour;
    material.GetPass(pass).Changed = true;
}
} // namespace

// Slots without a row in the table keep the zero rate and offset of their field initialisers.
cPlanetModel::cPlanetModel()
{
    for (int i = 0; i < int(std::size(kTurningSlots)); ++i)
    {
        m_Rates[kTurningSlots[i]] = kTurnings[i].rate;
        m_Offsets[kTurningSlots[i]] = kTurnings[i].offset;
    }
}

void cPlanetModel::MatchParts()
{
    if (m_Matched)
        return;
    // Set even if no child matches, so the search is not repeated; children added later are not
    // recorded.
    m_Matched = 1;
    const tArray<c3dNode*>& children = GetChildNodes();
    for (int i = 0; i < children.count; ++i)
    {
        const cBase3dRoot* definition = children[i]->GetDefinition();
        if (definition && IsPartName(ToUpper(definition->GetName())))
            m_Parts.Add(i);
    }
}

// Goes from part number to child position to node. If children 1 and 2 are the first with listed
// names, part 0 is child 1. The result is null for a part beyond the list or a position beyond the
// present children.
c3dNode* cPlanetModel::PartNode(int part) const
{
    if (part < 0 || part >= m_Parts.count || m_Parts[part] >= GetChildNodes().count)
        return nullptr;
    return GetChildNodes()[m_Parts[part]];
}

void cPlanetModel::TurnParts(int milliseconds)
{
    MatchParts();
    const float t = float(milliseconds) * kTurningPerMillisecond;
    for (int slot : kTurningSlots)
    {
        c3dNode* part = PartNode(slot);
        if (!part || !m_Enabled[slot])
            continue;
        Quaternion rotation;
        // The angle comes from the absolute clock rather than from the last rotation, so skipped
        // frames cause no drift and a re-enabled part jumps to where it should be.
        QuaternionFromAnglesXYZ(rotation, m_Rates[slot] * t + m_Offsets[slot]);
        QuaternionNormalize(rotation, rotation);
        part->SetRotation(rotation);
    }
}

void cPlanetModel::SetPartColor(int part, uint32_t colour)
{
    MatchParts();
    c3dNode* node = PartNode(part);
    const cBase3dRoot* definition = node ? node->GetDefinition() : nullptr;
    if (!definition || !definition->IsKindOf(cBase3dObject::GetTag()))
        return;
    const tArray<cFaceSection>& sections = static_cast<const cBase3dObject*>(definition)->GetFaceSections();
    // Without face sections the index becomes -1, which the range test below turns away.
    const int index = sections.count > 0 ? sections[0].material : -1;
    if (index < 0 || index >= GetMaterials().count || !GetMaterials()[index])
        return;
    cMaterial& material = *GetMaterials()[index];
    SetFactor(material, 0, colour);
    // Compares the child's position, not the part number; the two differ when an earlier child is
    // not a part.
    if (m_Parts[part] == kTwoPassChild)
        SetFactor(material, 1, colour);
}

void cPlanetModel::DistanceScale(float distance, float& farPlane, float& scale)
{
    // Halfway, at a distance of 10350, u is 0.5, the far plane 205000 and the scale 1.06. The
    // clamp holds both results at their end values outside the range.
    const float u = std::clamp((distance - kNearDistance) / (kFarDistance - kNearDistance), 0.0f, 1.0f);
    farPlane = kNearFarPlane + (kFarFarPlane - kNearFarPlane) * u;
    scale = 1 + (kFarScale - 1) * u;
}

void cPlanetModel::Render(cCamera* camera, int)
{
    MatchParts();
    if (!camera || !TakeFrameStamp() || IsHidden())
        return;
    TurnParts(GameLogicTimerServer.GetClock());
    const Matrix4& world = GetWorldMatrix();
    const tVec3<float> position = {world.m[3][0], world.m[3][1], world.m[3][2]};
    const tVec3<float> offset = position - camera->GetEyePosition();
    float farPlane = 0, scale = 1;
    DistanceScale(std::sqrt(Dot(offset, offset)), farPlane, scale);
    const cScene* scene = cScene::Of(GetScene());
    if (!scene || !scene->HasDistantProjection())
    {
        SubmitChildren(*camera, scale);
        return;
    }
    Matrix4 view, projection;
    if (!BuildDistantTransforms(*camera, position, farPlane, view, projection))
        return;
    // Must live until the children are submitted; its destructor then gives the device its former
    // transforms back.
    const cReplacedTransforms distant(view, projection);
    SubmitChildren(*camera, scale);
}

void cPlanetModel::SubmitChildren(cCamera& camera, float scale)
{
    const tArray<c3dNode*>& children = GetChildNodes();
    // m_Enabled has kSlotCount entries, so children beyond the eighth are not drawn. The flag is
    // looked up by child position here but by part number in TurnParts.
    for (int i = 0; i < std::min(children.count, kSlotCount); ++i)
    {
        if (!m_Enabled[i])
            continue;
        if (std::find(std::begin(kScaledChildren), std::end(kScaledChildren), i) != std::end(kScaledChildren))
            children[i]->SetScale({scale, scale, scale});
        children[i]->SubmitPasses(&camera, this, eCrossing);
    }
}

void cPlanetModel::CopyKindFrom(cPlanetModel& source)
{
    CopyModelFrom(source);
    std::copy(std::begin(source.m_Rates), std::end(source.m_Rates), m_Rates);
    std::copy(std::begin(source.m_Offsets), std::end(source.m_Offsets), m_Offsets);
    std::copy(std::begin(source.m_Enabled), std::end(source.m_Enabled), m_Enabled);
    // The list holds child positions, not pointers, so it fits the copy as long as its children
    // stand in the source's order.
    m_Parts = source.m_Parts;
    m_Matched = source.m_Matched;
}
