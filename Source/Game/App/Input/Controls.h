// cControls: the game's record of the mouse. The viewport hands it every
// window message before anything else sees it; it keeps the held buttons,
// Shift, the mouse capture of the viewport (counted over the held buttons)
// and the cursor position in the GUI's 800 x 600 virtual screen, which a
// 100 Hz callback on the network timer server keeps fresh. The three mouse
// buttons also enter the GUI's pressed-key list as keys 1, 2 and 4.
#pragma once

#include "Common/Reflection/Root.h"
#include "Platform/Framework/WinTypes.h"

#include <cstdint>

class CWnd;

class cControls : public cRoot
{
public:
    // The GUI's virtual screen.
    static constexpr float kVirtualWidth = 800.0f;
    static constexpr float kVirtualHeight = 600.0f;
    // Network timer server slot of the cursor update (every 10 ms).
    static constexpr int kCursorSlot = 20;

    void OnWindowMessage(UINT message, WPARAM wParam);
    uint32_t UpdateCursor(int slot = 0);
    // A pixel of the view's client area on the virtual screen, which the view
    // shows stretched to its size whatever that is (not clamped to it); false
    // while the view has no area.
    static bool ViewToVirtualScreen(const CWnd& view, POINT pixel, float& x, float& y);
    // Either Shift key down at this moment.
    static bool IsShiftDown();
    // The state of a fresh start (the game object's start-up).
    void Reset();
    void RemoveCallbacks();
    // The window the capture goes to and the cursor is measured in.
    void SetViewport(CWnd* viewport) { m_Viewport = viewport; }
    void ForgetViewport(const CWnd* viewport)
    {
        if (m_Viewport == viewport)
            m_Viewport = nullptr;
    }

    bool callbackRegistered = false;
    int32_t captureCount = 0;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
    bool shiftDown = false;

private:
    void Button(int delta, UINT key, bool& down);
    void CaptureStep(int delta);
    void UpdateFullScreenCursor(POINT cursor);
    void UpdateWindowedCursor(POINT cursor);

    CWnd* m_Viewport = nullptr;
};

// The one input state of the process.
extern cControls Controls;
