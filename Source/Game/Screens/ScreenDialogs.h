// The game screens the screen manager builds. Each is the code side of the
// GUI screen of its name; until a screen gets its own behaviour it is its
// name and GUI screen only, and binds nothing.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

// A game screen that is so far nothing but its name.
template <const char* Name>
class tPlainDialog : public cDialog
{
public:
    static constexpr const char* kName = Name;
    tPlainDialog() : cDialog(Name) {}
};

// The chat's behaviour is cInGameChat (InGameChat.h), which this screen will drive.
using cInGameChatScreen = tPlainDialog<ScreenNames::kInGameChat>;
