/*
 * Passes cut-scene calls on to the cover screen: message, target level and speed go to its fade,
 * hiding and showing the interface to the screen itself.
 */
#include "Game/App/Hosts/GameScriptCovers.h"

#include "Game/App/GameObject/Game.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/ScreenCover.h"

// Either flag alone is enough.
bool cGameScriptCovers::IsGameCoverUp() const { return m_Game.GetCoversShown() || m_Game.GetPleaseWait(); }

void cGameScriptCovers::SetTextTarget(float level) { m_Covers.GetFade().SetTarget(level); }

void cGameScriptCovers::SetText(const CString& text) { m_Covers.GetFade().SetMessage(text); }

void cGameScriptCovers::SetTextFadeSpeed(float perTick) { m_Covers.GetFade().SetFadeSpeed(perTick); }

void cGameScriptCovers::HideInterface(bool letterbox) { m_Covers.HideInterface(letterbox); }

void cGameScriptCovers::ShowInterface() { m_Covers.ShowInterface(); }
