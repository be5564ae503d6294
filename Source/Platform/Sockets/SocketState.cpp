// Per-socket state of the Winsock event emulation.
#include "Platform/Sockets/SocketState.h"

namespace Winsock
{
// One table serves the whole process. Its methods take no lock themselves: callers hold Mutex()
// during a call and for as long as they use the state it returned.
cSocketTable& cSocketTable::Instance()
{
    static cSocketTable table;
    return table;
}

tSocketState* cSocketTable::Find(SOCKET s)
{
    auto it = m_States.find(s);
    return it == m_States.end() ? nullptr : &it->second;
}

tSocketState& cSocketTable::Add(SOCKET s, int type)
{
    tSocketState& state = m_States[s];
    // The system reuses socket numbers, so flags of an earlier socket must not survive.
    state = tSocketState();
    state.type = type;
    return state;
}

void cSocketTable::Remove(SOCKET s)
{
    m_States.erase(s);
}
} // namespace Winsock
