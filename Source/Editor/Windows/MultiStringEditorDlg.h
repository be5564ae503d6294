// CMultiStringEditorDlg: the modal editor of a string property that holds a
// subset of a list of names, joined by "|". The candidate names not chosen
// stand under "Available:", the chosen ones under "Selected:" (both sorted);
// "--->", "<---" and double clicks move the selected entries across. OK
// gives the chosen names in the list's order, joined by "|".
#pragma once

#include "Editor/Windows/LayoutRules.h"
#include "Platform/Framework/Dialog.h"

class CMultiStringEditorDlg : public CDialog
{
public:
    static constexpr UINT kTemplateId = 22103;
    static constexpr int kOkId = 21100;
    static constexpr int kCancelId = 21101;
    static constexpr int kSelectedListId = 21102;
    static constexpr int kAvailableListId = 21103;
    static constexpr int kAddId = 21104;
    static constexpr int kRemoveId = 21105;
    static constexpr int kAvailableLabelId = 21106;
    static constexpr int kSelectedLabelId = 21107;
    static constexpr int kFrameId = 21108;

    explicit CMultiStringEditorDlg(CWnd* parent = nullptr);

    // The candidate names, joined by "|".
    void SetAvailable(const CString& names) { m_Available = names; }
    // The names chosen so far (the property's value), joined by "|".
    void SetSelected(const CString& names) { m_Selected = names; }
    CString GetResult() const { return m_Result; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;

private:
    // Moves every selected entry of one list to the other.
    void Move(int fromId, int toId);
    void Accept();

    CString m_Available;
    CString m_Selected;
    CString m_Result;
    cIncrementalLayout m_Layout;
};
