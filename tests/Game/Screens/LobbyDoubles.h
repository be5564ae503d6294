// The lobby's view and game as tests see them: the view records what it is
// told; the game offers two levels and three squad types (one level names a
// type it does not know) and records the start of play.
#pragma once

#include "Game/Screens/LobbyRules.h"
#include "TestSupport/StdString.h"

#include <string>
#include <vector>

// Stands in for the lobby's window and for the game around it, so that the rules can run without
// either. The view turns each call into a plain field or a counter that a test reads afterwards,
// and the game answers from fixed tables. A few fields work the other way: a test sets the hovered
// squad, the debug mode or the version before the rules ask for them.
class cLobbyViewDouble : public cLobbyView
{
public:
    void ShowHostControls(bool host) override { hostControls = host; }
    void SetMoneyText(const CString& text) override { money = Str(text); }
    void SetLevelImage(const CString& name) override { image = Str(name); }
    void SetOpponentName(const CString& name) override { opponent = Str(name); }
    void SetOwnAddress(const CString& text) override { ownAddress = Str(text); }
    void ClearMessages() override { messages.clear(); }
    void AddMessage(const CString& name, const CString& text) override
    {
        messages.push_back("<" + Str(name) + "> " + Str(text));
    }
    void OfferChatFocus() override { ++focusOffers; }
    int GetHoveredSquad() override { return hoveredSquad; }
    void SetSquadToolTip(const CString& text) override { squadToolTip = Str(text); }
    void EnableAll(bool enabled) override { this->enabled = enabled; }
    void ShowMessage(const CString& text, bool) override { message = Str(text); }
    void CloseMessage() override { message.clear(); }
    void Close() override { ++closed; }
    // Counted rather than flagged, so that a test can tell one return to the menu from two.
    void ShowMenu() override { ++menus; }

    bool hostControls = false;
    bool enabled = true;
    std::string money, image, opponent, message, ownAddress, squadToolTip;
    // Set by the test; -1 means the pointer is off the grid.
    int hoveredSquad = -1;
    int focusOffers = 0;
    std::vector<std::string> messages;
    int closed = 0;
    int menus = 0;
};

class cLobbyGameDouble : public cLobbyGame
{
public:
    std::vector<cLevel> GetLevels() override
    {
        // The last field lists the level's squad types, split by bars. Hill's "Gone" is missing
        // from the table in FindSquadType, which leaves Hill with three entries: A1, A2 and I1.
        return {{"Hill", "levels/hill.world", "Up", "hill.tga", "A1|A2|I1|Gone"},
                {"Vale", "levels/vale.world", "Down", "vale.tga", "I1"}};
    }
    bool FindSquadType(const CString& name, cLobbySquads::cSquadType& type) override
    {
        // Name, price and the side that may buy it. These are the game's sides 2 and 1, which the
        // lobby's sides 0 and 1 become when play starts.
        const struct
        {
            const char* name;
            int price;
            int side;
        } types[] = {{"A1", 15, 2}, {"A2", 40, 2}, {"I1", 30, 1}};
        for (const auto& known : types)
            if (name == known.name)
            {
                type = {known.name, known.name, "", known.price, known.side};
                return true;
            }
        // An unknown name leaves the caller's type untouched.
        return false;
    }
    int GetMaxSquads() override { return 4; }
    bool IsDebugMode() override { return debug; }
    CString GetVersion() override { return version; }
    CString GetOwnAddress() override { return "10.0.0.7"; }
    bool StartPlay(int seed, int side, const CString& file, const std::vector<CString>& names) override
    {
        // Seed, side, level file and squad names joined by blanks, such as "0 2 levels/hill.world
        // A1 I1"; an empty string means play has not started.
        started = std::to_string(seed) + " " + std::to_string(side) + " " + Str(file);
        for (const CString& name : names)
            started += " " + Str(name);
        return true;
    }

    bool debug = false;
    CString version = "1.01";
    std::string started;
};
