/*
 * Shows a text together with an action to run on closing; OK, Escape and Enter share one close
 * path, which runs the stored action before it hides the box.
 */
#include "Game/Screens/MessageBox.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"

cMessageBox::cMessageBox() : cDialog(kName)
{
    AddControlEvent("OK", MakeEvent(kGuiButtonReleased, this, &cMessageBox::OnClose));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMessageBox::OnClose));
    BindHotKey("Enter", MakeEvent(kGuiKeyReleased, this, &cMessageBox::OnClose));
}

void cMessageBox::ShowWithAction(const CString& text, std::function<void()> action)
{
    m_Action = std::move(action);
    ++m_Shown;
    Activate();
    if (auto* description = FindControlAs<cPrismText>(kTextControl))
        description->SetText(text);
}

void cMessageBox::OnClose()
{
    // The action may show the box again: if the count was 3 and is now 4, the newer message stays
    // up instead of being deactivated.
    const unsigned answered = m_Shown;
    RunPendingAction();
    if (m_Shown == answered)
        Deactivate();
}

void cMessageBox::RunPendingAction()
{
    // A copy: the action may replace itself by showing the box again.
    if (const std::function<void()> action = m_Action)
        action();
}
