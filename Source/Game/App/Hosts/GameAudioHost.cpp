/*
 * Gives the audio code its view of the game: state, pause, covers, time, camera, message panel and
 * sound parameters. Each answer is fetched through the existing game or world when asked, so audio
 * can run before a game exists or between levels. The fallbacks then describe an unpaused front
 * end at time 0 with no camera.
 */
#include "Game/App/Hosts/GameAudioHost.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

int cGameAudioHost::GetGameState() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetState() : eFrontEnd;
}

bool cGameAudioHost::IsGamePaused() const
{
    const cGame* game = cGame::Existing();
    return game && game->IsPaused();
}

bool cGameAudioHost::IsCoverShown() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetCoversShown();
}

int cGameAudioHost::GetGameTime() const
{
    const cWorld* world = cGame::ExistingWorld();
    return world ? world->GetGameTime() : 0;
}

cCamera* cGameAudioHost::GetWorldCamera() const
{
    cWorld* world = cGame::ExistingWorld();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    // World, scene and camera can each be missing, so callers must be ready for null.
    return scene ? scene->GetCamera() : nullptr;
}

cMessages* cGameAudioHost::GetMessages() const { return GetGameRegistry(&cGame::GetMessages); }

cInGameMessages* cGameAudioHost::GetMessagePanel() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetGui().GetMessagePanel() : nullptr;
}

void cGameAudioHost::AddConversationLine(const CString& line)
{
    if (const cGame* game = cGame::Existing())
        game->GetGui().AddConversationLine(line);
}

bool cGameAudioHost::GetSoundParameter(const CString& name, float& value) const
{
    const cGame* game = cGame::Existing();
    const cGlobalParameters* parameters = game ? game->GetSoundParameters() : nullptr;
    const cGlobalParameter* parameter = parameters ? parameters->Find(name) : nullptr;
    // On false the caller's value is left untouched, so a default set beforehand survives.
    if (!parameter)
        return false;
    value = parameter->GetValue();
    return true;
}

// The leading :: picks the global function; without it the method would call itself endlessly.
void cGameAudioHost::PrintToConsole(const CString& text) { ::PrintToConsole(text); }

void cGameAudioHost::GetSquadMembers(cEntity& squad, tArray<cEntity*>& members) const
{
    const auto* gameSquad = ObjectCast<cSquad>(&squad);
    // An entity that is not a game squad is left to the base class.
    if (!gameSquad)
        return cAudioHost::GetSquadMembers(squad, members);
    // Empty member slots are skipped, so the result can be shorter than the member count.
    for (int i = 0; i < gameSquad->GetMemberCount(); ++i)
        if (cEntity* member = gameSquad->GetMember(i))
            members.Add(member);
}
