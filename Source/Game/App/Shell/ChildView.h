// CChildView: the viewport, the one child window of the frame, in which the
// graphics device draws the game and the editor's view.
//
// It is the entry of all mouse and keyboard input: every message goes first
// to the input state (cControls), then to its own handlers, which feed the
// GUI's pressed-key list, typed character and wheel, and the active editor
// tool. Tools get input only while the "Editor" screen is active, and mouse
// input only while Ctrl has not been held since the current press began.
#pragma once

#include "Platform/Framework/Wnd.h"

class cTool;

class CChildView : public CWnd
{
public:
    // The timer that repeats held-button input to the tool, firing every idle pass.
    static constexpr UINT kHeldButtonTimer = 275;
    // The console key: switches between entity placement and entity move.
    static constexpr UINT kConsoleKey = 192;

    ~CChildView() override;

    BOOL Create(CWnd* parent, UINT id);
    void SetTool(cTool* tool);
    cTool* GetTool() const { return m_ActiveTool; }
    bool IsCtrlLatched() const { return m_CtrlLatched; }
    int GetHeldButtons() const { return m_HeldButtons; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    // The device's back buffer follows the view's size.
    void OnSize(UINT type, int cx, int cy) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnTimer(UINT id) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

private:
    // Bits of m_HeldButtons.
    static constexpr int kLeftHeld = 1;
    static constexpr int kRightHeld = 4;

    bool IsEditorActive() const;
    cTool* InputTool() const;
    cTool* MouseTool() const;
    void LatchCtrl();
    void ReleaseLatch();
    void ButtonDown(int bit);
    // Releasing either button clears both.
    void ButtonUp();
    void UpdateCursorVisibility();

    cTool* m_ActiveTool = nullptr;
    int m_HeldButtons = 0;
    bool m_CtrlLatched = false;
};
