#include "Game/Screens/PlayScenario.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/FileList.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/LevelStart.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace
{
constexpr const char* kFileItem = "Filename";
constexpr const char* kNameItem = "Name";

// The scenario list. A file missing or broken raises the reader's error; in
// the editor form it is told once and no scenario is offered.
std::unique_ptr<cInfAnalyzer> ReadScenarios()
{
    try
    {
        return ParseWholeInf(cPlayScenario::kScenariosFile);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOn(error);
        return std::make_unique<cInfAnalyzer>();
    }
}

// False (logged) for a save that cannot be read: the saves are the
// player's own, and one that is damaged unlocks nothing.
bool ReadCampaignState(const char* what, const CString& path, cCampaignState& state)
{
    const cInfErrorCatcher errors;
    CString why;
    try
    {
        cCampaignState::Load(path, false, state);
    }
    catch (const cException& error)
    {
        why = error.GetMessage();
    }
    catch (const std::exception& error)
    {
        why = error.what();
    }
    if (why.IsEmpty() && errors.GetCount() > 0)
        why = errors.GetFirst();
    if (why.IsEmpty())
        return true;
    WarningLog.Printf("%s %s left out: %s", what, path.GetString(), why.GetString());
    return false;
}

bool DebugMode()
{
    const cGame* game = cGame::Existing();
    return game && game->IsDebugMode();
}
} // namespace

cPlayScenario::cPlayScenario() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cPlayScenario::FillList));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cPlayScenario::OnDeactivate));
    AddControlEvent("Start", MakeEvent(kGuiButtonReleased, this, &cPlayScenario::StartScenario));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cPlayScenario::BackToMenu));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cPlayScenario::BackToMenu));
    BindCameraArrows();
}

int32_t cPlayScenario::GetCampaignProgress()
{
    cFileList saves;
    saves.Collect(kSaveFolder, kSaveMask);
    int32_t progress = 0;
    for (int i = 0; i < saves.GetCount(); ++i)
    {
        // A state of its own: reading the saves leaves the running campaign as it is.
        cCampaignState state;
        if (ReadCampaignState("Saved campaign", saves.GetPath(i, true, false), state))
            progress = std::max(progress, state.GetLoadLevelRef());
    }
    return progress;
}

void cPlayScenario::FillList()
{
    auto* list = FindControlAs<cPrismListBox>(kListControl);
    if (!list)
        return;
    list->Clear();
    const std::unique_ptr<cInfAnalyzer> scenarios = ReadScenarios();
    const int32_t progress = GetCampaignProgress();
    const bool all = DebugMode();
    const cIASection& root = *scenarios->GetRoot();
    for (int i = 0; i < root.GetSectionCount() && (all || i <= progress); ++i)
    {
        const cIASection& scenario = *root.GetSectionAt(i);
        const cIAItem* file = scenario.GetItem(kFileItem);
        const cIAItem* name = scenario.GetItem(kNameItem);
        if (!file || !name || file->GetValueCount() == 0 || name->GetValueCount() == 0)
        {
            // Every scenario names its level and its line: played, the file's
            // error is raised; in the editor form it is told once and the
            // scenarios that have both are listed.
            cDataErrors::Raise(cFileException(0, kScenariosFile,
                                              "scenario " + scenario.GetName() + " has no " +
                                                  (file && file->GetValueCount() > 0 ? kNameItem : kFileItem)));
            continue;
        }
        list->AddItemWithData(name->GetString(0), file->GetString(0));
    }
    list->SetSelected(0);
}

void cPlayScenario::StartScenario()
{
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    const CString level = list ? list->GetSelectedData() : CString();
    cGame* game = cGame::Existing();
    if (level.IsEmpty() || !game)
        return;
    MakeSinglePlayerGame(*game, 0);
    CampaignFiles::ReadDefaultState(*cCampaignState::Instance());
    if (!OpenBriefing(kName, level))
        return;
    DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
    Deactivate();
}

void cPlayScenario::BackToMenu() { SwitchTo(ScreenNames::kMainMenu); }
