// What the drawing tests share: the model fixture's data tree and device, a
// scene with a camera on a 640 x 480 screen, models placed in the scene,
// and one frame drawn in the order the scene's render keeps: camera
// applied, models rendered, the render lists sorted, drawn and released,
// the plain flare groups, the flare and model occlusion points tested in
// one back-buffer lock, the faded flare groups.
#pragma once

#include "Common/Scene/Camera.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Scene.h"
#include "ModelFixture.h"

#include <memory>
#include <vector>

struct cCameraDeleter
{
    void operator()(cCamera* camera) const { camera->Destruct(); }
};

class cDrawFixture : public cModelFixture
{
protected:
    static constexpr float kWidth = 640, kHeight = 480;

    void SetUp() override
    {
        cModelFixture::SetUp();
        ResetRenderPassCache();
        m_Scene = std::make_unique<cScene>();
        m_Camera.reset(new cCamera);
        Aim({0, -10, 0}, {0, 0, 0});
        m_Scene->SetCamera(m_Camera.get());
    }

    void TearDown() override
    {
        m_Models.clear();
        m_Scene.reset();
        m_Camera.reset();
        cModel::ResetOcclusionPoints();
        cFlare::ClearMarkers();
        FreeRenderPassPools();
        cModelFixture::TearDown();
    }

    void Aim(const tVec3<float>& eye, const tVec3<float>& target)
    {
        m_Camera->Set({0, 0}, {kWidth, kHeight}, {kWidth / 2, kHeight / 2});
        m_Camera->SetEye(eye);
        m_Camera->SetTargetOffset({0, 0, 0});
        m_Camera->SetTarget(target);
        m_Camera->Invalidate();
    }

    // Loads the model file and places an instance at `position` in the
    // scene; the fixture ends it.
    cModel* Place(const std::string& path, const tVec3<float>& position = {0, 0, 0})
    {
        m_Models.push_back(Load(path));
        cModel* model = m_Models.back().get();
        model->SetPosition(position);
        model->SetScene(m_Scene.get());
        return model;
    }

    // One frame of every placed model through the fixture's camera.
    void DrawFrame()
    {
        std::vector<cModel*> models;
        for (const tModelPtr& model : m_Models)
            models.push_back(model.get());
        DrawFrame(models);
    }

    void DrawFrame(const std::vector<cModel*>& models)
    {
        cGfxApi::BeginFrame();
        RenderModels(models);
        FinishFrame();
        cGfxApi::EndFrame(false);
    }

    void RenderModels(const std::vector<cModel*>& models)
    {
        m_Scene->AdvanceFrameStamp();
        m_Camera->ApplyToDevice();
        for (cModel* model : models)
            model->Render(m_Camera.get(), 1);
    }

    void FinishFrame()
    {
        ResetRenderPassCache();
        m_Scene->DrawRenderLists();
        cFlare::DrawPlainGroups();
        if (m_Scene->IsTestingOcclusion())
        {
            cFlare::DrawMarkers();
            cModel::DrawOcclusionPoints();
            if (cFlare::GetMarkerCount() + cModel::GetOcclusionPointCount() > 0)
            {
                cGfxApi::LockBackBuffer();
                cFlare::TestMarkers();
                cModel::ReadOcclusionPoints();
                cGfxApi::UnlockBackBuffer();
            }
        }
        else
        {
            cFlare::ClearMarkers();
            cModel::ResetOcclusionPoints();
        }
        cFlare::DrawFadedGroups();
    }

    std::unique_ptr<cScene> m_Scene;
    std::unique_ptr<cCamera, cCameraDeleter> m_Camera;
    std::vector<tModelPtr> m_Models;
};
