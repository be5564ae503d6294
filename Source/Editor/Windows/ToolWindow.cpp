#include "Editor/Windows/ToolWindow.h"

#include "Editor/Windows/DialogBarFrame.h"
#include "Platform/Framework/Input.h"

cToolWindow::cToolWindow(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

int cToolWindow::PresentVisibility() const { return IsWindowVisible() ? kWasVisible : kWasHidden; }

bool cToolWindow::IsDocked() const { return dynamic_cast<const CDialogBarFrame*>(GetParent()) != nullptr; }

void cToolWindow::ShowWithEditor(bool show)
{
    // Judged by its own visibility, a docked window would count as hidden
    // whenever its pane was, and stay hidden in a pane shown later.
    if (IsDocked())
        return;
    if (m_RememberedVisibility == kVisibilityUnknown)
        m_RememberedVisibility = PresentVisibility();
    if (show)
    {
        if (m_RememberedVisibility == kWasVisible)
            ShowWindow(SW_SHOW);
        return;
    }
    m_RememberedVisibility = PresentVisibility();
    ShowWindow(SW_HIDE);
}

void cToolWindow::LoadState()
{
    LoadPosition();
    LoadVisibility();
}

void cToolWindow::SaveState()
{
    SavePosition();
    SaveVisibility();
}

void cToolWindow::LoadPosition() { LoadWindowPosition(GetProfileSection(), this); }

void cToolWindow::SavePosition() { SaveWindowPosition(GetProfileSection(), this); }

void cToolWindow::LoadVisibility() {}

void cToolWindow::SaveVisibility() { SaveWindowVisibility(GetProfileSection(), this); }

void cToolWindow::OnClose()
{
    if (IsModal())
        CDialog::OnClose();
    else
        ShowWindow(SW_HIDE);
}

void cToolWindow::OnMouseMove(UINT, POINT)
{
    // The cursor is visible over a tool window, its display count left at 0 or 1.
    int count = ShowCursor(TRUE);
    while (count < 0)
        count = ShowCursor(TRUE);
    while (count > 1)
        count = ShowCursor(FALSE);
}
