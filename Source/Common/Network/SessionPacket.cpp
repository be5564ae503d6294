// Building and parsing the session packets.
#include "Common/Network/SessionPacket.h"
#include "Common/Network/ByteCursor.h"

namespace Network
{
namespace
{
// Offset of the turn packet's "end of turn part" field, and of its sender unit.
constexpr size_t kTurnEndOffset = 2;
// One byte of kind, one of turn and two of end offset come first, 1 + 1 + 2 = 4. Both offsets must
// change together with the header written in BuildTurnPacket.
constexpr size_t kSenderUnitOffset = 4;

// No length is written, so a parser finds the next message only by reading this one to its exact
// end. Write and the matching read must therefore agree on every byte.
void WriteMessage(cWriteCursor& cursor, const cNetworkMessage& message)
{
    message.WriteType(cursor);
    message.Write(cursor);
}

uint16_t CheckedCount(size_t count)
{
    // 65535 still fits; 65536 would become 0 in the cast and the entries would be misread, so it
    // throws instead.
    if (count > 0xFFFF)
        throw cFrameTooLong();
    return static_cast<uint16_t>(count);
}

void WriteSenderEntries(cWriteCursor& cursor, const std::vector<tTargetedMessage>& entries)
{
    cursor.WriteU16(CheckedCount(entries.size()));
    for (const tTargetedMessage& entry : entries)
    {
        cursor.WriteU8(entry.target);
        WriteMessage(cursor, *entry.message.Get());
    }
}

tSenderUnit ReadSenderUnit(cReadCursor& cursor)
{
    tSenderUnit unit;
    unit.senderId = cursor.ReadU8();
    // Ids from 128 up have bit 7 set, the bit that marks a batch unit in a frame packet, so a
    // sender unit may not begin with one.
    if (unit.senderId > kHighestClientId)
        throw cMalformedData("sender id of 128 or more");
    const uint16_t count = cursor.ReadU16();
    for (int i = 0; i < count; ++i)
    {
        const uint8_t target = cursor.ReadU8();
        unit.entries.push_back({target, cMessageRef(CreateMessage(cursor))});
    }
    return unit;
}

// Trailing messages carry no count; only the end of the given range stops the loop.
std::vector<cMessageRef> ReadMessagesToEnd(cReadCursor& cursor)
{
    std::vector<cMessageRef> messages;
    while (cursor.Remaining() > 0)
        messages.emplace_back(CreateMessage(cursor));
    return messages;
}

void ExpectKind(cReadCursor& cursor, uint8_t kind)
{
    if (cursor.ReadU8() != kind)
        throw cMalformedData("packet of another kind");
}
} // namespace

tByteVector BuildSystemPacket(uint8_t sequence, const cNetworkMessage& message)
{
    tByteVector bytes;
    cWriteCursor cursor(bytes);
    cursor.WriteU8(kSystemPacket);
    cursor.WriteU8(sequence);
    WriteMessage(cursor, message);
    return bytes;
}

tByteVector BuildTurnPacket(uint8_t turn, uint8_t senderId, const std::vector<tTargetedMessage>& entries,
                            const std::vector<cMessageRef>& trailing)
{
    tByteVector bytes;
    cWriteCursor cursor(bytes);
    cursor.WriteU8(kTurnPacket);
    cursor.WriteU8(turn);
    // Holds the place of the end offset, which is known only once the entries are written.
    cursor.WriteU16(0);
    cursor.WriteU8(senderId);
    WriteSenderEntries(cursor, entries);
    // The size at this point is where the sender unit ends. A unit without entries takes bytes 4
    // to 6, so the offset becomes 7. With nothing trailing the 0 stays, and ParseTurnPacket reads
    // it as the unit reaching to the end of the packet.
    if (!trailing.empty())
        cursor.PatchU16(kTurnEndOffset, static_cast<uint16_t>(cursor.Size()));
    for (const cMessageRef& message : trailing)
        WriteMessage(cursor, *message.Get());
    return bytes;
}

tByteVector BuildFramePacket(uint8_t frame, const std::vector<tByteVector>& senderUnits,
                             const std::vector<cMessageRef>& batch)
{
    tByteVector bytes;
    cWriteCursor cursor(bytes);
    cursor.WriteU8(kTurnPacket);
    cursor.WriteU8(frame);
    for (const tByteVector& unit : senderUnits)
        cursor.WriteBytes(unit.data(), unit.size());
    // The batch has to come last, because ParseFramePacket refuses bytes behind it.
    AppendBatchUnit(bytes, batch);
    return bytes;
}

void AppendBatchUnit(tByteVector& packet, const std::vector<cMessageRef>& batch)
{
    // With no marker byte written, the frame simply ends after its sender units.
    if (batch.empty())
        return;
    cWriteCursor cursor(packet);
    cursor.WriteU8(kBatchUnit);
    cursor.WriteU16(CheckedCount(batch.size()));
    for (const cMessageRef& message : batch)
        WriteMessage(cursor, *message.Get());
}

tSystemPacket ParseSystemPacket(const uint8_t* data, size_t length)
{
    cReadCursor cursor(data, length);
    ExpectKind(cursor, kSystemPacket);
    tSystemPacket packet;
    packet.sequence = cursor.ReadU8();
    packet.message = cMessageRef(CreateMessage(cursor));
    if (cursor.Remaining() != 0)
        throw cMalformedData("bytes after a system message");
    return packet;
}

tTurnPacket ParseTurnPacket(const uint8_t* data, size_t length)
{
    cReadCursor header(data, length);
    ExpectKind(header, kTurnPacket);
    tTurnPacket packet;
    packet.turn = header.ReadU8();
    const uint16_t end = header.ReadU16();
    // An offset of 1 to 3 would lie inside the header and make the unit length below wrap around
    // to a huge value, as both operands are unsigned.
    if (end != 0 && (end < kSenderUnitOffset || end > length))
        throw cMalformedData("end of turn part outside the packet");
    const size_t unitEnd = end != 0 ? end : length;
    cReadCursor unit(data + kSenderUnitOffset, unitEnd - kSenderUnitOffset);
    packet.unit = ReadSenderUnit(unit);
    // The offset and the entry count must agree: a unit with count 0 takes 3 bytes, so an end of 7
    // fits, while an end of 8 leaves one byte over and is refused.
    if (unit.Remaining() != 0)
        throw cMalformedData("sender unit does not end where the packet says");
    // Copied only after the unit has parsed in full, so malformed bytes are not passed on into
    // frames.
    packet.senderUnit.assign(data + kSenderUnitOffset, data + unitEnd);
    cReadCursor trailing(data + unitEnd, length - unitEnd);
    packet.trailing = ReadMessagesToEnd(trailing);
    return packet;
}

tFramePacket ParseFramePacket(const uint8_t* data, size_t length)
{
    cReadCursor cursor(data, length);
    ExpectKind(cursor, kTurnPacket);
    tFramePacket packet;
    packet.frame = cursor.ReadU8();
    while (cursor.Remaining() > 0)
    {
        // Only peeks at the byte, because for a sender unit it is the id that ReadSenderUnit reads
        // itself. 0x7F has bit 7 clear and starts a sender unit; 0xFF has it set and starts the
        // batch.
        if (!(*cursor.Position() & 0x80))
        {
            packet.units.push_back(ReadSenderUnit(cursor));
            continue;
        }
        cursor.ReadU8();
        const uint16_t count = cursor.ReadU16();
        for (int i = 0; i < count; ++i)
            packet.batch.emplace_back(CreateMessage(cursor));
        // This check lets at most one batch unit through: the loop either ends after it or throws.
        if (cursor.Remaining() != 0)
            throw cMalformedData("bytes after the batch unit");
    }
    return packet;
}
} // namespace Network
