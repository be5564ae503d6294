// The game screens the screen manager builds. Each is the code side of the
// GUI screen of its name; until a screen gets its own behaviour it is its
// name and GUI screen only, and binds nothing.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/WinTypes.h"

#include <cstdint>
#include <functional>

class cMainViewport;
class cUserInterface;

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

// The editor's screen: the game view it edits in, two pairs of values and a
// flag the editor keeps on it, and the editor's window dress, which follows
// the GUI screen's activation (event 25) and deactivation (event 26).
class cEditor : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kEditor;
    explicit cEditor(const cUserInterface& manager);

    virtual void SetFirstPair(POINT value) { m_FirstPair = value; }
    virtual POINT& FirstPairRef() { return m_FirstPair; }
    virtual void SetSecondPair(POINT value) { m_SecondPair = value; }
    virtual POINT& SecondPairRef() { return m_SecondPair; }
    virtual void SetFlag(uint8_t flag) { m_Flag = flag; }
    virtual uint8_t& FlagRef() { return m_Flag; }

    cMainViewport* GetViewport() const { return m_Viewport; }

    // Called with true when the GUI screen turns on, false when it turns off.
    std::function<void(bool)> onShown;

private:
    void OnActivated();
    void OnDeactivated();

    cMainViewport* m_Viewport;
    POINT m_FirstPair = {0, 0};
    POINT m_SecondPair = {0, 0};
    uint8_t m_Flag = 0;
};
