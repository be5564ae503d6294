// The game messages that are not player commands: type ids 16, 17, 25 and 26.
//
// They travel inside turn and frame packets and run on every peer at the
// same turn (through cGameMessage::Execute and the peer's context). Only
// their wire forms live here.
#pragma once

#include "Common/Network/NetworkMessage.h"
#include "Platform/Framework/String.h"

#include <cstddef>
#include <vector>

// 16: a test value.
class cTestMessage : public tMessageKind<cTestMessage, 16, tRunsInContext<cTestMessage>>
{
public:
    explicit cTestMessage(int32_t value = 0) : value(value) {}
    void CopyFields(const cTestMessage& other) { value = other.value; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    int32_t value;
};

// 17: a serialised object block {kind, length of the whole block, data}. The
// block is kept as it came; running it is the game's (a registry of creators
// by kind).
class cCommandMessage : public tMessageKind<cCommandMessage, 17, tRunsInContext<cCommandMessage>>
{
public:
    // The kind and length fields that open every block.
    static constexpr uint32_t kHeaderBytes = 8;

    void CopyFields(const cCommandMessage& other);
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    int32_t kind = 0;
    std::vector<uint8_t> data; // the block after its header
};

// 25: a peer's fingerprint of its simulation, compared by every peer: the
// states of random streams 1 to 19, then {entity id, 16-bit checksum} pairs.
// A block of any other length is refused.
class cSyncCheck : public tMessageKind<cSyncCheck, 25, tRunsInContext<cSyncCheck>>
{
public:
    static constexpr size_t kStreamBytes = 19 * 4;
    static constexpr size_t kEntityBytes = 6;
    static bool IsSnapshotLength(size_t length)
    {
        return length >= kStreamBytes && (length - kStreamBytes) % kEntityBytes == 0;
    }

    void CopyFields(const cSyncCheck& other) { snapshot = other.snapshot; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    std::vector<uint8_t> snapshot;
};

// 26: an in-game chat line for everyone.
class cInGameChatMessage : public tMessageKind<cInGameChatMessage, 26, tRunsInContext<cInGameChatMessage>>
{
public:
    cInGameChatMessage() = default;
    explicit cInGameChatMessage(const CString& text) : text(text) {}
    void CopyFields(const cInGameChatMessage& other) { text = other.text; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    CString text;
};
