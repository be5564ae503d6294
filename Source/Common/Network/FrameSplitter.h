// Cuts a byte stream into frames: a 16-bit little-endian length, not counting
// itself, then that many bytes.
//
// Bytes are received straight into the splitter's buffer; Split delivers
// every whole frame in place (no copy) and keeps a partial frame, even a
// single byte of a length prefix, at the buffer's start for the next
// receive. A stream connection owns one splitter; a datagram is split on its
// own and whatever partial frame ends it is dropped (Reset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Network
{
// 256 KB: more than a whole frame (65537 bytes) plus a partial one.
inline constexpr size_t kReceiveBufferBytes = 262144;

class cFrameSplitter
{
public:
    using tDeliver = std::function<void(const uint8_t* frame, size_t length)>;

    explicit cFrameSplitter(size_t capacity = kReceiveBufferBytes);

    uint8_t* WritePosition() { return m_Buffer.data() + m_Kept; }
    size_t FreeRoom() const { return m_Buffer.size() - m_Kept; }
    // `received` new bytes were written at WritePosition.
    void Split(size_t received, const tDeliver& deliver);
    // Drops a partial frame; returns whether there was one.
    bool Reset();

private:
    std::vector<uint8_t> m_Buffer;
    size_t m_Kept = 0;         // bytes of a partial frame at the buffer's start
    size_t m_Pending = 0;      // body length read from a prefix, when m_HasPending
    bool m_HasPending = false; // the kept bytes are that frame's body
};
} // namespace Network
