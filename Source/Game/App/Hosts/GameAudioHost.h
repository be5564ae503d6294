// cGameAudioHost: the game-side audio's way to the game object and its
// running world (cAudioHost). The game installs it while it exists.
#pragma once

#include "Game/Audio/AudioHost.h"

class cGameAudioHost : public cAudioHost
{
public:
    int GetGameState() const override;
    bool IsGamePaused() const override;
    bool IsCoverShown() const override;
    int GetGameTime() const override;
    cCamera* GetWorldCamera() const override;
    cMessages* GetMessages() const override;
    cInGameMessages* GetMessagePanel() const override;
    void AddConversationLine(const CString& line) override;
    bool GetSoundParameter(const CString& name, float& value) const override;
    void PrintToConsole(const CString& text) override;
    // The game's squads keep their members in a list of their own.
    void GetSquadMembers(cEntity& squad, tArray<cEntity*>& members) const override;
};
