// Bodies of the session layer's messages.
#include "Common/Network/SystemMessages.h"
#include "Common/Network/ClientInfo.h"

namespace Network
{
cGameClientInit::~cGameClientInit()
{
    ReleaseEntries();
}

// Gives back the one reference each entry holds. The destructor, CopyFields and Read share it, so
// old entries are released before new ones replace them.
void cGameClientInit::ReleaseEntries()
{
    for (const tEntry& entry : entries)
        if (entry.record)
            entry.record->Release();
    entries.clear();
}

// Does not call AddRef: a caller that wants to keep using the record must hold a reference of its
// own.
void cGameClientInit::AddEntry(uint8_t clientId, cNetworkMessage* record)
{
    entries.push_back({clientId, record});
}

// The other message must be a different object, since this one's entries are emptied first. A
// record that both hold survives the release through the other's reference.
void cGameClientInit::CopyFields(const cGameClientInit& other)
{
    ReleaseEntries();
    newClientId = other.newClientId;
    for (const tEntry& entry : other.entries)
    {
        if (entry.record)
            entry.record->AddRef();
        entries.push_back(entry);
    }
}

// Body: new id, entry count, then id, flag and optional record for each entry. The bytes 5, 1, 3,
// 0 give new client 5 and one entry, client 3 without a description.
void cGameClientInit::Read(cReadCursor& cursor)
{
    ReleaseEntries();
    newClientId = cursor.ReadU8();
    const uint8_t count = cursor.ReadU8();
    if (count > kMaxClientEntries)
        throw cMalformedData("client list of 128 entries or more");
    // Entries are stored as they are read, so if a later one throws, the destructor still releases
    // the earlier records.
    for (int i = 0; i < count; ++i)
    {
        const uint8_t clientId = cursor.ReadU8();
        const uint8_t hasRecord = cursor.ReadU8();
        if (hasRecord > 1)
            throw cMalformedData("client entry flag other than 0 or 1");
        AddEntry(clientId, hasRecord ? ReadRecord(cursor, cVantrelClientInfo::kTypeId) : nullptr);
    }
}

void cGameClientInit::Write(cWriteCursor& cursor) const
{
    // Checked before the first byte is written, so a list that is too long leaves the cursor
    // untouched; it also keeps the count within its byte.
    if (entries.size() > kMaxClientEntries)
        throw cFrameTooLong();
    cursor.WriteU8(newClientId);
    cursor.WriteU8(static_cast<uint8_t>(entries.size()));
    for (const tEntry& entry : entries)
    {
        cursor.WriteU8(entry.clientId);
        cursor.WriteU8(entry.record ? 1 : 0);
        if (entry.record)
        {
            entry.record->WriteType(cursor);
            entry.record->Write(cursor);
        }
    }
}

// The reference added here is the wrapper's, so the caller keeps its own and still has to release
// it.
cSetAuxiliaryClientInfo::cSetAuxiliaryClientInfo(cNetworkMessage* record, uint8_t clientId)
    : clientId(clientId), record(record)
{
    if (record)
        record->AddRef();
}

void cSetAuxiliaryClientInfo::AddRefHook()
{
    if (record)
        record->AddRef();
}

// The pointer stays set, because other references to the wrapper may remain and they still need
// it.
void cSetAuxiliaryClientInfo::ReleaseHook()
{
    if (record)
        record->Release();
}

// The new record is referenced before the old one is released. If both are the same record with
// one reference, the count goes 1, 2, 1; the other order would reach 0 and destroy it.
void cSetAuxiliaryClientInfo::CopyFields(const cSetAuxiliaryClientInfo& other)
{
    if (other.record)
        other.record->AddRef();
    if (record)
        record->Release();
    record = other.record;
    clientId = other.clientId;
}

void cSetAuxiliaryClientInfo::Read(cReadCursor& cursor)
{
    clientId = cursor.ReadU8();
    // The new record is read completely before the old one is released, so a throw in ReadRecord
    // leaves the old record in place.
    cNetworkMessage* read = ReadRecord(cursor, cVantrelClientInfo::kTypeId);
    if (record)
        record->Release();
    record = read;
}

void cSetAuxiliaryClientInfo::Write(cWriteCursor& cursor) const
{
    cursor.WriteU8(clientId);
    // The record is mandatory, since this body has no flag byte to mark its absence as
    // cGameClientInit has.
    if (!record)
        throw cMalformedData("client description missing");
    record->WriteType(cursor);
    record->Write(cursor);
}

cSysChat::cSysChat(uint8_t senderId, const char* bytes, uint32_t length)
    : senderId(senderId), text(bytes, bytes + length)
{
}

void cSysChat::CopyFields(const cSysChat& other)
{
    senderId = other.senderId;
    text = other.text;
}

// Body: sender, 32-bit length, bytes. The bytes 2, 3, 0, 0, 0, 'a', 'b', 'c' give sender 2 and the
// text "abc"; length 0 gives an empty text.
void cSysChat::Read(cReadCursor& cursor)
{
    senderId = cursor.ReadU8();
    const uint32_t length = cursor.ReadU32();
    const auto* bytes = reinterpret_cast<const char*>(cursor.Take(length));
    text.assign(bytes, bytes + length);
}

void cSysChat::Write(cWriteCursor& cursor) const
{
    cursor.WriteU8(senderId);
    cursor.WriteU32(static_cast<uint32_t>(text.size()));
    cursor.WriteBytes(text.data(), text.size());
}

void cSysStat::CopyFields(const cSysStat& other)
{
    readyFrames = other.readyFrames;
    pauseRate = other.pauseRate;
}

// Two floats, 8 bytes in all; the order must match Write, as nothing in the body marks which is
// which.
void cSysStat::Read(cReadCursor& cursor)
{
    readyFrames = cursor.ReadF32();
    pauseRate = cursor.ReadF32();
}

void cSysStat::Write(cWriteCursor& cursor) const
{
    cursor.WriteF32(readyFrames);
    cursor.WriteF32(pauseRate);
}

void cChangePar::CopyFields(const cChangePar& other)
{
    fromFrame = other.fromFrame;
    reserveFrames = other.reserveFrames;
    rate = other.rate;
}

// Three 32-bit values, 12 bytes, in the order Write puts them.
void cChangePar::Read(cReadCursor& cursor)
{
    fromFrame = cursor.ReadU32();
    reserveFrames = cursor.ReadU32();
    rate = cursor.ReadU32();
}

void cChangePar::Write(cWriteCursor& cursor) const
{
    cursor.WriteU32(fromFrame);
    cursor.WriteU32(reserveFrames);
    cursor.WriteU32(rate);
}

// The number is a single byte, so it repeats after 255.
void cFACK::Read(cReadCursor& cursor)
{
    frame = cursor.ReadU8();
}

void cFACK::Write(cWriteCursor& cursor) const
{
    cursor.WriteU8(frame);
}
} // namespace Network
