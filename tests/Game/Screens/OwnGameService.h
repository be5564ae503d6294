// The network service of the game under test, on the in-memory network a
// cTestPeer shares with it: the service runs on the game's own timer servers,
// executes the turns' commands and hashes the sync state through the world,
// and is installed for the screens. Play starts as the lobby's own screen
// starts it (MakeGameService), or as a test starts it on time of its own
// (MakeOwnGameService).
#pragma once

#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/MultiplayerService.h"
#include "TestSupport/ResetOnOwnTime.h"

#include "../Multiplayer/TestPeer.h"

#include <filesystem>
#include <functional>
#include <memory>

inline std::unique_ptr<cMPApi> MakeGameService(const cTestPeer::tTransports& transports, Network::tClock clock,
                                               cCommandExecutor& executor, cSyncStateSource& syncState,
                                               const std::filesystem::path& desyncLog)
{
    cMPApi::cServices services;
    services.gameLogicTimers = &GameLogicTimerServer;
    services.networkTimers = &NetworkTimerServer;
    services.clock = std::move(clock);
    services.settings.serverPort = 0;
    services.settings.finderPort = 0;
    services.executor = &executor;
    services.syncState = &syncState;
    services.desyncLog = desyncLog;
    services.serverTransport = transports.server;
    services.clientTransport = transports.client;
    auto service = std::make_unique<cMPApi>(std::move(services));
    MultiplayerScreens::InstallService(service.get());
    return service;
}

// Play starts as the lobby starts it: one seed in every random stream, the
// game-logic clock from 0 (counting on from the test's own source time), then
// `started`.
inline std::unique_ptr<cMPApi> MakeOwnGameService(const cTestPeer::tTransports& transports, Network::tClock clock,
                                                  cCommandExecutor& executor, cSyncStateSource& syncState,
                                                  const std::filesystem::path& desyncLog, uint32_t seed,
                                                  std::function<void()> started)
{
    auto service = MakeGameService(transports, std::move(clock), executor, syncState, desyncLog);
    service->SetCallback(cMPApi::eSessionStarted,
                         [seed, started = std::move(started)](const cMPApi::cCallbackArgument&, int) {
                             cRandom::Instance()->SeedAll(int(seed));
                             ResetOnOwnTime(GameLogicTimerServer);
                             started();
                         });
    return service;
}
