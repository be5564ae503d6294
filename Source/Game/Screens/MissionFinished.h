// cMissionFinished: the screen "MissionFinished", the result of a mission.
// It says whether the mission was completed or failed over a picture for
// each, lists the objectives the mission completed or failed and the
// mission statistics, and plays the result's music. A completed campaign
// mission goes on ("NextButton": the save screen, or the credits after the
// last mission), a failed one may be restarted from the point saved when it
// began ("RestartButton"); scenarios and network games only go back to the
// main menu, which fades the music out under a darkening veil first.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cMissionFinished : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kMissionFinished;
    static constexpr int kCompleted = 1;
    static constexpr const char* kCompletedMusic = "MissionCompleted";
    static constexpr const char* kFailedMusic = "MissionFailed";
    static constexpr const char* kTab = "#t400#";
    static constexpr const char* kCreditsFile = "Inf\\Credits.inf";
    // The visual timer slot of the fade to the main menu (every 33 ms).
    static constexpr int kFadeSlot = 30;

    cMissionFinished();
    ~cMissionFinished() override;

    // `result` kCompleted, or any other value for a failed mission.
    void Show(int result);
    void OnActivate();
    void ToMainMenu();
    uint32_t FadeToMenu(int slot);
    void Restart();
    void Next();

    int GetResult() const { return m_Result; }

    // A statistic's value as the screen writes it: a time (hundredths of a
    // second) as minutes and seconds, a number, a percentage.
    static CString FormatStat(int kind, int value);
    // An objective's line: its text, the tab and its state's text.
    static CString FormatObjective(const CString& text, int state);

private:
    void BackToMainMenu();
    void ShowControl(const CString& name, bool show) const;
    void SetButtons(bool completed, bool campaign) const;
    void FillObjectives() const;
    void FillStats() const;

    int m_Result = 0;
};
