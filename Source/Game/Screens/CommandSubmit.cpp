/*
 * Routes a command to one of three takers: the hook while one is set, else the multiplayer service
 * in a network game, else an executor on the spot.
 */
#include "Game/Screens/CommandSubmit.h"

#include "Common/Network/Commands.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/PlayerCommands.h"
#include "Game/Screens/MultiplayerService.h"

namespace
{
std::function<void(const cCommand&)>& SubmitHook()
{
    static std::function<void(const cCommand&)> hook;
    return hook;
}
} // namespace

namespace CommandSubmit
{
void Submit(cCommand* command)
{
    const cGame* game = cGame::Existing();
    if (game && game->GetMultiplayer() && !SubmitHook())
        return MultiplayerScreens::Service().SubmitCommand(command);
    // Holds the caller's reference until either path below returns; the network path has already
    // left with it.
    const Network::cMessageRef own(command);
    if (SubmitHook())
        return SubmitHook()(*command);
    // Our own commands pass the checks a peer's must pass too.
    cWorldCommandExecutor executor;
    // A command that draws a refusal is not run.
    if (!PlayerCommands::Refusal(*command, executor.GetFormationCount()))
        PlayerCommands::Execute(*command, executor);
}

void SetHook(std::function<void(const cCommand&)> hook) { SubmitHook() = std::move(hook); }
} // namespace CommandSubmit
