// cPlayScenario: the screen "PlayScenario", where the player picks a single
// scenario level and starts it. The scenarios are the sections of
// inf/scenarios.inf ("Filename": the level, "Name": the shown text, which
// may hold text ids), in order; the first is always offered, and each
// campaign level reached in any saved campaign (the "LoadLevel" of the
// files "Save\*.dat") unlocks one more. "DebugMode" offers them all.
//
// A missing or broken file is the designer's fault, raised (see
// cDataErrors). A section without "Filename" or "Name" is left out of the
// list (logged) but still counts as a step of the unlocking. Starting hands the chosen
// level to the briefing diary with the default soldier pool.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cPlayScenario : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kPlayScenario;
    static constexpr const char* kListControl = "AvailableScenariosList";
    static constexpr const char* kScenariosFile = "inf/scenarios.inf";
    static constexpr const char* kSaveFolder = "Save";
    static constexpr const char* kSaveMask = "*.dat";

    cPlayScenario();

    // The furthest campaign level of the saved campaigns; 0 without any.
    static int32_t GetCampaignProgress();
    void FillList();
    void StartScenario();
    void OnDeactivate() {}

private:
    void BackToMenu();
};
