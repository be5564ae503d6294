// cGameGui: what the game object, the world, the input state and the
// viewport ask of the GUI toolkit (the GUI root and its screens, the
// pressed-key list), of the game screens (in-game map, covers, loading
// screen, the viewport's scene), of the mouse cursor and of the text
// renderer the debug overlay writes with. Those subsystems come later and
// will stand behind this interface; until then cStandInGui keeps the state
// they would keep: its render draws the main scene as the viewport's
// scene control will, or clears the frame when there is none; it makes the
// global text renderer and writes the debug overlay with it.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

struct cDebugOverlayLine;
class cInGameMessages;
class cWorldScene;
template <class T> class tArray;

class cGameGui
{
public:
    virtual ~cGameGui() = default;

    // GUI root: draw every active screen; per-frame update with input dispatch.
    virtual void Render() = 0;
    virtual void Update() = 0;
    // The pressed-key list: held keys, keys seen for one frame, per-frame pass.
    virtual void PressKey(UINT virtualKey) = 0;
    virtual void PressKeyOnce(UINT virtualKey) = 0;
    virtual void UpdatePressedKeys() = 0;
    virtual void SetTypedChar(char ch) = 0;
    virtual void AddWheel(int delta) = 0;
    virtual bool IsScreenActive(const char* name) const = 0;
    virtual void SetScreenActive(const char* name, bool active) = 0;

    // Writes the debug overlay's lines with the global text renderer.
    virtual void DrawDebugOverlay(const tArray<cDebugOverlayLine>& lines) = 0;

    // Game screens.
    virtual void RefreshInGameMap() = 0;
    // The "GameViewport" screen is in its player-control-disabled state.
    virtual bool IsPlayerControlDisabled() const = 0;
    virtual void SetCoverFadeSpeed(float speed) = 0;
    // Coverage 1 is black, 0 open.
    virtual void SetCoverTarget(float coverage) = 0;
    virtual void SetCoverCurrent(float coverage) = 0;
    virtual void SetCoverMessage(const char* text) = 0;
    virtual void ResetCovers() = 0;

    // The drawn mouse cursor and the last cursor position in screen pixels.
    virtual void DrawCursor() = 0;
    virtual void SetMouseLastPosition(int x, int y) = 0;
    // Full screen: confines the cursor to the back buffer's area.
    virtual void SetMouseFullScreen(int width, int height) = 0;
    // While suppressed, the drawn cursor is not shown.
    virtual void SetCursorSuppressed(bool suppressed) = 0;

    // What the game's start-up builds: the text renderer with its fonts, the
    // mouse with its cursors, the GUI root from its file, the game screens,
    // and the speaker heads of the in-game messages.
    virtual void CreateTextRenderer(const char* fontFile) = 0;
    virtual void CreateMouse(bool fullScreen) = 0;
    virtual void CreatePrism(const char* file) = 0;
    virtual void CreateScreens() = 0;
    virtual void LoadSpeakerHeads() = 0;

    // The loading screen: shown with a random picture by Start; progress in
    // percent. A range spreads `range` percent over `steps` steps from the
    // progress reached; each step adds its share.
    virtual void StartLoadingScreen() = 0;
    virtual void SetLoadingProgress(float percent) = 0;
    virtual void SetLoadingRange(float range, int steps) = 0;
    virtual void StepLoading() = 0;
    virtual void ReleaseLoadingPicture() = 0;

    // The "MainScene" control of the "GameViewport" screen draws this scene
    // (null: none); in editor form it draws for the editor.
    virtual void SetMainScene(cWorldScene* scene) = 0;
    virtual void SetMainSceneEditor(bool editor) = 0;
    // The "InGameScreen" and "GameViewport" screens' player-control-disabled state.
    virtual void SetPlayerControlDisabled(bool disabled) = 0;
    // The "ConversationHistory" screen's list is emptied; a line is appended.
    virtual void ClearConversationHistory() = 0;
    virtual void AddConversationLine(const CString& line) = 0;
    // The in-game screen's radio message panel, once the screens exist.
    virtual cInGameMessages* GetMessagePanel() const { return nullptr; }
    // The "GameViewport" screen drops what it holds of the world being deleted.
    virtual void ForgetWorld() = 0;
    // A network game ended: the in-game screen shows the result and soon ends the game.
    virtual void EndMultiplayerGame(bool won) = 0;
};

class cStandInGui : public cGameGui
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
    void SetTypedChar(char ch) override { m_TypedChar = ch; }
    void AddWheel(int delta) override { m_Wheel += delta; }
    bool IsScreenActive(const char* name) const override { return m_ActiveScreens.count(name) > 0; }
    void SetScreenActive(const char* name, bool active) override;

    // Each line in the overlay's font, colour and layout width, at its place
    // in the reference screen.
    void DrawDebugOverlay(const tArray<cDebugOverlayLine>& lines) override;
    void RefreshInGameMap() override {}
    bool IsPlayerControlDisabled() const override { return m_PlayerControlDisabled; }
    void SetCoverFadeSpeed(float speed) override { m_CoverFadeSpeed = speed; }
    void SetCoverTarget(float coverage) override { m_CoverTarget = coverage; }
    void SetCoverCurrent(float coverage) override { m_CoverCurrent = coverage; }
    void SetCoverMessage(const char* text) override { m_CoverMessage = text; }
    void ResetCovers() override;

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
    void ReleaseLoadingPicture() override {}

    void SetMainScene(cWorldScene* scene) override { m_MainScene = scene; }
    void SetMainSceneEditor(bool editor) override { m_MainSceneEditor = editor; }
    void SetPlayerControlDisabled(bool disabled) override { m_PlayerControlDisabled = disabled; }
    void ClearConversationHistory() override { m_ConversationLines.clear(); }
    void AddConversationLine(const CString& line) override { m_ConversationLines.emplace_back(line.GetString()); }
    void ForgetWorld() override { m_MainScene = nullptr; }
    void EndMultiplayerGame(bool won) override { m_GameResult = won ? eWon : eLost; }

    // Called when the "Editor" screen turns on or off: the editor's dress
    // follows it (the real editor screen does this on its activation).
    std::function<void(bool)> onEditorScreen;

    // What the stand-in keeps, for whoever looks (tests, the debug overlay).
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
