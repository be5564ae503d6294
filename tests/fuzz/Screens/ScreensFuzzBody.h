// What the front-end screens' fuzz target does with one input, shared by
// the libFuzzer executable and the replay test of test_Screens.
//
// The first byte, modulo 4, chooses the file the rest becomes: 0,
// inf/options.inf; 1, inf/scenarios.inf; 2, a credits file; 3, the diary
// file. A game object then starts on the data tree (its option settings
// read the file and the options screen applies them), the options screen
// gets every item of every popup and every slider step and writes the
// settings back; the scenario screen fills its list from the file (a file
// the reader cannot read, or a section without its level or line, raises
// its error) and starts each entry (a level
// that cannot be loaded raises its error too); the
// credits play through and are cut short; the diary opens a level and turns
// its pages (a diary file or picture the reader cannot read raises its
// error). Nothing may crash, leak or read out of bounds,
// and whatever the file holds, the settings written afterwards read back equal.
#pragma once

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/OptionSettings.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/PlayScenario.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace screens_fuzz
{
inline constexpr const char* kPopups[] = {"ResolutionPopup",   "TextureDetailPopup", "LandscapeDetailPopup",
                                          "DifficultyLevelPopup", "TerrainInfoPopup", "ToolTipDelayPopup",
                                          "InvertMouseXPopup", "InvertMouseYPopup"};
inline constexpr const char* kSliders[] = {"MusicSlider", "SoundSlider", "SpeechSlider"};

enum class eFuzzedFile
{
    eOptions,
    eScenarios,
    eCredits,
    eDiary,
};

// Writes the input's file under the data root and says which it is.
inline eFuzzedFile WriteInput(const std::filesystem::path& root, const uint8_t* data, size_t size)
{
    const auto kind = static_cast<eFuzzedFile>(size > 0 ? data[0] % 4 : 0);
    const char* const files[] = {cOptionSettings::kFileName, cPlayScenario::kScenariosFile, "inf/Credits.inf",
                                 "inf/Gamelogic/diaryitems.inf"};
    std::filesystem::create_directories(root / "inf" / "Gamelogic");
    std::ofstream out(root / files[static_cast<int>(kind)], std::ios::binary);
    if (size > 1)
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    return kind;
}

// The credits run for a minute of their own time in 0.1 s steps, then are
// cut short. Credits that cannot be rolled as written (a file the reader
// cannot take, a picture or follow-up that cannot be had) raise their error
// after leading to the main menu.
inline void WorkCredits()
{
    auto* credits = cDialog::Find<cCreditsScreen>();
    if (!credits)
        return;
    try
    {
        credits->Start(cCreditsScreen::kCreditsFile);
        for (int step = 1; step <= 600 && credits->Advance(float(step) * 0.1f); ++step)
            if (step == 300)
                credits->RequestEnd();
    }
    catch (const cException&)
    {
    }
}

// The seeds' level opens its diary, whose pages turn both ways; a picture
// that does not load raises its error as the diary opens.
inline void WorkDiary()
{
    auto* diary = cDialog::Find<cDiary>();
    if (!diary || diary->FindEntry("levels/tutorial.level") < 0)
        return;
    try
    {
        diary->Open("levels/tutorial.level", "MainMenu");
    }
    catch (const cException&)
    {
        return;
    }
    for (int turn : {1, 1, -1, -1, -1})
        diary->Turn(turn);
}

inline void WorkOptions(cGame& game)
{
    cPrismScreen* screen = cDialog::FindGuiScreen("Options");
    for (const char* name : kPopups)
    {
        auto* popup = screen ? dynamic_cast<cPrismPopupMenu*>(screen->FindControl(name)) : nullptr;
        for (int item = -1; popup && item <= popup->GetItemCount(); ++item)
        {
            popup->selected = item;
            popup->GetEvents().Fire(kGuiButtonPressed, -1);
        }
    }
    for (const char* name : kSliders)
    {
        auto* slider = screen ? dynamic_cast<cPrismSlider*>(screen->FindControl(name)) : nullptr;
        for (int step = -1; slider && step <= slider->GetSteps(); ++step)
            slider->SetPosition(step);
    }
    if (auto* options = cDialog::Find<cOptions>())
        options->Back();
    cOptionSettings reread(game.GetOptionSettings().GetFileName());
    cOptionSettings& kept = game.GetOptionSettings();
    if (reread.MusicVolumeRef() != kept.MusicVolumeRef() || reread.DifficultyLevelRef() != kept.DifficultyLevelRef() ||
        reread.InvertMouseYRef() != kept.InvertMouseYRef())
        __builtin_trap();
}

inline void WorkScenarios()
{
    // A file the reader cannot read raises its error as the screen opens.
    try
    {
        cDialog::ActivateGuiScreen(cPlayScenario::kName);
    }
    catch (const cException&)
    {
        return;
    }
    auto* scenarios = cDialog::Find<cPlayScenario>();
    cPrismScreen* screen = cDialog::FindGuiScreen(cPlayScenario::kName);
    auto* list = screen ? dynamic_cast<cPrismListBox*>(screen->FindControl(cPlayScenario::kListControl)) : nullptr;
    for (int item = 0; scenarios && list && item < list->GetItemCount(); ++item)
    {
        list->SetSelected(item);
        // A level the entry names that cannot be loaded raises its error.
        try
        {
            scenarios->StartScenario();
        }
        catch (const cException&)
        {
        }
        // A section without its level or line raises the file's error.
        try
        {
            scenarios->FillList();
        }
        catch (const cException&)
        {
            return;
        }
    }
}

// The game, or null when its start raised: a diary file the reader cannot
// read, or one with an entry without pages (this input's or one an earlier
// input left in the tree), raises its error as the game builds its screens.
inline cGame* StartOrNull(const std::function<cGame&()>& startGame)
{
    try
    {
        return &startGame();
    }
    catch (const cException&)
    {
        return nullptr;
    }
}

// A game that starts opens the diary.
inline void StartAndWorkDiary(const std::function<cGame&()>& startGame)
{
    if (StartOrNull(startGame))
        WorkDiary();
}

// Runs one input on the game the caller starts after the file is written.
inline void Run(const std::filesystem::path& root, const uint8_t* data, size_t size,
                const std::function<cGame&()>& startGame)
{
    switch (WriteInput(root, data, size))
    {
    case eFuzzedFile::eOptions:
        if (cGame* game = StartOrNull(startGame))
            WorkOptions(*game);
        break;
    case eFuzzedFile::eScenarios:
        if (StartOrNull(startGame))
            WorkScenarios();
        break;
    case eFuzzedFile::eCredits:
        if (StartOrNull(startGame))
            WorkCredits();
        break;
    case eFuzzedFile::eDiary:
        StartAndWorkDiary(startGame);
        break;
    }
}
} // namespace screens_fuzz
