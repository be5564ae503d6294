// cMainMenu: the screen "MainMenu", the front end's hub. It leads to the
// campaign, scenario, multiplayer, options and credits screens, starts the
// tutorial level, shows the program's version in the corner and ends the
// program: "Quit" fades the music out and closes the letterbox over the
// whole screen, and the program ends once the music is silent, however long
// its fade takes; "Escape" and "Window" end it at once.
//
// Each visit starts the menu music unless it already plays, and the black
// veil over the screen lifts from the second frame the menu is drawn.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cMainMenu : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kMainMenu;
    static constexpr const char* kVersionText = "v1.12";
    static constexpr const char* kBannerFont = "sima";
    static constexpr uint32_t kBannerColour = 0xFFF1D326; // R 241, G 211, B 38
    static constexpr uint32_t kShadowColour = 0xFF000000;
    static constexpr float kBannerX = 0.0f;
    static constexpr float kBannerY = 560.0f;
    static constexpr float kShadowOffset = 2.0f;
    static constexpr const char* kMusicSet = "mainmenu";
    static constexpr const char* kTutorialLevel = "Levels\\tutorial.level";
    static constexpr const char* kCreditsFile = "Inf\\Credits.inf";
    // How fast the veil lifts, and the letterbox closes on quitting.
    static constexpr float kVeilLiftSpeed = 0.03f;
    static constexpr float kQuitBarSpeed = 0.015f;
    // The visual timer slot of the check for silence (every 100 ms).
    static constexpr int kQuitCheckSlot = 12;

    cMainMenu();
    ~cMainMenu() override;

    void OnActivate();
    void OnDeactivate();
    void DrawBanner();
    void OpenOptions();
    void ShowCredits();
    void StartTutorial();
    void Quit();
    uint32_t QuitWhenSilent(int slot);
    // "Escape" and "Window": the program ends without fade or music stop.
    void QuitAtOnce();

    int GetBannerFrames() const { return m_BannerFrames; }
    bool IsQuitting() const { return m_Quitting; }

private:
    void OpenCampaign();
    void OpenMultiplayer();
    void OpenScenarios();

    int m_BannerFrames = 0;
    bool m_Quitting = false;
};
