// Bounded cursors over message bytes: the only way bodies are read and written.
//
// Every multi-byte value on the wire is little-endian and unaligned. A read
// cursor never leaves the bytes it was given: reading past the end, or a
// text without its terminator, throws cMalformedData, so a hostile or
// truncated frame is refused instead of read out of bounds. A write cursor
// appends to a byte vector and refuses to grow it past its limit (by default
// the largest frame body a 16-bit length prefix can announce).
#pragma once

#include "Common/Network/NetworkException.h"
#include "Platform/Framework/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Network
{
// The largest frame body: its length must fit the 16-bit prefix.
inline constexpr size_t kMaxFrameBody = 65535;

class cFrameTooLong : public cNetworkException
{
public:
    cFrameTooLong() : cNetworkException(0, nullptr, "frame longer than 65535 bytes") {}
};

class cReadCursor
{
public:
    cReadCursor(const void* data, size_t length);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();
    // The next `count` bytes, which must all be there; the cursor moves past them.
    const uint8_t* Take(size_t count);
    // A zero-terminated text; only its first `keep` characters are kept.
    CString ReadText(size_t keep);

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Position); }
    const uint8_t* Position() const { return m_Position; }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

class cWriteCursor
{
public:
    explicit cWriteCursor(std::vector<uint8_t>& out, size_t limit = kMaxFrameBody);

    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteF32(float value);
    void WriteBytes(const void* data, size_t length);
    // The text and its terminating zero.
    void WriteText(const CString& text);
    // Overwrites two bytes already written (a length filled in afterwards).
    void PatchU16(size_t offset, uint16_t value);

    size_t Size() const { return m_Out.size(); }

private:
    std::vector<uint8_t>& m_Out;
    size_t m_Limit;
};
} // namespace Network
