// cPlayCampaign ("PlayCampaign") and cSaveScreen ("SaveScreen"): the two
// screens around a campaign's progress.
//
// The campaign screen starts a new campaign (from the default state) or
// continues a saved one; either way the state is written as the restart
// point and the mission it names goes to the briefing diary. The save
// screen comes after a won mission that is not the last: the player saves
// the progress under a name (a name already listed overwrites that save),
// deletes saves after a confirmation, or goes on without saving; both ways
// move the campaign on by exactly one mission.
#pragma once

#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <ctime>
#include <functional>

class cPlayCampaign : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kPlayCampaign;
    static constexpr const char* kListControl = "AvailableCampaignsList";
    static constexpr const char* kNewCampaignLine = "#inew_campaign_list#";
    static constexpr const char* kIntroFile = "Inf\\Intro.inf";

    cPlayCampaign();

    void OnActivate();
    void OnDeactivate();
    void Start();
    void Back();

private:
    CampaignFiles::cSavedCampaigns m_Saves;
};

class cSaveScreen : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kSaveScreen;
    static constexpr const char* kListControl = "ExistingCampaignsList";
    static constexpr const char* kNameField = "SaveField";
    static constexpr const char* kMusicSet = "mainmenu";
    static constexpr int kYes = 0;

    cSaveScreen();

    void OnActivate();
    void OnDeactivate();
    void TakeSelectedName();
    void Save();
    void Delete();
    void OnDeleteAnswer(int32_t answer);
    void Skip();

    // The calendar clock the save names and files are made from (tests set their own).
    void SetClock(std::function<std::time_t()> clock) { m_Clock = std::move(clock); }
    // The locale of the proposed name's date and time ("" the user's own).
    void SetTimeLocale(const char* name) { m_TimeLocale = name; }

private:
    void ReadSaves();
    // The file of the first listed line that reads `name` exactly; empty for none.
    CString ListedSaveNamed(const CString& name) const;
    void GoOn();

    CampaignFiles::cSavedCampaigns m_Saves;
    std::function<std::time_t()> m_Clock;
    const char* m_TimeLocale = "";
};
