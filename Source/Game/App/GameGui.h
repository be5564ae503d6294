// cGameGui: what the game object, the input state and the viewport ask of the
// GUI toolkit (the GUI root and its screens, the pressed-key list), of the
// game screens (in-game map, covers), of the mouse cursor and of the text
// renderer the debug overlay writes with. Those subsystems come later and
// will stand behind this interface; until then cStandInGui keeps the state
// they would keep; its render only clears the frame, and it writes the
// debug overlay with the global text renderer.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

struct cDebugOverlayLine;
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
};

class cStandInGui : public cGameGui
{
public:
    // The colour the frame is cleared to (0xAARRGGBB).
    static constexpr DWORD kBackgroundColour = 0xFF203040;

    // No screen to draw yet: the frame shows the background.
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
    bool IsPlayerControlDisabled() const override { return false; }
    void SetCoverFadeSpeed(float speed) override { m_CoverFadeSpeed = speed; }
    void SetCoverTarget(float coverage) override { m_CoverTarget = coverage; }
    void SetCoverCurrent(float coverage) override { m_CoverCurrent = coverage; }
    void SetCoverMessage(const char* text) override { m_CoverMessage = text; }
    void ResetCovers() override;

    void DrawCursor() override {}
    void SetMouseLastPosition(int x, int y) override { m_MouseLast = {x, y}; }
    void SetMouseFullScreen(int width, int height) override;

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
};
