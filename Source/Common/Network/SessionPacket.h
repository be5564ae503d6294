// The packets of a multiplayer session: their byte layouts, built and parsed.
//
// A session packet is the payload of one transport frame. Its first byte
// picks the kind: 0 a system message {sequence, type, body}; 1 a turn packet
// (client to server) or a frame packet (server to client), told apart by
// direction; an empty payload is a connection retry. A turn packet carries
// the sender unit {sender id, count, entries of target, type, body} and,
// behind the offset at bytes 2-3, trailing acknowledgements. A frame packet
// carries the sender units of the other clients byte for byte and, last,
// one batch unit (first byte with bit 7 set) of the session's own messages.
//
// Parsing refuses (cMalformedData) anything that does not fit: a count or
// an offset that points past the packet, a sender id of 128 or more, a unit
// that does not end where its packet says, bytes after the batch unit.
#pragma once

#include "Common/Network/NetworkMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Network
{
using tByteVector = std::vector<uint8_t>;

// First bytes of the packet kinds.
inline constexpr uint8_t kSystemPacket = 0;
inline constexpr uint8_t kTurnPacket = 1;
// Client ids: below 128 for connections, and two special ones.
inline constexpr uint8_t kHighestClientId = 127;
inline constexpr uint8_t kEveryone = 255;
inline constexpr uint8_t kSelfBeforeId = 254;
inline constexpr uint8_t kBatchUnit = 0xFF;
// Type ids of the game messages, the only kinds a turn packet may carry;
// the player commands among them.
inline constexpr uint8_t kFirstGameMessage = 16;
inline constexpr uint8_t kLastGameMessage = 26;
inline constexpr uint8_t kFirstCommand = 18;
inline constexpr uint8_t kLastCommand = 24;

inline bool IsGameMessageType(uint8_t type)
{
    return type >= kFirstGameMessage && type <= kLastGameMessage;
}
inline bool IsCommandType(uint8_t type)
{
    return type >= kFirstCommand && type <= kLastCommand;
}

// The largest session packet one datagram carries: the UDP payload limit
// (65507) less the transport's 2-byte length prefix.
inline constexpr size_t kMaxDatagramPacket = 65505;
// Room kept in a frame packet for its header and the batch unit.
inline constexpr size_t kFrameReserve = 258;

// The most bytes one client's sender unit may take in a turn, so that the
// frame made of everyone else's units still fits one datagram: the room
// shared among the other clients present when the game started.
inline size_t SenderUnitBudget(int clientsAtStart)
{
    const int others = clientsAtStart > 2 ? clientsAtStart - 1 : 1;
    return (kMaxDatagramPacket - kFrameReserve) / static_cast<size_t>(others);
}

struct tTargetedMessage
{
    uint8_t target; // client id, or kEveryone
    cMessageRef message;
};

// [0][sequence][type][body]
tByteVector BuildSystemPacket(uint8_t sequence, const cNetworkMessage& message);

// [1][turn][end of turn part][sender][count][entries][trailing messages];
// the end offset is 0 when nothing trails.
tByteVector BuildTurnPacket(uint8_t turn, uint8_t senderId, const std::vector<tTargetedMessage>& entries,
                            const std::vector<cMessageRef>& trailing);

// [1][frame][sender units as received][batch unit when there are batch messages]
tByteVector BuildFramePacket(uint8_t frame, const std::vector<tByteVector>& senderUnits,
                             const std::vector<cMessageRef>& batch);
// Appends the batch unit [0xFF][count][type, body ...] to a frame packet; nothing for no messages.
void AppendBatchUnit(tByteVector& packet, const std::vector<cMessageRef>& batch);

struct tSystemPacket
{
    uint8_t sequence = 0;
    cMessageRef message;
};

struct tSenderUnit
{
    uint8_t senderId = 0;
    std::vector<tTargetedMessage> entries;
};

struct tTurnPacket
{
    uint8_t turn = 0;
    tByteVector senderUnit; // the bytes the server copies into frames
    tSenderUnit unit;
    std::vector<cMessageRef> trailing;
};

struct tFramePacket
{
    uint8_t frame = 0;
    std::vector<tSenderUnit> units;
    std::vector<cMessageRef> batch;
};

// Each parser takes a whole packet (kind byte included).
tSystemPacket ParseSystemPacket(const uint8_t* data, size_t length);
tTurnPacket ParseTurnPacket(const uint8_t* data, size_t length);
tFramePacket ParseFramePacket(const uint8_t* data, size_t length);
} // namespace Network
