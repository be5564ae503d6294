// cPrismControl: the base of every GUI control kind.
//
// A control is one subsection of a screen's section in inf/prism/prism.inf,
// made by the kind its "type" names (PrismControlKinds.h). The base reads
// the keys every kind shares and owns the parts every kind has: an event
// holder for the bindings of game screens, a model animator and a sound
// server for its tracks and sounds, its 2D areas (where it is drawn and
// hit), its mouse-area objects, a border drawer and a tool tip. It knows
// its three state images (background, mouse-over, disabled) and the
// children it shows and hides with itself, and gives the default reactions
// to activation, showing and hiding, the mouse entering and leaving, and
// drawing. Kinds call the base first and override what they change.
//
// Controls are related only by name: "Children" names controls of the same
// screen, "ControlGroup" a group that may span screens (cPrism).
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <memory>

class cEventHolder;
class cIASection;
class cImage3d;
class cPrism2dAreas;
class cPrismBorderDrawer;
class cPrismModelAnimator;
class cPrismMouseObjects;
class cPrismScreen;
class cPrismSoundServer;
class cPrismSpanBuffer;
class cPrismToolTip;
class cPrismUserInput;

class cPrismControl : public cRoot
{
public:
    // The tool-tip text that asks for the real text to be written.
    static constexpr const char* kToolTipReminder = "*";
    static constexpr const char* kActivateSound = "OnActivateSound";
    static constexpr const char* kDeactivateSound = "OnDeActivateSound";
    static constexpr const char* kMouseOverSound = "OnMouseOverSound";
    static constexpr const char* kMouseLeaveSound = "OnMouseLeaveSound";
    static constexpr const char* kActivateTrack = "OnActivateTrack";
    static constexpr const char* kDeactivateTrack = "OnDeActivateTrack";
    static constexpr const char* kMouseOverTrack = "OnMouseOverTrack";
    static constexpr const char* kMouseLeaveTrack = "OnMouseLeaveTrack";
    // The colour images are drawn in.
    static constexpr Argb kImageColor = 0xFFFFFFFF;

    cPrismControl(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismControl() override;
    cPrismControl(const cPrismControl&) = delete;
    cPrismControl& operator=(const cPrismControl&) = delete;

    // Resolves the image names; called once every control of the screen
    // exists, so kinds that name other controls link them here.
    virtual void ResolveImages();
    virtual void OnActivate();
    virtual void OnDeActivate();
    virtual void Hide();
    virtual void Show();
    virtual void Reset() {}
    // Enter, leave and move; the base does not look at "Enabled".
    virtual void OnInput(const cPrismUserInput& input);
    // The current image from the enabled and mouse-over states.
    virtual void UpdateImage();
    // Event 23, animation bookkeeping, the image at the first area, the border.
    virtual void Render();
    // The areas, then the mouse-area objects, into the span buffer.
    virtual void UpdateArea(cPrismSpanBuffer& spans);

    // -1 for an empty name or one the image server cannot give; else the
    // index of the image appended to the control's images.
    int AddImage(const CString& name);
    // Not enabled (the disable image shows, the areas stay), and the focus
    // and unless it captures the mouse the mouse fields let go of it.
    void Disable();
    void ShowChildren();
    void HideChildren();

    const CString& GetName() const { return m_Name; }
    cPrismScreen& GetScreen() const { return m_Screen; }
    int GetAreaId() const { return m_AreaId; }
    bool CapturesMouse() const { return m_CapturesMouse; }
    int GetTabOrder() const { return m_TabOrder; }
    float GetStaticPressTime() const { return m_StaticPressTime; }
    bool IsMouseOver() const { return m_MouseOver; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsVisible() const { return m_Visible; }
    // Game screens enable a control again directly, then mark the screen's hit areas.
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsAnimating() const { return m_Animating; }
    const tArray<CString>& GetChildren() const { return m_Children; }
    const CString& GetControlGroup() const { return m_ControlGroup; }
    int GetCurrentImage() const { return m_CurrentImage; }
    cImage3d* GetImage(int index) const;
    int GetImageCount() const { return m_Images.count; }
    int GetBackgroundIndex() const { return m_BackgroundIndex; }
    int GetMouseOverIndex() const { return m_MouseOverIndex; }
    int GetDisableIndex() const { return m_DisableIndex; }

    cEventHolder& GetEvents() const { return *m_Events; }
    cPrismModelAnimator& GetAnimator() const { return *m_Animator; }
    cPrismSoundServer& GetSounds() const { return *m_Sounds; }
    cPrism2dAreas& GetAreas() const { return *m_Areas; }
    cPrismMouseObjects& GetMouseObjects() const { return *m_MouseObjects; }
    cPrismBorderDrawer& GetBorder() const { return *m_Border; }
    cPrismToolTip& GetToolTip() const { return *m_ToolTip; }

    // The enabled and visible flags at the screen's last hit-area rebuild.
    bool RebuildFlagsChanged() const { return m_EnabledCopy != m_Enabled || m_VisibleCopy != m_Visible; }
    void TakeRebuildFlags();

    // Fires the key with the toolkit's parameter on the control's holder.
    void FireEvent(int key);

protected:
    // Kinds that show an image of their own state (a button's press image).
    void SetCurrentImage(int index) { m_CurrentImage = index; }

private:
    void ReadSounds(const cIASection& section);
    void ReadTracks(const cIASection& section);
    CString ToolTipText(const cIASection& section) const;
    void MarkHitAreas();

    CString m_Name;
    bool m_CapturesMouse = true;
    int m_TabOrder = -1;
    float m_StaticPressTime = -1.0f;
    cPrismScreen& m_Screen;
    int m_AreaId;
    bool m_MouseOver = false;
    std::unique_ptr<cEventHolder> m_Events;
    std::unique_ptr<cPrismModelAnimator> m_Animator;
    std::unique_ptr<cPrismMouseObjects> m_MouseObjects;
    std::unique_ptr<cPrism2dAreas> m_Areas;
    std::unique_ptr<cPrismSoundServer> m_Sounds;
    bool m_EnabledCopy = true;
    bool m_VisibleCopy = true;
    bool m_Enabled = true;
    bool m_Visible = true;
    tArray<CString> m_Children;
    bool m_Animating = false;
    std::unique_ptr<cPrismBorderDrawer> m_Border;
    std::unique_ptr<cPrismToolTip> m_ToolTip;
    CString m_ControlGroup;
    tArray<cImage3d*> m_Images; // one reference each
    int m_CurrentImage = -1;
    CString m_MouseOverImage;
    int m_MouseOverIndex = -1;
    CString m_BackgroundImage;
    int m_BackgroundIndex = -1;
    CString m_DisableImage;
    int m_DisableIndex = -1;
};
