// cAudioHost: what the game-side audio (music, speech, conversations, the
// message panel, ambient sound sources) needs of the game and of its running
// world. The audio sits below the game, so the game installs one host
// (SetAudioHost) while it runs; until then the base host answers as an empty
// program would: menus shown, no world, no camera, nothing to tell.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cCamera;
class cEntity;
class cInGameMessages;
class cMessages;

class cAudioHost
{
public:
    // The game states the audio tells apart.
    enum eGameState : int
    {
        ePlaying = 0,
        eEditing = 1,
        eFrontEnd = 2,
    };

    virtual ~cAudioHost() = default;

    virtual int GetGameState() const { return eFrontEnd; }
    virtual bool IsGamePaused() const { return false; }
    // The full-screen cover is fully shown.
    virtual bool IsCoverShown() const { return false; }
    // The running world's GameTime (10 ms steps of play); 0 without a world.
    virtual int GetGameTime() const { return 0; }
    // The running world's camera, or null.
    virtual cCamera* GetWorldCamera() const { return nullptr; }
    // The game's conversation table, or null.
    virtual cMessages* GetMessages() const { return nullptr; }
    // The message panel of the in-game screen, or null.
    virtual cInGameMessages* GetMessagePanel() const { return nullptr; }
    // Appends a line to the conversation history screen.
    virtual void AddConversationLine(const CString&) {}
    // A named value of the sound parameters; false when there is none.
    virtual bool GetSoundParameter(const CString&, float&) const { return false; }
    // A line for the editor console.
    virtual void PrintToConsole(const CString&) {}
    // Appends the squad's members, in joining order. The base reads the
    // squad's reflected "Members" array.
    virtual void GetSquadMembers(cEntity& squad, tArray<cEntity*>& members) const;
};

// The installed host (never null: the base host until one is installed).
cAudioHost& GetAudioHost();
// Installs a host (not owned; null puts the base host back); returns the previous one.
cAudioHost* SetAudioHost(cAudioHost* host);
