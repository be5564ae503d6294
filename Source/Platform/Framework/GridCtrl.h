// CGridCtrl: the outline grid as a control of a dialog (template kind
// eDialogItem::eGrid). It is a cGridModel shown in a window: the first fixed
// row is the header, column 0 draws the outline (indent and the box that
// expands or collapses a node's branch), collapsed branches are hidden, and
// the user's current row, double click, keys and expanding or collapsing
// reach the cGridEvents the owner installs. Column widths are kept in twips
// and shown at 15 twips per pixel.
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

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;
    void OnModelChanged() override;
    void OnShowCell(int row, int col) override;

private:
    cGridEvents* m_Events = nullptr;
};
