// cOptions: the screen "Options", the player's settings on three pages
// (sound, gameplay, graphics) of sliders and popup menus. Every change
// applies at once; "Back" writes the settings and returns to the screen
// that opened the options (the main menu, the in-game options).
//
// Building the screen at start-up applies every stored setting to the
// running systems (volumes, texture states, tool-tip delay, difficulty),
// which is how the saved options take effect. A stored index that does not
// fit its popup's list is taken as the popup's default.
#pragma once

#include "Common/System/Array.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

class cOptionSettings;
class cPrismPopupMenu;

class cOptions : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kOptions;
    // Tool-tip delay ticks of 100 ms per popup step.
    static constexpr int kToolTipDelayStep = 5;
    // The maximum mip level of texture detail 0.
    static constexpr int kCoarsestMipLevel = 2;
    // The texture stages whose maximum mip level the texture detail sets.
    static constexpr int kDetailStages[] = {0, 1, 3, 4};

    // The popups, in the order of their table (the value of their bindings).
    enum ePopup : uint32_t
    {
        eResolution,
        eTextureDetail,
        eLandscapeDetail,
        eDifficultyLevel,
        eTerrainInfo,
        eToolTipDelay,
        eInvertMouseX,
        eInvertMouseY,
        kPopupCount
    };
    enum eSlider : uint32_t
    {
        eMusic,
        eSound,
        eSpeech,
        kSliderCount
    };

    cOptions();

    virtual void SetReturnScreen(cPrismScreen* screen) { m_ReturnScreen = screen; }
    virtual cPrismScreen*& ReturnScreenRef() { return m_ReturnScreen; }

    // Page 0 sound, 1 gameplay, 2 graphics.
    void ShowPage(uint32_t page);
    void Back();
    void OnActivate();
    // A popup's item was chosen: its value text and setting, then its effect.
    void OnPopup(uint32_t popup);
    void ChangeResolution();
    void OnSlider(uint32_t slider);

    const tArray<D3DDISPLAYMODE>& GetModes() const { return m_Modes; }
    // The volume a slider's position gives (its "MaxValue" over its steps,
    // plus "MinValue"), 0 to 100.
    static int32_t SliderVolume(float minValue, float maxValue, int steps, int position);

private:
    void FillResolutions();
    void SetSliderPositions(cOptionSettings& settings);
    void SelectStoredItems(cOptionSettings& settings);
    void ApplyStoredSettings();
    // The popup's chosen item into its value text and setting; the index, or -1.
    int32_t TakeChoice(uint32_t popup);
    void ApplyChoice(uint32_t popup, int32_t index);
    cPrismPopupMenu* FindPopup(uint32_t popup) const;

    tArray<D3DDISPLAYMODE> m_Modes;
    cPrismScreen* m_ReturnScreen = nullptr;
};
