// cGameGui: what the game object, the world, the input state and the
// viewport ask of the GUI toolkit (the GUI root and its screens, the
// pressed-key list), of the game screens (in-game map, covers, loading
// screen, the viewport's scene), of the mouse cursor and of the text
// renderer the debug overlay writes with. The game's is cPrismGui on the
// state cBasicGui keeps; tests put recorders here.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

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
    // The mouse buttons still held count as let go (the window lost the
    // activation and will never hear of their release).
    virtual void ReleaseHeldButtons() = 0;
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
    // The player has confirmed leaving play; the world is deleted once the music has stopped.
    virtual bool IsLeavingPlay() const = 0;
    virtual void SetCoverFadeSpeed(float speed) = 0;
    // Coverage 1 is black, 0 open.
    virtual void SetCoverTarget(float coverage) = 0;
    virtual void SetCoverCurrent(float coverage) = 0;
    virtual void SetCoverMessage(const char* text) = 0;
    virtual void ResetCovers() = 0;
    // The Covers screen fades the in-game interface in (true) or out without
    // bringing in the letterbox (false).
    virtual void ShowInGameInterface(bool show) = 0;

    // The "GameViewport" screen: its scroll speed at the screen edges and the
    // ground point under the cursor at its last pick.
    virtual float GetScrollSpeed() const = 0;
    virtual void SetScrollSpeed(float speed) = 0;
    virtual tVec3<float> GetPickedGroundPoint() const = 0;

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
    // The range is done: the bar stands at its end and no range is open.
    virtual void EndLoadingRange() = 0;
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
    // A world loaded while the "GameViewport" screen stays shown (the
    // editor's levels): the screen watches its entities as its showing does.
    virtual void WatchWorldEntities() = 0;
    // A network game ended: the in-game screen shows the result and soon ends the game.
    virtual void EndMultiplayerGame(bool won) = 0;
};
