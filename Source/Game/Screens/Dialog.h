// cDialog: the code side of one GUI screen of inf/prism/prism.inf.
//
// A game screen is bound by name to the cPrismScreen of the same name; its
// constructor binds handlers to the events of that screen, of controls on
// it and of its hot keys, and its handlers switch screens by deactivating
// their own GUI screen and activating another through the GUI root.
//
// The GUI screen is looked up once; a name the file does not hold leaves
// it null, which is logged. A dialog's destructor never touches its GUI
// screen: the game deletes the GUI root before the screen manager.
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

class cPrismScreen;

class cDialog : public cObject
{
public:
    explicit cDialog(const CString& name);
    ~cDialog() override = default;
    cDialog(const cDialog&) = delete;
    cDialog& operator=(const cDialog&) = delete;

    const CString& GetName() const { return m_Name; }
    // The GUI screen of the same name, or null when the file has none.
    cPrismScreen* GetScreen() const { return m_Screen; }

private:
    CString m_Name;
    cPrismScreen* m_Screen;
};
