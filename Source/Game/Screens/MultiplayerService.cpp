/*
 * Keeps one replaceable service pointer, read afresh on each Service() call; null means the game's
 * own service.
 */
#include "Game/Screens/MultiplayerService.h"

#include "Game/Multiplayer/MPApi.h"

namespace
{
cMPApi* g_InstalledScreenService = nullptr;
} // namespace

namespace MultiplayerScreens
{
cMPApi& Service() { return g_InstalledScreenService ? *g_InstalledScreenService : *cMPApi::Instance(); }

void InstallService(cMPApi* service) { g_InstalledScreenService = service; }
} // namespace MultiplayerScreens
