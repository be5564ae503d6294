/*
 * Keeps a slider's range and position in the control and mirrors them in a wxSlider when one
 * exists. Program changes go from the fields to the view; a user's move goes from the view through
 * OnMoved to the fields and then to the dialog. Both ways clamp the position to the range.
 */
#include "Platform/Framework/SliderCtrl.h"

#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/slider.h>

#include <algorithm>

namespace
{
class cSliderView : public wxSlider, public cNativeWindow
{
public:
    cSliderView(CWnd* owner, wxWindow* parent, int id, const RECT& place)
        : wxSlider(parent, id, 0, 0, 100, wxPoint(place.left, place.top),
                   wxSize(place.right - place.left, place.bottom - place.top)),
          cNativeWindow(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }
};

// Gives null for no window or for a view that is not a slider, so callers need one test.
wxSlider* SliderOf(HWND window) { return window ? dynamic_cast<wxSlider*>(window->Window()) : nullptr; }
} // namespace

void CSliderCtrl::SetRange(int minimum, int maximum)
{
    // The ends may come in either order. With the position at 50, SetRange(10, 0) stores 0 to 10
    // and pulls the position to 10.
    m_Minimum = std::min(minimum, maximum);
    m_Maximum = std::max(minimum, maximum);
    m_Position = std::clamp(m_Position, m_Minimum, m_Maximum);
    ShowContent();
}

void CSliderCtrl::SetPos(int position)
{
    m_Position = std::clamp(position, m_Minimum, m_Maximum);
    if (wxSlider* slider = SliderOf(GetSafeHwnd()))
        slider->SetValue(m_Position);
}

HWND CSliderCtrl::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    auto* slider = new cSliderView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)), place);
    // Through the view's owner: wx deletes a view later than its control lets it go.
    slider->Bind(wxEVT_SLIDER, [slider](wxCommandEvent& event) {
        if (auto* owner = dynamic_cast<CSliderCtrl*>(slider->owner))
            owner->OnMoved(event.GetInt());
    });
    return slider;
}

void CSliderCtrl::ShowContent()
{
    if (wxSlider* slider = SliderOf(GetSafeHwnd()))
    {
        // The range goes first, so that the value is set against the new limits, not the old ones.
        slider->SetRange(m_Minimum, m_Maximum);
        slider->SetValue(m_Position);
    }
}

void CSliderCtrl::OnMoved(int position)
{
    // Stored before the message is sent, so a handler that calls GetPos already reads the new
    // position.
    m_Position = std::clamp(position, m_Minimum, m_Maximum);
    if (CWnd* dialog = GetParent())
        dialog->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, m_Position), reinterpret_cast<LPARAM>(this));
}
