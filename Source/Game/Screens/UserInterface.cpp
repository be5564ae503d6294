/*
 * Builds the complete set of game screens in one pass and hands them out by name. The constructor
 * first publishes the manager through the callback, then runs the table of makers in order,
 * storing each screen as soon as it is made, and last activates the continuous GUI screen. Lookups
 * walk that same array, which owns the screens. If making a screen or reporting the missing GUI
 * screen throws, the screens made so far are deleted before the error goes on.
 */
#include "Game/Screens/UserInterface.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CampaignCompleted.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/MissionFinished.h"
#include "Game/Screens/MissionLists.h"
#include "Game/Screens/MultiplayerJoin.h"
#include "Game/Screens/MultiplayerMenu.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/PlayCampaign.h"
#include "Game/Screens/PlayScenario.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/Editor.h"
#include "Game/Screens/InGameChat.h"

#include <concepts>

namespace
{
using tDialogMaker = cDialog* (*)(const cUserInterface&);

// Gives screens with different constructors one function type, so that a single table can hold
// them. A screen that can be built from the manager gets it, even if it could also be built
// without.
template <class T>
cDialog* Make(const cUserInterface& manager)
{
    if constexpr (std::constructible_from<T, const cUserInterface&>)
        return new T(manager);
    else
        return new T();
}

// The construction order: a screen finds through the manager only the screens before it.
constexpr tDialogMaker kDialogMakers[] = {
    Make<cMainViewport>,        Make<cInGameScreen>,      Make<cBackgroundScreen>,    Make<cMainMenu>,
    Make<cEditor>,              Make<cMultiplayerMenu>,   Make<cMultiplayerJoin>,     Make<cMultiplayerOptions>,
    Make<cPlayCampaign>,        Make<cCampaignCompleted>, Make<cSaveScreen>,          Make<cInGameChat>,
    Make<cLegalScreen>,         Make<cPlayScenario>,      Make<cAreYouSure>,          Make<cMessageBox>,
    Make<cMissionFinished>,     Make<cScreenCover>,       Make<cInGameOptions>,       Make<cConversationHistory>,
    Make<cDetailedObjectives>,  Make<cOptions>,           Make<cDiary>,               Make<cCreditsScreen>,
};
// Adding or dropping a screen in the table without changing kDialogCount stops the build here.
static_assert(std::size(kDialogMakers) == cUserInterface::kDialogCount);
} // namespace

cUserInterface::cUserInterface(const std::function<void(cUserInterface&)>& registerSelf)
{
    // Calling an empty std::function would throw, and the default argument is an empty one.
    if (registerSelf)
        registerSelf(*this);
    // The destructor does not run for an object whose constructor throws, so the raw pointers must
    // be freed here.
    try
    {
        for (tDialogMaker make : kDialogMakers)
            m_Dialogs.Add(make(*this));
    }
    catch (...)
    {
        // A screen whose data fails it (the diary's file, say) fails the
        // manager: the screens made before it go with it.
        DeleteDialogs();
        throw;
    }
    cPrism* root = cPrism::Instance();
    // Without a GUI root neither branch runs, and the manager is finished without hot keys. Only a
    // root that lacks the screen counts as a data error.
    if (cPrismScreen* continuous = root ? root->FindScreen(kContinuousScreen) : nullptr)
        continuous->Activate();
    else if (root)
    {
        // The hot keys that hold in every screen are the GUI's data too.
        try
        {
            cDataErrors::Raise(cItemNotFoundException::WithMessage(CString("The GUI has no screen ") +
                                                                   kContinuousScreen + " for its hot keys"));
        }
        catch (...)
        {
            // Reached only when Raise throws. If it returns, construction ends normally and the
            // screens stay.
            DeleteDialogs();
            throw;
        }
    }
}

cUserInterface::~cUserInterface() { DeleteDialogs(); }

// Deletes in construction order, so a screen's destructor must not look up other screens: until
// Clear the array still holds pointers to screens already deleted. After Clear a second call does
// nothing.
void cUserInterface::DeleteDialogs()
{
    for (cDialog* dialog : m_Dialogs)
        delete dialog;
    m_Dialogs.Clear();
}

cDialog* cUserInterface::FindDialog(const CString& name) const
{
    for (cDialog* dialog : m_Dialogs)
    {
        if (dialog->GetName() == name)
            return dialog;
    }
    return nullptr;
}
