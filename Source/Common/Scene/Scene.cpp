/*
 * Runs the frame of one camera over the models, lights, flares and sprite groups registered with
 * the scene. Prepare brings moved models to their new cells, lists the enabled lights and visits
 * the models; the passes they hand to SubmitRenderPass wait in the render lists until Render
 * sorts, draws and releases them, then goes on to flares, sprites and occlusion tests. Prepare
 * therefore comes before Render, and both do nothing without a camera. The sector grid and the
 * ambient light grid are optional: without them all models are visited and the plain ambient
 * colour is used.
 */
#include "Common/Scene/Scene.h"

#include "Common/Image/Argb.h"
#include "Common/Scene/AmbientLightGrid.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/LightContainer.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <algorithm>
#include <bit>

namespace
{
// The render list of passes whose material pass blends, drawn by depth.
constexpr int kBlendedList = 2;
// The list of the opaque mesh passes, drawn by geometry.
constexpr int kOpaqueList = 1;

// The scene draws its sprite groups in list order: one that leaves does not
// reorder the others.
void RemoveKeepingOrder(tArray<cSpriteGroup*>& groups, cSpriteGroup* group)
{
    // RemoveFirst would fill the gap with the last entry: taking B out of A, B, C, D would give A,
    // D, C, where the drawing order needs A, C, D.
    for (int i = 0; i < groups.count; ++i)
    {
        if (groups[i] == group)
            return groups.RemoveAt(i, true);
    }
}

// Never destroyed: a scene owned by a static (the GUI's) may leave it while
// the program's statics are being destroyed.
tArray<cScene*>& Scenes()
{
    // Made on the first call, so a scene that is itself a static can register whatever the order
    // in which statics are constructed.
    static auto* s_Scenes = new tArray<cScene*>;
    return *s_Scenes;
}
} // namespace

cScene::cScene() { Scenes().Add(this); }

cScene::~cScene()
{
    Scenes().RemoveFirst(this);
    // Deleted between its preparation and its render, the scene still
    // holds passes of the pools.
    ReleaseRenderLists();
    // The passes have gone back by now, so only the arrays themselves are deleted.
    for (tArray<cRenderPass*>*& list : m_RenderLists)
    {
        delete list;
        list = nullptr;
    }
    m_SectorGrid.reset(); // the models leaving below find no grid to leave
    // Models and lights that leave come back through UnregisterDependent, which uses the
    // moved-model queue and the light points. In the destructor's body those members still exist.
    DestructInTurn(m_Models);
    DestructInTurn(m_Lights);
    DestructInTurn(m_Children);
}

const tArray<cScene*>& cScene::GetScenes() { return Scenes(); }

cLightContainer* cScene::CreateLightContainer() { return new cLightContainer; }

// Calls `action` with the scene's own list of the instance's kind (flares,
// sprite groups) and the instance as that list's type; false for the other
// kinds.
template <class tAction>
bool cScene::WithOwnList(cSceneDepender3dRoot& instance, tAction action)
{
    if (instance.IsKindOf(cFlare::GetTag()))
        action(m_Flares, &static_cast<cFlare&>(instance));
    else if (instance.IsKindOf(cSpriteGroup::GetTag()))
        action(m_SpriteGroups, &static_cast<cSpriteGroup&>(instance));
    else
        return false;
    return true;
}

void cScene::RegisterDependent(cSceneDepender3dRoot& instance)
{
    if (!WithOwnList(instance, [](auto& list, auto* typed) { list.Add(typed); }))
        AddObject(instance);
}

void cScene::UnregisterDependent(cSceneDepender3dRoot& instance)
{
    // A model queued for new cells must not be visited after it left.
    if (instance.IsKindOf(cModel::GetTag()))
        RemoveModelFromGrid(static_cast<cModel&>(instance));
    // A queued point keeps a pointer to the flag inside the light. Left in the set, it would have
    // the next test write through a pointer to a light that may be gone.
    if (instance.IsKindOf(cLight::GetTag()))
        m_LightPoints.Remove(&static_cast<cLight&>(instance).GetOcclusionFlag());
    // Tested ahead of WithOwnList, whose RemoveFirst would reorder the sprite groups.
    if (instance.IsKindOf(cSpriteGroup::GetTag()))
        RemoveKeepingOrder(m_SpriteGroups, &static_cast<cSpriteGroup&>(instance));
    else if (!WithOwnList(instance, [](auto& list, auto* typed) { list.RemoveFirst(typed); }))
        RemoveObject(instance);
}

// ---------------------------------------------------------------- sector grid

void cScene::CreateSectorGrid(int columns, int rows, const tVec3<float>& min, const tVec3<float>& max)
{
    // The models must leave their cells while the old grid still exists, because the assignment
    // below deletes it.
    for (cModel* model : m_Models)
        RemoveModelFromGrid(*model);
    m_SectorGrid = std::make_unique<cSectorGrid>(columns, rows, min, max);
    for (cModel* model : m_Models)
        AddModelToGrid(*model);
}

void cScene::AddModelToGrid(cModel& model)
{
    if (m_SectorGrid)
        model.UpdateSectors();
}

void cScene::RemoveModelFromGrid(cModel& model)
{
    // Whatever its flag says: a flag set again while the model waited in the
    // queue (an entity's Reinit sets it) must not leave a deleted model there.
    while (m_MovedModels.RemoveFirst(&model))
    {
    }
    // The same value UpdateMovedModels sets once a model is served: the model is out of the queue
    // and may enter it again at its next move.
    model.SetSectorUpdatePending(true);
    model.LeaveSectors();
}

void cScene::UpdateMovedModels()
{
    for (cModel* model : m_MovedModels)
    {
        model->UpdateSectors();
        model->SetSectorUpdatePending(true);
    }
    // Emptied after the loop, which walks this very array.
    m_MovedModels.Clear();
}

void cScene::CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax)
{
    if (!m_SectorGrid)
        return;
    UpdateMovedModels();
    m_SectorGrid->CollectModels(set, rectMin, rectMax);
}

void cScene::CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector)
{
    // Unlike CollectModels, this does not serve the moved-model queue first, so a model that has
    // just moved is still looked up by its former cells.
    if (m_SectorGrid)
        m_SectorGrid->CollectCellModels(first, last, collector);
}

// ---------------------------------------------------------------- viewport

Vec4 cScene::ProjectToViewport(const tVec3<float>& point) const
{
    // A missing camera gives w = 0 like a point in the eye's plane, so the one test below guards
    // both the division and the use of m_Camera after it.
    const Vec4 p = m_Camera ? TransformHomogeneous(point, m_Camera->GetViewProjection()) : Vec4{0, 0, 0, 0};
    if (p.w == 0)
        return {0, 0, 0, 0};
    // Y is subtracted because it grows upwards in clip space and downwards in pixels. With centre
    // (400, 300) and half extents 400 and 300, a divided point (0.5, 0.5) lands on pixel (600,
    // 150).
    return {p.x / p.w * m_Camera->GetHalfWidth() + m_Camera->GetCentreX(),
            m_Camera->GetCentreY() - p.y / p.w * m_Camera->GetHalfHeight(), p.z / p.w, p.w};
}

// ---------------------------------------------------------------- ambient light

uint32_t cScene::GetAmbientColor(const tVec3<float>& position) const
{
    if (!m_LightGrid)
        return m_AmbientColor;
    // For example 0x00404040 plus a grid colour of 0x00D01010 gives 0x00FF5050: the red sum 0x110
    // stops at 0xFF and does not carry into the next byte.
    return ArgbAddSaturated(m_AmbientColor, m_LightGrid->Sample(position));
}

uint32_t cScene::GetAmbientColor(cModel* model) const
{
    if (!model || !m_LightGrid)
        return m_AmbientColor;
    const Matrix4& world = model->GetWorldMatrix();
    // Row 3 of the world matrix holds the translation, which is the model's position.
    return GetAmbientColor(tVec3<float>{world.m[3][0], world.m[3][1], world.m[3][2]});
}

// Reading, writing and rebuilding come through here as well as adding a light, so the first of
// these calls creates the grid, and from then on GetAmbientColor samples it.
cAmbientLightGrid& cScene::LightGrid()
{
    if (!m_LightGrid)
    {
        m_LightGrid = std::make_unique<cAmbientLightGrid>();
        const int* n = cAmbientLightGrid::kDefaultCounts;
        m_LightGrid->SetUp(n[0], n[1], n[2], cAmbientLightGrid::kDefaultMin, cAmbientLightGrid::kDefaultMax);
        m_LightGrid->Rebuild();
    }
    return *m_LightGrid;
}

void cScene::AddGridLight(const tVec3<float>& position, uint32_t argb, float radius)
{
    LightGrid().AddLight(position, argb, radius);
}

void cScene::RebuildLightGrid() { LightGrid().Rebuild(); }

void cScene::WriteLightGrid(const CString& fileName) { LightGrid().Write(fileName); }

void cScene::ReadLightGrid(const CString& fileName) { LightGrid().Read(fileName); }

// ---------------------------------------------------------------- render lists

void cScene::SubmitRenderPass(cRenderPass* pass)
{
    // A material file may name any list; the passes stay within the four.
    int list = std::clamp(int(pass->materialPass->RenderEffect), 0, kRenderListCount - 1);
    // Only list 1 is redirected. A blended pass that names list 0 or 3 stays there and is drawn in
    // the order of submission; a RenderEffect of 7 has been clamped to 3 by now.
    if (list == kOpaqueList && pass->materialPass->AlphaBlendEnable)
        list = kBlendedList;
    if (!m_RenderLists[list])
        m_RenderLists[list] = new tArray<cRenderPass*>;
    m_RenderLists[list]->Add(pass);
}

void cScene::DrawRenderLists()
{
    auto sortList = [this](int index, int (*compare)(const cRenderPass*, const cRenderPass*)) {
        // std::sort needs a strict order, so a comparison result of 0 must count as not less.
        // Passes that compare equal may end up in either order.
        if (tArray<cRenderPass*>* list = m_RenderLists[index])
            std::sort(list->begin(), list->end(),
                      [compare](const cRenderPass* a, const cRenderPass* b) { return compare(a, b) < 0; });
    };
    sortList(kBlendedList, CompareRenderPassDepth);
    sortList(kOpaqueList, CompareRenderPassGeometry);
    // Lists are drawn by rising index, so the opaque passes of list 1 are on the target before
    // those of list 2 blend with it.
    for (tArray<cRenderPass*>* list : m_RenderLists)
    {
        if (!list)
            continue;
        for (cRenderPass* pass : *list)
        {
            pass->Draw(*this);
            pass->Release();
        }
        // The passes were released above; emptying the list keeps a later ReleaseRenderLists from
        // releasing them again. The array stays for the next frame.
        list->SetCount(0);
    }
}

void cScene::ReleaseRenderLists()
{
    for (tArray<cRenderPass*>* list : m_RenderLists)
    {
        if (!list)
            continue;
        for (cRenderPass* pass : *list)
            pass->Release();
        list->SetCount(0);
    }
}

// ---------------------------------------------------------------- the frame

void cScene::Prepare(int visitKind)
{
    if (!m_Camera)
        return; // nothing is seen before the owner gives the scene its camera
    // Advanced before any visit, so objects marked with the previous stamp count as not yet
    // visited.
    ++m_FrameStamp;
    // Must precede the grid visit, which would otherwise look for moved models in their former
    // cells.
    UpdateMovedModels();
    m_Camera->ApplyToDevice();
    m_FrameLights.SetCount(0);
    for (cLight* light : m_Lights)
    {
        if (!light->IsDisabled())
            m_FrameLights.Add(light);
    }
    if (!m_SectorGrid)
    {
        // visitKind plays no part here; it is read only when there is a grid.
        for (cModel* model : m_Models)
            model->Render(m_Camera, cSectorGrid::kTestYourself);
        return;
    }
    m_SectorGrid->VisitVisible(*m_Camera, [this, visitKind](cModel& model, int argument) {
        if (visitKind == 0)
            model.Render(m_Camera, argument);
        else
            model.Submit(m_Camera, argument);
    });
}

void cScene::Render(bool clearDepth, bool clearTarget, bool clearStencil, uint32_t colour, float depth,
                    uint32_t stencil)
{
    if (!m_Camera)
        return;
    // Depth and target without stencil give 2 | 1 = 3. With nothing asked the mask is 0 and the
    // clear is skipped.
    const uint32_t clear = (clearDepth ? uint32_t(D3DCLEAR_ZBUFFER) : 0u) |
                           (clearTarget ? uint32_t(D3DCLEAR_TARGET) : 0u) |
                           (clearStencil ? uint32_t(D3DCLEAR_STENCIL) : 0u);
    if (clear)
        cGfxApi::Clear(0, nullptr, clear, colour, depth, stencil); // within the device's clear mask
    DrawRenderLists();
    // The passes just drawn may have left software vertex processing or vertex blending on, and
    // what follows needs both off. The cached state spares the device call when they already are.
    if (cGfxApi::GetCachedRenderState(D3DRS_SOFTWAREVERTEXPROCESSING))
        cGfxApi::SetSoftwareVertexProcessing(false);
    SetCameraTransforms();
    if (cGfxApi::GetCachedRenderState(D3DRS_VERTEXBLEND))
        cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, 0);
    cFlare::DrawPlainGroups();
    // The points are drawn before the sprite groups and read after them, so the test sees the back
    // buffer with the sprites in it. The faded flares follow once the test is done.
    if (m_OcclusionTest)
        DrawOcclusionPoints();
    DrawSpriteGroups();
    TestOcclusionPoints();
    cFlare::DrawFadedGroups();
    ResetRenderPassCache();
    ++m_FrameStamp;
}

void cScene::SetCameraTransforms()
{
    // std::bit_cast compiles only while both matrix types have the same size and are trivially
    // copyable.
    cGfxApi::SetTransform(D3DTS_VIEW, std::bit_cast<D3DMATRIX>(m_Camera->GetViewMatrix()));
    cGfxApi::SetTransform(D3DTS_PROJECTION, std::bit_cast<D3DMATRIX>(m_Camera->GetProjectionMatrix()));
    cGfxApi::SetTransform(D3DTS_WORLD, std::bit_cast<D3DMATRIX>(IdentityMatrix4));
}

void cScene::DrawSpriteGroups()
{
    // The drawing function gets a copy, so nothing it does to its list can disturb the order of
    // m_SpriteGroups. The leading :: below is needed to reach the free function and not this
    // method again.
    m_FrameSpriteGroups = m_SpriteGroups;
    ::DrawSpriteGroups(m_FrameSpriteGroups, *m_Camera);
}

void cScene::DrawOcclusionPoints()
{
    cFlare::DrawMarkers();
    cModel::DrawOcclusionPoints();
    m_LightPoints.Draw();
}

void cScene::TestOcclusionPoints()
{
    // Light points are queued without a look at m_OcclusionTest, so they must be dropped here or
    // they would pile up from frame to frame.
    if (!m_OcclusionTest)
    {
        cFlare::ClearMarkers();
        cModel::ResetOcclusionPoints();
        m_LightPoints.Reset();
        return;
    }
    // Locking the back buffer makes the processor wait for the graphics device, so it is avoided
    // when there is nothing to read.
    if (cFlare::GetMarkerCount() + cModel::GetOcclusionPointCount() + m_LightPoints.Count() == 0)
        return;
    cGfxApi::LockBackBuffer();
    cFlare::TestMarkers();
    cModel::ReadOcclusionPoints();
    m_LightPoints.Read();
    cGfxApi::UnlockBackBuffer();
}

void cScene::AddLightOcclusionPoint(const tVec3<float>& position, cOcclusionFlag* flag)
{
    const Vec4 p = ProjectToViewport(position);
    if (p.w == 0)
        return;
    // Left and top belong to the viewport, right and bottom do not: with edges 0 and 800, x =
    // 799.5 is inside and 800 is outside.
    const bool inside = p.x >= m_Camera->GetLeft() && p.x < m_Camera->GetRight() && p.y >= m_Camera->GetTop() &&
                        p.y < m_Camera->GetBottom();
    // The division by a negative w can mirror a point behind the eye into the viewport, so the
    // rectangle alone is not enough: w = -2 gives -0.5 and is turned away.
    if (!inside || !(1 / p.w > 0))
        return;
    m_LightPoints.Add(flag, {p.x, p.y, p.z, 1 / p.w, kOcclusionColour});
}
