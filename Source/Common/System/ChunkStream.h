// cChunkStream: a whole chunked binary file (a model file) in memory with a
// read cursor.
//
// The reader walks the image in place: it reads values at the cursor,
// takes pointers to runs of bytes it copies straight into its buffers, and
// skips what it does not know. Chunks nest, so the stream keeps a limit,
// the end of the chunk being read: no read passes it, and a chunk may not
// claim to end beyond the chunk around it. Whatever would read past the
// limit throws the chunk error before a byte is copied, so a cut or
// damaged file can never make the reader look outside its image.
//
//     cChunkStream stream(name);
//     const uint32_t count = stream.Read<uint32_t>();
//     stream.CheckAvailable(uint64_t(count) * 12);   // before allocating
//     const uint8_t* vertices = stream.Take(count * 12);
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

// What a reader of a chunk file throws for anything structural: a read past
// the file or its chunk, a chunk size that does not fit, a count larger
// than the bytes left.
inline constexpr const char* kChunkFileError = "Error in reading Chunk file!";

class cChunkStream
{
public:
    // Reads the whole file; the file layer's errors pass on (a missing or
    // empty file, one outside the data tree for eOutside names).
    explicit cChunkStream(const CString& name, ePathOrigin origin = ePathOrigin::eOutside);
    cChunkStream(const cChunkStream&) = delete;
    cChunkStream& operator=(const cChunkStream&) = delete;

    const CString& GetName() const { return m_Name; }
    int64_t GetSize() const { return m_Size; }
    int64_t GetPosition() const { return m_Position; }
    // The end reads may not pass: the file's end, or the end of the chunk
    // being read.
    int64_t GetLimit() const { return m_Limit; }
    int64_t GetRemaining() const { return m_Limit - m_Position; }

    // Throws the chunk error unless `count` bytes are left before the limit.
    void CheckAvailable(uint64_t count) const;
    // Copies `count` bytes from the cursor and moves past them.
    void Read(void* buffer, uint64_t count)
    {
        const uint8_t* bytes = Take(count);
        if (count > 0)
            std::memcpy(buffer, bytes, count);
    }
    // The `count` bytes at the cursor, which moves past them.
    const uint8_t* Take(uint64_t count);
    void Skip(uint64_t count) { Take(count); }
    // Moves the cursor to `position`, which must lie between 0 and the limit.
    void Seek(int64_t position);

    // A little-endian value at the cursor.
    template <class T>
        requires std::is_arithmetic_v<T>
    T Read()
    {
        T value;
        Read(&value, sizeof(T));
        return value;
    }

    // Narrows reads to end at `end` (a chunk's end) for the scope's life and
    // puts the enclosing limit back afterwards. An end before the cursor or
    // beyond the enclosing limit throws the chunk error.
    class cLimit
    {
    public:
        cLimit(cChunkStream& stream, int64_t end);
        ~cLimit() { m_Stream.m_Limit = m_Enclosing; }
        cLimit(const cLimit&) = delete;
        cLimit& operator=(const cLimit&) = delete;

    private:
        cChunkStream& m_Stream;
        int64_t m_Enclosing;
    };

private:
    CString m_Name;
    std::unique_ptr<char[]> m_Data;
    int64_t m_Size = 0;
    int64_t m_Position = 0;
    int64_t m_Limit = 0;
};
