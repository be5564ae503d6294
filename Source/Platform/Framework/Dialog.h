// CDialog: a window built from a dialog template (DialogTemplate.h).
//
// Modeless: Create(template id, parent). Placed in a docking pane or another
// child window the dialog is a plain child window; with no parent, or a
// top-level one, it is a window of its own (the parent owns it). It starts
// hidden unless the template says WS_VISIBLE. Modal: DoModal runs the
// dialog until EndDialog and answers its result (IDOK, IDCANCEL ...);
// without a display nobody can answer, and DoModal gives IDCANCEL at once.
//
// Creation sends WM_CREATE (-1 fails it), makes the controls, sends WM_SIZE
// and calls OnInitDialog, whose default fills the controls through
// DoDataExchange. The controls report to the dialog as WM_COMMAND records;
// OnCommand turns BN_CLICKED of IDOK and IDCANCEL into OnOK and OnCancel.
// The close box sends WM_CLOSE, which a dialog takes as Cancel unless it
// overrides OnClose.
// Keys pass PreTranslateMessage first, which gives Enter to the default
// button (a multi-line edit takes Ctrl+Enter as a new line) and Escape to
// IDCANCEL.
#pragma once

#include "Platform/Framework/DialogControls.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/Wnd.h"

#include <memory>
#include <vector>

class CDialog;
class cDialogTemplate;

// One pass of dialog data exchange: into the members (save) or into the controls.
class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // A value could not be read back; UpdateData then answers FALSE.
    bool m_Failed = false;
};

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual int DoModal();
    void EndDialog(int result);

    bool IsCreated() const { return m_Created; }
    bool IsModal() const { return m_Modal; }
    UINT GetTemplateId() const { return m_TemplateId; }
    // The control of that id; null if none.
    CWnd* GetDlgItem(int id) const;
    // The id Enter presses: the template's default button, else IDOK.
    int GetDefID() const;
    // A rectangle in dialog units as pixels of this dialog's client area.
    RECT MapDialogRect(const cDialogUnits& units) const;

    // TRUE: from the controls into the members; FALSE: the other way.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL DestroyWindow() override;
    // Size messages start once the controls exist.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Cancel, pressed as the button would be.
    void OnClose() override;
    virtual void DoDataExchange(CDataExchange* dx);
    // The control object a template entry makes; a dialog may give an entry a derived class.
    virtual std::unique_ptr<cDialogControl> MakeControl(const cDialogItemTemplate& item);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    BOOL Build(const cDialogTemplate& dialogTemplate, CWnd* parent, bool modal);
    BOOL CreateControls(const cDialogTemplate& dialogTemplate);
    // Enter in a dialog: a new line, the focused button, or the default button.
    BOOL HandleReturn(cDialogControl* focus);
    // The click of a button, as the button reports it.
    void Press(int id);
    // The control that holds the focus window, or null.
    cDialogControl* FocusedControl(HWND focus) const;
    void ForgetControls();

    UINT m_TemplateId;
    CWnd* m_Owner;
    std::vector<std::unique_ptr<cDialogControl>> m_Controls;
    int m_DefaultId = IDOK;
    int m_Result = IDCANCEL;
    bool m_Ended = false;
    bool m_SizeReported = false;
    bool m_Created = false;
    bool m_Modal = false;
};

// Data exchange between a control of the dialog and a member.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

// Binds a pointer member to the control of that id (of that class).
template <class T>
void DDX_Control(CDataExchange* dx, int id, T*& control);

// The dialog's control of that id as a T (null when absent or of another class).
template <class T>
T* GetDialogItem(const CDialog& dialog, int id)
{
    return dynamic_cast<T*>(dialog.GetDlgItem(id));
}

template <class T>
void DDX_Control(CDataExchange* dx, int id, T*& control)
{
    control = GetDialogItem<T>(*dx->m_pDlgWnd, id);
}
