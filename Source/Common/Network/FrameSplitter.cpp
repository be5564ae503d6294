// Frame splitting over a receive buffer.
#include "Common/Network/FrameSplitter.h"

#include <cstring>

namespace Network
{
// Cuts received bytes into length-prefixed frames, carrying an unfinished frame over to the next
// call.
cFrameSplitter::cFrameSplitter(size_t capacity) : m_Buffer(capacity)
{
}

void cFrameSplitter::Split(size_t received, const tDeliver& deliver)
{
    const uint8_t* position = m_Buffer.data();
    size_t remaining = m_Kept + received;
    for (;;)
    {
        if (!m_HasPending)
        {
            if (remaining < 2)
                break;
            m_Pending = position[0] | (position[1] << 8);
            m_HasPending = true;
            position += 2;
            remaining -= 2;
        }
        // A body may arrive in pieces: after 03 00 AA BB, m_Pending is 3 and two bytes are kept;
        // one more byte completes the frame.
        if (remaining < m_Pending)
            break;
        m_HasPending = false;
        deliver(position, m_Pending);
        position += m_Pending;
        remaining -= m_Pending;
    }
    // The kept bytes may overlap their destination, hence memmove.
    std::memmove(m_Buffer.data(), position, remaining);
    m_Kept = remaining;
}

bool cFrameSplitter::Reset()
{
    const bool partial = m_Kept != 0 || m_HasPending;
    m_Kept = 0;
    m_HasPending = false;
    return partial;
}
} // namespace Network
