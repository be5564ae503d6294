// Framing on top of an interface: pooled send buffers, frames cut from the
// received bytes, and sends that could not complete kept until the socket
// can take more.
//
// A send buffer holds one frame: two bytes of length prefix, then the body
// built in place. Buffers come from the interface's pool and go back to it
// once sent. A frame longer than 65535 bytes cannot be announced by its
// prefix and is refused.
#pragma once

#include "Common/Network/FrameSplitter.h"
#include "Common/Network/Interface.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace Network
{
class cSendBuffer
{
public:
    // Capacity of a new buffer; the prefix is 2 bytes.
    static constexpr size_t kInitialCapacity = 1024;
    static constexpr size_t kPrefixBytes = 2;

    uint8_t* Body() { return data.data() + kPrefixBytes; }
    size_t BodyLength() const { return used - kPrefixBytes; }

    std::vector<uint8_t> data = std::vector<uint8_t>(kInitialCapacity);
    size_t used = kPrefixBytes; // prefix included; while pending, the bytes still to send
    size_t next = 0;            // first byte still to send, while pending
    cSocket* socket = nullptr;
    tSocketAddress address{}; // all zero for stream sends
};

class cInterface_Simple : public cInterface
{
public:
    using cInterface::cInterface;
    ~cInterface_Simple() override;

    cSendBuffer* AcquireSendBuffer();
    void AppendToBuffer(cSendBuffer* buffer, const void* bytes, size_t length);
    // Writes at a position counted after the prefix, growing the buffer to fit.
    void WriteToBuffer(cSendBuffer* buffer, const void* bytes, size_t position, size_t length);
    void ReleaseSendBuffer(cSendBuffer* buffer);

    virtual void Deliver(const uint8_t* start, size_t length, int clientId) = 0;

    // Frames waiting for their socket to take more.
    size_t PendingFrames()
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return m_Pending.size();
    }
    // Frames refused because they were longer than the prefix can say.
    int RefusedFrames() const { return m_RefusedFrames; }
    // Datagrams that ended inside a frame; the partial frame was dropped.
    int DroppedPartialFrames() const { return m_DroppedPartials; }

protected:
    // Sends one frame (to `address` for datagrams); the buffer is the interface's from here on.
    bool SendFrame(cSendBuffer* buffer, cSocket* socket, const tSocketAddress* address);
    // FD_WRITE: sends what waits for this socket, in order, as far as it goes.
    void ResendPending(cSocket* socket);
    // Forgets what waits for a socket that is going away.
    void DropPending(cSocket* socket);
    // Splits the bytes of one datagram and drops a partial frame at its end.
    void SplitDatagram(cFrameSplitter& splitter, size_t received, int clientId);
    // Splits received stream bytes; a partial frame waits for the next receive.
    void SplitStream(cFrameSplitter& splitter, size_t received, int clientId);

    std::recursive_mutex m_Lock; // buffers, the pending list and client records

private:
    bool SendRest(cSendBuffer* buffer);
    // Delivers one frame; a frame the owner refuses as malformed, or fails
    // on with a program exception, is counted and dropped, and the frames
    // around it are still delivered.
    void DeliverGuarded(const uint8_t* start, size_t length, int clientId);

    std::vector<cSendBuffer*> m_Free;
    std::deque<cSendBuffer*> m_Pending;
    std::atomic<int> m_RefusedFrames{0};
    std::atomic<int> m_DroppedPartials{0};
};
} // namespace Network
