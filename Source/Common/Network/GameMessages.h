// The game messages that are not player commands: type ids 16, 17, 25 and 26.
//
// They travel inside turn and frame packets and run on every peer at the
// same turn (through cGameMessage::Execute). Only their wire forms live here.
#pragma once

#include "Common/Network/NetworkMessage.h"
#include "Platform/Framework/String.h"

#include <vector>

// 16: a test value.
class cTestMessage : public tMessageKind<cTestMessage, 16, cGameMessage>
{
public:
    explicit cTestMessage(int32_t value = 0) : value(value) {}
    void CopyFields(const cTestMessage& other) { value = other.value; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    int32_t value;
};

// 17: a serialised object block {kind, length of the whole block, data}. No
// creator is registered for any kind, so the block is kept as it came.
class cCommandMessage : public tMessageKind<cCommandMessage, 17, cGameMessage>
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

// 25: a peer's fingerprint of its simulation, compared by every peer.
class cSyncCheck : public tMessageKind<cSyncCheck, 25, cGameMessage>
{
public:
    void CopyFields(const cSyncCheck& other) { snapshot = other.snapshot; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    std::vector<uint8_t> snapshot;
};

// 26: an in-game chat line for everyone.
class cInGameChatMessage : public tMessageKind<cInGameChatMessage, 26, cGameMessage>
{
public:
    cInGameChatMessage() = default;
    explicit cInGameChatMessage(const CString& text) : text(text) {}
    void CopyFields(const cInGameChatMessage& other) { text = other.text; }
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    CString text;
};
