// cBasicGui: the state the GUI's screens keep for the game (pressed keys,
// active screens, covers, the loading bar, the main scene, the conversation
// history) and the drawing that needs no screen: its render draws the main
// scene as the viewport's scene control does, or clears the frame when there
// is none; it makes the global text renderer and writes the debug overlay
// with it. cPrismGui builds the toolkit's screens on it.
#pragma once

#include "Game/App/GameObject/GameGui.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class cBasicGui : public cGameGui
{
public:
    // The colour the frame is cleared to (0xAARRGGBB).
    static constexpr DWORD kBackgroundColour = 0xFF203040;
    // The colour behind the main scene.
    static constexpr DWORD kSceneBackgroundColour = 0xFF667C93;

    // The main scene when it is drawn (cWorldScene::GetScene), else the
    // background.
    void Render() override;
    void Update() override { m_Wheel = 0; }
    void PressKey(UINT virtualKey) override;
    void PressKeyOnce(UINT virtualKey) override;
    void UpdatePressedKeys() override;
    void ReleaseHeldButtons() override;
    void SetTypedChar(char ch) override { m_TypedChar = ch; }
    void AddWheel(int delta) override { m_Wheel += delta; }
    bool IsScreenActive(const char* name) const override { return m_ActiveScreens.count(name) > 0; }
    void SetScreenActive(const char* name, bool active) override;

    // Each line in the overlay's font, colour and layout width, at its place
    // in the reference screen.
    void DrawDebugOverlay(const tArray<cDebugOverlayLine>& lines) override;
    void RefreshInGameMap() override {}
    bool IsPlayerControlDisabled() const override { return m_PlayerControlDisabled; }
    bool IsLeavingPlay() const override { return false; }
    void SetCoverFadeSpeed(float speed) override { m_CoverFadeSpeed = speed; }
    void SetCoverTarget(float coverage) override { m_CoverTarget = coverage; }
    void SetCoverCurrent(float coverage) override { m_CoverCurrent = coverage; }
    void SetCoverMessage(const char* text) override { m_CoverMessage = text; }
    void ResetCovers() override;
    void ShowInGameInterface(bool show) override { m_InterfaceTarget = show ? 1.0f : 0.0f; }
    float GetScrollSpeed() const override { return m_ScrollSpeed; }
    void SetScrollSpeed(float speed) override { m_ScrollSpeed = speed; }
    tVec3<float> GetPickedGroundPoint() const override { return m_PickedGroundPoint; }
    void SetPickedGroundPoint(const tVec3<float>& point) { m_PickedGroundPoint = point; }

    // The mouse object's (Mouse.h), once the start-up made it.
    void DrawCursor() override;
    void SetMouseLastPosition(int x, int y) override;
    void SetMouseFullScreen(int width, int height) override;
    void SetCursorSuppressed(bool suppressed) override;

    // The global text renderer (g_Text) over the font list; the rest has
    // nothing to build yet.
    void CreateTextRenderer(const char* fontFile) override;
    // Makes the mouse object and loads its cursors.
    void CreateMouse(bool fullScreen) override;
    void CreatePrism(const char*) override {}
    void CreateScreens() override {}
    void LoadSpeakerHeads() override {}

    void StartLoadingScreen() override;
    void SetLoadingProgress(float percent) override { m_Progress = percent; }
    void SetLoadingRange(float range, int steps) override;
    void StepLoading() override;
    void EndLoadingRange() override;
    void ReleaseLoadingPicture() override {}

    void SetMainScene(cWorldScene* scene) override { m_MainScene = scene; }
    void SetMainSceneEditor(bool editor) override { m_MainSceneEditor = editor; }
    void SetPlayerControlDisabled(bool disabled) override { m_PlayerControlDisabled = disabled; }
    void ClearConversationHistory() override { m_ConversationLines.clear(); }
    void AddConversationLine(const CString& line) override { m_ConversationLines.emplace_back(line.GetString()); }
    void ForgetWorld() override { m_MainScene = nullptr; }
    void WatchWorldEntities() override {}
    void EndMultiplayerGame(bool won) override { m_GameResult = won ? eWon : eLost; }

    // Called when the "Editor" screen turns on or off: the editor's dress
    // follows it (the real editor screen does this on its activation).
    std::function<void(bool)> onEditorScreen;

    // What it keeps, for whoever looks (tests, the debug overlay).
    struct cPressedKey
    {
        UINT key;
        bool held;
    };
    const std::vector<cPressedKey>& GetPressedKeys() const { return m_PressedKeys; }
    char GetTypedChar() const { return m_TypedChar; }
    int GetWheel() const { return m_Wheel; }
    POINT GetMouseLastPosition() const { return m_MouseLast; }
    float GetCoverTarget() const { return m_CoverTarget; }
    float GetCoverCurrent() const { return m_CoverCurrent; }
    float GetCoverFadeSpeed() const { return m_CoverFadeSpeed; }
    const CString& GetCoverMessage() const { return m_CoverMessage; }
    // The in-game interface's fade target: 1 shown, 0 hidden.
    float GetInterfaceTarget() const { return m_InterfaceTarget; }
    bool GetCursorSuppressed() const { return m_CursorSuppressed; }
    float GetLoadingProgress() const { return m_Progress; }
    cWorldScene* GetMainScene() const { return m_MainScene; }
    bool GetMainSceneEditor() const { return m_MainSceneEditor; }
    enum eGameResult : int
    {
        eUndecided,
        eWon,
        eLost,
    };
    int GetGameResult() const { return m_GameResult; }
    // The conversation history's lines since it was last emptied.
    const std::vector<std::string>& GetConversationLines() const { return m_ConversationLines; }

private:
    cPressedKey* FindKey(UINT virtualKey);

    std::set<std::string> m_ActiveScreens;
    std::vector<cPressedKey> m_PressedKeys;
    char m_TypedChar = 0;
    int m_Wheel = 0;
    POINT m_MouseLast;
    float m_CoverFadeSpeed = 0.0f;
    float m_CoverTarget = 0.0f;
    float m_CoverCurrent = 0.0f;
    CString m_CoverMessage;
    float m_InterfaceTarget = 1.0f;
    // The game view's defaults.
    float m_ScrollSpeed = 0.01f;
    tVec3<float> m_PickedGroundPoint = {0, 0, 0};
    bool m_CursorSuppressed = false;
    bool m_PlayerControlDisabled = false;
    cWorldScene* m_MainScene = nullptr;
    bool m_MainSceneEditor = false;
    int m_GameResult = eUndecided;
    std::vector<std::string> m_ConversationLines;
    // The loading screen's bar: the progress a range started from, the range
    // and its steps.
    float m_Progress = 0.0f;
    float m_RangeBase = 0.0f;
    float m_Range = 0.0f;
    int m_Steps = 0;
    int m_StepsDone = 0;
};
