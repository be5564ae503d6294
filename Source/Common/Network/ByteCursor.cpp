// Little-endian reads and writes over bounded byte ranges.
#include "Common/Network/ByteCursor.h"

#include <cstring>

namespace Network
{
// Reads and writes little-endian values in byte ranges with a checked end. Reads advance through
// Take, which holds the bounds check, and appends go through WriteBytes, which holds the limit
// check. A read cursor only points into the caller's bytes, so they must outlive it.
cReadCursor::cReadCursor(const void* data, size_t length)
    : m_Position(static_cast<const uint8_t*>(data)), m_End(m_Position + length)
{
}

const uint8_t* cReadCursor::Take(size_t count)
{
    // Comparing with the bytes left, before any pointer moves, means a huge count cannot wrap, and
    // a refused read leaves the position unchanged.
    if (count > Remaining())
        throw cMalformedData("message body runs past the end of its frame");
    const uint8_t* start = m_Position;
    m_Position += count;
    return start;
}

uint8_t cReadCursor::ReadU8()
{
    return *Take(1);
}

uint16_t cReadCursor::ReadU16()
{
    const uint8_t* b = Take(2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t cReadCursor::ReadU32()
{
    const uint8_t* b = Take(4);
    // The top byte is widened to unsigned first, since a value of 0x80 or more shifted by 24 would
    // reach an int's sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float cReadCursor::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

CString cReadCursor::ReadText(size_t keep)
{
    const void* zero = std::memchr(m_Position, 0, Remaining());
    if (!zero)
        throw cMalformedData("text without its terminator");
    const size_t length = static_cast<const uint8_t*>(zero) - m_Position;
    // The whole text and its zero are consumed even when `keep` cuts the result, so the next field
    // starts in the right place. "abc" with keep 2 takes 4 bytes and returns "ab".
    const uint8_t* start = Take(length + 1);
    return CString(reinterpret_cast<const char*>(start), static_cast<int>(length < keep ? length : keep));
}

cWriteCursor::cWriteCursor(std::vector<uint8_t>& out, size_t limit) : m_Out(out), m_Limit(limit)
{
}

void cWriteCursor::WriteBytes(const void* data, size_t length)
{
    // The first test keeps m_Limit - length from wrapping below 0. The limit covers the whole
    // vector, including bytes already there: with limit 10 and size 8, 3 more bytes are refused
    // and nothing is appended.
    if (length > m_Limit || m_Out.size() > m_Limit - length)
        throw cFrameTooLong();
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Out.insert(m_Out.end(), bytes, bytes + length);
}

void cWriteCursor::WriteU8(uint8_t value)
{
    WriteBytes(&value, 1);
}

void cWriteCursor::WriteU16(uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    WriteBytes(b, 2);
}

void cWriteCursor::WriteU32(uint32_t value)
{
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBytes(b, 4);
}

void cWriteCursor::WriteF32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(bits);
}

// A text ends at its terminator: bytes after a NUL inside it would be read
// as the fields that follow, so they are not sent.
void cWriteCursor::WriteText(const CString& text)
{
    WriteBytes(text.GetString(), strnlen(text.GetString(), size_t(text.GetLength())));
    WriteU8(0);
}

void cWriteCursor::PatchU16(size_t offset, uint16_t value)
{
    // The offset counts from the start of the vector. Both bytes must already exist, as at()
    // throws instead of growing it.
    m_Out.at(offset) = static_cast<uint8_t>(value);
    m_Out.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}
} // namespace Network
