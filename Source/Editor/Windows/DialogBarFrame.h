// CDialogBarFrame: the docking pane that hosts one tool window.
//
// Create makes the pane's window as a child of the frame, captioned with the
// profile section name; the caller then creates the tool window as its only
// child (which always fills it), shows it and docks the pane with
// CFrameWnd::AddDockingPane. Whether the pane is shown belongs to the frame's
// docking layout, so ShowWithEditor does nothing; LoadState and SaveState
// keep the pane's sizes docked along a horizontal edge, along a vertical
// edge and floating as the integers "sizeHorzCX" ... "sizeFloatCY" of the
// profile section "<section>-SCBar-<bar id>".
#pragma once

#include "Game/App/Shell/StatefulObject.h"
#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/Wnd.h"

class CDialogBarFrame : public CWnd, public cStatefulObject
{
public:
    virtual BOOL Create(const char* section, CFrameWnd* parent, UINT barId);

    void LoadState() override;
    void SaveState() override;

    const CString& GetSection() const { return m_Section; }
    // The profile section of the pane's sizes.
    CString GetSizesSection() const;

protected:
    void OnSize(UINT type, int width, int height) override;

private:
    CString m_Section;
    CFrameWnd* m_Frame = nullptr;
    UINT m_BarId = 0;
};
