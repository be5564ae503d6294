/*
 * Shows a radio button as a wxToggleButton and keeps one button of a dialog pressed at a time. A
 * click runs from the wx event through OnToggled to Check, which changes the stored states and
 * then the views. The stored check state is the master; ShowPressed copies it to the view.
 */
#include "Platform/Framework/RadioButton.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/tglbtn.h>

namespace
{
class cRadioButtonView : public wxToggleButton, public cNativeWindow
{
public:
    cRadioButtonView(CWnd* owner, wxWindow* parent, int id, const char* text, const RECT& place)
        : wxToggleButton(parent, id, FromText(text), wxPoint(place.left, place.top),
                         wxSize(place.right - place.left, place.bottom - place.top)),
          cNativeWindow(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }
};
} // namespace

void CRadioButton::Check()
{
    const auto* dialog = dynamic_cast<const CDialog*>(GetParent());
    const cDialogTemplate* layout = dialog ? cDialogTemplate::Find(dialog->GetTemplateId()) : nullptr;
    // The group is found by walking the dialog's template. Without a dialog parent or a template
    // the loop is skipped and just this button is checked.
    for (int i = 0; layout && i < layout->GetItemCount(); ++i)
        if (auto* other = GetDialogItem<CRadioButton>(*dialog, layout->GetItems()[i].id); other && other != this)
        {
            other->SetCheck(BST_UNCHECKED);
            other->ShowPressed();
        }
    SetCheck(BST_CHECKED);
    ShowPressed();
}

HWND CRadioButton::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    auto* button = new cRadioButtonView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)),
                                        item.text, place);
    // Through the view's owner: wx deletes a view later than its control lets it go.
    button->Bind(wxEVT_TOGGLEBUTTON, [button](wxCommandEvent&) {
        if (auto* owner = dynamic_cast<CRadioButton*>(button->owner))
            owner->OnToggled();
    });
    return button;
}

void CRadioButton::OnToggled()
{
    // A click on a pressed button makes wx release it, so Check presses it again. It runs before
    // the notification so that the handler finds the group settled.
    Check();
    Notify(BN_CLICKED);
}

void CRadioButton::ShowContent() { ShowPressed(); }

void CRadioButton::ShowPressed()
{
    // Without a native view the state is merely kept. SetValue raises no toggle event, so this
    // cannot loop back into OnToggled.
    if (auto* button = GetSafeHwnd() ? dynamic_cast<wxToggleButton*>(GetSafeHwnd()->Window()) : nullptr)
        button->SetValue(GetCheck() == BST_CHECKED);
}
