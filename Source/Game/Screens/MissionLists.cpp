/*
 * Builds the marked-up text of the two list screens and writes it into their text control. The
 * objectives are composed anew from the running world whenever their screen is activated. The
 * conversation history has no store of its own: the control's text is the history, and a new line
 * is put in front of what is read back from it.
 */
#include "Game/Screens/MissionLists.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"

namespace
{
constexpr const char* kObjectiveTitleColour = "#c241,211,38,255#";
constexpr const char* kObjectiveBodyStart = ": #c183,166,70,255##b##b#";
constexpr const char* kObjectiveEnd = "#b##b##b#";
constexpr const char* kNoObjective = "#c241,211,38,255#N/A";
constexpr const char* kHistorySeparator = "#b##b#";
} // namespace

cMissionListScreen::cMissionListScreen(const CString& name) : cDialog(name)
{
    // Bound in the base class, so both lists share the same way back.
    SetControlEvent("BackButton", MakeEvent(kGuiLeftReleased, this, &cMissionListScreen::BackToMenu));
    BindHotKey("Back", MakeEvent(kGuiKeyReleased, this, &cMissionListScreen::BackToMenu));
}

void cMissionListScreen::BackToMenu() { SwitchTo(ScreenNames::kInGameOptions); }

CString cMissionListScreen::GetListText() const
{
    const auto* list = FindControlAs<cPrismText>(kListControl);
    return list ? list->GetText() : CString();
}

void cMissionListScreen::SetListText(const CString& text)
{
    if (auto* list = FindControlAs<cPrismText>(kListControl))
        list->SetText(text);
}

cDetailedObjectives::cDetailedObjectives() : cMissionListScreen(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cDetailedObjectives::Fill));
}

// Takes null as a world without objectives. An objective "Find key" with the long text "Search the
// hall" becomes the title colour, "Find key", a colon, the body colour, two breaks, "Search the
// hall" and three closing breaks.
CString cDetailedObjectives::ObjectivesText(const cActiveMissionObjectives* objectives)
{
    CString text;
    for (int i = 0; objectives && i < objectives->GetCount(); ++i)
    {
        const cMissionObjective& objective = *objectives->GetAt(i);
        if (objective.GetState() == eObjectiveInProgress)
            text += kObjectiveTitleColour + objective.GetDescription() + kObjectiveBodyStart +
                    objective.GetLongDescription() + kObjectiveEnd;
    }
    // Empty also when objectives exist but none is in progress.
    return text.IsEmpty() ? CString(kNoObjective) : text;
}

void cDetailedObjectives::Fill()
{
    if (cMouse* mouse = cMouse::Existing())
    {
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor("NONE");
    }
    // The running level's own objectives, not the game's table of every level's.
    const cWorld* world = cGame::ExistingWorld();
    SetListText(ObjectivesText(world ? world->GetMissionObjectives() : nullptr));
}

cConversationHistory::cConversationHistory() : cMissionListScreen(kName) {}

// Adding "A" and then "B" leaves B, separator, A, separator, since the first line is joined to an
// empty text too. Without the control the line is lost.
void cConversationHistory::AddLine(const CString& text) { SetListText(text + kHistorySeparator + GetListText()); }

void cConversationHistory::Clear() { SetListText(CString()); }
