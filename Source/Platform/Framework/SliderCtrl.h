// CSliderCtrl: a horizontal slider (track bar) over a range of integers.
// Moving it sends the dialog WM_HSCROLL with SB_THUMBTRACK and the new
// position; SetRange and SetPos from the program send nothing. A position
// is always kept within the range.
#pragma once

#include "Platform/Framework/DialogControls.h"

class CSliderCtrl : public cDialogControl
{
public:
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return m_Minimum; }
    int GetRangeMax() const { return m_Maximum; }
    void SetPos(int position);
    int GetPos() const { return m_Position; }

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    // The user moved the slider to `position`.
    void OnMoved(int position);

    int m_Minimum = 0;
    int m_Maximum = 100;
    int m_Position = 0;
};
