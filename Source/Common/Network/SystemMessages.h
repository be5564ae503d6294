// The session layer's own messages, type ids 1 to 15 (7 is the client
// description, in ClientInfo.h). Written and read little-endian; see each
// kind for its body.
#pragma once

#include "Common/Network/ByteCursor.h"
#include "Common/Network/NetworkMessage.h"

#include <vector>

namespace Network
{
// The largest client id: ids stay below 128 (255 everyone, 254 self before assignment).
inline constexpr int kMaxClientEntries = 127;

// 1: the server's welcome: the new client's id and every known client with its description.
class cGameClientInit : public tMessageKind<cGameClientInit, 1>
{
public:
    struct tEntry
    {
        uint8_t clientId;
        cNetworkMessage* record; // one reference held, or null
    };

    explicit cGameClientInit(uint8_t newClientId = 0) : newClientId(newClientId) {}
    ~cGameClientInit() override;
    // Takes over one reference to the record (which may be null).
    void AddEntry(uint8_t clientId, cNetworkMessage* record);
    void CopyFields(const cGameClientInit& other);
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    uint8_t newClientId;
    std::vector<tEntry> entries;

private:
    void ReleaseEntries();
};

// A one-byte client id (2 added, 3 dropped).
template <class Derived, uint8_t TypeId>
class tClientIdMessage : public tMessageKind<Derived, TypeId>
{
public:
    explicit tClientIdMessage(uint8_t clientId = 0) : clientId(clientId) {}
    void CopyFields(const Derived& other) { clientId = other.clientId; }
    void Read(cReadCursor& cursor) override { clientId = cursor.ReadU8(); }
    void Write(cWriteCursor& cursor) const override { cursor.WriteU8(clientId); }

    uint8_t clientId;
};

// A 32-bit value (4 kicked, 14 pause).
template <class Derived, uint8_t TypeId>
class tValueMessage : public tMessageKind<Derived, TypeId>
{
public:
    explicit tValueMessage(uint32_t value = 0) : value(value) {}
    void CopyFields(const Derived& other) { value = other.value; }
    void Read(cReadCursor& cursor) override { value = cursor.ReadU32(); }
    void Write(cWriteCursor& cursor) const override { cursor.WriteU32(value); }

    uint32_t value;
};

class cGameClientAdded : public tClientIdMessage<cGameClientAdded, 2>
{
    using tClientIdMessage::tClientIdMessage;
};
class cGameClientDropped : public tClientIdMessage<cGameClientDropped, 3>
{
    using tClientIdMessage::tClientIdMessage;
};
class cKicked : public tValueMessage<cKicked, 4>
{
    using tValueMessage::tValueMessage;
};
class cGameSessionStarted : public tMessageKind<cGameSessionStarted, 5>
{
};

// 6: a client's description passed on to the others. The wrapper's references
// and the record's go together: every AddRef and Release of the wrapper also
// adds and releases one on the record.
class cSetAuxiliaryClientInfo : public tMessageKind<cSetAuxiliaryClientInfo, 6>
{
public:
    cSetAuxiliaryClientInfo() = default;
    // Adds one reference to the record.
    cSetAuxiliaryClientInfo(cNetworkMessage* record, uint8_t clientId);
    void AddRefHook() override;
    void ReleaseHook() override;
    void CopyFields(const cSetAuxiliaryClientInfo& other);
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    uint8_t clientId = 0;
    cNetworkMessage* record = nullptr;
};

class cACK : public tMessageKind<cACK, 8>
{
};
class cClientClose : public tMessageKind<cClientClose, 9>
{
};

// 10: a chat line between the lobby's players.
class cSysChat : public tMessageKind<cSysChat, 10>
{
public:
    cSysChat() = default;
    cSysChat(uint8_t senderId, const char* text, uint32_t length);
    void CopyFields(const cSysChat& other);
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    uint8_t senderId = 0;
    std::vector<char> text; // the bytes, without terminator
};

// 11: a client's ready-frames average and pause rate.
class cSysStat : public tMessageKind<cSysStat, 11>
{
public:
    cSysStat(float readyFrames = 0, float pauseRate = 0) : readyFrames(readyFrames), pauseRate(pauseRate) {}
    void CopyFields(const cSysStat& other);
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    float readyFrames;
    float pauseRate;
};

// 12: a new turn rate from a given frame on.
class cChangePar : public tMessageKind<cChangePar, 12>
{
public:
    cChangePar(uint32_t fromFrame = 0, uint32_t reserveFrames = 0, uint32_t rate = 0)
        : fromFrame(fromFrame), reserveFrames(reserveFrames), rate(rate)
    {
    }
    void CopyFields(const cChangePar& other);
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    uint32_t fromFrame;
    uint32_t reserveFrames;
    uint32_t rate;
};

class cPing : public tMessageKind<cPing, 13>
{
};
class cPause : public tValueMessage<cPause, 14>
{
    using tValueMessage::tValueMessage;
};

// 15: acknowledges a turn or frame packet by its number.
class cFACK : public tMessageKind<cFACK, 15>
{
public:
    explicit cFACK(uint8_t frame = 0) : frame(frame) {}
    void CopyFields(const cFACK& other) { frame = other.frame; }
    void Read(cReadCursor& cursor) override;
    void Write(cWriteCursor& cursor) const override;

    uint8_t frame;
};
} // namespace Network
