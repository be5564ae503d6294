// File and memory sources of movie bytes.
#include "Platform/Movie/MovieBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// The new position of a seek; negative when it would land before the start.
// As with files, a position past the end is allowed: reads there find nothing.
std::int64_t SeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, int whence)
{
    // A base of 100 with offset -120 gives -1, while offset 50 gives 150, past the end but valid.
    // Both limits are tested before adding, so the sum cannot overflow.
    std::int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position; break;
    case SEEK_END: base = size; break;
    default: return -1;
    }
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        return -1;
    return base + offset;
}

// Owns the open FILE and closes it when destroyed. The size is taken once, at construction, and is
// 0 if it cannot be found out; seeks from the end count from that value.
class cFileBytes : public cMovieBytes
{
public:
    cFileBytes(std::filesystem::path path, std::FILE* file) : m_Path(std::move(path)), m_File(file)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_Path, error);
        m_Size = error ? 0 : std::int64_t(size);
    }
    ~cFileBytes() override { std::fclose(m_File); }

    int Read(std::uint8_t* buffer, int size) override
    {
        const std::size_t read = std::fread(buffer, 1, std::size_t(std::max(size, 0)), m_File);
        // Bytes read before an error are still returned; the error is reported only when a read
        // yields nothing.
        return read == 0 && std::ferror(m_File) ? -1 : int(read);
    }

    std::int64_t Seek(std::int64_t offset, int whence) override
    {
        const std::int64_t target = SeekTarget(std::int64_t(std::ftell(m_File)), m_Size, offset, whence);
        if (target < 0 || std::fseek(m_File, long(target), SEEK_SET) != 0)
            return -1;
        return target;
    }

    std::int64_t Size() override { return m_Size; }

    // Opens the path anew, so the second reader has its own FILE and its own position.
    std::unique_ptr<cMovieBytes> Reopen() const override { return FromFile(m_Path); }

private:
    std::filesystem::path m_Path;
    std::FILE* m_File;
    std::int64_t m_Size = 0;
};

// Readers made by Reopen share one constant block through the shared pointer, so no bytes are
// copied and each keeps its own position.
class cMemoryBytes : public cMovieBytes
{
public:
    explicit cMemoryBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : m_Bytes(std::move(bytes)) {}

    int Read(std::uint8_t* buffer, int size) override
    {
        // A seek may have left the position past the end: at 150 of 100 bytes, the clamp turns -50
        // into 0 and the read reports the end.
        const std::int64_t left = std::max<std::int64_t>(Size() - m_Position, 0);
        const int count = int(std::min<std::int64_t>(std::max(size, 0), left));
        if (count == 0)
            return 0;
        std::memcpy(buffer, m_Bytes->data() + m_Position, std::size_t(count));
        m_Position += count;
        return count;
    }

    std::int64_t Seek(std::int64_t offset, int whence) override
    {
        const std::int64_t target = SeekTarget(m_Position, Size(), offset, whence);
        // A refused seek leaves the position where it was.
        if (target >= 0)
            m_Position = target;
        return target;
    }

    std::int64_t Size() override { return std::int64_t(m_Bytes->size()); }

    std::unique_ptr<cMovieBytes> Reopen() const override { return std::make_unique<cMemoryBytes>(m_Bytes); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_Bytes;
    std::int64_t m_Position = 0;
};
} // namespace

std::unique_ptr<cMovieBytes> cMovieBytes::FromFile(const std::filesystem::path& path)
{
    std::error_code error;
    // Opening a directory for reading can succeed on some systems, so anything but a regular file
    // is turned away first. The error code overload keeps a bad path from throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    return std::make_unique<cFileBytes>(path, file);
}

std::unique_ptr<cMovieBytes> cMovieBytes::FromMemory(std::vector<std::uint8_t> bytes)
{
    return std::make_unique<cMemoryBytes>(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}
