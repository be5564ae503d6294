// What the lobby's fuzz target does with one input, shared by the libFuzzer
// executable and the replay test of test_Screens.
//
// A host's and a client's lobby meet on the in-memory network; then the
// bytes are read as operations: either peer sends a text line of the next
// bytes (squad lines "1", the "2" and "3" lines, chat), the client hands
// over a record of its own with fields from the bytes (the host's block
// included), a player clicks a squad cell, the host switches sides or
// steps the credit limit, or time passes. Nothing may crash, and once the
// network has settled both peers count every squad alike.
#pragma once

#include "Common/Network/ClientInfo.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/TestPeer.h"
#include "Game/Screens/LobbyDoubles.h"
#include "Game/Screens/PlayerSettings.h"
#include "TestSupport/FakeSessionNetwork.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace lobby_fuzz
{
inline constexpr int kMostOperations = 64;
inline constexpr int kMostLineBytes = 24;
inline constexpr int kMostSteps = 400;
inline constexpr int32_t kStepMs = 16;
inline constexpr uint32_t kTransportTickMs = 50;

class cBytes
{
public:
    cBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Done() const { return m_At >= m_Size; }
    uint8_t Next() { return Done() ? 0 : m_Data[m_At++]; }
    CString Text(int length)
    {
        CString text;
        for (int i = 0; i < length && !Done(); ++i)
            text += static_cast<char>(Next());
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// A host and a client, each with its lobby, on one in-memory network.
class cLobbyPair
{
public:
    explicit cLobbyPair(const std::filesystem::path& folder)
        : m_Host(folder / "desync0.log", {m_Network.ServerFactory(), m_Network.ClientFactory()}),
          m_Client(folder / "desync1.log", {m_Network.ServerFactory(), m_Network.ClientFactory()})
    {
        host = std::make_unique<cLobbyRules>(views[0], games[0], *m_Host.api, PlayerSettings::kFileName);
        client = std::make_unique<cLobbyRules>(views[1], games[1], *m_Client.api, PlayerSettings::kFileName);
    }
    ~cLobbyPair()
    {
        client.reset();
        host.reset();
        m_Client.api->StopClient();
        m_Host.api->Shutdown();
    }
    cLobbyPair(const cLobbyPair&) = delete;
    cLobbyPair& operator=(const cLobbyPair&) = delete;

    // The host opens the lobby, the client joins it; false when they never meet.
    bool Meet()
    {
        host->Open(true);
        host->OnActivate();
        m_Client.api->Join(cMPApi::kLoopback, 1000, 3);
        if (!RunUntil([&] { return m_Client.api->IsConnected(); }))
            return false;
        client->Open(false);
        client->OnActivate();
        return RunUntil([&] { return client->HasLevel() && host->GetOpponentReadyState() != 2; });
    }

    void Step()
    {
        m_Host.Step(kStepMs);
        m_Client.Step(kStepMs);
        m_SinceTick += static_cast<uint32_t>(kStepMs);
        for (; m_SinceTick >= kTransportTickMs; m_SinceTick -= kTransportTickMs)
            m_Network.TickAll();
        m_Network.DeliverAll();
        host->Update();
        client->Update();
    }

    template <class tCondition>
    bool RunUntil(tCondition condition)
    {
        for (int i = 0; i < kMostSteps && !condition(); ++i)
            Step();
        return condition();
    }

    cMPApi& HostApi() { return *m_Host.api; }
    cMPApi& ClientApi() { return *m_Client.api; }

    cLobbyViewDouble views[2];
    cLobbyGameDouble games[2];
    std::unique_ptr<cLobbyRules> host;
    std::unique_ptr<cLobbyRules> client;

private:
    cFakeSessionNetwork m_Network;
    cTestPeer m_Host;
    cTestPeer m_Client;
    uint32_t m_SinceTick = 0;
};

// Every squad counted alike on both peers.
inline bool CountsAgree(const cLobbyRules& a, const cLobbyRules& b)
{
    if (a.GetSquads().GetCount() != b.GetSquads().GetCount())
        return false;
    for (int i = 0; i < a.GetSquads().GetCount(); ++i)
        if (a.GetSquads().GetEntry(i).count != b.GetSquads().GetEntry(i).count)
            return false;
    return true;
}

// The client's own record with fields from the bytes.
inline void SendRecord(cLobbyPair& pair, cBytes& bytes)
{
    cVantrelClientInfo record;
    pair.ClientApi().GetLocalClientInfo(record);
    const uint8_t fields = bytes.Next();
    record.Ready = fields & 1;
    record.HasSetup = fields >> 1 & 1;
    record.Side = fields >> 2 & 3;
    if (fields & 0x10)
        record.SetLevelName(bytes.Text(bytes.Next() % kMostLineBytes));
    if (fields & 0x20)
        record.SetName(bytes.Text(bytes.Next() % kMostLineBytes));
    if (fields & 0x40)
        record.SetVersion(bytes.Text(bytes.Next() % kMostLineBytes));
    record.LobbyValue = bytes.Next() * 5u;
    record.SetupValue = fields & 0x80 ? 0xFFFFFFFFu : bytes.Next();
    pair.ClientApi().SetLocalClientInfo(record);
}

inline void RunOperation(cLobbyPair& pair, cBytes& bytes)
{
    switch (bytes.Next() % 8)
    {
    case 0:
        pair.ClientApi().SendText(bytes.Text(bytes.Next() % kMostLineBytes));
        break;
    case 1:
        pair.HostApi().SendText(bytes.Text(bytes.Next() % kMostLineBytes));
        break;
    case 2:
        SendRecord(pair, bytes);
        break;
    case 3:
    case 4:
    {
        const uint8_t click = bytes.Next();
        cLobbyRules& player = click & 1 ? *pair.client : *pair.host;
        player.BuyOrSell(click >> 1 & 7, click & 0x10 ? -1 : 1);
        break;
    }
    case 5:
        pair.host->SwitchSide();
        break;
    case 6:
        pair.host->ChangeCreditLimit(bytes.Next() & 1 ? 1 : -1);
        break;
    default:
        for (int step = bytes.Next() % 16; step >= 0; --step)
            pair.Step();
        break;
    }
}

// Runs one input; `folder` takes the peers' logs.
inline void Run(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    cLobbyPair pair(folder);
    if (!pair.Meet())
        __builtin_trap();
    cBytes bytes(data, size);
    for (int operation = 0; operation < kMostOperations && !bytes.Done(); ++operation)
        RunOperation(pair, bytes);
    // Settled: every line sent has reached both peers. A client told of a
    // version mismatch has left, and its counts stand still.
    for (int step = 0; step < 100; ++step)
        pair.Step();
    if (pair.client->IsActive() && pair.ClientApi().IsConnected() && !CountsAgree(*pair.host, *pair.client))
        __builtin_trap();
}
} // namespace lobby_fuzz
