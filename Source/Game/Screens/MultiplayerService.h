// The multiplayer service the front-end screens work with: the game's own
// (cMPApi::Instance) unless another was installed, as tests do with the
// service of a test peer.
#pragma once

class cMPApi;

namespace MultiplayerScreens
{
cMPApi& Service();
// Null puts the game's own back.
void InstallService(cMPApi* service);
} // namespace MultiplayerScreens
