// CEventPreviewDialog: a resizable modal window showing one event's source
// text, read-only, in a multi-line edit that fills the client area.
#pragma once

#include "Platform/Framework/Dialog.h"

class CEventPreviewDialog : public CDialog
{
public:
    static constexpr UINT kTemplateId = 103;
    static constexpr int kEditId = 1006;

    // `text` separates its lines with CR LF.
    explicit CEventPreviewDialog(const CString& text, CWnd* parent = nullptr);

    const CString& GetText() const { return m_Text; }
    CEdit* GetEdit() const { return m_Edit; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void FitEdit();

    CEdit* m_Edit = nullptr;
    CString m_Text;
    bool m_Sized = false;
};
