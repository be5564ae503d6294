// Body of the client description.
#include "Common/Network/ClientInfo.h"
#include "Common/Network/ByteCursor.h"

// Copies, reads and writes a player's description, whose last four fields are the game setup.
// HasSetup decides whether CopyFields, Read and Write handle them, whereas CopyConstruct assigns
// them in every case. Read and Write must keep the same field order, because nothing on the wire
// names a field.
cVantrelClientInfo* cVantrelClientInfo::CopyConstruct(const cVantrelClientInfo& other)
{
    auto* copy = new cVantrelClientInfo;
    copy->CopyFrom(other);
    copy->SetupValue = other.SetupValue;
    copy->LevelName = other.LevelName;
    copy->LobbyValue = other.LobbyValue;
    copy->Side = other.Side;
    return copy;
}

bool cVantrelClientInfo::IsHostsSetup(int clientId, int ownClientId, bool ownIsServer) const
{
    if (!HasSetup)
        return false;
    // On a client with id 3, a record from connection 3 is its own and gives false, and one from
    // connection 1 gives true. On the server the answers are reversed.
    const bool own = clientId == ownClientId;
    return ownIsServer ? own : !own;
}

void cVantrelClientInfo::CopyFields(const cVantrelClientInfo& other)
{
    Name = other.Name;
    Ready = other.Ready;
    ClientId = other.ClientId;
    Version = other.Version;
    HasSetup = other.HasSetup;
    // Without a setup, this record's earlier setup values stay as they were.
    if (!HasSetup)
        return;
    SetupValue = other.SetupValue;
    LevelName = other.LevelName;
    LobbyValue = other.LobbyValue;
    Side = other.Side;
}

void cVantrelClientInfo::Read(Network::cReadCursor& cursor)
{
    Name = cursor.ReadText(kMaxText);
    Ready = cursor.ReadU8();
    ClientId = cursor.ReadI32();
    Version = cursor.ReadText(kMaxText);
    HasSetup = cursor.ReadU8();
    if (!HasSetup)
        return;
    SetupValue = cursor.ReadU32();
    LevelName = cursor.ReadText(kMaxText);
    LobbyValue = cursor.ReadU32();
    Side = cursor.ReadU32();
}

void cVantrelClientInfo::Write(Network::cWriteCursor& cursor) const
{
    cursor.WriteText(Name);
    cursor.WriteU8(Ready);
    cursor.WriteI32(ClientId);
    cursor.WriteText(Version);
    cursor.WriteU8(HasSetup);
    // The body ends here without a setup: Name "Ann" and Version "1.0" make 4 + 1 + 4 + 4 + 1 = 14
    // bytes.
    if (!HasSetup)
        return;
    cursor.WriteU32(SetupValue);
    cursor.WriteText(LevelName);
    cursor.WriteU32(LobbyValue);
    cursor.WriteU32(Side);
}
