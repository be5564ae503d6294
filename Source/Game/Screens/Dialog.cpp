#include "Game/Screens/Dialog.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/UserInterface.h"

namespace
{
constexpr const char* kNoScreen = "The GUI has no screen %s for its game screen";

// The GUI screen of a game screen. The GUI's data must hold one for every
// game screen: played, a missing one fails the screen manager's build, and
// with it the game's start; in the editor form it is told once and the game
// screen goes without it, its bindings left out without a word.
cPrismScreen* LookUpOwnScreen(const CString& name)
{
    cPrismScreen* screen = cDialog::FindGuiScreen(name);
    if (!screen && cPrism::Instance())
    {
        CString line;
        line.Format(kNoScreen, name.GetString());
        cDataErrors::Raise(cItemNotFoundException::WithMessage(line));
    }
    return screen;
}

// A control or hot key the dialog's screen lacks: each is a fault of its own.
void WarnUnbound(const CString& line) { WarningLog.Print(cLogCause(line), line); }
} // namespace

cDialog::cDialog(const CString& name) : m_Name(name), m_Screen(LookUpOwnScreen(name)) {}

cPrismScreen* cDialog::FindGuiScreen(const CString& name)
{
    cPrism* root = cPrism::Instance();
    return root ? root->FindScreen(name) : nullptr;
}

void cDialog::ActivateGuiScreen(const CString& name)
{
    if (cPrismScreen* screen = FindGuiScreen(name))
        screen->Activate();
}

void cDialog::DeactivateGuiScreen(const CString& name)
{
    if (cPrismScreen* screen = FindGuiScreen(name))
        screen->Deactivate();
}

bool cDialog::IsGuiScreenActive(const CString& name)
{
    const cPrismScreen* screen = FindGuiScreen(name);
    return screen && screen->IsActive();
}

cDialog* cDialog::FindDialog(const CString& name)
{
    const cGame* game = cGame::Existing();
    const cUserInterface* manager = game ? game->GetUserInterface() : nullptr;
    return manager ? manager->FindDialog(name) : nullptr;
}

void cDialog::SetScreenEvent(cEvent* binding)
{
    // Without its GUI screen (told as it was made) the binding is dropped.
    if (!m_Screen)
        return delete binding;
    m_Screen->GetEvents().SetEvent(binding, kGuiEventParameter);
}

void cDialog::AddScreenEvent(cEvent* binding)
{
    if (!m_Screen)
        return delete binding;
    m_Screen->GetEvents().AddEvent(binding);
    m_Screen->GetEvents().Purge();
}

cPrismControl* cDialog::FindControl(const CString& name) const
{
    cPrismControl* control = m_Screen ? m_Screen->FindControl(name) : nullptr;
    // Bound or only shown and read, a control the file lacks is left out:
    // told once, however often the screen comes back to it.
    if (!control && m_Screen && m_ToldMissing.insert(name.GetString()).second)
        WarnUnbound(m_Name + ": the GUI screen has no control " + name + "; what uses it is skipped");
    return control;
}

void cDialog::ShowImageOf(const CString& control, const CString& picture) const
{
    auto* image = FindControlAs<cPrismImage>(control);
    if (!image)
        return;
    try
    {
        image->SetImage(picture);
    }
    catch (const cItemNotFoundException& unlisted)
    {
        cDataErrors::PassOnOnce(unlisted);
    }
}

void cDialog::SetControlEvent(const CString& control, cEvent* binding)
{
    cPrismControl* target = FindControl(control);
    if (!target)
        return delete binding;
    target->GetEvents().SetEvent(binding, kGuiEventParameter);
}

void cDialog::AddControlEvent(const CString& control, cEvent* binding)
{
    cPrismControl* target = FindControl(control);
    if (!target)
        return delete binding;
    target->GetEvents().AddEvent(binding);
    target->GetEvents().Purge();
}

void cDialog::BindHotKey(const CString& hotKey, cEvent* binding)
{
    if (!m_Screen)
        return delete binding;
    if (!m_Screen->GetHotKeys().Find(hotKey))
    {
        WarnUnbound(m_Name + ": the GUI screen has no hot key " + hotKey + "; its binding is skipped");
        return delete binding;
    }
    m_Screen->BindHotKey(hotKey, binding);
}

void cDialog::RequireControlGroup(const CString& group) const
{
    const cPrism* root = cPrism::Instance();
    if (m_Screen && root && !root->FindControlGroup(group))
        cDataErrors::Raise(cItemNotFoundException::WithMessage("GUI control group " + group + " has no control"));
}

void cDialog::SwitchTo(const CString& target)
{
    Deactivate();
    ActivateGuiScreen(target);
}

void cDialog::BindCameraArrows()
{
    // Directions: 0 towards the left, 2 towards the right, 1 none.
    AddControlEvent("CamLeft", MakeEvent(kGuiMouseEntered, this, &cDialog::OnCameraArrow, 0u));
    AddControlEvent("CamRight", MakeEvent(kGuiMouseEntered, this, &cDialog::OnCameraArrow, 2u));
    AddControlEvent("CamLeft", MakeEvent(kGuiMouseLeft, this, &cDialog::OnCameraArrow, 1u));
    AddControlEvent("CamRight", MakeEvent(kGuiMouseLeft, this, &cDialog::OnCameraArrow, 1u));
}

void cDialog::OnCameraArrow(uint32_t) {}

void cDialog::Activate()
{
    if (m_Screen)
        m_Screen->Activate();
}

void cDialog::Deactivate()
{
    if (m_Screen)
        m_Screen->Deactivate();
}
