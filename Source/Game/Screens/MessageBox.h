// cMessageBox: the screen "MessageBox", a text ("Description") with one
// button ("OK", or the hot keys "Escape" and "Enter") that closes it.
//
// Whoever shows the box may hand it an action, a member function of a
// target, which the close runs before the box hides. The action stays
// pending until the next Show; another screen may run it itself and hide
// the box (the in-game screen does when a lost connection comes back).
//
// An action that shows the box again with a new text keeps it shown: a
// close hides only the box it answered.
//
//     Find<cMessageBox>()->Show("#iCONN_LOST_SRV#", this, &cInGameScreen::Leave);
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <functional>

class cMessageBox : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kMessageBox;
    static constexpr const char* kTextControl = "Description";

    cMessageBox();

    // A null target or method: the box only closes.
    template <class T, class C>
    void Show(const CString& text, T* target, void (C::*method)())
    {
        ShowWithAction(text, target && method ? std::function<void()>([target, method] { (target->*method)(); })
                                              : std::function<void()>());
    }
    void Show(const CString& text) { ShowWithAction(text, {}); }

    // Runs the pending action, then hides the box (unless the action showed it anew).
    void OnClose();
    bool HasPendingAction() const { return static_cast<bool>(m_Action); }
    // Runs the pending action, if any, without hiding anything.
    void RunPendingAction();

private:
    void ShowWithAction(const CString& text, std::function<void()> action);

    std::function<void()> m_Action;
    // Counts the Show calls, so that a close knows whether its action showed the box again.
    unsigned m_Shown = 0;
};
