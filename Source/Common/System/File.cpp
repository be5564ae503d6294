/*
 * Reads and writes files through system descriptors, after the path resolver has turned their
 * names into paths. The free functions load, test, replace or remove a file in one call. A cFile
 * works in one of three ways chosen at Open: on a memory image loaded in full, on a buffer that
 * collects writes until the file is closed, or directly on the descriptor. m_Position counts only
 * in the first two; in the third the system keeps the position. System failures travel in errno,
 * which must survive any clean-up until ThrowFileError turns it into text.
 */
#include "Common/System/File.h"

#include "Common/System/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// ReadString and ReadLine read this many bytes at a time.
constexpr int kReadChunk = 1022;
// The detail when a memory image came out empty.
const char* const kNoImageDetail = "???";
const char* const kAlreadyOpenDetail = "cFile was already open";
const char* const kUnknownErrorDetail = "Unknown error";
// The suffix of the file a replacing write fills before it takes the name.
const char* const kReplacementSuffix = ".new";
// Permissions of a created file: readable and writable (the umask applies).
constexpr mode_t kCreatePermissions = 0666;
// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 116444736000000000ull;

// An errno of 0 means that the call failed without a system error, as when a read meets the end of
// the file.
CString ErrorText(int error)
{
    return error == 0 ? CString(kUnknownErrorDetail) : CString(std::strerror(error));
}

CString BackslashName(const CString& name)
{
    CString stored(name);
    stored.Replace('/', '\\');
    return stored;
}

// Resolves `name`; a name the resolver refuses becomes a file error of that kind.
template <class tError>
fs::path ResolveOrThrow(const CString& name, ePathOrigin origin)
{
    try
    {
        return cPathResolver::Instance().Resolve(name, origin);
    }
    catch (const cPathError& error)
    {
        // Callers that catch only file exceptions thus handle a refused name like any other
        // failure.
        throw tError(0, name, error.what());
    }
}

// For callers that answer a refused name with a plain result instead of an exception; `path` is
// then left unchanged.
bool TryResolve(const CString& name, ePathOrigin origin, fs::path& path)
{
    try
    {
        path = cPathResolver::Instance().Resolve(name, origin);
        return true;
    }
    catch (const cPathError&)
    {
        return false;
    }
}

int OpenFlags(int mode)
{
    // Without the write bit the other bits are ignored, so an open for reading never creates or
    // empties a file.
    if (!(mode & kFileWrite))
        return O_RDONLY;
    int flags = (mode & kFileRead) ? O_RDWR : O_WRONLY;
    if (!(mode & kFileKeepContents))
        flags |= O_TRUNC;
    if (!(mode & kFileNoCreate))
        flags |= O_CREAT;
    // O_EXCL together with O_CREAT makes the open fail if the file already exists.
    if (mode & kFileCreateOnly)
        flags |= O_EXCL;
    if (mode & kFileAppend)
        flags |= O_APPEND;
    return flags;
}

uint64_t ToFileTime(int64_t seconds, uint32_t nanoseconds)
{
    // One second and 500 ns after the start of 1970 give 10000000 + 5 + the offset. Seconds before
    // 1970 also come out right, as the unsigned sum wraps back.
    return static_cast<uint64_t>(seconds) * 10000000ull + nanoseconds / 100 + kFileTimeEpochOffset;
}

// Reads exactly `count` bytes unless the file ends or fails first.
bool ReadWhole(int descriptor, char* buffer, int count)
{
    int done = 0;
    while (done < count)
    {
        // Cleared because reaching the end sets no errno, and an old value would be reported as
        // the cause.
        errno = 0;
        // A read may deliver fewer bytes than asked for, so each round continues behind the bytes
        // already held.
        const ssize_t got = ::read(descriptor, buffer + done, static_cast<size_t>(count - done));
        if (got <= 0)
            return false;
        done += static_cast<int>(got);
    }
    return true;
}

// Writes all `count` bytes (at least one call, as a write of none fails);
// false, with errno set, when the system refuses.
bool WriteWhole(int descriptor, const char* bytes, int count)
{
    int done = 0;
    do
    {
        errno = 0;
        const ssize_t written = ::write(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (written <= 0)
            return false;
        done += static_cast<int>(written);
    } while (done < count);
    return true;
}

// A directory can be opened read-only without error, so it is refused here with EISDIR; FileExists
// therefore answers false for a folder.
int OpenForReading(const fs::path& path)
{
    errno = 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    struct stat status;
    if (descriptor != -1 && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    {
        ::close(descriptor);
        // Set after the close, which could overwrite it.
        errno = EISDIR;
        return -1;
    }
    return descriptor;
}
} // namespace

// --- free functions --------------------------------------------------------

void ThrowFileError(const CString& name)
{
    // Takes errno as it stands at the call, so callers must save and restore it around any
    // clean-up they do first.
    throw cFileException(0, name, ErrorText(errno));
}

void ThrowFileErrorUnlessQuiet(bool quiet, const CString& name)
{
    if (!quiet)
        ThrowFileError(name);
}

// Returns the whole file in a block the caller owns. `size` is written only on success; an empty
// file counts as a failure and throws.
std::unique_ptr<char[]> LoadFile(const CString& name, int& size, bool quiet, ePathOrigin origin)
{
    const fs::path path = ResolveOrThrow<cFileException>(name, origin);
    const int descriptor = OpenForReading(path);
    if (descriptor == -1)
        ThrowFileErrorUnlessQuiet(quiet, name);
    // A quiet load of a missing file fails here, on the descriptor that never opened.
    struct stat status;
    errno = 0;
    if (::fstat(descriptor, &status) != 0)
        ThrowFileError(name);
    // Sizes are ints here: a file of 2147483647 bytes passes this test, one byte more is refused.
    if (status.st_size > INT_MAX)
    {
        ::close(descriptor);
        errno = EFBIG;
        ThrowFileError(name);
    }
    const int length = static_cast<int>(status.st_size);
    std::unique_ptr<char[]> block(new char[static_cast<size_t>(std::max(length, 1))]);
    // ReadWhole succeeds at once for a length of 0, so the empty file needs its own test.
    if (!ReadWhole(descriptor, block.get(), length) || length == 0)
    {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        ThrowFileError(name);
    }
    errno = 0;
    if (::close(descriptor) != 0)
        ThrowFileError(name);
    size = length;
    return block;
}

// If the load throws, `block` keeps what it held before, as it is assigned only afterwards.
int LoadFileWithSize(const CString& name, std::unique_ptr<char[]>& block, bool quiet, ePathOrigin origin)
{
    int size = 0;
    block = LoadFile(name, size, quiet, origin);
    return size;
}

// Tests by opening, so true means that the file can be read, not merely that it is there.
bool FileExists(const CString& name, ePathOrigin origin)
{
    fs::path path;
    if (!TryResolve(name, origin, path))
        return false;
    const int descriptor = OpenForReading(path);
    if (descriptor == -1)
        return false;
    ::close(descriptor);
    return true;
}

// The resolved path is dropped; the call matters only for the exception it throws when the
// resolver refuses the name.
void RefuseNameOutsideData(const CString& name) { ResolveOrThrow<cFileOpenException>(name, ePathOrigin::eOutside); }

// Answers 0 for a refused name or a file that cannot be opened, just as for an empty file, and -1
// if the length query fails.
int GetFileLength(const CString& name)
{
    fs::path path;
    if (!TryResolve(name, ePathOrigin::eProgram, path))
        return 0;
    const int descriptor = OpenForReading(path);
    if (descriptor == -1)
        return 0;
    struct stat status;
    const int length = ::fstat(descriptor, &status) == 0 ? static_cast<int>(status.st_size) : -1;
    ::close(descriptor);
    return length;
}

// The three times are written only when the result is true, which needs a regular file.
bool GetFileTimes(const CString& name, uint64_t& lastWrite, uint64_t& creation, uint64_t& lastAccess)
{
    fs::path path;
    if (!TryResolve(name, ePathOrigin::eProgram, path))
        return false;
    struct statx status;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0 ||
        !S_ISREG(status.stx_mode))
        return false;
    // Not every file system records a creation time; the mask tells, and the time of the last
    // status change stands in.
    const struct statx_timestamp& born = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
    lastWrite = ToFileTime(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
    creation = ToFileTime(born.tv_sec, born.tv_nsec);
    lastAccess = ToFileTime(status.stx_atime.tv_sec, status.stx_atime.tv_nsec);
    return true;
}

int CompareFileTimes(uint64_t first, uint64_t second)
{
    return first < second ? -1 : (first > second ? 1 : 0);
}

// Makes one attempt and reports nothing, so it may be called for a file that was perhaps never
// created, as ReplaceFileContents does after a failed open.
void RemoveFile(const CString& name)
{
    fs::path path;
    if (!TryResolve(name, ePathOrigin::eProgram, path))
        return;
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    ::unlink(path.c_str());
    cPathResolver::Instance().NotifyChanged(path);
}

bool FileHoldsBytes(const CString& name, const CString& bytes)
{
    // Comparing lengths first spares loading a file that cannot match.
    if (GetFileLength(name) != bytes.GetLength())
        return false;
    try
    {
        int size = 0;
        const std::unique_ptr<char[]> held = LoadFile(name, size, true);
        // The size is tested again because the file may have changed since its length was asked,
        // and memcmp must not run past the block.
        return size == bytes.GetLength() && std::memcmp(held.get(), bytes.GetString(), size) == 0;
    }
    catch (const cFileException&)
    {
        return false;
    }
}

// Fills a file beside the target and renames it over the target, so a failed write leaves the old
// contents in place.
void ReplaceFileContents(const CString& name, const char* data, int length)
{
    const CString temporary = name + kReplacementSuffix;
    try
    {
        cFile file(temporary, kFileWrite);
        // A write of no bytes counts as a failure, so for a length of 0 the open alone makes the
        // empty file.
        if (length > 0)
            file.Write(data, length);
        // Closed inside the try block, so that a failure reported only at closing also stops the
        // rename.
        file.Close();
    }
    catch (const cFileException&)
    {
        RemoveFile(temporary);
        throw;
    }
    const fs::path from = ResolveOrThrow<cFileException>(temporary, ePathOrigin::eProgram);
    const fs::path to = ResolveOrThrow<cFileException>(name, ePathOrigin::eProgram);
    errno = 0;
    if (std::rename(from.c_str(), to.c_str()) != 0)
    {
        // Saved first, since the system calls in RemoveFile may change errno.
        const int error = errno;
        RemoveFile(temporary);
        throw cFileException(0, name, ErrorText(error));
    }
    cPathResolver::Instance().NotifyChanged(to);
}

void MakeFolder(const CString& name)
{
    fs::path path;
    std::error_code error;
    if (TryResolve(name, ePathOrigin::eProgram, path))
    {
        if (fs::is_directory(path, error))
            return;
        cPathResolver::Instance().PrepareSaveFolderFor(path);
        fs::create_directory(path, error);
        cPathResolver::Instance().NotifyChanged(path);
        // The folder itself is tested rather than the result of creating it, so one that another
        // process made in the meantime counts as success.
        if (fs::is_directory(path, error))
            return;
    }
    throw cException("Can't create " + name + " directory!", kSimpleExceptionKind);
}

// --- cFile -----------------------------------------------------------------

cFile::cFile() = default;

cFile::cFile(const CString& name, int mode, bool backup, ePathOrigin origin)
{
    Open(name, mode, true, backup, origin);
}

cFile::~cFile()
{
    // Close sets the descriptor to -1, so a file closed properly has nothing left to do here.
    if (m_Descriptor == -1)
        return;
    // Nothing can be reported here: the collected bytes go as far as they can.
    if (m_Collecting && !m_Collected.empty())
        WriteWhole(m_Descriptor, m_Collected.data(), static_cast<int>(m_Collected.size()));
    ::close(m_Descriptor);
}

void cFile::Open(const CString& name, int mode, bool quiet, bool backup, ePathOrigin origin)
{
    if (IsOpen())
        throw cFileOpenException(0, name, kAlreadyOpenDetail);
    m_Name = BackslashName(name);
    // Must come before the open, which may empty the very file to be kept. Appending destroys
    // nothing and needs no copy.
    if (backup && (mode & kFileWrite) && !(mode & kFileAppend) && FileExists(m_Name, origin))
        MakeBackup(origin);
    if (mode & kFileMemoryImage)
        OpenMemoryImage(quiet, origin);
    else
        OpenDescriptor(mode, origin);
}

// Moves the file instead of copying it, so its name is free until the open that follows creates it
// anew.
void cFile::MakeBackup(ePathOrigin origin) const
{
    const fs::path current = ResolveOrThrow<cFileOpenException>(m_Name, origin);
    const fs::path backup = ResolveOrThrow<cFileOpenException>(m_Name + kBackupSuffix, origin);
    // rename replaces an older copy: the version being overwritten is the one to keep.
    errno = 0;
    if (std::rename(current.c_str(), backup.c_str()) != 0)
        throw cFileOpenException(0, m_Name, ErrorText(errno));
    cPathResolver::Instance().NotifyChanged(backup);
}

void cFile::OpenMemoryImage(bool quiet, ePathOrigin origin)
{
    m_Mode = kFileMemoryImageMode;
    try
    {
        m_Image = LoadFile(m_Name, m_Size, quiet, origin);
    }
    catch (const cFileException&)
    {
        // A failed open puts mode and size back to 0, as Close leaves them.
        m_Mode = 0;
        m_Size = 0;
        throw;
    }
    if (!m_Image || m_Size == 0)
    {
        m_Image.reset();
        m_Mode = 0;
        m_Size = 0;
        throw cFileOpenException(0, m_Name, kNoImageDetail);
    }
    m_Position = 0;
}

void cFile::OpenDescriptor(int mode, ePathOrigin origin)
{
    const fs::path path = ResolveOrThrow<cFileOpenException>(m_Name, origin);
    const int flags = OpenFlags(mode);
    // The system creates a missing file but not its folder, so the folder is prepared first.
    if (flags & O_CREAT)
        cPathResolver::Instance().PrepareSaveFolderFor(path);
    errno = 0;
    const int descriptor = ::open(path.c_str(), flags, kCreatePermissions);
    if (descriptor == -1)
        throw cFileOpenException(0, m_Name, ErrorText(errno));
    if (flags & O_CREAT)
        cPathResolver::Instance().NotifyChanged(path);
    // The members change only once the open has succeeded; after a failure the descriptor is still
    // -1.
    m_Descriptor = descriptor;
    m_Mode = mode;
    constexpr int kCollectingBits = kFileCollectWrites | kFileWrite | kFileRead | kFileAppend | kFileKeepContents;
    // The buffer starts empty, so collecting suits only files that start empty and are not read:
    // the read, append or keep bit beside the two required ones switches it off.
    m_Collecting = (mode & kCollectingBits) == (kFileCollectWrites | kFileWrite);
    m_Position = 0;
}

void cFile::Close()
{
    m_Mode = 0;
    if (m_Descriptor != -1)
    {
        const bool flushed = !m_Collecting || m_Collected.empty() ||
                             WriteWhole(m_Descriptor, m_Collected.data(), static_cast<int>(m_Collected.size()));
        // Saved because closing clears errno; if both steps fail, the failed write is the one
        // reported.
        const int flushError = errno;
        m_Collecting = false;
        // Dropped even after a failed write, and the descriptor is closed too, so the destructor
        // does not try again.
        m_Collected = {};
        errno = 0;
        const bool closed = ::close(m_Descriptor) == 0;
        m_Descriptor = -1;
        if (!flushed)
            errno = flushError;
        if (!flushed || !closed)
            ThrowError();
    }
    m_Image.reset();
    m_Size = 0;
    m_Position = 0;
}

void cFile::ThrowError() const
{
    ThrowFileError(m_Name);
}

// May return fewer bytes than asked for. At the end an image returns 0, while a descriptor throws.
int cFile::ReadChunk(char* buffer, int count)
{
    if (m_Image)
    {
        // With 10 bytes and the position at 8, a request for 5 copies 2; a negative count copies
        // none.
        const int copied = std::clamp(count, 0, m_Size - m_Position);
        std::memcpy(buffer, m_Image.get() + m_Position, static_cast<size_t>(copied));
        m_Position += copied;
        return copied;
    }
    errno = 0;
    const ssize_t got = ::read(m_Descriptor, buffer, static_cast<size_t>(std::max(count, 0)));
    // A failing read is reported as well as an empty one: a -1 taken for a
    // count would corrupt whatever the caller reads next.
    if (got <= 0)
        ThrowError();
    return static_cast<int>(got);
}

int cFile::Read(void* buffer, int count)
{
    return ReadChunk(static_cast<char*>(buffer), count);
}

void cFile::CheckRemaining(int64_t count) const
{
    // Compared in 64 bits, so a large count cannot overflow: at position 90 of 100 bytes, a count
    // of 20 throws because only 10 remain.
    if (int64_t(GetLength()) - Tell() < count)
        throw cFileException(0, m_Name, kShortFileDetail);
}

void cFile::ReadExactly(void* buffer, int count, const char* detail)
{
    char* bytes = static_cast<char*>(buffer);
    int done = 0;
    while (done < count)
    {
        const int got = ReadChunk(bytes + done, count - done);
        // Only an image gets here with 0 bytes; on a descriptor ReadChunk has already thrown with
        // the system's text.
        if (got <= 0)
            throw cFileException(0, m_Name, detail);
        done += got;
    }
}

// Writes at once, or into the buffer at m_Position, which must then be moved by hand; on a
// descriptor the system moves the position.
void cFile::WriteAll(const void* buffer, int count)
{
    if (!m_Collecting)
    {
        if (!WriteWhole(m_Descriptor, static_cast<const char*>(buffer), count))
            ThrowError();
        return;
    }
    Collect(m_Position, buffer, count);
    m_Position += count;
}

void cFile::Collect(int position, const void* buffer, int count)
{
    // Subtracting from the maximum avoids the overflow that position + count could cause; the test
    // for a negative count must come first.
    if (count < 0 || position > std::numeric_limits<int>::max() - count)
    {
        errno = EINVAL;
        ThrowError();
    }
    // Bytes past the end are a hole of zeros, as in a file.
    const size_t end = static_cast<size_t>(position) + static_cast<size_t>(count);
    // The buffer only grows: 4 bytes written at 6 into 8 held ones extend it to 10, while a write
    // inside it replaces bytes in place.
    if (end > m_Collected.size())
        m_Collected.resize(end);
    std::memcpy(m_Collected.data() + position, buffer, static_cast<size_t>(count));
}

void cFile::Write(const void* buffer, int count)
{
    WriteAll(buffer, count);
}

// One call serves loading and saving: the open mode picks the direction, and a file open for both
// reads.
void cFile::Serialize(void* buffer, int count)
{
    if (m_Image || (m_Mode & kFileRead))
        ReadChunk(static_cast<char*>(buffer), count);
    else
        WriteAll(buffer, count);
}

void cFile::Seek(int offset, int origin)
{
    if (m_Image)
    {
        const int base = origin == kSeekFromCurrent ? m_Position : (origin == kSeekFromEnd ? m_Size : 0);
        const long target = static_cast<long>(base) + offset;
        // An image clamps a target out of range instead of failing: with 10 bytes, 25 becomes 9.
        // Empty images are refused at open, so the upper bound is never below 0.
        m_Position = static_cast<int>(std::clamp<long>(target, 0, m_Size - 1));
        return;
    }
    if (m_Collecting)
    {
        const long size = static_cast<long>(m_Collected.size());
        const long base = origin == kSeekFromCurrent ? m_Position : (origin == kSeekFromEnd ? size : 0);
        const long target = base + offset;
        // A target past the end is allowed, as Collect fills the gap with zeros at the next write.
        if (target < 0 || target > std::numeric_limits<int>::max())
        {
            errno = EINVAL;
            ThrowError();
        }
        m_Position = static_cast<int>(target);
        return;
    }
    errno = 0;
    // The origin goes to the system unchanged, so the kSeekFrom constants must equal its own
    // values.
    if (::lseek(m_Descriptor, offset, origin) == -1)
        ThrowError();
}

void cFile::SeekFromStart(int position)
{
    Seek(position, kSeekFromStart);
}

int cFile::Tell() const
{
    // Moving by 0 from the current place changes nothing and returns the position.
    return m_Image || m_Collecting ? m_Position : static_cast<int>(::lseek(m_Descriptor, 0, SEEK_CUR));
}

bool cFile::IsAtEnd() const
{
    if (m_Image)
        return m_Position >= m_Size;
    if (m_Collecting)
        return m_Position >= static_cast<int>(m_Collected.size());
    struct stat status;
    // A failed query counts as the end, so that reading loops stop.
    return ::fstat(m_Descriptor, &status) != 0 || ::lseek(m_Descriptor, 0, SEEK_CUR) >= status.st_size;
}

int cFile::GetLength() const
{
    if (m_Image)
        return m_Size;
    if (m_Collecting)
        return static_cast<int>(m_Collected.size());
    struct stat status;
    errno = 0;
    if (::fstat(m_Descriptor, &status) != 0)
        ThrowError();
    return static_cast<int>(status.st_size);
}

// Reads in chunks, usually past the terminator, then seeks back to just behind it. For "abc" and
// CR LF at position 100, ReadLine finds a length of 3 and continues at 100 + 3 + 2 = 105.
CString cFile::ReadUntil(char terminator, int skip)
{
    const int start = Tell();
    CString result;
    char chunk[kReadChunk];
    for (;;)
    {
        const int got = ReadChunk(chunk, kReadChunk);
        const char* found = static_cast<const char*>(std::memchr(chunk, terminator, static_cast<size_t>(got)));
        if (found)
        {
            result.Append(chunk, static_cast<int>(found - chunk));
            SeekFromStart(start + result.GetLength() + skip);
            return result;
        }
        // Without a terminator before the end the result is empty, and the position stays at the
        // end.
        if (IsAtEnd())
            return CString();
        result.Append(chunk, got);
    }
}

CString cFile::ReadString()
{
    return ReadUntil('\0', 1);
}

CString cFile::ReadLine()
{
    // The carriage return and the line feed after it.
    return ReadUntil('\r', 2);
}

// Overwrites bytes at a given place, such as a length known only later, and returns to where the
// caller was.
void cFile::WriteAt(int position, const void* buffer, int count)
{
    const int previous = Tell();
    SeekFromStart(position);
    // An image has no descriptor and cannot be written.
    if (m_Descriptor == -1)
    {
        errno = EBADF;
        ThrowError();
    }
    WriteAll(buffer, count);
    SeekFromStart(previous);
}

// --- cMemoryFile -----------------------------------------------------------

cMemoryFile::cMemoryFile(const CString& name, int mode, ePathOrigin origin) : m_Name(name), m_Mode(mode)
{
    // The whole file is loaded here, so later reads touch only memory; a missing or empty file
    // throws.
    m_Data = LoadFile(name, m_Size, true, origin);
}

void cMemoryFile::SetPosition(int position)
{
    // The size itself is a valid position, meaning the end, where Read copies nothing.
    m_Position = std::clamp(position, 0, m_Size);
}

int cMemoryFile::Read(void* buffer, int count)
{
    // The position never exceeds the size, so the upper bound cannot be negative.
    const int copied = std::clamp(count, 0, m_Size - m_Position);
    std::memcpy(buffer, m_Data.get() + m_Position, static_cast<size_t>(copied));
    m_Position += copied;
    return copied;
}
