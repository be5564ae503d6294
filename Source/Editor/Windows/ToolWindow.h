// cToolWindow: the base of every editor window that lives beside the game
// viewport (console, ruler, property windows, lists, table editor, terrain
// windows, brush settings, event debugger).
//
// It is a modeless dialog that (1) remembers whether it was visible, so the
// whole editor can hide for play and come back as it was; (2) keeps its
// screen rectangle and visibility in the application profile under the
// section the derived window names; (3) shows the system cursor whenever the
// mouse moves over it, since the game hides it. Enter and Escape never close
// a tool window; its close box hides it.
#pragma once

#include "Game/App/Shell/StatefulObject.h"
#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/String.h"

class cToolWindow : public CDialog, public cStatefulObject
{
public:
    cToolWindow(UINT templateId, CWnd* parent);

    // Hiding remembers whether the window was visible; showing brings back
    // only a window that was. A window docked in a pane always fills it:
    // the frame's docking layout hides and shows the pane instead.
    void ShowWithEditor(bool show) override;
    // Position, then visibility.
    void LoadState() override;
    void SaveState() override;

    virtual void LoadPosition();
    virtual void SavePosition();
    // A stored visibility is never applied: the creator and the docking layout decide.
    virtual void LoadVisibility();
    virtual void SaveVisibility();
    virtual CString GetProfileSection() const = 0;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    // Hides the window; one run modally is cancelled as any dialog is.
    void OnClose() override;
    void OnMouseMove(UINT flags, POINT point) override;

private:
    int PresentVisibility() const;
    bool IsDocked() const;
};
