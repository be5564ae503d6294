// The owner side of an interface: what an interface's thread calls.
//
// The game server, game client, finder and beacon are socket users: their
// interface ticks them every 50 ms and hands them data, new and dropped
// peers, and errors, always on the interface's thread. Clients receive their
// data with client id 0.
#pragma once

#include "Common/Network/Socket.h"

#include <cstdint>

namespace Network
{
class cNetworkException;

class cNetBase
{
public:
    virtual ~cNetBase() = default;
};

class cSocketUser : public cNetBase
{
public:
    virtual void Tick() {}
    // True: the interface's thread goes on; false: it ends.
    virtual bool OnError(const cNetworkException&, int /*clientId*/) { return false; }
    virtual void OnData(int /*clientId*/, const uint8_t* /*data*/, int /*length*/) {}
    virtual void OnClientAdded(int /*clientId*/, const tSocketAddress& /*address*/) {}
    virtual void OnClientDropped(int /*clientId*/) {}
};

class cSocketUser_Client : public cSocketUser
{
};

class cSocketUser_Server : public cSocketUser
{
};
} // namespace Network
