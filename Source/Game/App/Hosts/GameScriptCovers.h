// cGameScriptCovers: the game's Covers screen as the interface script calls
// stage cut scenes on it (cScriptCovers); the game's own cover and
// please-wait flags hold the screen against the scripts' text.
#pragma once

#include "Game/ScriptFunctions/ScriptCovers.h"

class cGame;
class cScreenCover;

class cGameScriptCovers : public cScriptCovers
{
public:
    cGameScriptCovers(const cGame& game, cScreenCover& covers) : m_Game(game), m_Covers(covers) {}

    cScreenCover& GetScreen() const { return m_Covers; }

    bool IsGameCoverUp() const override;
    void SetTextTarget(float level) override;
    void SetText(const CString& text) override;
    void SetTextFadeSpeed(float perTick) override;
    void HideInterface(bool letterbox) override;
    void ShowInterface() override;

private:
    const cGame& m_Game;
    cScreenCover& m_Covers;
};
