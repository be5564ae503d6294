// The game screens the screen manager builds. Each is the code side of the
// GUI screen of its name; until a screen gets its own behaviour it is its
// name and GUI screen only, and binds nothing.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

class cInGameMap;
class cUserInterface;
class iInGameMapHost;

// A game screen that is so far nothing but its name.
template <const char* Name>
class tPlainDialog : public cDialog
{
public:
    static constexpr const char* kName = Name;
    tPlainDialog() : cDialog(Name) {}
};

using cMainViewport = tPlainDialog<ScreenNames::kGameViewport>;
// The chat's behaviour is cInGameChat (InGameChat.h), which this screen will drive.
using cInGameChatScreen = tPlainDialog<ScreenNames::kInGameChat>;

// The in-game screen works with the game view, which it finds through the
// manager while the manager is still being built.
class cInGameScreen : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kInGameScreen;
    static constexpr const char* kMapImage = "MapImage";
    static constexpr const char* kMapButton = "MapButton";

    explicit cInGameScreen(const cUserInterface& manager);
    ~cInGameScreen() override;
    cMainViewport* GetViewport() const { return m_Viewport; }
    // The interface fade the covers hand to the in-game map.
    void SetMapFade(float fade);
    float GetMapFade() const { return m_MapFade; }

    // The in-game map over the game's host, at home where "MapImage" was
    // loaded: it draws around that control's picture, takes the releases
    // of "MapButton" and scrolls before the game view draws. The screen
    // is deleted after the GUI root, so the bindings never outlive it.
    void CreateMap(std::unique_ptr<iInGameMapHost> host);
    // Null until CreateMap.
    cInGameMap* GetMap() const { return m_Map.get(); }

    // The hot key "InGameOptions": the in-game menu opens over the game,
    // which it pauses in single player; the game's hot keys rest meanwhile.
    void OpenMenu();
    // Set when opening the menu paused the game.
    void SetPausedByMenu(bool paused) { m_PausedByMenu = paused; }
    bool IsPausedByMenu() const { return m_PausedByMenu; }
    // Set while the player quits the mission: a lost connection is no news then.
    void SetLeaving(bool leaving) { m_Leaving = leaving; }
    bool IsLeaving() const { return m_Leaving; }

private:
    cMainViewport* m_Viewport;
    float m_MapFade = 1.0f;
    std::unique_ptr<cInGameMap> m_Map;
    bool m_PausedByMenu = false;
    bool m_Leaving = false;
};

// The editor's screen: the game view it edits in, two pairs of values and a
// flag the editor keeps on it, and the editor's window dress, which follows
// the GUI screen's activation (event 25) and deactivation (event 26).
class cEditor : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kEditor;
    explicit cEditor(const cUserInterface& manager);

    virtual void SetFirstPair(POINT value) { m_FirstPair = value; }
    virtual POINT& FirstPairRef() { return m_FirstPair; }
    virtual void SetSecondPair(POINT value) { m_SecondPair = value; }
    virtual POINT& SecondPairRef() { return m_SecondPair; }
    virtual void SetFlag(uint8_t flag) { m_Flag = flag; }
    virtual uint8_t& FlagRef() { return m_Flag; }

    cMainViewport* GetViewport() const { return m_Viewport; }

    // Called with true when the GUI screen turns on, false when it turns off.
    std::function<void(bool)> onShown;

private:
    void OnActivated();
    void OnDeactivated();

    cMainViewport* m_Viewport;
    POINT m_FirstPair = {0, 0};
    POINT m_SecondPair = {0, 0};
    uint8_t m_Flag = 0;
};
