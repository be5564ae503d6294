// cScreenCover: the screen "Covers", drawn over everything else (the last
// screen of the GUI file). It owns the letterbox (cWideScreenCover) and the
// full-screen fade (cFullScreenCover) and draws them after its own screen,
// bars first; and it fades the in-game interface in and out: its fade state
// is the visibility of the GUI screen "InGameScreen" (1 shown, 0 hidden),
// stepped every 25 ms while "Covers" is active.
//
// Hiding the interface with the letterbox flag brings the bars in once the
// interface is gone, and showing it again waits until the bars have left.
//
// The menus, the game object, the mission-end screen and the script calls
// find the screen by name and set values on it or on its two covers.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <memory>

class cFullScreenCover;
class cWideScreenCover;

class cScreenCover : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kCovers;
    static constexpr float kDefaultFadeSpeed = 0.06f;

    cScreenCover();
    ~cScreenCover() override;

    virtual void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    virtual float& FadeSpeedRef() { return m_FadeSpeed; }
    virtual void SetFadeState(float state);
    virtual float& FadeStateRef() { return m_FadeState; }
    virtual uint32_t Tick(int slot);

    // Draws the letterbox, then the fade over it.
    void Render();
    void OnActivate();
    void OnDeactivate();

    void HideInterface(bool letterbox);
    void ShowInterface();
    // Both covers open at once.
    void ClearCovers();
    // Play starts: the interface shown at once, the covers open.
    void ShowInterfaceAtOnce();

    cWideScreenCover& GetLetterbox() const { return *m_Letterbox; }
    cFullScreenCover& GetFade() const { return *m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }
    bool GetLetterboxAfterHide() const { return m_LetterboxAfterHide; }

private:
    // The new interface fade handed to the in-game screen and its map.
    void ApplyInterfaceFade(float previous);

    std::unique_ptr<cWideScreenCover> m_Letterbox;
    std::unique_ptr<cFullScreenCover> m_Fade;
    float m_FadeSpeed = kDefaultFadeSpeed;
    float m_FadeState = 1.0f;
    float m_FadeTarget = 1.0f;
    bool m_LetterboxAfterHide = false;
};
