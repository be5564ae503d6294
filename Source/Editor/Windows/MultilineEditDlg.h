// cMultilineEditDlg: the modal editor of a free-text string property, one
// large edit box. Enter presses OK; Ctrl+Enter starts a new line. Lines are
// separated by CR LF in the text.
#pragma once

#include "Platform/Framework/Dialog.h"

class cMultilineEditDlg : public CDialog
{
public:
    static constexpr UINT kTemplateId = 22104;
    static constexpr int kEditId = 22105;

    explicit cMultilineEditDlg(CWnd* parent = nullptr);

    void SetText(const CString& text) { m_Text = text; }
    const CString& GetText() const { return m_Text; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CString m_Text;
};
