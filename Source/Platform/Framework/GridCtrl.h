// CGridCtrl: the outline grid as a control of a dialog (template kind
// eDialogItem::eGrid). It is a cGridModel shown in a window: the first fixed
// row is the header, the fixed columns stay at the left in the header's
// colours and are never edited, column 0 draws the outline (indent and the
// box that expands or collapses a node's branch), collapsed branches are
// hidden, and the user's current row, double click, keys and expanding or
// collapsing reach the cGridEvents the owner installs. Column widths are
// kept in twips and shown at 15 twips per pixel.
//
// In an editable grid the cells of the current row are set up for editing
// as the owner answers OnBeforeEdit for each: read-only, a text box, a
// check box, a drop-down list that shows the items' texts and hands over
// the picked item, or a "..." button drawn in the cell. A right click makes
// its row current unless the row is selected, and sends the dialog
// WM_CONTEXTMENU. Key releases and selection changes are reported too.
#pragma once

#include "Platform/Framework/DialogControls.h"
#include "Platform/Framework/GridModel.h"

class CGridCtrl : public cDialogControl, public cGridModel
{
public:
    static constexpr int kTwipsPerPixel = 15;

    CGridCtrl() = default;
    ~CGridCtrl() override;

    void SetEvents(cGridEvents* events) { m_Events = events; }
    cGridEvents* GetEvents() const { return m_Events; }
    // Whether the user may edit cells at all (each edit is still asked
    // through cGridEvents::OnBeforeEdit); off when made.
    void SetEditable(bool editable) { m_Editable = editable; }
    bool IsEditable() const { return m_Editable; }
    // While a cell editor is open, Enter and Escape are the editor's.
    bool WantsKey(UINT key) const override;

protected:
    void OnMouseMove(UINT flags, POINT point) override;
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;
    void OnModelChanged() override;
    void OnCellsChanged(const cGridRange& range) override;
    void OnShowCell(int row, int col) override;

private:
    cGridEvents* m_Events = nullptr;
    bool m_Editable = false;
};
