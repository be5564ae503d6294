#include "Common/Scene/Scene.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"

namespace
{
tArray<cScene*>& Scenes()
{
    static tArray<cScene*> s_Scenes;
    return s_Scenes;
}
} // namespace

cScene::cScene() { Scenes().Add(this); }

cScene::~cScene()
{
    Scenes().RemoveFirst(this);
    for (tArray<cRenderPass*>*& list : m_RenderLists)
    {
        delete list;
        list = nullptr;
    }
    m_SectorGrid.reset(); // the models leaving below find no grid to leave
    DestructInTurn(m_Models);
    DestructInTurn(m_Lights);
    DestructInTurn(m_Children);
}

const tArray<cScene*>& cScene::GetScenes() { return Scenes(); }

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
    if (!WithOwnList(instance, [](auto& list, auto* typed) { list.RemoveFirst(typed); }))
        RemoveObject(instance);
}

// ---------------------------------------------------------------- sector grid

void cScene::CreateSectorGrid(int columns, int rows, const tVec3<float>& min, const tVec3<float>& max)
{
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
    if (!model.IsSectorUpdatePending())
    {
        m_MovedModels.RemoveFirst(&model);
        model.SetSectorUpdatePending(true);
    }
    model.LeaveSectors();
}

void cScene::UpdateMovedModels()
{
    for (cModel* model : m_MovedModels)
    {
        model->UpdateSectors();
        model->SetSectorUpdatePending(true);
    }
    m_MovedModels.Clear();
}

void cScene::CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax)
{
    if (m_SectorGrid)
        m_SectorGrid->CollectModels(set, rectMin, rectMax);
}

void cScene::CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector)
{
    if (m_SectorGrid)
        m_SectorGrid->CollectCellModels(first, last, collector);
}

// ---------------------------------------------------------------- viewport

Vec4 cScene::ProjectToViewport(const tVec3<float>& point) const
{
    const Vec4 p = TransformHomogeneous(point, m_Camera->GetViewProjection());
    if (p.w == 0)
        return {0, 0, 0, 0};
    return {p.x / p.w * m_Camera->GetHalfWidth() + m_Camera->GetCentreX(),
            m_Camera->GetCentreY() - p.y / p.w * m_Camera->GetHalfHeight(), p.z / p.w, p.w};
}
