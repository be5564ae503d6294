// cPrism: the root of the GUI toolkit.
//
// One object per process. It builds every GUI screen from
// inf/prism/prism.inf (each root section but "ToolTip" is a screen, in file
// order; a later screen lies above an earlier one), keeps the tool-tip
// settings and the control groups, and holds the interaction state: the
// keyboard focus, the control under the mouse, the control holding the
// mouse while a button is down, the modal control, and the button states
// and cursor of the last frame.
//
// Each frame the game calls Render (every active screen, bottom first) and,
// after its timer servers, Update, which turns the pressed-key list, the
// wheel and the cursor into input records for the controls and screens, and
// then UpdatePressedKeys (PressedKeys.h). Every reaction of the GUI is an
// event binding that game screens attach to screens, controls and hot keys.
//
//     cPrism::Create("inf/prism/prism.inf");
//     if (cPrismScreen* screen = cPrism::Instance()->FindScreen("LegalScreen"))
//         screen->Activate();
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

class cIASection;
class cPrismControl;
class cPrismProcessedHotKeys;
class cPrismScreen;
class cPrismUserInput;

// Where the GUI finds the cursor, in the 800 x 600 GUI space.
struct cPrismCursor
{
    float x = 0, y = 0;
};
using tPrismCursorReader = cPrismCursor (*)();

class cPrism : public cRoot
{
public:
    // The root section that holds the tool-tip settings (compared exactly
    // when screens are built; found in any letter case for its keys).
    static constexpr const char* kToolTipSection = "ToolTip";
    static constexpr uint32_t kDefaultToolTipColor = 0xFFFFFFFF;
    static constexpr const char* kDefaultFont = "sima";
    // Ticks of 100 ms the cursor rests on a control before its tool tip shows.
    static constexpr int kDefaultToolTipDelay = 5;
    // The visual timer slot of the tool-tip tick (every 100 ms).
    static constexpr int kTickSlot = 17;

    // A group of controls, possibly on several screens, drawn and hit together.
    class cControlGroupState
    {
    public:
        explicit cControlGroupState(const CString& name) : m_Name(name) {}
        virtual ~cControlGroupState() = default;
        cControlGroupState(const cControlGroupState&) = delete;
        cControlGroupState& operator=(const cControlGroupState&) = delete;

        // Controls of the group are drawn.
        virtual bool& GetEnabledRef() { return m_Enabled; }
        // Controls of the group take part in hit tests.
        virtual bool& GetActiveRef() { return m_Active; }
        bool IsEnabled() const { return m_Enabled; }
        bool IsActive() const { return m_Active; }

        // Every screen that has a control of the group, each once.
        tArray<cPrismScreen*> screens;

    private:
        CString m_Name;
        bool m_Enabled = true;
        bool m_Active = true;
    };

    // On the first call builds the root from the file (making sure the
    // image server exists and registering DeleteInstance for the exit);
    // later calls return the root and ignore the path. Reader errors
    // propagate and leave no root.
    static cPrism* Create(const CString& path);
    static cPrism* Instance();
    static void DeleteInstance();

    // The cursor the root reads (null restores the reader of (0, 0)).
    static void SetCursorReader(tPrismCursorReader reader);
    static cPrismCursor GetCursor();

    // Builds the screens of a parsed document (the root section of the file).
    explicit cPrism(const cIASection& root);
    // Reads the file, then as above.
    explicit cPrism(const CString& path);
    ~cPrism() override;
    cPrism(const cPrism&) = delete;
    cPrism& operator=(const cPrism&) = delete;

    virtual void SetMouseOverControl(cPrismControl* control) { m_MouseOver = control; }
    virtual void SetCaptureControl(cPrismControl* control) { m_Capture = control; }

    // The first screen of exactly that name, or null.
    cPrismScreen* FindScreen(const CString& name) const;
    int GetScreenCount() const { return m_Screens.count; }
    cPrismScreen* GetScreen(int index) const { return m_Screens[index]; }
    // Fires the key on every screen, active or not, bottom first; every
    // binding of the key answers, whatever its parameter filter.
    void FireScreenEvent(int key);

    // Takes the keyboard focus from its holder (input 11) and offers it to
    // the control (input 12) when its screen is active; the control takes
    // it with TakeFocus if it wants keys.
    void SetFocus(cPrismControl* control);
    void TakeFocus(cPrismControl* control) { m_Focus = control; }
    cPrismControl* GetFocus() const { return m_Focus; }
    cPrismControl* GetMouseOver() const { return m_MouseOver; }
    cPrismControl* GetCapture() const { return m_Capture; }
    // While set, the control receives all mouse input (an open popup menu).
    void SetModalControl(cPrismControl* control) { m_Modal = control; }
    cPrismControl* GetModalControl() const { return m_Modal; }
    // Drops the focus of the control and, unless it captures the mouse,
    // every mouse field pointing to it.
    void ReleaseControl(cPrismControl* control);
    // Forgets a control that goes away without being hidden: no field keeps it.
    void ForgetControl(const cPrismControl* control);

    // One frame of input dispatch; see Prism.cpp.
    void Update();
    // Every active screen, or one whose closing track still plays, bottom
    // first; then the tool tip of the control under the mouse.
    void Render();

    // Control groups. A name no control registered reads enabled and
    // active, and changing it does nothing: the code that switches a group
    // checks for it where it builds its screen, as a fault of the GUI's data.
    void RegisterControlGroup(const CString& name, cPrismScreen* screen);
    bool IsControlGroupEnabled(const CString& name) const;
    bool IsControlGroupActive(const CString& name) const;
    void EnableControlGroup(const CString& name, bool on);
    void ActivateControlGroup(const CString& name, bool on);
    cControlGroupState* FindControlGroup(const CString& name) const;

    // 800 x 600 units to back-buffer pixels.
    static void VirtualToBackBuffer(float x, float y, float& pixelX, float& pixelY);

    // The window's wheel handler adds each message's delta; a frame's amount
    // is GetWheel() - GetPreviousWheel().
    void AddWheel(int delta) { m_Wheel += delta; }
    int GetWheel() const { return m_Wheel; }
    int GetPreviousWheel() const { return m_PreviousWheel; }

    Argb GetToolTipColor() const { return m_ToolTipColor; }
    int GetToolTipAlign() const { return m_ToolTipAlign; }
    const CString& GetToolTipFont() const { return m_ToolTipFont; }
    // The "ToolTip" section while the screens are built; null afterwards.
    const cIASection* GetToolTipSection() const { return m_ToolTipSection; }
    int GetTickCount() const { return m_TickCount; }
    // Ticks of 100 ms the cursor rests on a control before its tool tip shows.
    void SetToolTipDelay(int ticks) { m_ToolTipDelay = ticks; }
    int GetToolTipDelay() const { return m_ToolTipDelay; }
    cPrismProcessedHotKeys& GetProcessedHotKeys() const { return *m_ProcessedHotKeys; }

    // The visual timer's tick: one more 100 ms of rest for the tool tip.
    uint32_t OnTick(int slot);

private:
    void Build(const cIASection& root);
    void ReadToolTipSettings(const cIASection& section);
    // The topmost active screen whose span buffer names a control at the cursor.
    cPrismScreen* FindHitScreen(int x, int y) const;
    // The buttons, cursor and wheel as this frame leaves them, for the next to compare with.
    void RememberInput(const cPrismCursor& cursor);
    void UpdateKeysWithoutFocus();
    void UpdateMouseOver(cPrismScreen* hitScreen, int x, int y);
    void UpdateEnterLeaveMove(cPrismControl* previous, cPrismScreen* hitScreen, bool moved, int x, int y);
    void UpdateWheel(cPrismScreen* hitScreen, int x, int y);
    void UpdateButtons(cPrismScreen* hitScreen, int x, int y);
    void UpdateKeysToFocus(cPrismScreen* hitScreen, int x, int y);
    void SetGroupFlag(const CString& name, bool on, bool enabledFlag);
    // Deletes the screens and the groups and leaves the timer.
    void Clear();

    tHashMap<cControlGroupState*, CString> m_ControlGroups; // owned
    Argb m_ToolTipColor = kDefaultToolTipColor;
    int m_ToolTipAlign = 0;
    CString m_ToolTipFont = kDefaultFont;
    tArray<cPrismScreen*> m_Screens; // owned
    cPrismControl* m_Focus = nullptr;
    cPrismControl* m_MouseOver = nullptr;
    cPrismControl* m_Capture = nullptr;
    bool m_LeftDown = false;
    bool m_MiddleDown = false;
    bool m_RightDown = false;
    float m_LastCursorX = 0;
    float m_LastCursorY = 0;
    cPrismControl* m_Modal = nullptr;
    const cIASection* m_ToolTipSection = nullptr;
    int m_TickCount = 0;
    int m_ToolTipDelay = kDefaultToolTipDelay;
    int m_PreviousWheel = 0;
    int m_Wheel = 0;
    std::unique_ptr<cPrismProcessedHotKeys> m_ProcessedHotKeys;
};
