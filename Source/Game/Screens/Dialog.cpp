#include "Game/Screens/Dialog.h"

#include "Common/Prism/Prism.h"
#include "Common/System/LogChannel.h"

namespace
{
cPrismScreen* FindGuiScreen(const CString& name)
{
    cPrism* root = cPrism::Instance();
    cPrismScreen* screen = root ? root->FindScreen(name) : nullptr;
    if (!screen)
        WarningLog.Printf("The GUI has no screen %s for its game screen", name.GetString());
    return screen;
}
} // namespace

cDialog::cDialog(const CString& name) : m_Name(name), m_Screen(FindGuiScreen(name)) {}
