/*
 * Asks a yes-or-no question with the caller's text and passes the answer to the caller's action,
 * with the hot key counting as No.
 */
#include "Game/Screens/AreYouSure.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"

cAreYouSure::cAreYouSure() : cDialog(kName)
{
    AddControlEvent("Yes", MakeEvent(kGuiButtonReleased, this, &cAreYouSure::OnAnswer, kYes));
    AddControlEvent("No", MakeEvent(kGuiButtonReleased, this, &cAreYouSure::OnAnswer, kNo));
    BindHotKey("AreYouSure", MakeEvent(kGuiKeyReleased, this, &cAreYouSure::OnAnswer, kNo));
}

void cAreYouSure::AskWithAction(const CString& text, std::function<void(int32_t)> action)
{
    m_Action = std::move(action);
    ++m_Asked;
    Activate();
    if (auto* description = FindControlAs<cPrismText>(kTextControl))
        description->SetText(text);
}

void cAreYouSure::OnAnswer(int32_t answer)
{
    m_Answer = answer;
    const unsigned answered = m_Asked;
    // A copy: the handler may ask again.
    if (const std::function<void(int32_t)> action = m_Action)
        action(answer);
    // An action that asks again raises the count, say from 1 to 2, and the dialog then stays open
    // for the new question.
    if (m_Asked == answered)
        Deactivate();
}
