// cVantrelClientInfo (type 7): the description of one player, exchanged
// between server and clients in the lobby.
#pragma once

#include "Common/Network/NetworkMessage.h"
#include "Platform/Framework/String.h"

class cVantrelClientInfo : public tMessageKind<cVantrelClientInfo, 7>
{
public:
    // The description's texts keep at most 256 characters.
    static constexpr int kMaxText = 256;

    void SetName(const CString& text) { Name = text.Left(kMaxText); }
    void SetVersion(const CString& text) { Version = text.Left(kMaxText); }
    void SetLevelName(const CString& text) { LevelName = text.Left(kMaxText); }

    // A new record (one reference) with every field of `other`, setup fields included.
    static cVantrelClientInfo* CopyConstruct(const cVantrelClientInfo& other);

    // The setup fields are copied only when present.
    void CopyFields(const cVantrelClientInfo& other);
    // Whether this record sets the game up as one peer sees it: only the
    // host's does, the host being the server's own client (on the server's
    // peer its own record, on a client's the other player's); a client's
    // record claiming the setup is ignored. `clientId` is the connection
    // the record belongs to.
    bool IsHostsSetup(int clientId, int ownClientId, bool ownIsServer) const;
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    CString Name;
    uint8_t Ready = 0;
    int32_t ClientId = -1;
    CString Version;
    uint8_t HasSetup = 0;
    uint32_t SetupValue = 0;
    CString LevelName;
    uint32_t LobbyValue = 0;
    uint32_t Side = 0;
};
