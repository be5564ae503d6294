// cPrismScreen: one named layer of the GUI, built from one root section of
// inf/prism/prism.inf.
//
// A screen owns its controls (the subsections that have a "type", built by
// the kind it names, in file order; a control's area id is its 1-based
// place in the list), its hot keys ("shortcut" items), an event holder for
// screen events, a model animator for its own tracks, and the span buffer
// its visible controls enter their areas into for hit tests. It also owns a
// small 3D stage: a scene with a camera, a directional light "SUN" and the
// optional "model" whose animations the screen's and its controls' tracks
// play. Game screens find a screen by name, its controls by name, bind to
// its events, controls and hot keys, and switch screens with Activate and
// Deactivate. A model file that does not load raises the loader's error
// (see cDataErrors).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/ArrayMap.h"
#include "Platform/Framework/String.h"

#include <memory>

class cAnimatedModel;
class cCamera;
class cDirectionalLight;
class cEvent;
class cEventHolder;
class cIASection;
class cModel;
class cPrismControl;
class cPrismHotKeys;
class cPrismModelAnimator;
class cPrismRadioButton;
class cPrismSpanBuffer;
class cPrismUserInput;
class cScene;

class cPrismScreen
{
public:
    static constexpr const char* kTypeItem = "type";
    static constexpr const char* kLightName = "SUN";
    // The GUI height: one span-buffer row per unit.
    static constexpr int kSpanRows = 600;
    static constexpr float kDefaultFarDistance = 220000.0f;
    static constexpr float kFieldOfView = 0.7853982f; // pi / 4
    static constexpr const char* kActivateTrack = "OnActivateTrack";
    static constexpr const char* kDeactivateTrack = "OnDeActivateTrack";

    cPrismScreen(const cIASection& section, int index);
    virtual ~cPrismScreen();
    cPrismScreen(const cPrismScreen&) = delete;
    cPrismScreen& operator=(const cPrismScreen&) = delete;

    // Control kinds multiply the alpha of what they draw by it.
    virtual void SetOpacity(float opacity) { m_Opacity = opacity; }
    virtual float* GetOpacity() { return &m_Opacity; }
    // Maps an input record to the screen's event keys.
    virtual void OnInput(const cPrismUserInput& input);
    // True for every input but the wheel, which only a screen bound to event 3 wants.
    virtual bool WantsWheel(const cPrismUserInput& input) const;

    CString GetName() const { return m_Name; }
    const CString& Name() const { return m_Name; }
    int GetIndex() const { return m_Index; }

    // The control of exactly that name, or null.
    cPrismControl* FindControl(const CString& name) const;
    cPrismControl* FindImage(const CString& name) const { return FindControl(name); }
    cPrismControl* FindOptionControl(const CString& name) const { return FindControl(name); }
    cPrismControl* FindButton(const CString& name) const { return FindControl(name); }
    int GetControlCount() const { return m_Controls.rows.count; }
    cPrismControl* GetControl(int index) const { return m_Controls.rows[index]; }

    void Activate();
    void Deactivate();
    bool IsActive() const { return m_Active; }
    void Render();
    void RebuildHitAreas();
    void FireEvent(int key);
    // The binding goes to the hot key of that name (deleted when there is none).
    void BindHotKey(const CString& name, cEvent* binding);
    // The control the span buffer names at the point; null when none or while input is blocked.
    cPrismControl* GetControlAt(float x, float y) const;
    void ResetControls();
    // Unchecks every radio button of the group but `except` (PrismRadioButton.cpp).
    void UncheckRadioGroup(int group, const cPrismControl* except);
    // The first checked radio button of the group; null when none is.
    cPrismRadioButton* GetCheckedRadioButton(int group) const;

    // Set by every show, hide, activation or deactivation of a control.
    void SetCheckHitAreas() { m_CheckHitAreas = true; }
    bool GetCheckHitAreas() const { return m_CheckHitAreas; }
    // Set by control-group changes and stopped animations: the next check rebuilds.
    void SetForceRebuild() { m_ForceRebuild = true; }
    bool GetForceRebuild() const { return m_ForceRebuild; }
    // While set the screen is no hit screen, its hot keys are not checked
    // and GetControlAt answers null.
    void SetInputBlocked(bool blocked) { m_InputBlocked = blocked; }
    bool IsInputBlocked() const { return m_InputBlocked; }

    cEventHolder& GetEvents() const { return *m_Events; }
    cPrismHotKeys& GetHotKeys() const { return *m_HotKeys; }
    cPrismModelAnimator& GetAnimator() const { return *m_Animator; }
    cPrismSpanBuffer& GetSpanBuffer() const { return *m_SpanBuffer; }
    cScene& GetScene() const { return *m_Scene; }
    cCamera& GetCamera() const { return *m_Camera; }
    cDirectionalLight& GetLight() const { return *m_Light; }
    // The screen's model, or null; what its tracks pose.
    cModel* GetModel() const { return m_Model; }
    cAnimatedModel* GetAnimatedModel() const { return m_AnimatedModel.get(); }

    const tVec2& GetGeneralMessagePos() const { return m_GeneralMessagePos; }
    const tVec2& GetGeneralMessageSize() const { return m_GeneralMessageSize; }

private:
    void CreateStage(const cIASection& section);
    void ReadSceneSettings(const cIASection& section);
    void LoadModel(const cIASection& section);
    void BuildControls(const cIASection& section);
    void DeleteControls();
    // The controls whose rebuild copies differ from their flags.
    bool HitAreasChanged() const;

    tArrayMap<cPrismControl*, CString> m_Controls; // owned
    std::unique_ptr<cPrismSpanBuffer> m_SpanBuffer;
    CString m_Name;
    bool m_Active = false;
    bool m_CheckHitAreas = true;
    bool m_ForceRebuild = true;
    bool m_InputBlocked = false;
    float m_Opacity = 1.0f;
    cModel* m_Model = nullptr; // in the scene, which deletes it
    std::unique_ptr<cAnimatedModel> m_AnimatedModel;
    std::unique_ptr<cPrismModelAnimator> m_Animator;
    std::unique_ptr<cPrismHotKeys> m_HotKeys;
    std::unique_ptr<cEventHolder> m_Events;
    int m_Index;
    std::unique_ptr<cScene> m_Scene;
    std::unique_ptr<cCamera> m_Camera;
    cDirectionalLight* m_Light = nullptr; // in the scene, which deletes it
    tVec2 m_GeneralMessagePos = {0, 0};
    tVec2 m_GeneralMessageSize = {0, 0};
};
