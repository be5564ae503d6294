/*
 * Calls `onShown`, if it is set, with true when the editor's GUI screen is activated and false
 * when it is deactivated. The main viewport is looked up by name once, in the constructor, so the
 * manager has to hold it before the editor is built.
 */
#include "Game/Screens/ScreenDialogs.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/UserInterface.h"

namespace
{
cMainViewport* FindViewport(const cUserInterface& manager)
{
    return static_cast<cMainViewport*>(manager.FindDialog(cMainViewport::kName));
}
} // namespace

cEditor::cEditor(const cUserInterface& manager) : cDialog(kName), m_Viewport(FindViewport(manager))
{
    if (cPrismScreen* screen = GetScreen())
    {
        screen->GetEvents().SetEvent(MakeEvent(kGuiActivated, this, &cEditor::OnActivated), -1);
        screen->GetEvents().SetEvent(MakeEvent(kGuiDeactivated, this, &cEditor::OnDeactivated), -1);
    }
}

void cEditor::OnActivated()
{
    if (onShown)
        onShown(true);
}

void cEditor::OnDeactivated()
{
    if (onShown)
        onShown(false);
}
