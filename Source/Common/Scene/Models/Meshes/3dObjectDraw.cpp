// The drawing half of c3dObject: the frame's submission of render passes,
// the level of detail, the lights, the device set-up around a draw and the
// triangle pick.
#include "Common/Scene/Models/Meshes/3dObject.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Flare.h"
#include "Common/Scene/HullDebug.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/GraphicsSettings.h"
#include "Common/Win32/VertexBuffer.h"
#include "Platform/Direct3D/D3D8.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace
{
// The reference screen of the LOD value: half sizes 1024 x 768 and a field
// of view of pi/4 leave it unscaled.
constexpr float kLODHalfWidth = 1024.0f;
constexpr float kLODHalfHeight = 768.0f;
constexpr float kLODFieldOfView = std::numbers::pi_v<float> / 4.0f;

float s_LODDistanceFactor = c3dObject::kDefaultLODDistanceFactor;
int s_DetailLevel = c3dObject::kDefaultDetailLevel;

// Matrices here act on row vectors, so the translation is the fourth row.
tVec3<float> TranslationOf(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// The length of one of the first three rows is the scale along that axis, whatever the rotation: a
// row of (0, 3, 4) gives 5.
float ScaleOfRow(const Matrix4& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

float LargestScale(const Matrix4& m) { return std::max({ScaleOfRow(m, 0), ScaleOfRow(m, 1), ScaleOfRow(m, 2)}); }

// The fourth row is left out, because a direction must not pick up the translation. The result
// keeps the matrix's scale and is not normalised.
tVec3<float> TransformDirection(const tVec3<float>& v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Material passes the mesh leaves out: above the detail level, or needing
// a specular argument the device does not take.
bool IsPassLeftOut(const cMaterialPass& pass)
{
    // The detail level itself still draws: at level 2 a pass of Detail 2 stays and one of Detail 3
    // goes.
    return pass.Detail > s_DetailLevel || (pass.LayerArgumentFlags & cMaterialPass::kNeedsSpecularArgument) != 0;
}
} // namespace

float c3dObject::GetLODDistanceFactor() { return s_LODDistanceFactor; }
void c3dObject::SetLODDistanceFactor(float factor) { s_LODDistanceFactor = factor; }
int c3dObject::GetDetailLevel() { return s_DetailLevel; }
void c3dObject::SetDetailLevel(int level) { s_DetailLevel = level; }

// ---------------------------------------------------------------- the visits

bool c3dObject::TakeFrameStamp(const cScene& scene)
{
    // The scene's stamp is cut to 32 bits to match the node's. Only equality matters, so a wrapped
    // value does no harm to the order.
    const auto frame = uint32_t(scene.GetFrameStamp());
    if (GetStamp() == frame)
        return false;
    SetStamp(frame);
    return true;
}

// The stamp is taken before the hidden test, so a hidden mesh also counts as visited for this
// frame. A mesh found outside ends the visit for its whole subtree, while one that is merely too
// small skips its own sections and still visits its children and flares.
void c3dObject::SubmitPasses(cCamera* camera, cModel* model, int visibility)
{
    cScene* scene = cScene::Of(GetScene());
    if (!scene || !TakeFrameStamp(*scene) || IsHidden())
        return;
    cBase3dObject* definition = GetMeshDefinition();
    if (!definition || !camera)
        return;
    // Any value but eCrossing is taken as fully inside and spares the frustum test. The class
    // found here is handed to the children, so below a mesh that is wholly inside none of them is
    // tested either.
    const int inside = visibility == eCrossing ? ClassifyInFrustum(*definition, *this, *camera) : int(eInside);
    SetVisibilityClass(inside);
    if (inside == eOutside)
        return;
    if (IsLargeEnough(*camera))
    {
        DrawDebugBounds(ePredefinedRedOnly);
        SubmitSections(*scene, camera, model);
    }
    for (c3dNode* child : GetChildNodes())
        child->SubmitPasses(camera, model, inside);
    SubmitNodeFlares(*this, *camera);
}

// No frustum test is made and no section is submitted; the children receive the caller's
// visibility unchanged.
void c3dObject::VisitForRender(cCamera* camera, cModel* model, int visibility)
{
    cScene* scene = cScene::Of(GetScene());
    if (!scene || !TakeFrameStamp(*scene) || IsHidden() || !camera || !GetMeshDefinition())
        return;
    if (IsLargeEnough(*camera))
        DrawDebugBounds(ePredefinedLine);
    for (c3dNode* child : GetChildNodes())
        child->VisitForRender(camera, model, visibility);
}

bool c3dObject::IsLargeEnough(cCamera& camera)
{
    // The centre and radius read below come from the world hull, which moving the mesh marks
    // stale.
    if (!cBoundingHull::IsValid())
        UpdateHull();
    const tVec3<float> toCentre = GetCentre() - camera.GetEyePosition();
    const float d = std::sqrt(Dot(toCentre, toCentre));
    const float r = GetRadius();
    // The view-space point (0, r, d, 1) through the projection.
    const Matrix4& p = camera.GetProjectionMatrix();
    // Only the y and w rows of the product are needed. With p.m[1][1] = 1 and w equal to the
    // distance, a radius of 1 at distance 200 gives 0.005 and is drawn; at 300 it gives 0.0033 and
    // is not. A w of zero would make the division meaningless, so that mesh counts as large
    // enough.
    const float y = r * p.m[1][1] + d * p.m[2][1] + p.m[3][1];
    const float w = r * p.m[1][3] + d * p.m[2][3] + p.m[3][3];
    return w == 0.0f || y / w > kMinimumProjectedSize;
}

void c3dObject::DrawDebugBounds(int pass) const
{
    DrawHullDebug(cGfxDebugSwitches::drawObjectSpheres, cGfxDebugSwitches::drawObjectBoxes,
                  &PredefinedPass(ePredefinedPass(pass)), *this);
}

// ---------------------------------------------------------------- sections

void c3dObject::SelectLevel(const cCamera* camera, int& first, int& end)
{
    cBase3dObject& definition = *GetMeshDefinition();
    // Record 0 is the answer when there is no camera or the definition has no level records.
    cLODRecord level = definition.GetRecord(0);
    if (definition.GetRecordCount() > 0 && camera)
    {
        auto& eye = const_cast<cCamera&>(*camera);
        const Matrix4& world = GetWorldMatrix();
        const tVec3<float> offset = TranslationOf(world) - eye.GetEyePosition();
        const cScene* scene = cScene::Of(GetScene());
        // The larger of the two ratios counts. A view of half size 512 x 384 gives 0.5, which
        // doubles the value, so a smaller screen acts like a greater distance.
        const float screen = std::max(eye.GetHalfWidth() / kLODHalfWidth, eye.GetHalfHeight() / kLODHalfHeight);
        // The value grows with distance and field of view and shrinks with screen size and the
        // mesh's scale. At distance 1000 with the default factor 0.0015 and every other term 1 it
        // is 1.5; a world scale of 2 alone would halve it to 0.75.
        const float value = std::sqrt(Dot(offset, offset)) * s_LODDistanceFactor *
                            (scene ? scene->GetLODValue() : 1.0f) * GetLODValue() *
                            (eye.GetFieldOfView() / kLODFieldOfView) / screen / LargestScale(world);
        level = definition.GetRecord(definition.FindLevel(value));
    }
    // Both ends are clamped to the definition's sections, so a record that reaches past them
    // cannot index outside the array. When end is not above first, the caller's loop submits
    // nothing.
    first = std::max(level.firstSection, 0);
    end = std::min(level.firstSection + level.sectionCount, definition.GetFaceSections().count);
}

// The camera must not be null here, although SelectLevel accepts that; SubmitPasses has checked
// it. Lights are collected once for the mesh, before any of its passes is submitted, and
// PrepareDraw reads them later.
void c3dObject::SubmitSections(cScene& scene, cCamera* camera, cModel* model)
{
    int first = 0, end = 0;
    SelectLevel(camera, first, end);
    CollectLights();
    const tVec3<float> toMesh = TranslationOf(GetWorldMatrix()) - camera->GetEye();
    // The squared distance from the eye to the mesh's origin orders meshes just as the distance
    // would, without a square root: an offset of (3, 4, 0) gives 25. All sections of the mesh
    // start from this one key.
    const float key = Dot(toMesh, toMesh);
    const tArray<cFaceSection>& sections = GetMeshDefinition()->GetFaceSections();
    for (int i = first; i < end; ++i)
    {
        const cFaceSection& section = sections[i];
        // A negative index means the section has no material. It gets the default pass even while
        // the scene is not submitting material passes.
        if (section.material < 0)
        {
            SubmitSectionPass(scene, &PredefinedPass(ePredefinedMeshDefault), section, key, model);
            continue;
        }
        // The loader checks the index against the model's materials; a mesh
        // drawn for another model may still miss it.
        if (!model || section.material >= model->GetMaterials().count || !scene.IsSubmittingMaterialPasses())
            continue;
        const cMaterial& material = *model->GetMaterials()[section.material];
        float passKey = key;
        for (int p = 0; p < material.GetPassCount(); ++p)
        {
            const cMaterialPass& pass = material.GetPass(p);
            if (IsPassLeftOut(pass))
                continue;
            SubmitSectionPass(scene, &pass, section, passKey, model);
            // Only a submitted pass moves the key on, and each section starts again from the
            // mesh's key. From 100 the second pass sorts at about 99.9999, close enough to stay
            // beside the first.
            passKey = float(passKey * kPassKeyStep);
        }
    }
}

void c3dObject::SubmitSectionPass(cScene& scene, const cMaterialPass* pass, const cFaceSection& section, float key,
                                  cModel* model)
{
    cRenderPassObj* renderPass = cRenderPassObj::Allocate();
    renderPass->SetPass(pass);
    renderPass->TakeCurrentTransforms();
    // The render pass keeps pointers to the section and to this mesh, so the definition's section
    // array must not be reallocated, nor the mesh deleted, before the pass is drawn.
    renderPass->section = &section;
    renderPass->instance = this;
    renderPass->depthKey = key;
    renderPass->model = model;
    scene.SubmitRenderPass(renderPass);
}

// ---------------------------------------------------------------- lights and the draw

void c3dObject::CollectLights()
{
    m_Lights.Clear();
    cLightGroup* group = GetLightGroup();
    if (!group)
        return;
    const tVec3<float> position = TranslationOf(GetWorldMatrix());
    // The group may hold lights of other scenes, which are passed over. Lights that are not point
    // lights have no range test and are always taken.
    for (cLight* light : group->lights)
    {
        if (light->GetScene() != GetScene())
            continue;
        if (light->IsKindOf(cPointLight::GetTag()))
        {
            const tVec3<float> offset = light->GetWorldPosition() - position;
            // The range is measured to the mesh's origin, not to its hull, and must exceed the
            // distance: a range of 10 misses a mesh at offset (6, 8, 0). The negated form also
            // drops a light whose distance is not a number.
            if (!(light->GetRange() > std::sqrt(Dot(offset, offset))))
                continue;
        }
        m_Lights.Add(light);
    }
}

// Collected light i goes to device slot i. A disabled light keeps its slot and is switched off
// there, so it still counts towards the eight.
void c3dObject::SetDeviceLights(cModel* model)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    const int count = std::min(m_Lights.count, kMaxDeviceLights);
    for (int i = 0; i < count; ++i)
    {
        cLight* light = m_Lights[i];
        if (!light->IsDisabled())
            light->Apply(model, i);
        device->LightEnable(i, !light->IsDisabled());
    }
    // The slots left over may still be on from the mesh drawn before.
    for (int i = count; i < kMaxDeviceLights; ++i)
        device->LightEnable(i, false);
    if (count == 0 && cGfxApi::GetCachedRenderState(D3DRS_LIGHTING) != 0)
        cGfxApi::SetRenderStateIfChanged(D3DRS_LIGHTING, 0);
}

void c3dObject::BindStreamCopies() const
{
    for (int i = 0; i < m_StreamCopies.count; ++i)
    {
        const cVertexBuffer& copy = *m_StreamCopies[i];
        // Stream 0 is the definition's main buffer, so copy 0 belongs on stream 1, in the order
        // CreateStreamCopies filled the list.
        cGfxApi::SetStreamSource(i + 1, copy.GetDeviceBuffer(), copy.vertexSize, copy.GetUsage());
    }
}

void c3dObject::SetWorldTransform(int index, const Matrix4& matrix) const
{
    const auto d3dMatrix = std::bit_cast<D3DMATRIX>(matrix);
    cGfxApi::GetDevice()->SetTransform(D3DTS_WORLDMATRIX(index), &d3dMatrix);
    // The device is set directly, so the transform kept by cGfxApi has to be updated as well or
    // the two would disagree.
    cGfxApi::StoreTransform(cGfxApi::kTransformWorld0 + index, d3dMatrix);
}

void c3dObject::PrepareDraw(cScene&, cRenderPassObj& pass)
{
    SetDeviceLights(pass.model);
    BindStreamCopies();
    SetWorldTransform(0, GetWorldMatrix());
    // This mesh is placed by world matrix 0 alone. Blending left on by an earlier draw would mix
    // in other world matrices.
    if (cGfxApi::GetCachedRenderState(D3DRS_VERTEXBLEND) != 0)
        cGfxApi::SetRenderStateIfChanged(D3DRS_VERTEXBLEND, 0);
}

// ---------------------------------------------------------------- picking

bool c3dObject::HitTest(const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal)
{
    cBase3dObject* definition = GetMeshDefinition();
    if (!definition)
        return false;
    const Matrix4& world = GetWorldMatrix();
    Matrix4 inverse = world;
    MatrixInverseAffine(inverse);
    // The ray goes into model space instead of the triangles into world space, so the one grid of
    // the definition serves every placement. The hit is carried back below; on a miss hit and
    // normal keep their old values.
    const Ray3 local = {TransformPoint(ray.origin, inverse), TransformDirection(ray.direction, inverse)};
    tVec3<float> localHit, localNormal;
    if (!definition->IntersectRay(local, localHit, localNormal))
        return false;
    hit = TransformPoint(localHit, world);
    normal = TransformDirection(localNormal, world);
    return true;
}
