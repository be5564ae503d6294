// The bytes of a movie: a file on disk, or a block in memory (the fuzz
// targets and the tests hand movies over that way).
//
// The pictures and the sound of a movie are read by two readers, each with
// its own read position, so a source can give out a fresh reader of the
// same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class cMovieBytes
{
public:
    virtual ~cMovieBytes() = default;

    // Copies up to `size` bytes from the read position; 0 at the end, negative on an error.
    virtual int Read(std::uint8_t* buffer, int size) = 0;
    // Moves the read position (SEEK_SET, SEEK_CUR or SEEK_END); the new position, negative on an error.
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t Size() = 0;
    // A reader of the same bytes at position 0; null when the bytes cannot be reached again.
    virtual std::unique_ptr<cMovieBytes> Reopen() const = 0;

    // Null when the file cannot be opened for reading.
    static std::unique_ptr<cMovieBytes> FromFile(const std::filesystem::path& path);
    static std::unique_ptr<cMovieBytes> FromMemory(std::vector<std::uint8_t> bytes);
};
