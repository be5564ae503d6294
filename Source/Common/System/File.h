// The file layer: every data file of the program is read and written here.
//
// cFile is a small file object over descriptor-level calls that can instead
// hold a whole file in memory (mode bit 0x100): the `.inf` readers, tables,
// images, sounds and models read from such memory images, while the level,
// save-game and `.inf` writers write through the descriptor. cMemoryFile is
// the read-only image the model loader walks.
//
// Every name goes through cPathResolver: both separators, any letter case,
// relative names against the file layer's current folder. Names read from
// data, saves or the network are opened with ePathOrigin::eOutside so they
// cannot leave the data tree. Every failure throws cFileException or
// cFileOpenException (code 0) with the system's error text.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdint>
#include <memory>
#include <vector>

// Mode bits of cFile::Open; any other bit has no effect.
enum : int
{
    kFileRead = 0x1,          // with kFileWrite: read and write
    kFileWrite = 0x2,
    kFileAppend = 0x8,        // every write goes to the end; no backup copy
    kFileNoCreate = 0x20,     // a missing file is an error
    kFileCreateOnly = 0x40,   // an existing file is an error
    kFileMemoryImage = 0x100, // read the whole file at open; reads come from memory
    kFileKeepContents = 0x200, // opening for writing does not truncate
    // With kFileWrite alone: writes, seeks and WriteAt work on a copy in
    // memory that reaches the file in one write at Close (or, errors
    // unreported, at destruction); for writers of many small records.
    kFileCollectWrites = 0x400,
};

// The mode a cFile reports while it holds a memory image.
inline constexpr int kFileMemoryImageMode = kFileMemoryImage | kFileRead;

// Seek origins.
enum : int
{
    kSeekFromStart = 0,
    kSeekFromCurrent = 1,
    kSeekFromEnd = 2,
};

// The suffix of the copy a backed-up write leaves of the previous file.
inline constexpr const char* kBackupSuffix = ".back";
// The detail of the error a file gives when it ends before a record does.
inline constexpr const char* kShortFileDetail = "Unexpected end of file";

class cFile
{
public:
    cFile();
    // Opens at once (quiet set); throws as Open does.
    cFile(const CString& name, int mode, bool backup = false, ePathOrigin origin = ePathOrigin::eProgram);
    ~cFile();
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    // Writing with `backup` set first renames an existing file to name + ".back",
    // replacing an older ".back", so the previous version always survives.
    void Open(const CString& name, int mode, bool quiet = false, bool backup = false,
              ePathOrigin origin = ePathOrigin::eProgram);
    void Close();

    bool IsOpen() const { return m_Descriptor != -1 || m_Image; }
    // The name as opened, with every "/" turned into "\\".
    const CString& GetName() const { return m_Name; }
    int GetMode() const { return m_Mode; }

    // Reads up to `count` bytes; a memory image gives what is left.
    int Read(void* buffer, int count);
    // Reads exactly `count` bytes: a file that ends first throws cFileException
    // with `detail`, whether it is read through its descriptor or from a
    // memory image.
    void ReadExactly(void* buffer, int count, const char* detail = kShortFileDetail);
    // Throws the ReadExactly error unless `count` bytes are left to read, so
    // a reader can refuse a short file before it allocates for its content.
    void CheckRemaining(int64_t count) const;
    void Write(const void* buffer, int count);
    // The one primitive of symmetric load/save code: reads from a memory image
    // or a file opened for reading, writes otherwise.
    void Serialize(void* buffer, int count);
    // A memory image clamps the position into 0 .. size - 1.
    void Seek(int offset, int origin);
    int Tell() const;
    bool IsAtEnd() const;
    int GetLength() const;

    // The text up to the next zero byte, which is passed over. When no zero
    // byte is left, returns the empty text.
    CString ReadString();
    // The text up to the next carriage return; it and the byte after it (the
    // line feed) are passed over. A last line without one gives the empty text.
    CString ReadLine();
    // Writes at `position` from the start and returns to where the file was.
    void WriteAt(int position, const void* buffer, int count);

    // Throws the file error for the current runtime error number.
    [[noreturn]] void ThrowError() const;

private:
    void OpenMemoryImage(bool quiet, ePathOrigin origin);
    void OpenDescriptor(int mode, ePathOrigin origin);
    void MakeBackup(ePathOrigin origin) const;
    int ReadChunk(char* buffer, int count);
    void SeekFromStart(int position);
    CString ReadUntil(char terminator, int skip);
    void WriteAll(const void* buffer, int count);
    void Collect(int position, const void* buffer, int count);

    int m_Descriptor = -1;
    int m_Mode = 0;
    CString m_Name;
    std::unique_ptr<char[]> m_Image;
    int m_Position = 0;
    int m_Size = 0;
    bool m_Collecting = false;
    std::vector<char> m_Collected;
};

// A read-only memory image of a whole file (mode 0, the only one in use).
// Reads are bounded by the file's length, so a truncated or hostile model file
// reads short instead of past its block.
class cMemoryFile
{
public:
    explicit cMemoryFile(const CString& name, int mode = 0, ePathOrigin origin = ePathOrigin::eProgram);

    const CString& GetName() const { return m_Name; }
    const char* GetData() const { return m_Data.get(); }
    int GetSize() const { return m_Size; }
    int GetPosition() const { return m_Position; }
    int GetMode() const { return m_Mode; }
    // Clamped into 0 .. size.
    void SetPosition(int position);
    bool IsAtEnd() const { return m_Position >= m_Size; }
    // Copies up to `count` bytes from the position and advances it.
    int Read(void* buffer, int count);

private:
    CString m_Name;
    std::unique_ptr<char[]> m_Data;
    int m_Position = 0;
    int m_Size = 0;
    int m_Mode;
};

// Throws the file error for `name` and the current runtime error number.
[[noreturn]] void ThrowFileError(const CString& name);
void ThrowFileErrorUnlessQuiet(bool quiet, const CString& name);

// The whole file in a new block. An empty file cannot be loaded. With `quiet`
// set a missing file still throws, with the detail "Bad file descriptor".
std::unique_ptr<char[]> LoadFile(const CString& name, int& size, bool quiet = false,
                                 ePathOrigin origin = ePathOrigin::eProgram);
int LoadFileWithSize(const CString& name, std::unique_ptr<char[]>& block, bool quiet = false,
                     ePathOrigin origin = ePathOrigin::eProgram);

// True when `name` is a file that can be opened for reading (folders are not).
bool FileExists(const CString& name, ePathOrigin origin = ePathOrigin::eProgram);
// For a file name read from data that is opened as the program's own (the
// parsed-file cache): throws cFileOpenException naming it when it leaves
// the data tree.
void RefuseNameOutsideData(const CString& name);
// The length of the file; 0 when it cannot be opened. Never throws.
int GetFileLength(const CString& name);

// File times in 100-nanosecond units since 1601, the unit the program's time
// comparisons were written for. The creation time is the birth time where the
// file system keeps one, else the last status change.
bool GetFileTimes(const CString& name, uint64_t& lastWrite, uint64_t& creation, uint64_t& lastAccess);
// -1, 0 or 1 as `first` is earlier than, equal to or later than `second`.
int CompareFileTimes(uint64_t first, uint64_t second);

// Makes the file writable and deletes it; a missing file is no error.
void RemoveFile(const CString& name);
// True when the file can be read and holds exactly these bytes; never throws.
bool FileHoldsBytes(const CString& name, const CString& bytes);
// Writes the bytes as the whole new content of the file by way of a file
// beside it (name + ".new") that is renamed over it once complete: a failure
// at any point leaves the previous file as it was. Throws cFileException.
void ReplaceFileContents(const CString& name, const char* data, int length);
// Makes sure the folder exists, creating its last level when missing; throws
// cException "Can't create <name> directory!" when it cannot. The file layer's
// current folder is left as it was.
void MakeFolder(const CString& name);
