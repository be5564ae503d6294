// Bodies of the game messages other than player commands.
#include "Common/Network/GameMessages.h"
#include "Common/Network/ByteCursor.h"

using Network::cMalformedData;

// Reads and writes the bodies of the test, object block, sync check and chat messages, checking
// the lengths that arrive before bytes are taken by them.
void cTestMessage::Read(Network::cReadCursor& cursor)
{
    value = cursor.ReadI32();
}

void cTestMessage::Write(Network::cWriteCursor& cursor) const
{
    cursor.WriteI32(value);
}

void cCommandMessage::CopyFields(const cCommandMessage& other)
{
    kind = other.kind;
    data = other.data;
}

void cCommandMessage::Read(Network::cReadCursor& cursor)
{
    kind = cursor.ReadI32();
    const uint32_t length = cursor.ReadU32();
    // The length counts the 8 header bytes, so 20 means 12 bytes of data and 8 means none.
    // Anything below 8 would wrap around in the unsigned subtraction below.
    if (length < kHeaderBytes)
        throw cMalformedData("object block shorter than its header");
    const uint8_t* bytes = cursor.Take(length - kHeaderBytes);
    data.assign(bytes, bytes + (length - kHeaderBytes));
}

void cCommandMessage::Write(Network::cWriteCursor& cursor) const
{
    cursor.WriteI32(kind);
    cursor.WriteU32(static_cast<uint32_t>(data.size() + kHeaderBytes));
    cursor.WriteBytes(data.data(), data.size());
}

void cSyncCheck::Read(Network::cReadCursor& cursor)
{
    const int32_t length = cursor.ReadI32();
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    // Valid lengths are 76, 82, 88 and so on; 80 is refused.
    if (length < 0 || !IsSnapshotLength(static_cast<size_t>(length)))
        throw cMalformedData("snapshot of a length no snapshot has");
    const uint8_t* bytes = cursor.Take(static_cast<size_t>(length));
    snapshot.assign(bytes, bytes + length);
}

void cSyncCheck::Write(Network::cWriteCursor& cursor) const
{
    cursor.WriteI32(static_cast<int32_t>(snapshot.size()));
    cursor.WriteBytes(snapshot.data(), snapshot.size());
}

void cInGameChatMessage::Read(Network::cReadCursor& cursor)
{
    text = cursor.ReadText(Network::kMaxFrameBody);
}

void cInGameChatMessage::Write(Network::cWriteCursor& cursor) const
{
    cursor.WriteText(text);
}
