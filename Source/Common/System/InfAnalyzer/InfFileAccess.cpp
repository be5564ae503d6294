// File access of the .inf reader and writers over the path resolver.
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include "Common/System/Exception.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The file layer's detail for a file that gave no memory image.
const char* const kNoImageDetail = "???";
const char* const kBackupSuffix = ".back";

// The name as the file layer stores it: slashes turned into backslashes.
CString StoredName(const CString& name)
{
    CString stored(name);
    stored.Replace('/', '\\');
    return stored;
}

fs::path ResolveOrThrow(const CString& name, ePathOrigin origin)
{
    try
    {
        return cPathResolver::Instance().Resolve(name, origin);
    }
    catch (const cPathError& error)
    {
        throw cFileOpenException(0, StoredName(name), error.what());
    }
}
} // namespace

cInfFileImage InfReadWholeFile(const CString& name, ePathOrigin origin)
{
    const fs::path path = ResolveOrThrow(name, origin);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw cFileOpenException(0, StoredName(name), std::strerror(errno ? errno : ENOENT));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty() || file.bad())
        throw cFileOpenException(0, StoredName(name), kNoImageDetail);
    cInfFileImage image;
    image.bytes = CString(bytes.data(), static_cast<int>(bytes.size()));
    image.key = path.lexically_normal().string().c_str();
    return image;
}

void InfWriteWholeFile(const CString& name, const char* data, int length, bool backup)
{
    const fs::path path = ResolveOrThrow(name, ePathOrigin::eProgram);
    std::error_code error;
    if (backup && fs::exists(path, error))
    {
        // The previous file becomes the backup, replacing an older backup.
        fs::path backupPath = path;
        backupPath += kBackupSuffix;
        fs::rename(path, backupPath, error);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw cFileOpenException(0, StoredName(name), std::strerror(errno ? errno : EACCES));
    file.write(data, length);
    file.close();
    cPathResolver::Instance().NotifyChanged(path);
    if (!file)
        throw cFileException(0, StoredName(name), std::strerror(errno ? errno : EIO));
}

bool InfFolderExists(const CString& folder)
{
    try
    {
        std::error_code error;
        return fs::is_directory(cPathResolver::Instance().Resolve(folder, ePathOrigin::eProgram), error);
    }
    catch (const cPathError&)
    {
        return false;
    }
}
