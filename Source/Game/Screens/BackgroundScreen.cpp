/*
 * Stages a folder of models in the GUI screen's scene and drives the camera from marker nodes
 * inside one of them. Show drops the previous load, resets camera and light, loads the models and
 * rearms the start step before it activates the screen. From then on BeforeRender does the work:
 * its first two calls start the animations, and while there are markers it copies their positions
 * into the camera. Deactivation releases the load, so bringing the scene back needs a folder name
 * again.
 */
#include "Game/Screens/BackgroundScreen.h"

#include "Common/Prism/ModelPose.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "Common/System/FileList.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"

namespace
{
constexpr tVec3<float> kResetEye = {0, 0, 0};
constexpr tVec3<float> kResetTarget = {0, 0, 200};
constexpr float kLightValue = 1.0f;
constexpr D3DCOLORVALUE kLightColour = {1.0f, 0.9f, 0.9f, 1.0f};
constexpr uint32_t kAmbientColour = 0xFFC8C8C8; // R, G, B 200
constexpr const char* kModelMask = "*.bmod";
constexpr const char* kCameraMarker = "CAMPOS";
constexpr const char* kTargetMarker = "CAMTARGET";
constexpr const char* kLightMarker = "LIGHTPOS";
constexpr const char* kLightTargetMarker = "LIGHTTARGET";
// The background's animator runs every frame on the visual server.
constexpr int kAnimatorSlot = 0;
// The start scene's camera path keeps every key.
constexpr float kStartKeySpacing = 0.0f;

void RefreshCamera(cCamera& camera) { camera.InvalidateTransform(); }
} // namespace

cBackgroundScreen::cBackgroundScreen() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cBackgroundScreen::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cBackgroundScreen::OnDeactivate));
    SetScreenEvent(MakeEvent(kGuiBeforeRender, this, &cBackgroundScreen::BeforeRender));
}

cBackgroundScreen::~cBackgroundScreen()
{
    VisualTimerServer.RemoveCallbacks(this);
    // The GUI root is gone by now, and its screen's scene has ended the
    // models it held; only their poses are left to free.
    m_Animator.reset();
    m_Poses.DeleteAll();
}

void cBackgroundScreen::Show(const CString& folder)
{
    // An empty name skips the reload and leaves whatever is loaded; the screen is activated either
    // way.
    if (!folder.IsEmpty() && GetScreen())
    {
        Release();
        ResetStage();
        LoadModels(folder);
        StartAnimations();
        m_StartStep = 0;
    }
    Activate();
}

// Without this, a folder that lacks a full set of markers would be seen from wherever the previous
// scene's camera stopped.
void cBackgroundScreen::ResetStage()
{
    cCamera& camera = GetScreen()->GetCamera();
    camera.SetFieldOfView(kFieldOfView);
    RefreshCamera(camera);
    camera.SetEye(kResetEye);
    RefreshCamera(camera);
    camera.SetTarget(kResetTarget);
    RefreshCamera(camera);
    camera.SetNear(kNear);
    RefreshCamera(camera);
    camera.SetFar(kFar);
    RefreshCamera(camera);
    cDirectionalLight& light = GetScreen()->GetLight();
    light.SetIntensity(kLightValue);
    light.SetDiffuse(kLightColour);
    light.Invalidate();
    GetScreen()->GetScene().SetAmbientColor(kAmbientColour);
    m_CameraNode = m_TargetNode = nullptr;
    m_CameraModel = nullptr;
}

void cBackgroundScreen::LoadModels(const CString& folder)
{
    cFileList files;
    files.Collect(folder, kModelMask);
    // By name: every machine shows the same scene.
    files.Sort(false, false);
    for (int i = 0; i < files.GetCount(); ++i)
        LoadModel(folder, ToUpper(files.GetPath(i, false, false)));
}

void cBackgroundScreen::LoadModel(const CString& folder, const CString& name)
{
    // The comparison relies on LoadModels passing names in upper case: a file "Start.bmod" arrives
    // as "START.BMOD" and gets spacing 0, other models the loader's default.
    const float keySpacing = name == kStartModel ? kStartKeySpacing : cBMODLoader::kDefaultKeySpacing;
    cModel* model = nullptr;
    try
    {
        model = cModelServer::Instance()->GetModel(folder + "\\" + name, keySpacing);
    }
    catch (const cException& error)
    {
        // A file that fails costs only its own model: the pointer stays null, neither array grows,
        // and LoadModels goes on with the next name.
        WarningLog.Printf("Menu background %s: %s left out: %s", folder.GetString(), name.GetString(),
                          error.GetMessage().GetString());
    }
    if (!model)
        return;
    m_Models.Add(model);
    // Added together with its model so that both have the same index, which StartAnimations relies
    // on.
    m_Poses.Add(new cModelPose(*model));
    TakeMarkers(*model);
}

void cBackgroundScreen::TakeMarkers(cModel& model)
{
    c3dRoot* camera = model.FindNode(kCameraMarker);
    c3dRoot* target = model.FindNode(kTargetMarker);
    c3dRoot* light = model.FindNode(kLightMarker);
    c3dRoot* lightTarget = model.FindNode(kLightTargetMarker);
    if (!camera || !target || !light || !lightTarget)
        return;
    // When several models have all four markers, the last one loaded wins. The camera is taken
    // before the direction check, so it follows the markers even if the light is left alone.
    m_CameraNode = camera;
    m_TargetNode = target;
    m_CameraModel = &model;
    // Two markers in one place give no direction: the light keeps its own.
    const tVec3<float> direction = lightTarget->GetWorldPosition() - light->GetWorldPosition();
    if (direction == tVec3<float>{0, 0, 0})
        return;
    cDirectionalLight& sun = GetScreen()->GetLight();
    // Points from the light to its target, not normalised here: from (0, 100, 0) to (0, 0, 50)
    // gives (0, -100, 50).
    sun.direction = direction;
    sun.Invalidate();
}

void cBackgroundScreen::StartAnimations()
{
    if (m_Models.count == 0)
        return;
    m_Animator = std::make_unique<cPrismModelAnimator>(kAnimatorSlot, false);
    for (int i = 0; i < m_Models.count; ++i)
    {
        m_Models[i]->SetScene(&GetScreen()->GetScene());
        m_Animator->AddAnimation(m_Poses[i], kTrack, CString(), cPrismModelAnimator::ePlayOnce, false);
    }
}

void cBackgroundScreen::BeforeRender()
{
    // The start is spread over two frames: step 0 starts the camera model alone, step 1 the track
    // on every pose, the camera model's included. At step 2 nothing more is started until Show
    // sets it back to 0.
    if (m_StartStep == 0)
    {
        // Without a model holding the markers there is no camera path to start.
        if (m_CameraModel)
            m_CameraModel->PlayAnimSection(kTrack, 0.0f);
        m_StartStep = 1;
    }
    else if (m_StartStep == 1)
    {
        if (m_Animator)
            for (cModelPose* pose : m_Poses)
                m_Animator->PlayTrackOfModel(kTrack, pose);
        m_StartStep = 2;
    }
    if (!m_CameraNode || !m_TargetNode || !m_CameraModel || !GetScreen())
        return;
    cCamera& camera = GetScreen()->GetCamera();
    camera.SetEye(m_CameraNode->GetWorldPosition());
    RefreshCamera(camera);
    camera.SetTarget(m_TargetNode->GetWorldPosition());
    RefreshCamera(camera);
}

void cBackgroundScreen::OnDeactivate()
{
    Release();
    VisualTimerServer.RemoveCallbacks(this);
}

void cBackgroundScreen::Release()
{
    // The animator goes first because it was handed the poses deleted below. The node pointers are
    // cleared too, since they point into a model ended here, and BeforeRender tests them for null.
    m_Animator.reset();
    for (cModel* model : m_Models)
        model->Destruct();
    m_Models.SetCount(0);
    m_Poses.DeleteAll();
    m_CameraNode = m_TargetNode = nullptr;
    m_CameraModel = nullptr;
}
