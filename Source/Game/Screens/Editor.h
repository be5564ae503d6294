// cEditor: the game screen shown while the game is being edited. Turning it
// on dresses the main window for editing and turning it off strips the
// window back to the bare game view (the dress itself is the frame's, run
// through onShown). While shown it lends the game view's camera to mouse
// gestures over the view (a gesture with the left or right button only
// while Ctrl is held: without Ctrl those buttons belong to the viewport
// tools), draws the entity mover's selection box on the ground and, when
// the frame's compass option is on, a compass; in the placement mode it
// spins a preview of the prototype chosen for placement.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <functional>

class cCamera;
class cMainViewport;
class cModel;
class cUserInterface;

class cEditor : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kEditor;
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kPreview = "Preview";
    static constexpr const char* kPreviewBack = "PreviewBack";
    // The selection box: ARGB 64, 64, 128, 128.
    static constexpr uint32_t kBoxColour = 0x40408080;
    static constexpr int kCtrlKey = 17;
    // The compass: two arrows at this height in the screen's own scene.
    static constexpr float kCompassHeight = -140.0f;
    static constexpr float kCompassHalfLength = 40.0f;
    static constexpr float kCompassHeadWidth = 6.0f;
    static constexpr float kCompassHeadLength = 10.0f;
    static constexpr float kCompassShaftWidth = 3.0f;
    static constexpr uint32_t kCompassNorthColour = 0xC0FFFFFF;
    static constexpr uint32_t kCompassEastColour = 0x40FFFFFF;
    // The edit mode whose preview is shown.
    static constexpr int kPlacementMode = 2;
    // The preview spins this fast (radians a millisecond) under a fixed
    // tilt, as big as kPreviewSize over its bounding radius, its bounding
    // centre at kPreviewCentre of the screen's scene.
    static constexpr float kPreviewSpin = 0.002f;
    static constexpr float kPreviewTilt = -0.3f;
    static constexpr float kPreviewSize = 20.0f;
    static constexpr tVec3<float> kPreviewCentre = {0, 0, 135};

    struct cPreviewPose
    {
        Quaternion rotation;
        float scale;
        tVec3<float> position;
    };

    explicit cEditor(const cUserInterface& manager);
    ~cEditor() override;

    virtual void SetBoxCornerA(float x, float y) { m_BoxCornerA = {x, y}; }
    virtual tVec2& BoxCornerARef() { return m_BoxCornerA; }
    virtual void SetBoxCornerB(float x, float y) { m_BoxCornerB = {x, y}; }
    virtual tVec2& BoxCornerBRef() { return m_BoxCornerB; }
    virtual void SetBoxVisible(bool visible) { m_BoxVisible = visible; }
    virtual bool& BoxVisibleRef() { return m_BoxVisible; }

    cMainViewport* GetViewport() const { return m_Viewport; }

    void OnActivate();
    void OnDeactivate();
    // After the "Background" control is drawn: box, preview, compass.
    void OnRender();
    // In the placement mode the preview model and "PreviewBack" show,
    // the model reloaded first when stale; otherwise both are hidden.
    void UpdatePreview();
    bool IsPreviewStale() const { return m_PreviewStale; }
    // The chosen prototype changed: the preview follows on the next frame.
    void SetPreviewStale() { m_PreviewStale = true; }
    cModel* GetPreviewModel() const { return m_PreviewModel; }

    // Called with true when the GUI screen turns on, false when it turns off:
    // the frame's editor dress.
    std::function<void(bool)> onShown;
    // The model file of the prototype chosen for placement; empty when none is.
    std::function<CString()> previewModelName;

    // The preview's pose at process time `milliseconds` for a model whose
    // bounding sphere is (centre, radius); a radius that is not positive
    // and finite keeps the scale 1.
    static cPreviewPose PreviewPose(uint32_t milliseconds, const tVec3<float>& centre, float radius);

    // The compass arrows' ends for the world camera's eye-to-target
    // direction seen from above: the first pair is the bright arrow.
    static void CompassSegments(const tVec3<float>& eye, const tVec3<float>& target, tVec3<float> (&ends)[4]);

private:
    void BindCameraGestures();
    void BeginCtrlDrag();
    void CtrlRotateDrag();
    void CtrlZoomDrag();
    void EndDrag();
    void DrawCompass() const;
    void ReloadPreview();
    void SetPreviewModel(cModel* model);
    void ShowPreview(bool shown);

    cMainViewport* m_Viewport;
    tVec2 m_BoxCornerA = {0, 0};
    tVec2 m_BoxCornerB = {0, 0};
    bool m_BoxVisible = false;
    bool m_PreviewStale = true;
    // Shown, it is in the screen's scene, which ends it; hidden, it is
    // outside the scene and ends with the screen.
    cModel* m_PreviewModel = nullptr;
    bool m_PreviewShown = false;
};
