// cMultiplayerOptions: the screen "MultiplayerOptions", the lobby of a
// two-player network game. The rules live in cLobbyRules; this screen is
// their view (the lobby's controls, its pictures and the message box) and
// their way into the game (the multiplayer levels, the squad prototypes and
// the start of play).
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/LobbyRules.h"
#include "Game/Screens/ScreenNames.h"

#include <memory>
#include <utility>
#include <vector>

class cGame;
class cImage3d;
class cNamedObject;
class cPrismListBox;

class cMultiplayerOptions : public cDialog, private cLobbyView, private cLobbyGame
{
public:
    static constexpr const char* kName = ScreenNames::kMultiplayerOptions;
    static constexpr const char* kControlGroup = "MULTIPLAYEROPTIONS_ALL";
    static constexpr int kGridColumns = 3;
    static constexpr int kGridRows = 3;
    static constexpr float kGridLeft = 320.0f;
    static constexpr float kGridTop = 60.0f;
    static constexpr float kCellWidth = 150.0f;
    static constexpr float kCellHeight = 85.0f;

    cMultiplayerOptions();
    ~cMultiplayerOptions() override;

    // Shows the host's or the client's controls and activates the lobby.
    void Open(bool isServer);
    cLobbyRules& Rules();

    // The grid cell at a point of the 800 x 600 GUI space, as an index into
    // the player's squads; -1 outside the grid.
    static int CellAt(float x, float y);
    // What the lobby sells of a squad prototype: its side, cost, icon and
    // names; false for anything that is no squad with squad props.
    static bool SquadTypeOf(const cNamedObject* prototype, cLobbySquads::cSquadType& type);
    // A chat line at the end of the list: "<name> text" as one item when it
    // fits the list's width in its font, else "<name>" and the text as two;
    // the list scrolls to its end.
    static void AppendChat(cPrismListBox& list, const CString& name, const CString& text);

private:
    void OnActivate();
    void OnDeactivate();
    void NextLevel() { Rules().ChangeLevel(1); }
    void PreviousLevel() { Rules().ChangeLevel(-1); }
    void CreditUp() { Rules().ChangeCreditLimit(1); }
    void CreditDown() { Rules().ChangeCreditLimit(-1); }
    void Buy() { BuyOrSell(1); }
    void Sell() { BuyOrSell(-1); }
    void BuyOrSell(int delta);
    void SwitchSide() { Rules().SwitchSide(); }
    void ToggleReady() { Rules().ToggleReady(); }
    void StartGame() { Rules().StartGame(); }
    void Back() { Rules().Back(); }
    void SendChat();
    void ChangeName();
    uint32_t Update(int id);
    void Draw();
    // The squad icon of that file, loaded on first use; null when it cannot be had.
    cImage3d* SquadIcon(const CString& file);
    void ReleaseImages();

    // cLobbyView
    void ShowHostControls(bool host) override;
    void SetMoneyText(const CString& text) override;
    void SetLevelImage(const CString& imageName) override;
    void SetOpponentName(const CString& name) override;
    void SetOwnAddress(const CString& text) override;
    void ClearMessages() override;
    void AddMessage(const CString& name, const CString& text) override;
    void OfferChatFocus() override;
    int GetHoveredSquad() override;
    void SetSquadToolTip(const CString& text) override;
    void EnableAll(bool enabled) override;
    void ShowMessage(const CString& text, bool backOnClose) override;
    void CloseMessage() override;
    void Close() override;
    void ShowMenu() override;

    // cLobbyGame
    std::vector<cLevel> GetLevels() override;
    bool FindSquadType(const CString& name, cLobbySquads::cSquadType& type) override;
    int GetMaxSquads() override;
    bool IsDebugMode() override;
    CString GetVersion() override;
    CString GetOwnAddress() override;
    bool StartPlay(int seed, int playerSide, const CString& levelFile, const std::vector<CString>& squadNames) override;
    static void InstallWorldIntoService();
    static void LookAtHeadquarters(cGame& game, int side);

    std::unique_ptr<cLobbyRules> m_Rules;
    cImage3d* m_LevelImage = nullptr;
    cImage3d* m_ReadyImage = nullptr;
    cImage3d* m_NotReadyImage = nullptr;
    // One reference to each squad icon asked for (null: none to be had), until deactivation.
    std::vector<std::pair<CString, cImage3d*>> m_SquadIcons;
};
