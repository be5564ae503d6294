// One entry over every reader of peer bytes: the message factory, the
// session-packet parsers, the stream frame splitter and the finder's reading
// of announcements. The first byte picks the reader. Shared by the libFuzzer
// target and by the test that replays the kept crash inputs.
#pragma once

#include "Common/Network/ByteCursor.h"
#include "Common/Network/FrameSplitter.h"
#include "Common/Network/GameFinder.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkMessage.h"
#include "Common/Network/SessionPacket.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace NetworkFuzz
{
// Feeds the bytes to a small splitter in pieces whose sizes the bytes choose.
inline void SplitStream(const uint8_t* data, size_t size)
{
    Network::cFrameSplitter splitter(512);
    size_t offset = 0;
    while (offset < size)
    {
        const size_t piece = std::min({size - offset, splitter.FreeRoom(), size_t(data[offset] % 97 + 1)});
        if (piece == 0)
            break;
        std::copy(data + offset, data + offset + piece, splitter.WritePosition());
        splitter.Split(piece, [](const uint8_t* frame, size_t length) {
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < length; ++i)
                sum = sum + frame[i];
        });
        offset += piece;
    }
}

// Announcements from two hosts, cut where the bytes say.
inline void Announce(const uint8_t* data, size_t size)
{
    Network::cGameFinder finder;
    finder.SetClock([] { return 0u; });
    finder.OnClientAdded(1, Network::tSocketAddress{});
    finder.OnClientAdded(2, Network::tSocketAddress{});
    const size_t cut = size ? data[0] % (size + 1) : 0;
    finder.OnData(1, data, static_cast<int>(cut));
    finder.OnData(2, data + cut, static_cast<int>(size - cut));
    for (bool more = finder.FirstRecord(); more; more = finder.NextRecord())
        finder.CurrentDisplayText();
    finder.Unlock();
}

inline void RunOne(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    try
    {
        switch (data[0] % 6)
        {
        case 0:
        {
            Network::cReadCursor cursor(body, length);
            while (cursor.Remaining() > 0)
                Network::cMessageRef(Network::CreateMessage(cursor));
            break;
        }
        case 1: Network::ParseSystemPacket(body, length); break;
        case 2: Network::ParseTurnPacket(body, length); break;
        case 3: Network::ParseFramePacket(body, length); break;
        case 4: SplitStream(body, length); break;
        default: Announce(body, length); break;
        }
    }
    catch (const Network::cNetworkException&)
    {
    }
}
} // namespace NetworkFuzz
