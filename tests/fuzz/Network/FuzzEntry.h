// One entry over every reader of peer bytes: the message factory and the
// session-packet parsers. The first byte picks the reader. Shared by the
// libFuzzer target and by the test that replays the kept crash inputs.
#pragma once

#include "Common/Network/ByteCursor.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkMessage.h"
#include "Common/Network/SessionPacket.h"

#include <cstddef>
#include <cstdint>

namespace NetworkFuzz
{
inline void RunOne(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    try
    {
        switch (data[0] % 4)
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
        default: Network::ParseFramePacket(body, length); break;
        }
    }
    catch (const Network::cNetworkException&)
    {
    }
}
} // namespace NetworkFuzz
