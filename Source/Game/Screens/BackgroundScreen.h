// cBackgroundScreen: the screen "BackgroundScreen", the small animated 3D
// scene behind the menus. Show loads every model file of a background
// folder into the GUI screen's own scene and plays their key-frame track
// "TRACK"; the camera follows the marker nodes "CAMPOS" and "CAMTARGET"
// of the model that holds all four markers (with "LIGHTPOS" and
// "LIGHTTARGET", which give the light's direction). Hiding the screen lets
// all of it go.
//
// The GUI screen draws its scene through a "Scene" control that renders
// the screen's own scene.
#pragma once

#include "Common/System/Array.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <memory>

class c3dRoot;
class cModel;
class cModelPose;
class cPrismModelAnimator;

class cBackgroundScreen : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kBackgroundScreen;
    static constexpr const char* kTrack = "TRACK";
    static constexpr const char* kStartModel = "START.BMOD";
    // The reset camera: 50 degrees of view from the origin towards +z.
    static constexpr float kFieldOfView = 0.87266463f;
    static constexpr float kNear = 0.1f;
    static constexpr float kFar = 2200.0f;

    cBackgroundScreen();
    ~cBackgroundScreen() override;

    // Loads the folder (unless its name is empty) and shows the screen.
    void Show(const CString& folder);
    void OnActivate() {}
    void OnDeactivate();
    void BeforeRender();

    int GetModelCount() const { return m_Models.count; }
    cModel* GetModel(int index) const { return m_Models[index]; }
    cModel* GetCameraModel() const { return m_CameraModel; }
    cPrismModelAnimator* GetAnimator() const { return m_Animator.get(); }

private:
    void ResetStage();
    void LoadModels(const CString& folder);
    void LoadModel(const CString& folder, const CString& name);
    // Takes the model's markers for the camera and the light when it has all four.
    void TakeMarkers(cModel& model);
    void StartAnimations();
    // Lets go of everything the last Show loaded.
    void Release();

    std::unique_ptr<cPrismModelAnimator> m_Animator;
    tArray<cModel*> m_Models;             // in the screen's scene, which ends them with itself
    tArray<cModelPose*> m_Poses;          // owned, one per model
    c3dRoot* m_CameraNode = nullptr;      // a node of m_CameraModel
    c3dRoot* m_TargetNode = nullptr;      // a node of m_CameraModel
    cModel* m_CameraModel = nullptr;      // one of m_Models
    int32_t m_StartStep = 0;
};
