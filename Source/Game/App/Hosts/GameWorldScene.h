// cGameWorldScene: the world's scene as the game draws it: a cScene with its
// sector grid, the world camera it is seen through and the world's
// directional lights, which the scene deletes with itself.
#pragma once

#include "Game/App/World/WorldServices.h"

#include <memory>

class cCamera;
class cScene;

// One collection pass over the scene's sector grid (none without a grid):
// the grid's stamp advances once, so each cell that any area touches gives
// its models once, and the collector keeps each model once, in the order
// found: areas in order, rows outer, columns inner, a cell's models in its
// order.
void CollectSceneCellModels(cScene& scene, const tArray<cWorldArea>& areas, tArray<const void*>& models);

class cGameWorldScene : public cWorldScene
{
public:
    cGameWorldScene();
    ~cGameWorldScene() override;

    void CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                          const tVec3<float>& maxCorner) override;
    void SetAmbientColor(uint32_t argb) override;
    // The eye, target, roll, field of view, far distance and fog colour and
    // density; the viewport stays the whole back buffer.
    void SetCamera(const cWorldCameraSettings& settings) override;
    // A directional light of the settings' colours and direction entering
    // the scene; it leaves light group 0 for any other group it names.
    void AddDirectionalLight(const cWorldLightSettings& settings) override;
    void DisableDeviceLight(int index) override;
    // The models of the cells the rectangle touches, in collection order.
    void CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& models) const override;
    void CollectCellModels(const tArray<cWorldArea>& areas, tArray<const void*>& models) override;
    line3 GetPickRay(float x, float y) const override;
    cScene* GetScene() override { return m_Scene.get(); }
    cCamera* GetCamera() override { return m_Camera.get(); }

private:
    // Declared first: the scene, which only points at it, goes before it.
    std::unique_ptr<cCamera> m_Camera;
    std::unique_ptr<cScene> m_Scene;
};
