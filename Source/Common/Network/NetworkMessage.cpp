// Reference counting, the type byte and the factory of the 27 message kinds.
#include "Common/Network/NetworkMessage.h"
#include "Common/Network/ByteCursor.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SystemMessages.h"

namespace
{
using tCreator = cNetworkMessage* (*)();

// Gives every kind a creator of the same signature, so that the table can hold them all as plain
// function pointers.
template <class T>
cNetworkMessage* Create()
{
    return new T;
}

// Indexed by type id.
constexpr tCreator kCreators[Network::kMessageKindCount] = {
    Create<cNetworkMessage>,
    Create<Network::cGameClientInit>,
    Create<Network::cGameClientAdded>,
    Create<Network::cGameClientDropped>,
    Create<Network::cKicked>,
    Create<Network::cGameSessionStarted>,
    Create<Network::cSetAuxiliaryClientInfo>,
    Create<cVantrelClientInfo>,
    Create<Network::cACK>,
    Create<Network::cClientClose>,
    Create<Network::cSysChat>,
    Create<Network::cSysStat>,
    Create<Network::cChangePar>,
    Create<Network::cPing>,
    Create<Network::cPause>,
    Create<Network::cFACK>,
    Create<cTestMessage>,
    Create<cCommandMessage>,
    Create<cCommand>,
    Create<cSimpleCommand>,
    Create<cSetFormationCommand>,
    Create<cPosTargetCommand>,
    Create<cPosRotCommand>,
    Create<cMovementStyleCommand>,
    Create<cEntityTargetCommand>,
    Create<cSyncCheck>,
    Create<cInGameChatMessage>,
};
} // namespace

// Ends the chain of CopyFrom calls that each tMessageKind level starts through its base. The count
// is set, not copied, so the target must have a single holder: other references to it would be
// forgotten.
void cNetworkMessage::CopyFrom(const cNetworkMessage&)
{
    m_RefCount = 1;
}

void cNetworkMessage::WriteType(Network::cWriteCursor& cursor) const
{
    cursor.WriteU8(GetType());
}

void cNetworkMessage::AddRef()
{
    // The hook runs before the count changes, so an override still sees the old value.
    AddRefHook();
    ++m_RefCount;
}

void cNetworkMessage::Release()
{
    ReleaseHook();
    // Compares the value before the decrement: with two holders the first Release leaves 1 and the
    // second deletes. The caller must not touch the message after giving up its reference.
    if (m_RefCount-- == 1)
        delete this;
}

namespace Network
{
cNetworkMessage* CreateMessageOfType(uint8_t type)
{
    return type < kMessageKindCount ? kCreators[type]() : nullptr;
}

cNetworkMessage* CreateMessage(cReadCursor& cursor)
{
    // The guard owns the new message while its body is read, so an exception from Read releases it
    // on the way out.
    cMessageRef message(CreateMessageOfType(cursor.ReadU8()));
    if (!message.Get())
        throw cMalformedData("unknown message type");
    message->Read(cursor);
    // Take empties the guard, so its destructor releases nothing and the single reference passes
    // to the caller.
    return message.Take();
}

cNetworkMessage* ReadRecord(cReadCursor& cursor, uint8_t expected)
{
    if (cursor.ReadU8() != expected)
        throw cMalformedData("nested record of an unexpected type");
    // `expected` must be a valid id, 0 to 26, since the result is used without a null test.
    cMessageRef record(CreateMessageOfType(expected));
    record->Read(cursor);
    return record.Take();
}
} // namespace Network
