// The in-game menu's two list screens, each a multi-line text in its
// control "ListBox" with a way back to "InGameOptions" ("BackButton" and
// the hot key "Back"):
//
// cDetailedObjectives ("DetailedObjectives"): the objectives still in
// progress, in the mission's order, each its short text in gold, then its
// long text; "N/A" when none is in progress. Filled on each activation.
//
// cConversationHistory ("ConversationHistory"): every conversation line
// heard in the mission, the newest first, two line breaks apart.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

class cActiveMissionObjectives;

class cMissionListScreen : public cDialog
{
public:
    static constexpr const char* kListControl = "ListBox";

    explicit cMissionListScreen(const CString& name);

    void BackToMenu();
    CString GetListText() const;

protected:
    void SetListText(const CString& text);
};

class cDetailedObjectives : public cMissionListScreen
{
public:
    static constexpr const char* kName = ScreenNames::kDetailedObjectives;

    cDetailedObjectives();

    void Fill();
    // The list's text for the objectives of a world.
    static CString ObjectivesText(const cActiveMissionObjectives* objectives);
};

class cConversationHistory : public cMissionListScreen
{
public:
    static constexpr const char* kName = ScreenNames::kConversationHistory;

    cConversationHistory();

    void AddLine(const CString& text);
    // A new mission starts with an empty history.
    void Clear();
};
