/*
 * Drives a cScene and the camera it is viewed through on behalf of the world. Settings are
 * translated into camera and light calls, and rectangles of ground into lists of models. The
 * constructor ties the camera to the scene, so a later SetCamera changes the same object that the
 * scene points at and that GetPickRay reads. Collected models are added to the caller's array
 * without clearing it first, as untyped pointers.
 */
#include "Game/App/Hosts/GameWorldScene.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

namespace
{
constexpr int kDefaultLightGroup = 0;

D3DCOLORVALUE ColourOf(const float (&c)[4]) { return {c[0], c[1], c[2], c[3]}; }
} // namespace

cGameWorldScene::cGameWorldScene() : m_Camera(std::make_unique<cCamera>()), m_Scene(std::make_unique<cScene>())
{
    m_Scene->SetCamera(m_Camera.get());
}

// Defaulted here and not in the header, because the unique_ptr members need cCamera and cScene as
// complete types to delete them.
cGameWorldScene::~cGameWorldScene() = default;

void cGameWorldScene::CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                                       const tVec3<float>& maxCorner)
{
    m_Scene->CreateSectorGrid(columns, rows, minCorner, maxCorner);
}

void cGameWorldScene::SetAmbientColor(uint32_t argb) { m_Scene->SetAmbientColor(argb); }

void cGameWorldScene::SetCamera(const cWorldCameraSettings& settings)
{
    m_Camera->SetEye(settings.eye);
    m_Camera->SetTarget(settings.target);
    m_Camera->SetRoll(settings.roll);
    m_Camera->SetFieldOfView(settings.fieldOfView);
    m_Camera->SetFar(settings.farDistance);
    m_Camera->SetColor(settings.fogColor);
    m_Camera->SetDensity(settings.fogValue);
    m_Camera->Invalidate();
}

void cGameWorldScene::AddDirectionalLight(const cWorldLightSettings& settings)
{
    auto* light = new cDirectionalLight(settings.name);
    light->SetDiffuse(ColourOf(settings.firstColour));
    light->SetSpecular(ColourOf(settings.secondColour));
    light->direction = settings.direction;
    // Only a group other than 0 needs the swap: a light set for group 3 leaves 0 and joins 3, one
    // set for group 0 makes neither call. The group is settled before SetScene, so the light
    // enters the scene already in its final place.
    if (settings.group != kDefaultLightGroup)
    {
        light->LeaveGroup(kDefaultLightGroup);
        light->JoinGroup(settings.group);
    }
    light->SetScene(m_Scene.get());
}

void cGameWorldScene::DisableDeviceLight(int index)
{
    // A world made without a device (the tools, the tests) has no light to switch.
    if (IDirect3DDevice8* device = cGfxApi::GetDevice())
        device->LightEnable(uint32_t(index), 0);
}

void cGameWorldScene::CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& models) const
{
    cModelSet set;
    m_Scene->CollectModels(set, {x0, y0}, {x1, y1});
    for (cModel* model : set.GetOrder())
        models.Add(model);
}

void cGameWorldScene::CollectCellModels(const tArray<cWorldArea>& areas, tArray<const void*>& models)
{
    CollectSceneCellModels(*m_Scene, areas, models);
}

void CollectSceneCellModels(cScene& scene, const tArray<cWorldArea>& areas, tArray<const void*>& models)
{
    cSectorGrid* grid = scene.GetGrid();
    if (!grid)
        return;
    grid->AdvanceStamp();
    cModelCollector collector;
    for (const cWorldArea& area : areas)
    {
        const cSectorRange cells = grid->CellRangeOfArea(area.x0, area.y0, area.x1, area.y1);
        // The range is half open while CollectCellModels takes inclusive corners, hence the minus
        // one: columns 2 to 5 (end) become cells 2 to 4. An empty range, such as 3 to 3, would
        // turn into the inverted pair 3 and 2, so it is skipped here.
        if (cells.firstColumn < cells.endColumn && cells.firstRow < cells.endRow)
            scene.CollectCellModels({cells.firstColumn, cells.firstRow}, {cells.endColumn - 1, cells.endRow - 1},
                                    collector);
    }
    for (cModel* model : collector.models)
        models.Add(model);
}

line3 cGameWorldScene::GetPickRay(float x, float y) const
{
    const Ray3 ray = m_Camera->GetPickRay(x, y);
    line3 line;
    line.origin = ray.origin;
    line.direction = ray.direction;
    return line;
}
