// Send buffers, frame sends and resends of the framed interfaces.
#include "Common/Network/InterfaceSimple.h"
#include "Common/Network/ByteCursor.h"
#include "Common/Network/NetworkException.h"
#include "Common/System/Exception.h"

#include <algorithm>
#include <cstring>

namespace Network
{
cInterface_Simple::~cInterface_Simple()
{
    // Has to happen here, not just in the base destructor: by then the pool, the pending list and
    // the derived handlers the thread uses would be gone.
    StopThread();
    for (cSendBuffer* buffer : m_Free)
        delete buffer;
    for (cSendBuffer* buffer : m_Pending)
        delete buffer;
}

cSendBuffer* cInterface_Simple::AcquireSendBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Free.empty())
        return new cSendBuffer;
    // A reused buffer keeps its grown storage and old bytes; ReleaseSendBuffer has already reset
    // its length, position, socket and address.
    cSendBuffer* buffer = m_Free.back();
    m_Free.pop_back();
    return buffer;
}

void cInterface_Simple::AppendToBuffer(cSendBuffer* buffer, const void* bytes, size_t length)
{
    WriteToBuffer(buffer, bytes, buffer->BodyLength(), length);
}

void cInterface_Simple::WriteToBuffer(cSendBuffer* buffer, const void* bytes, size_t position, size_t length)
{
    const size_t end = cSendBuffer::kPrefixBytes + position + length;
    if (end > buffer->data.size())
        buffer->data.resize(end);
    if (length > 0)
        std::memcpy(buffer->data.data() + cSendBuffer::kPrefixBytes + position, bytes, length);
    // Overwriting inside the body does not shorten it. With 102 bytes used, writing 4 bytes at
    // position 0 ends at 6 and leaves 102; writing 6 bytes at position 100 ends at 108 and raises
    // it.
    buffer->used = std::max(buffer->used, end);
}

void cInterface_Simple::ReleaseSendBuffer(cSendBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    buffer->used = cSendBuffer::kPrefixBytes;
    buffer->next = 0;
    buffer->socket = nullptr;
    buffer->address = tSocketAddress{};
    m_Free.push_back(buffer);
}

bool cInterface_Simple::SendFrame(cSendBuffer* buffer, cSocket* socket, const tSocketAddress* address)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const size_t body = buffer->BodyLength();
    // Either refusal still takes the buffer back, so the caller must not touch it after this call
    // whatever the result. Only an overlong frame counts as refused, not a missing socket.
    if (body > kMaxFrameBody || !socket)
    {
        if (body > kMaxFrameBody)
            ++m_RefusedFrames;
        ReleaseSendBuffer(buffer);
        return false;
    }
    // The prefix is the body length without the prefix itself, low byte first: a body of 300 bytes
    // is announced as 44, 1.
    buffer->data[0] = static_cast<uint8_t>(body);
    buffer->data[1] = static_cast<uint8_t>(body >> 8);
    buffer->socket = socket;
    buffer->next = 0;
    buffer->address = address ? *address : tSocketAddress{};
    if (!m_Pending.empty() && std::any_of(m_Pending.begin(), m_Pending.end(),
                                          [&](const cSendBuffer* b) { return b->socket == socket; }))
    {
        // Frames to one socket leave in order: this one waits behind the others.
        m_Pending.push_back(buffer);
        // True means the frame was accepted, not that it has left.
        return true;
    }
    if (SendRest(buffer))
        return true;
    m_Pending.push_back(buffer);
    return true;
}

// Sends what is left of a buffer; true (and the buffer released) when all went.
bool cInterface_Simple::SendRest(cSendBuffer* buffer)
{
    // A partial send resumes where it stopped: with 102 bytes used and 60 sent, next becomes 60
    // and the following call offers the remaining 42.
    const uint8_t* start = buffer->data.data() + buffer->next;
    const int length = static_cast<int>(buffer->used - buffer->next);
    const int sent = buffer->address.sin_family != 0 ? buffer->socket->SendTo(start, length, buffer->address)
                                                     : buffer->socket->Send(start, length);
    if (sent == length)
    {
        ReleaseSendBuffer(buffer);
        return true;
    }
    if (sent == 0 && Winsock::WSAGetLastError() != Winsock::WSAEWOULDBLOCK)
    {
        // Not a full socket but a failed one: the frame is lost, as a datagram may be.
        ReleaseSendBuffer(buffer);
        // True tells the callers that the buffer is back in the pool, so they must not queue it or
        // keep it queued.
        return true;
    }
    buffer->next += sent;
    return false;
}

void cInterface_Simple::ResendPending(cSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
    {
        if ((*it)->socket != socket)
        {
            ++it;
            continue;
        }
        // Stops at the first frame that does not go out whole; sending a later one would put its
        // bytes in the middle of this frame.
        if (!SendRest(*it))
            return;
        // The buffer is already in the free list, so its entry must go before the lock is
        // released, or one buffer could serve two frames. The lock is recursive because SendRest
        // releases buffers under it.
        it = m_Pending.erase(it);
    }
}

void cInterface_Simple::DropPending(cSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
    {
        if ((*it)->socket != socket)
        {
            ++it;
            continue;
        }
        // Pending buffers hold a plain pointer to their socket, so this has to run before the
        // socket is deleted.
        ReleaseSendBuffer(*it);
        it = m_Pending.erase(it);
    }
}

void cInterface_Simple::DeliverGuarded(const uint8_t* start, size_t length, int clientId)
{
    try
    {
        // Caught around each frame, inside the splitter's callback, so that a refusal does not
        // unwind Split and lose the frames behind it.
        Deliver(start, length, clientId);
    }
    catch (const cMalformedData& refused)
    {
        RefuseMalformed(refused);
    }
    catch (const cException& error)
    {
        // The frame made the owner fail: it is dropped as a malformed one
        // is, and the thread, which nothing stands above, goes on.
        RefuseFrame(error.GetMessage());
    }
}

void cInterface_Simple::SplitDatagram(cFrameSplitter& splitter, size_t received, int clientId)
{
    SplitStream(splitter, received, clientId);
    // A datagram's leftover must not be joined to the next datagram, whose bytes start a new
    // frame.
    if (splitter.Reset())
        ++m_DroppedPartials;
}

void cInterface_Simple::SplitStream(cFrameSplitter& splitter, size_t received, int clientId)
{
    splitter.Split(received,
                   [&](const uint8_t* frame, size_t length) { DeliverGuarded(frame, length, clientId); });
}
} // namespace Network
