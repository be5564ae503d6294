/*
 * Runs the campaign screen, which starts a new or saved campaign, and the save screen shown
 * between missions. Both work on the one cCampaignState: they load or advance it, then
 * PlayCurrentMission writes the restart file and opens the briefing for the state's level. A new
 * campaign instead goes through the intro. The list lines carry indices into m_Saves, which is
 * collected on activation and cleared on deactivation, so those values hold only while the screen
 * is active.
 */
#include "Game/Screens/PlayCampaign.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Reflection/Event.h"
#include "Common/System/File.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MessageBox.h"

namespace
{
constexpr int kCampaignMission = 1;
constexpr int kCampaignCrossFade = 1;
constexpr int kCampaignWholeSong = -1;

// The restart point written and the mission of the current state handed to
// the briefing; false (the message box said why) when it cannot be played.
bool PlayCurrentMission()
{
    cCampaignState& state = *cCampaignState::Instance();
    // Written before the level is looked up, so the restart file holds the new state even when the
    // mission then cannot be opened.
    CampaignFiles::WriteState(CampaignFiles::kRestartFile, state);
    const CString level = CampaignFiles::LevelAt(state.GetLoadLevelRef());
    if (cGame* game = cGame::Existing())
        game->SetCampaignFlag(kCampaignMission);
    // An empty level name ends here with false, and the briefing is not tried.
    return !level.IsEmpty() && OpenBriefing(cPlayCampaign::kName, level);
}
} // namespace

// ------------------------------------------------------------------ campaign screen

cPlayCampaign::cPlayCampaign() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cPlayCampaign::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cPlayCampaign::OnDeactivate));
    AddControlEvent("Start", MakeEvent(kGuiButtonReleased, this, &cPlayCampaign::Start));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cPlayCampaign::Back));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cPlayCampaign::Back));
}

void cPlayCampaign::OnActivate()
{
    auto* list = FindControlAs<cPrismListBox>(kListControl);
    m_Saves.Collect();
    if (!list)
        return;
    list->Clear();
    // The new campaign's line carries the number of saves, one past the last save's index. With
    // three saves at 0 to 2 its value is 3, which Start recognises by comparing with GetCount.
    list->AddItem(kNewCampaignLine, m_Saves.GetCount());
    m_Saves.Fill(*list);
    list->SetSelected(0);
}

void cPlayCampaign::OnDeactivate() { m_Saves.Clear(); }

void cPlayCampaign::Back() { SwitchTo(ScreenNames::kMainMenu); }

void cPlayCampaign::Start()
{
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    if (!list || list->GetSelected() < 0 || list->GetSelected() >= list->GetItemCount())
        return;
    const int picked = list->GetItemValue(list->GetSelected());
    const bool isNew = picked == m_Saves.GetCount();
    const CampaignFiles::cSavedCampaigns::cSave* save = m_Saves.Get(picked);
    cCampaignState& state = *cCampaignState::Instance();
    // The list was collected when the screen opened, so the file is looked for again in case it
    // has gone since. A new campaign has no save and skips these tests.
    if (!isNew && (!save || !save->readable || !FileExists(save->path)))
    {
        if (auto* box = Find<cMessageBox>())
            box->Show("This saved campaign cannot be read.");
        return;
    }
    // Both branches overwrite the shared campaign state, which PlayCurrentMission and the restart
    // file then use.
    if (isNew)
        CampaignFiles::ReadDefaultState(state);
    else if (!CampaignFiles::ReadState("Campaign", save->path, state))
    {
        if (auto* box = Find<cMessageBox>())
            box->Show("The campaign cannot be started.");
        return;
    }
    if (cGame* game = cGame::Existing())
        MakeSinglePlayerGame(*game, kCampaignMission);
    if (isNew)
    {
        // The intro's follow-up opens the first mission's diary.
        CampaignFiles::WriteState(CampaignFiles::kRestartFile, state);
        Deactivate();
        if (auto* credits = Find<cCreditsScreen>())
            credits->Start(cCreditsScreen::kIntroFile);
        // The menu's scene stops behind the intro, the briefing and the
        // mission; an intro that fell back to the menu keeps it.
        if (!IsGuiScreenActive(ScreenNames::kMainMenu))
            DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
        return;
    }
    // On failure this screen and the background stay active, so the player can pick another line.
    if (!PlayCurrentMission())
        return;
    DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
    Deactivate();
}

// ------------------------------------------------------------------ save screen

cSaveScreen::cSaveScreen() : cDialog(kName), m_Clock([] { return std::time(nullptr); })
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cSaveScreen::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cSaveScreen::OnDeactivate));
    AddControlEvent(kListControl, MakeEvent(kGuiButtonPressed, this, &cSaveScreen::TakeSelectedName));
    AddControlEvent("SaveButton", MakeEvent(kGuiButtonReleased, this, &cSaveScreen::Save));
    AddControlEvent("DeleteButton", MakeEvent(kGuiButtonReleased, this, &cSaveScreen::Delete));
    AddControlEvent("CancelButton", MakeEvent(kGuiButtonReleased, this, &cSaveScreen::Skip));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cSaveScreen::Skip));
}

void cSaveScreen::OnActivate()
{
    if (cGame* game = cGame::Existing())
        game->GetSubsystems().ChangeMusicSet(kMusicSet, kCampaignCrossFade, kCampaignWholeSong);
    if (cMouse* mouse = cMouse::Existing())
    {
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor("NONE");
    }
    // Save stores the load level plus one, so the proposed name is taken from that same mission:
    // at load level 4 it names mission 5.
    const int next = cCampaignState::Instance()->GetLoadLevelRef() + 1;
    if (auto* field = FindControlAs<cPrismEditField>(kNameField))
    {
        field->SetText(CampaignFiles::ProposeSaveName(CampaignFiles::MissionNameAt(next), m_Clock(), m_TimeLocale));
        if (cPrism* root = cPrism::Instance())
            root->SetFocus(field);
    }
    ReadSaves();
}

void cSaveScreen::OnDeactivate() { m_Saves.Clear(); }

void cSaveScreen::ReadSaves()
{
    // Collected before the list is filled, because the lines refer to the saves by index.
    m_Saves.Collect();
    if (auto* list = FindControlAs<cPrismListBox>(kListControl))
    {
        list->Clear();
        m_Saves.Fill(*list);
    }
}

void cSaveScreen::TakeSelectedName()
{
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    auto* field = FindControlAs<cPrismEditField>(kNameField);
    if (list && field && list->GetSelected() >= 0 && list->GetSelected() < list->GetItemCount())
        field->SetText(list->GetSelectedText());
}

void cSaveScreen::Delete()
{
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    if (!list || list->GetSelected() < 0 || list->GetSelected() >= list->GetItemCount())
        return;
    // Nothing is removed yet; the deletion happens in OnDeleteAnswer once the player has said yes.
    if (auto* ask = Find<cAreYouSure>())
        ask->Ask("#iSAVE_SCREEN_SURE#", this, &cSaveScreen::OnDeleteAnswer);
}

void cSaveScreen::OnDeleteAnswer(int32_t answer)
{
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    if (answer != kYes || !list)
        return;
    const CampaignFiles::cSavedCampaigns::cSave* save = m_Saves.Get(list->GetItemValue(list->GetSelected()));
    if (!save)
        return;
    // A file that will not go stays listed, without a word.
    RemoveFile(save->path);
    // Collecting again brings the list back in line with the files on disk, since the indices of
    // the remaining saves can shift.
    ReadSaves();
}

void cSaveScreen::Save()
{
    const auto* field = FindControlAs<cPrismEditField>(kNameField);
    const CString name = field ? field->GetText() : CString();
    // Without a name nothing is written, the campaign does not advance and the screen stays open.
    if (name.IsEmpty())
        return;
    // A name that is already listed overwrites that save's file; a name not found gets a new file
    // made from the current time.
    CString target = ListedSaveNamed(name);
    if (target.IsEmpty())
        target = CampaignFiles::NewSaveFile(m_Clock());
    cCampaignState& state = *cCampaignState::Instance();
    // The level is advanced before writing, so the save resumes at the next mission. GoOn then
    // plays from the same state and must not advance it again.
    state.SetLoadLevel(state.GetLoadLevelRef() + 1);
    state.SetLoadName(name);
    CampaignFiles::WriteState(target, state);
    GoOn();
}

CString cSaveScreen::ListedSaveNamed(const CString& name) const
{
    // The lines as the player reads them (text ids resolved), not the names as stored.
    const auto* list = FindControlAs<cPrismListBox>(kListControl);
    // The first matching line wins when several saves show the same text; a missing list gives an
    // empty path, which Save takes as a new name.
    for (int line = 0; list && line < list->GetItemCount(); ++line)
    {
        const CampaignFiles::cSavedCampaigns::cSave* save = m_Saves.Get(list->GetItemValue(line));
        if (save && list->GetItemText(line) == name)
            return save->path;
    }
    return CString();
}

void cSaveScreen::Skip()
{
    cCampaignState& state = *cCampaignState::Instance();
    // Advances just as Save does, but without a named save. The restart file is still written on
    // the way through GoOn.
    state.SetLoadLevel(state.GetLoadLevelRef() + 1);
    GoOn();
}

void cSaveScreen::GoOn()
{
    // The screen stays until the next mission is under way: a fault of the
    // data raised on the way leaves the player here.
    const bool playing = PlayCurrentMission();
    Deactivate();
    // When the mission could not be opened, the main menu takes over and the background scene is
    // left as it is; it is stopped only once a mission is under way.
    if (!playing)
    {
        ActivateGuiScreen(ScreenNames::kMainMenu);
        return;
    }
    DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
}
