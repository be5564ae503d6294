// CHistoryComboBox: an editable combo box whose drop-down list keeps the
// lines entered before (a command line). The text being typed is the
// control's window text; the history is its list of items, oldest first,
// holding at most a set number of lines.
#pragma once

#include "Platform/Framework/DialogControls.h"

#include <deque>

class CHistoryComboBox : public cDialogControl
{
public:
    static constexpr int kDefaultHistory = 256;

    void SetWindowText(const char* text) override;
    CString GetWindowText() const override;

    // Appends the line to the history; the oldest line goes when it is full.
    void AddToHistory(const CString& line);
    int GetHistoryCount() const { return static_cast<int>(m_History.size()); }
    CString GetHistoryLine(int index) const;
    void SetHistoryLimit(int lines);

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    void ShowHistory();
    // The user changed the text or picked a line of the history.
    void OnNativeText();

    CString m_Text;
    std::deque<CString> m_History;
    int m_HistoryLimit = kDefaultHistory;
};
