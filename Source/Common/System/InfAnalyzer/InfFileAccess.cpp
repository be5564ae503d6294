// File access of the .inf reader and writers (see InfFileAccess.h).
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include "Common/System/File.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The normalisation works on the path's text without asking the disk, so a part such as "a/../b"
// folds to "b" and both spellings end as one key.
CString KeyOf(const CString& name, ePathOrigin origin)
{
    return cPathResolver::Instance().Resolve(name, origin).lexically_normal().string().c_str();
}

cInfFileImage ReadAll(cFile& file, const CString& name, ePathOrigin origin)
{
    const int length = file.GetLength();
    // At least one byte is allocated, so an empty file still has a valid buffer to build its
    // string from.
    std::unique_ptr<char[]> bytes(new char[length > 0 ? length : 1]);
    const int read = file.Read(bytes.get(), length);
    cInfFileImage image;
    // The length comes from what Read returned rather than from the file's size: a short read
    // keeps just the bytes that arrived, and a negative result gives an empty string.
    image.bytes = CString(bytes.get(), read > 0 ? read : 0);
    image.key = KeyOf(name, origin);
    image.name = file.GetName();
    return image;
}
} // namespace

cInfFileImage InfReadTopLevelFile(const CString& name, bool quiet)
{
    cFile file;
    file.Open(name, kFileMemoryImageMode, quiet, false, ePathOrigin::eProgram);
    return ReadAll(file, name, ePathOrigin::eProgram);
}

cInfFileImage InfReadIncludedFile(const CString& name, bool quiet)
{
    cFile file;
    file.Open(name, kFileRead, quiet, false, ePathOrigin::eOutside);
    return ReadAll(file, name, ePathOrigin::eOutside);
}

void InfWriteWholeFile(const CString& name, const char* data, int length, bool backup)
{
    cFile file(name, kFileWrite, backup);
    file.Write(data, length);
    file.Close();
}

bool InfFolderExists(const CString& folder)
{
    try
    {
        // With the error code overload a failed disk query answers false instead of throwing.
        std::error_code error;
        return fs::is_directory(cPathResolver::Instance().Resolve(folder, ePathOrigin::eProgram), error);
    }
    catch (const cPathError&)
    {
        return false;
    }
}
