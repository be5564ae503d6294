// One entry that drives a game server and a game client on the in-memory
// network with packet sequences chosen by the bytes, and compares
// fingerprints made of them. Shared by the libFuzzer target and by the test
// that replays the kept inputs.
//
// The bytes are read as operations: a raw client sends a packet, the
// "server" sends the client a packet, time passes and everyone ticks, the
// session starts, the client sends a turn or takes a frame, or two
// fingerprints are compared. Whatever the bytes, nothing may crash, and what
// the objects keep stays bounded.
#pragma once

#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/NetworkException.h"
#include "Game/Multiplayer/GameClientFrame.h"
#include "Game/Multiplayer/GameServer.h"
#include "Game/Multiplayer/SyncChecker.h"

#include "Game/Multiplayer/TestPeer.h"
#include "TestSupport/FakeSessionNetwork.h"

#include <algorithm>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MultiplayerFuzz
{
class cReader
{
public:
    cReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Done() const { return m_Offset >= m_Size; }
    uint8_t Byte() { return Done() ? 0 : m_Data[m_Offset++]; }
    std::vector<uint8_t> Bytes(size_t count)
    {
        count = std::min(count, m_Size - std::min(m_Offset, m_Size));
        std::vector<uint8_t> bytes(m_Data + m_Offset, m_Data + m_Offset + count);
        m_Offset += count;
        return bytes;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// A fingerprint from the bytes: streams, then pairs with ids from a small range.
inline tSyncSnapshot Snapshot(cReader& reader)
{
    tSyncSnapshot snapshot;
    for (int32_t& state : snapshot.streams)
        state = reader.Byte() % 3;
    const int pairs = reader.Byte() % 16;
    for (int i = 0; i < pairs; ++i)
    {
        const int32_t id = 100 + reader.Byte() % 8;
        snapshot.entities.emplace_back(id, static_cast<uint16_t>(reader.Byte() % 3));
    }
    return snapshot;
}

inline void RunOne(const uint8_t* data, size_t size)
{
    cReader reader(data, size);
    uint32_t now = 1000;
    cFakeSessionNetwork network;
    Network::cGameServer server([&] { return now; }, network.ServerFactory());
    server.StartTransport(0);
    Network::cGameClient_Frame client([&] { return now; }, network.ClientFactory());
    client.Connect("127.0.0.1", cFakeSessionNetwork::kPort);
    network.DeliverAll();

    const std::filesystem::path log = std::filesystem::temp_directory_path() / "vantrel-fuzz-desync.log";
    cTestPeer peer(log, {});
    cSyncChecker checker(*peer.api, log);

    while (!reader.Done())
    {
        switch (reader.Byte() % 7)
        {
        case 0:
        {
            const int endpoint = 100 + reader.Byte() % 4;
            network.queue.push_back({endpoint, cFakeSessionNetwork::kServer, reader.Bytes(reader.Byte())});
            break;
        }
        case 1:
            network.queue.push_back({cFakeSessionNetwork::kServer, 1, reader.Bytes(reader.Byte())});
            break;
        case 2:
            now += reader.Byte() * 40u;
            network.TickAll();
            break;
        case 3: server.StartSession(); break;
        case 4:
            client.QueueMessage(Network::kEveryone, new cSimpleCommand(reader.Byte(), reader.Byte()));
            client.SendTurnNow();
            break;
        case 5: client.TakeNextFrame(); break;
        default: checker.Compare(Snapshot(reader), Snapshot(reader)); break;
        }
        network.DeliverAll();
        while (server.TakeEvent() || client.TakeEvent())
        {
        }
    }
}
} // namespace MultiplayerFuzz
