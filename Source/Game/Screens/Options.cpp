/*
 * Connects the options screen's sliders and popups with the stored settings and the running
 * systems. The constructor fills the resolution list, binds the events, puts the stored values
 * into the controls and then runs the same handlers a player's change would run. From then on a
 * handler reads its control, stores the value in the game's cOptionSettings and applies it. The
 * file is written only in Back. The tables of control names are indexed by the enums, so table and
 * enum must change together.
 */
#include "Game/Screens/Options.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/World/World.h"
#include "Game/Screens/OptionSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
struct cOptionsPopup
{
    const char* popup;
    const char* valueText;
};

// In the order of cOptions::ePopup.
constexpr cOptionsPopup kPopups[] = {
    {"ResolutionPopup", "ResolutionValue"},           {"TextureDetailPopup", "TextureDetailValue"},
    {"LandscapeDetailPopup", "LandscapeDetailValue"}, {"DifficultyLevelPopup", "DifficultyLevelValue"},
    {"TerrainInfoPopup", "TerrainInfoValue"},         {"ToolTipDelayPopup", "ToolTipDelayValue"},
    {"InvertMouseXPopup", "InvertMouseXValue"},       {"InvertMouseYPopup", "InvertMouseYValue"},
};
// The enum values index this table directly. The check catches a missing or surplus row, but not
// two rows in the wrong order.
static_assert(std::size(kPopups) == cOptions::kPopupCount);

// In the order of cOptions::eSlider.
constexpr const char* kSliders[] = {"MusicSlider", "SoundSlider", "SpeechSlider"};
static_assert(std::size(kSliders) == cOptions::kSliderCount);

constexpr const char* kPages[] = {"SoundOptionsGroup", "GameplayOptionsGroup", "GraphicsOptionsGroup"};

// The popups in the order their bindings are made.
constexpr cOptions::ePopup kPopupBindingOrder[] = {
    cOptions::eLandscapeDetail, cOptions::eResolution,  cOptions::eTextureDetail, cOptions::eDifficultyLevel,
    cOptions::eTerrainInfo,     cOptions::eToolTipDelay, cOptions::eInvertMouseX, cOptions::eInvertMouseY};
constexpr cOptions::eSlider kSliderBindingOrder[] = {cOptions::eMusic, cOptions::eSpeech, cOptions::eSound};

// Every more modes than this, the last one is left out of the list.
constexpr int kMostModesKept = 2;
// A master volume that leaves the group volumes as they are.
constexpr float kFullMusicMaster = 100.0f;
constexpr int kFullSoundMaster = 100;
constexpr int32_t kLoudest = 100;

// Every stored index falls back to this when it does not fit its list.
constexpr int32_t kDefaultIndex = 0;

int ColourDepth(D3DFORMAT format)
{
    // Formats without a case of their own count as 24 bits, so a 32-bit mode is listed as 24.
    switch (format)
    {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return 16;
    case D3DFMT_A2B10G10R10:
        return 30;
    default:
        return 24;
    }
}

// Null while there is no game object; callers test for it and then leave the settings alone.
cOptionSettings* Settings()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetOptionSettings() : nullptr;
}

// The popup index that stands for a setting. Bool settings become item 0 or 1, and the default
// case serves eInvertMouseY, the last popup. StoreIndex is the inverse and has to keep the same
// cases.
int32_t StoredIndex(cOptionSettings& settings, uint32_t popup)
{
    switch (popup)
    {
    case cOptions::eResolution: return settings.ResolutionRef();
    case cOptions::eTextureDetail: return settings.TextureDetailRef();
    case cOptions::eLandscapeDetail: return settings.LandscapeDetailRef();
    case cOptions::eDifficultyLevel: return settings.DifficultyLevelRef();
    case cOptions::eTerrainInfo: return settings.TerrainInfoRef() ? 1 : 0;
    case cOptions::eToolTipDelay: return settings.ToolTipDelayRef();
    case cOptions::eInvertMouseX: return settings.InvertMouseXRef() ? 1 : 0;
    default: return settings.InvertMouseYRef() ? 1 : 0;
    }
}

void StoreIndex(cOptionSettings& settings, uint32_t popup, int32_t index)
{
    switch (popup)
    {
    case cOptions::eResolution: return settings.SetResolution(index);
    case cOptions::eTextureDetail: return settings.SetTextureDetail(index);
    case cOptions::eLandscapeDetail: return settings.SetLandscapeDetail(index);
    case cOptions::eDifficultyLevel: return settings.SetDifficultyLevel(index);
    case cOptions::eTerrainInfo: return settings.SetTerrainInfo(index != 0);
    case cOptions::eToolTipDelay: return settings.SetToolTipDelay(index);
    case cOptions::eInvertMouseX: return settings.SetInvertMouseX(index != 0);
    default: return settings.SetInvertMouseY(index != 0);
    }
}

void SetTextureDetail(int32_t detail)
{
    if (!cGfxApi::GetDevice())
        return;
    // A higher detail lowers the maximum mip level: detail 0 gives 2 - 0 = 2, and detail 2 gives
    // 0, which lets the full-size texture be used.
    for (int stage : cOptions::kDetailStages)
        cGfxApi::SetTextureStageStateIfChanged(stage, D3DTSS_MAXMIPLEVEL, uint32_t(cOptions::kCoarsestMipLevel - detail));
}

void RebuildLandscape()
{
    if (cWorld* world = cGame::ExistingWorld())
        world->RebuildLandscape();
}

void ApplyToolTipDelay(int32_t index)
{
    // Index 0 still gives one step of delay: 5 * (0 + 1) = 5 ticks, and index 2 gives 15.
    if (cPrism* root = cPrism::Instance())
        root->SetToolTipDelay(cOptions::kToolTipDelayStep * (index + 1));
}

// Every camera of the GUI's screens sees the whole new back buffer.
void FitGuiCameras(float width, float height)
{
    cPrism* root = cPrism::Instance();
    // Testing root in the loop condition ends the loop before the first call when there is no GUI
    // root.
    for (int i = 0; root && i < root->GetScreenCount(); ++i)
    {
        cCamera& camera = root->GetScreen(i)->GetCamera();
        // The last pair is the middle of the new size, so 800 by 600 gives 400 and 300.
        camera.Set({0, 0}, {width, height}, {width * 0.5f, height * 0.5f});
        camera.InvalidateTransform();
    }
}
} // namespace

int32_t cOptions::SliderVolume(float minValue, float maxValue, int steps, int position)
{
    // The first position adds nothing to minValue, so the range is divided by one less than the
    // number of steps. With 0 to 100 in 11 steps, position 5 gives 100 / 10 * 5 + 0 = 50. A slider
    // of one step or none yields minValue, which avoids dividing by zero.
    const float value = steps > 1 ? maxValue / float(steps - 1) * float(position) + minValue : minValue;
    // Written as a negation so that a value that is not a number also ends as 0 instead of
    // reaching the integer conversion.
    if (!(value > 0.0f))
        return 0;
    // The upper bound is tested before converting, so a huge float never reaches the cast; values
    // between are truncated, 66.7 to 66.
    return value >= float(kLoudest) ? kLoudest : int32_t(value);
}

cOptions::cOptions() : cDialog(kName)
{
    // Has to come before SelectStoredItems, which checks the stored resolution against the number
    // of modes collected here.
    FillResolutions();
    AddScreenEvent(MakeEvent(kGuiActivated, this, &cOptions::OnActivate));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cOptions::Back));
    AddControlEvent("Sound", MakeEvent(kGuiButtonReleased, this, &cOptions::ShowPage, 0u));
    AddControlEvent("Gameplay", MakeEvent(kGuiButtonReleased, this, &cOptions::ShowPage, 1u));
    AddControlEvent("Graphics", MakeEvent(kGuiButtonReleased, this, &cOptions::ShowPage, 2u));
    for (ePopup popup : kPopupBindingOrder)
    {
        // The resolution has a handler of its own because OnPopup only stores that choice;
        // ChangeResolution also switches the display mode.
        cEvent* binding = popup == eResolution ? MakeEvent(kGuiButtonPressed, this, &cOptions::ChangeResolution)
                                               : MakeEvent(kGuiButtonPressed, this, &cOptions::OnPopup, uint32_t(popup));
        AddControlEvent(kPopups[popup].popup, binding);
    }
    for (eSlider slider : kSliderBindingOrder)
        AddControlEvent(kSliders[slider], MakeEvent(kGuiValueChanged, this, &cOptions::OnSlider, uint32_t(slider)));
    BindHotKey("Back", MakeEvent(kGuiKeyReleased, this, &cOptions::Back));
    if (cOptionSettings* settings = Settings())
    {
        // The controls are set first because ApplyStoredSettings reads its values from them, not
        // from the settings. Applied earlier, the controls' initial values would overwrite what
        // the player had stored.
        SetSliderPositions(*settings);
        SelectStoredItems(*settings);
        ApplyStoredSettings();
    }
    m_ReturnScreen = nullptr;
}

void cOptions::FillResolutions()
{
    if (cGame* game = cGame::Existing())
        game->GetGraphics().GetVideoModes(m_Modes);
    // Three modes are cut to two, while two stay two.
    if (m_Modes.count > kMostModesKept)
        m_Modes.SetCount(m_Modes.count - 1);
    cPrismPopupMenu* popup = FindPopup(eResolution);
    if (!popup)
        return;
    // One item is added for each mode in the same order, so an item's index is also its index in
    // m_Modes. ChangeResolution depends on that.
    popup->ClearItems();
    for (const D3DDISPLAYMODE& mode : m_Modes)
    {
        CString text;
        text.Format("%dx%dx%d", int(mode.Width), int(mode.Height), ColourDepth(mode.Format));
        popup->AddItem(text, false, 0);
    }
}

void cOptions::SetSliderPositions(cOptionSettings& settings)
{
    // Listed in the order of eSlider, since the loop uses one index for both the positions and the
    // control names.
    const int32_t positions[] = {settings.MusicVolumeRef(), settings.SoundVolumeRef(), settings.SpeechVolumeRef()};
    for (uint32_t slider = 0; slider < kSliderCount; ++slider)
    {
        if (auto* control = FindControlAs<cPrismSlider>(kSliders[slider]))
            control->SetPosition(positions[slider]);
    }
}

void cOptions::SelectStoredItems(cOptionSettings& settings)
{
    for (uint32_t popup = 0; popup < kPopupCount; ++popup)
    {
        cPrismPopupMenu* menu = FindPopup(popup);
        // The resolution is checked against the modes themselves, so its stored index survives a
        // missing popup. For the other popups a missing menu counts as an empty list, and their
        // setting is reset to the default.
        const int32_t items = popup == eResolution ? m_Modes.count : (menu ? menu->GetItemCount() : 0);
        int32_t index = StoredIndex(settings, popup);
        if (index < 0 || index >= items)
        {
            index = kDefaultIndex;
            // The corrected index goes back into the settings too, so the next write saves it in
            // place of the one that did not fit.
            StoreIndex(settings, popup, index);
        }
        if (menu)
            menu->selected = index;
    }
}

void cOptions::ApplyStoredSettings()
{
    // Without a world this only stores the choice and shows its text, as there is no landscape to
    // rebuild.
    OnPopup(eLandscapeDetail);
    // Only the text and the setting are taken; the display mode is not switched while the screen
    // is being built.
    TakeChoice(eResolution);
    for (ePopup popup : {eTextureDetail, eDifficultyLevel, eTerrainInfo, eToolTipDelay, eInvertMouseX, eInvertMouseY})
        OnPopup(popup);
    for (eSlider slider : {eMusic, eSound, eSpeech})
        OnSlider(slider);
}

cPrismPopupMenu* cOptions::FindPopup(uint32_t popup) const { return FindControlAs<cPrismPopupMenu>(kPopups[popup].popup); }

void cOptions::ShowPage(uint32_t page)
{
    for (uint32_t i = 0; i < std::size(kPages); ++i)
    {
        // Every group but the chosen one is hidden, and a group missing from the screen is
        // skipped.
        cPrismControl* group = FindControl(kPages[i]);
        if (group && i == page)
            group->Show();
        else if (group)
            group->Hide();
    }
}

void cOptions::OnActivate()
{
    if (cGame* game = cGame::Existing())
        game->SetOptionsVisited(true);
}

void cOptions::Back()
{
    Deactivate();
    if (m_ReturnScreen)
        m_ReturnScreen->Activate();
    if (cGame* game = cGame::Existing())
        game->SetOptionsVisited(false);
    // Write logs a failure and returns false, so leaving the screen does not depend on the file.
    if (cOptionSettings* settings = Settings())
        settings->Write();
}

int32_t cOptions::TakeChoice(uint32_t popup)
{
    cPrismPopupMenu* menu = FindPopup(popup);
    cOptionSettings* settings = Settings();
    // With no menu, no selected item or no settings, nothing is stored and callers get -1, which
    // they take as nothing to apply.
    if (!menu || menu->selected == -1 || !settings)
        return -1;
    const int32_t index = menu->selected;
    if (auto* valueText = FindControlAs<cPrismText>(kPopups[popup].valueText))
        valueText->SetText(menu->GetItemText(index));
    StoreIndex(*settings, popup, index);
    return index;
}

void cOptions::OnPopup(uint32_t popup)
{
    // The choice is stored before its effect runs. This order matters for effects such as
    // RebuildLandscape and ResetEnemyMuls, which are not handed the index.
    const int32_t index = TakeChoice(popup);
    if (index >= 0)
        ApplyChoice(popup, index);
}

void cOptions::ApplyChoice(uint32_t popup, int32_t index)
{
    // Popups without a case need no immediate action here; for them the stored value is the whole
    // change.
    switch (popup)
    {
    case eTextureDetail: return SetTextureDetail(index);
    case eLandscapeDetail: return RebuildLandscape();
    case eDifficultyLevel: return cGlobalParameters::ResetEnemyMuls();
    case eToolTipDelay: return ApplyToolTipDelay(index);
    default: return;
    }
}

void cOptions::ChangeResolution()
{
    const int32_t index = TakeChoice(eResolution);
    cGame* game = cGame::Existing();
    // The choice is already stored at this point. In a window, or with an index outside the modes,
    // only the switch is left out.
    if (index < 0 || index >= m_Modes.count || !game || !game->GetFullScreen())
        return;
    const D3DDISPLAYMODE& mode = m_Modes[index];
    game->SwitchFullScreenMode(mode);
    FitGuiCameras(float(mode.Width), float(mode.Height));
}

void cOptions::OnSlider(uint32_t slider)
{
    const auto* control = FindControlAs<cPrismSlider>(kSliders[slider]);
    cOptionSettings* settings = Settings();
    cGame* game = cGame::Existing();
    if (!control || !settings || !game)
        return;
    // The computed volume goes to the sound engine, while the settings keep the slider's position,
    // so that SetSliderPositions can restore the control exactly. With 0 to 100 in 11 steps,
    // position 5 is stored as 5 and played as 50.
    const int32_t volume =
        SliderVolume(control->GetMinValue(), control->GetMaxValue(), control->GetSteps(), control->GetPosition());
    cSoundEngine& engine = cSoundEngine::Instance();
    cGameSubsystems& subsystems = game->GetSubsystems();
    switch (slider)
    {
    case eMusic:
        subsystems.SetMusicMasterVolume(kFullMusicMaster);
        engine.SetGroupVolume("Music", volume);
        settings->SetMusicVolume(control->GetPosition());
        return;
    case eSound:
        subsystems.SetSoundMasterVolume(kFullSoundMaster);
        for (const char* group : {"Sound", "Effect", "Effect3d"})
            engine.SetGroupVolume(group, volume);
        settings->SetSoundVolume(control->GetPosition());
        return;
    default:
        // Speech shares the sound master volume with the effects, so both cases set it to the same
        // full value and differ only in their groups.
        subsystems.SetSoundMasterVolume(kFullSoundMaster);
        engine.SetGroupVolume("Speech", volume);
        settings->SetSpeechVolume(control->GetPosition());
        return;
    }
}
