// cAreYouSure: the screen "AreYouSure", a question ("Description") with
// "Yes" (answer 0) and "No" (answer 1); its hot key, itself named
// "AreYouSure", answers no. The answer reaches the asking screen's member
// function before the dialog hides, and is kept as the last answer.
//
// An answer handler that asks again keeps the dialog shown: an answer
// hides only the question it answered.
//
//     Find<cAreYouSure>()->Ask("#iREALLY_QUIT_TO_MAIN#", this, &cInGameOptions::OnLeaveAnswer);
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <functional>

class cAreYouSure : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kAreYouSure;
    static constexpr const char* kTextControl = "Description";
    static constexpr int32_t kYes = 0;
    static constexpr int32_t kNo = 1;

    cAreYouSure();

    // A null target or method: the answer only closes the dialog.
    template <class T, class C>
    void Ask(const CString& text, T* target, void (C::*method)(int32_t))
    {
        AskWithAction(text, target && method ? std::function<void(int32_t)>(
                                                   [target, method](int32_t answer) { (target->*method)(answer); })
                                             : std::function<void(int32_t)>());
    }

    void OnAnswer(int32_t answer);
    int32_t GetAnswer() const { return m_Answer; }

private:
    void AskWithAction(const CString& text, std::function<void(int32_t)> action);

    int32_t m_Answer = kNo;
    std::function<void(int32_t)> m_Action;
    unsigned m_Asked = 0;
};
