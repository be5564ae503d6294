// What the event emulation knows about each open socket.
//
// Winsock keeps per-socket network-event state in the kernel; poll does not,
// so this table remembers the selected event object and mask, and the edges
// Winsock reports once: write possible after a blocked send, connect
// completed, close. Internal to the Sockets layer.
#pragma once

#include "Platform/Sockets/Winsock.h"

#include <mutex>
#include <unordered_map>

namespace Winsock
{
struct tSocketState
{
    int type = 0;
    WSAEVENT event = nullptr;
    long mask = 0;
    bool listening = false;
    bool connecting = false;
    bool writeArmed = false;
    bool closeReported = false;
    int pendingError = 0;     // an error taken from poll, returned by the next receive
    sockaddr_in pendingFrom{}; // the address a datagram error concerns
};

class cSocketTable
{
public:
    static cSocketTable& Instance();

    std::mutex& Mutex() { return m_Mutex; }
    // Null for a socket this layer did not create.
    tSocketState* Find(SOCKET s);
    tSocketState& Add(SOCKET s, int type);
    void Remove(SOCKET s);

private:
    std::mutex m_Mutex;
    std::unordered_map<SOCKET, tSocketState> m_States;
};
} // namespace Winsock
