/*
 * Loads a file whole and moves a cursor through it. Reads and skips pass through Take, which
 * checks the bytes left before the cursor moves, while cLimit scopes narrow that check chunk by
 * chunk.
 */
#include "Common/System/ChunkStream.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"

namespace
{
[[noreturn]] void ThrowChunkError() { throw cException(kChunkFileError, kSimpleExceptionKind); }
} // namespace

cChunkStream::cChunkStream(const CString& name, ePathOrigin origin) : m_Name(name)
{
    int size = 0;
    m_Data = LoadFile(name, size, false, origin);
    m_Size = size;
    m_Limit = size;
}

void cChunkStream::CheckAvailable(uint64_t count) const
{
    if (count > uint64_t(GetRemaining()))
        ThrowChunkError();
}

const uint8_t* cChunkStream::Take(uint64_t count)
{
    CheckAvailable(count);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_Data.get()) + m_Position;
    m_Position += int64_t(count);
    return bytes;
}

void cChunkStream::Seek(int64_t position)
{
    if (position < 0 || position > m_Limit)
        ThrowChunkError();
    m_Position = position;
}

cChunkStream::cLimit::cLimit(cChunkStream& stream, int64_t end) : m_Stream(stream), m_Enclosing(stream.m_Limit)
{
    // A throw here comes before the limit changes, and no destructor runs for the unfinished
    // scope, so the stream keeps its enclosing limit.
    if (end < stream.m_Position || end > m_Enclosing)
        ThrowChunkError();
    stream.m_Limit = end;
}
