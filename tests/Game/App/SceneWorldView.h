// A real scene handed out as the world's scene, with a camera of its own and
// the world's other scene settings ignored: for what reads the scene's sector
// grid and camera through the world (the plant bender's frame).
#pragma once

#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Hosts/GameWorldScene.h"
#include "Game/App/World/WorldServices.h"

class cSceneWorldView : public cWorldScene
{
public:
    explicit cSceneWorldView(cScene& scene) : m_Scene(scene) { m_Scene.SetCamera(&camera); }
    ~cSceneWorldView() override { m_Scene.SetCamera(nullptr); }
    cSceneWorldView(const cSceneWorldView&) = delete;
    cSceneWorldView& operator=(const cSceneWorldView&) = delete;

    void CreateSectorGrid(int, int, const tVec3<float>&, const tVec3<float>&) override {}
    void SetAmbientColor(uint32_t) override {}
    void SetCamera(const cWorldCameraSettings&) override {}
    cCamera* GetCamera() override { return &camera; }
    void AddDirectionalLight(const cWorldLightSettings&) override {}
    void DisableDeviceLight(int) override {}
    void CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& models) const override
    {
        cModelSet set;
        m_Scene.CollectModels(set, {x0, y0}, {x1, y1});
        for (cModel* model : set.GetOrder())
            models.Add(model);
    }
    void CollectCellModels(const tArray<cWorldArea>& areas, tArray<const void*>& models) override
    {
        CollectSceneCellModels(m_Scene, areas, models);
    }
    line3 GetPickRay(float, float) const override { return {}; }
    cScene* GetScene() override { return &m_Scene; }

    cCamera camera;

private:
    cScene& m_Scene;
};
