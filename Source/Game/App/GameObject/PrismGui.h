// cPrismGui: the game's GUI on the GUI toolkit.
//
// The GUI root (cPrism) draws the active screens and turns the pressed-key
// list, the wheel and the cursor into input for controls and screens; the
// window's key and button messages feed the pressed-key list; screens go
// on and off through the root; the screen manager builds the game screens
// once the root exists. Tool tips sit beside the mouse's current cursor
// picture (cMouse) and hide with it. The cover setters work the "Covers"
// screen's full-screen fade, and its reset shows the in-game interface at
// once. The loading calls draw the loading screen (cLoadingScreen). The
// cursor and the overlay text are still cBasicGui's, as is the frame's
// clear, until the game screens that own them exist; so is the radio
// message panel (cInGameMessages) until the in-game screen owns it.
//
// The world's scene is drawn by the game view's scene control, which this
// GUI hands the world's scene. Until the in-game screen steps them itself,
// the world's message popups step here while "InGameScreen" is shown.
#pragma once

#include "Game/App/GameObject/BasicGui.h"

#include <memory>

class cConversationHistory;
class cInGameMessages;
class cUserInterface;

class cPrismGui : public cBasicGui
{
public:
    cPrismGui();
    // Deletes the GUI root, then the screen manager: game screens never
    // reach their GUI screens while they are deleted.
    ~cPrismGui() override;
    cPrismGui(const cPrismGui&) = delete;
    cPrismGui& operator=(const cPrismGui&) = delete;

    void Render() override;
    void Update() override;
    void PressKey(UINT virtualKey) override;
    void PressKeyOnce(UINT virtualKey) override;
    void UpdatePressedKeys() override;
    void SetTypedChar(char ch) override;
    void AddWheel(int delta) override;
    // A screen the GUI file does not hold is never active; switching it
    // does nothing.
    bool IsScreenActive(const char* name) const override;
    void SetScreenActive(const char* name, bool active) override;

    // The in-game screen ends the mission on the next game-logic tick.
    void EndMultiplayerGame(bool won) override;
    // The in-game screen's map, once it has one.
    void RefreshInGameMap() override;
    // The game view and the in-game screen let go of the world too.
    void ForgetWorld() override;
    void WatchWorldEntities() override;
    void CreatePrism(const char* file) override;
    // The screen manager's screens and the message panel.
    void CreateScreens() override;
    // The message panel's heads and back image.
    void LoadSpeakerHeads() override;
    // The loading screen: a range starts from the progress reached.
    void StartLoadingScreen() override;
    void SetLoadingProgress(float percent) override;
    void SetLoadingRange(float range, int steps) override;
    void StepLoading() override;
    void EndLoadingRange() override;
    void ReleaseLoadingPicture() override;
    cInGameMessages* GetMessagePanel() const override { return m_MessagePanel.get(); }

    void SetCoverFadeSpeed(float speed) override;
    void SetCoverTarget(float coverage) override;
    void SetCoverCurrent(float coverage) override;
    void SetCoverMessage(const char* text) override;
    void ShowInGameInterface(bool show) override;
    // The game view's, once the screens exist.
    float GetScrollSpeed() const override;
    void SetScrollSpeed(float speed) override;
    tVec3<float> GetPickedGroundPoint() const override;
    void ResetCovers() override;
    // The game view's "MainScene" clears its rectangle to the scene colour
    // while the editor draws (its "DeleteBackground" flag); in play the
    // world covers it and the clear is left out.
    void SetMainSceneEditor(bool editor) override;
    // The lines reach the "ConversationHistory" screen too.
    void ClearConversationHistory() override;
    void AddConversationLine(const CString& line) override;
    // Player control taken away blocks the input of "InGameScreen" and
    // "GameViewport": the GUI root gives them no clicks, hot keys or wheel,
    // so a scripted scene runs without the player pausing or turning the
    // camera. The state read back is the game view's.
    void SetPlayerControlDisabled(bool disabled) override;
    bool IsPlayerControlDisabled() const override;
    bool IsLeavingPlay() const override;

    // Null until CreateScreens.
    cUserInterface* GetUserInterface() const { return m_UserInterface.get(); }

private:
    // The game screen of that class, or null before the screens exist.
    template <class T>
    T* FindGameScreen() const;
    // The world's scene is the one the game view's "MainScene" control draws.
    void ShowMainScene() const;
    cConversationHistory* FindConversationHistory() const;

    std::unique_ptr<cUserInterface> m_UserInterface;
    std::unique_ptr<cInGameMessages> m_MessagePanel;
    // The last absolute loading progress, where the next range starts.
    float m_LoadingProgress = 0;
};
