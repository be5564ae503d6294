/*
 * Routes the view's window messages to the GUI and to the active editor tool. WindowProc updates
 * Controls first and then dispatches to the handlers, which pick their receiver through InputTool
 * for keys or MouseTool for the mouse. Both return null outside the "Editor" screen, and MouseTool
 * also does while the Ctrl latch is set. The latch and m_HeldButtons are shared by the key, button
 * and move handlers, so the order of their calls matters.
 */
#include "Game/App/Shell/ChildView.h"

#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/Shell/EditorForm.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/Tool.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
cGameGui* Gui()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetGui() : nullptr;
}

// The level editor's windows beside the view; null in the game form.
cEditorForm* ViewEditorForm()
{
    const CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetEditorWindows() : nullptr;
}
} // namespace

// OnCreate gave Controls a pointer to this view; it is withdrawn here so that it does not outlive
// the view.
CChildView::~CChildView() { Controls.ForgetViewport(this); }

BOOL CChildView::Create(CWnd* parent, UINT id) { return CreateGLWindow(parent, id); }

int CChildView::OnCreate()
{
    SetTimer(kHeldButtonTimer, 0);
    Controls.SetViewport(this);
    return 0;
}

void CChildView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The frame creates the view before it first uses the game, so a size message can arrive with
    // no device to resize.
    if (cGame* game = cGame::Existing())
        game->GetGraphics().Resize(cx, cy);
}

// The old tool is deactivated before the new one starts. Null leaves the view without a tool, and
// passing the current tool again restarts it. The view does not own the tool, so the owner must
// replace it here before destroying it.
void CChildView::SetTool(cTool* tool)
{
    if (m_ActiveTool)
        m_ActiveTool->Deactivate();
    m_ActiveTool = tool;
    if (m_ActiveTool)
        m_ActiveTool->Activate();
}

LRESULT CChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        // Controls comes before the dispatch because handlers read it: OnTimer tests its button
        // flags.
        if (cGame::Existing())
            Controls.OnWindowMessage(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    catch (const cException& exception)
    {
        // A cException ends here, at the edge of the message loop, and the message counts as
        // handled with result 0. Other exception types pass through.
        ShowExceptionBox(exception, "Exception caught");
        return 0;
    }
}

bool CChildView::IsEditorActive() const
{
    const cGameGui* gui = Gui();
    return gui && gui->IsScreenActive("Editor");
}

cTool* CChildView::InputTool() const { return IsEditorActive() ? m_ActiveTool : nullptr; }

cTool* CChildView::MouseTool() const { return m_CtrlLatched ? nullptr : InputTool(); }

void CChildView::LatchCtrl()
{
    if (GetAsyncKeyState(VK_CONTROL) != 0)
        m_CtrlLatched = true;
}

// Both conditions are needed. If Ctrl is let go in the middle of a drag, m_HeldButtons is still
// nonzero, so the latch stays and the rest of the drag remains blocked until the button comes up.
void CChildView::ReleaseLatch()
{
    if (GetAsyncKeyState(VK_CONTROL) == 0 && m_HeldButtons == 0)
        m_CtrlLatched = false;
}

void CChildView::OnChar(UINT ch, UINT, UINT)
{
    if (cGameGui* gui = Gui())
        gui->SetTypedChar(static_cast<char>(ch));
}

void CChildView::OnKeyDown(UINT key, UINT, UINT)
{
    const CVantrelApp* app = GetVantrelApp();
    if (key == kConsoleKey && app && app->GetEditorMode())
        if (CMainFrame* frame = GetMainFrame())
            frame->SetEditMode(frame->GetEditMode() == CMainFrame::eEntityPlacement ? CMainFrame::eEntityMove
                                                                                   : CMainFrame::eEntityPlacement);
    if (cGameGui* gui = Gui())
        gui->PressKey(key);
    // Ctrl blocks only mouse input, never keys.
    LatchCtrl();
    if (cTool* tool = InputTool())
        tool->OnKeyDown(key);
}

void CChildView::OnKeyUp(UINT key, UINT, UINT)
{
    if (cGameGui* gui = Gui())
        gui->PressKeyOnce(key);
    ReleaseLatch();
    if (cTool* tool = InputTool())
        tool->OnKeyUp(key);
}

void CChildView::ButtonDown(int bit)
{
    // The frame's OnSetFocus passes the focus on to this view, so a click also brings the keyboard
    // here.
    if (CMainFrame* frame = GetMainFrame())
        frame->SetFocus();
    LatchCtrl();
    m_HeldButtons |= bit;
}

void CChildView::ButtonUp()
{
    LatchCtrl();
    // The buttons are cleared before ReleaseLatch, which keeps the latch while a bit is set. With
    // Ctrl still down the latch survives the release.
    m_HeldButtons = 0;
    ReleaseLatch();
}

void CChildView::OnLButtonDown(UINT flags, POINT point)
{
    ButtonDown(kLeftHeld);
    if (cTool* tool = MouseTool())
        tool->OnLButtonDown(flags, point.x, point.y);
}

void CChildView::OnRButtonDown(UINT flags, POINT point)
{
    ButtonDown(kRightHeld);
    if (cTool* tool = MouseTool())
        tool->OnRButtonDown(flags, point.x, point.y);
}

void CChildView::OnLButtonUp(UINT flags, POINT point)
{
    ButtonUp();
    if (cTool* tool = MouseTool())
        tool->OnLButtonUp(flags, point.x, point.y);
}

void CChildView::OnRButtonUp(UINT flags, POINT point)
{
    ButtonUp();
    if (cTool* tool = MouseTool())
        tool->OnRButtonUp(flags, point.x, point.y);
    if (cEditorForm* editor = ViewEditorForm())
        editor->OnViewRButtonUp();
}

// Needs an existing game, as the pointer is not tested; OnMouseMove checks it before calling.
void CChildView::UpdateCursorVisibility()
{
    // While editing the system cursor shows; in play and in the menus the game draws its own.
    if (cGame::Existing()->GetState() == cGame::eEditing)
        ShowCursorAtLeast(0);
    else
        HideCursorBelow(0);
}

void CChildView::OnMouseMove(UINT flags, POINT point)
{
    if (!cGame::Existing())
        return;
    LatchCtrl();
    UpdateCursorVisibility();
    // The ruler shows the point before the tool acts on it.
    if (cEditorForm* editor = ViewEditorForm(); editor && cGame::Existing()->GetState() != cGame::eFrontEnd)
        editor->OnViewMouseMove();
    if (cTool* tool = MouseTool())
        tool->OnMouseMove(flags, point.x, point.y);
}

void CChildView::OnTimer(UINT id)
{
    if (id != kHeldButtonTimer)
        return;
    cTool* tool = MouseTool();
    if (!tool)
        return;
    // Exactly one button must be down: with both or neither held the tool gets no repeat.
    if (Controls.leftDown && !Controls.rightDown)
        tool->OnLButtonHeld();
    else if (Controls.rightDown && !Controls.leftDown)
        tool->OnRButtonHeld();
}

BOOL CChildView::OnMouseWheel(UINT flags, short delta, POINT point)
{
    if (cGameGui* gui = Gui())
        gui->AddWheel(delta);
    return CWnd::OnMouseWheel(flags, delta, point);
}
