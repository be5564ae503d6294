/*
 * Turns program file names into real paths by splitting them into components and finding each
 * one's real spelling on disk. The start of a name decides its way: a drive letter leads to the
 * log folder or a refusal, a leading separator to the file system root, anything else to the
 * current folder. Relative names have their ".." worked out on the components first, and may then
 * be redirected to the save folder. The ways meet in one walk down from a base folder, backed by
 * cached folder listings. Setting the data root resets the log folder, current folder and cache,
 * so set those afterwards.
 */
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fs = std::filesystem;

namespace
{
// The fixed Windows folder the log channels are named under.
const char* const kWindowsLogFolder = "projects/log";
// Environment variable that chooses the log folder.
const char* const kLogFolderVariable = "VANTREL_LOG_DIR";
// The data tree's top-level folder that maps to the save folder (any case).
const char* const kSaveFolderName = "save";
// Environment variables that choose the save folder, and the default under
// the user's data folder.
const char* const kSaveFolderVariable = "VANTREL_SAVE_DIR";
const char* const kUserDataVariable = "XDG_DATA_HOME";
const char* const kHomeVariable = "HOME";
const char* const kDefaultUserData = ".local/share";
// This and the default above must stay relative: joining an absolute path with operator/ would
// drop everything to its left.
const char* const kSaveBelowUserData = "Harrowmeade/Vantrel/Save";
// Data tree files that belong to the player (lower case, by component): they
// live in the save folder, seeded from the data tree's copy on first use, so
// the bundled data stays untouched and each player keeps their own.
const std::vector<std::vector<std::string>> kPlayerFiles = {{"inf", "mplayer.inf"}};

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// Runs of separators count as one and a leading one vanishes: "\Inf//a.inf" gives {"Inf",
// "a.inf"}. Callers must therefore test for an absolute name before splitting. "." and ".." come
// through as ordinary parts.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char ch : text)
    {
        if (ch == '/' || ch == '\\')
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else
            part += ch;
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool HasDriveLetter(const std::string& text)
{
    // Only the first two characters count, so "c:file" without a separator is a drive path too.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool IsAbsolute(const std::string& text)
{
    return !text.empty() && (text[0] == '/' || text[0] == '\\');
}

[[noreturn]] void Refuse(const std::string& text, const char* why)
{
    throw cPathError("Refused path '" + text + "': " + why);
}
} // namespace

fs::path cPathResolver::DefaultSaveFolder()
{
    const char* chosen = std::getenv(kSaveFolderVariable);
    // A variable that is set but empty counts as unset, here and for the ones below.
    if (chosen && *chosen)
        return fs::absolute(chosen);
    const char* userData = std::getenv(kUserDataVariable);
    if (userData && *userData)
        return fs::absolute(userData) / kSaveBelowUserData;
    const char* home = std::getenv(kHomeVariable);
    // Without a home folder the same subfolders are made up below the system's temporary folder.
    const fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return base / kDefaultUserData / kSaveBelowUserData;
}

cPathResolver& cPathResolver::Instance()
{
    static cPathResolver resolver;
    return resolver;
}

cPathResolver::cPathResolver() : m_SaveFolder(DefaultSaveFolder())
{
    // The process's working folder at the first use of Instance() is the data root until another
    // is set; this call also fills in the log folder.
    SetDataRoot(fs::current_path());
}

void cPathResolver::SetDataRoot(const fs::path& root)
{
    std::lock_guard lock(m_Lock);
    m_DataRoot = fs::absolute(root).lexically_normal();
    // "/game/data/" keeps its trailing slash when normalized and so has no file name. Unless it is
    // cut to "/game/data", parent_path() would only strip the slash, and the default log folder
    // would be /game/data/log instead of /game/log.
    if (!m_DataRoot.has_filename())
        m_DataRoot = m_DataRoot.parent_path();
    const char* logFolder = std::getenv(kLogFolderVariable);
    m_LogFolder = logFolder && *logFolder ? fs::absolute(logFolder) : m_DataRoot.parent_path() / "log";
    m_CurrentFolder.clear();
    m_CurrentBase.clear();
    m_Listings.clear();
    ++m_DataRootVersion;
}

int cPathResolver::GetDataRootVersion() const
{
    std::lock_guard lock(m_Lock);
    return m_DataRootVersion;
}

fs::path cPathResolver::GetDataRoot() const
{
    std::lock_guard lock(m_Lock);
    return m_DataRoot;
}

void cPathResolver::SetLogFolder(const fs::path& folder)
{
    std::lock_guard lock(m_Lock);
    // A relative folder is taken from the process's working folder, not from the resolver's
    // current folder.
    m_LogFolder = fs::absolute(folder);
}

fs::path cPathResolver::GetLogFolder() const
{
    std::lock_guard lock(m_Lock);
    return m_LogFolder;
}

void cPathResolver::SetSaveFolder(const fs::path& folder)
{
    std::lock_guard lock(m_Lock);
    m_SaveFolder = fs::absolute(folder);
}

fs::path cPathResolver::GetSaveFolder() const
{
    std::lock_guard lock(m_Lock);
    return m_SaveFolder;
}

void cPathResolver::PrepareSaveFolderFor(const fs::path& path)
{
    const fs::path folder = GetSaveFolder();
    const fs::path relative = path.lexically_normal().lexically_relative(folder);
    // The relative path is empty when the two cannot be related and starts with ".." when the file
    // lies elsewhere: for folder /s/Save, /s/Save/a gives "a" but /s/b gives "../b".
    if (relative.empty() || *relative.begin() == "..")
        return;
    std::error_code error;
    // Creation errors are not reported here. The parent's listing is dropped only when a folder
    // was really made.
    if (!fs::is_directory(folder, error) && fs::create_directories(folder, error))
        NotifyChanged(folder);
}

void cPathResolver::SetCurrentFolder(const CString& folder)
{
    const std::string text(folder.GetString(), static_cast<size_t>(folder.GetLength()));
    if (HasDriveLetter(text))
        Refuse(text, "no folder is configured for this Windows path");
    if (IsAbsolute(text))
    {
        // A non-empty base is what marks the current folder as outside the data tree, so each
        // branch sets one of the two members and clears the other.
        const fs::path base = Walk("/", Split(text)).lexically_normal();
        std::lock_guard lock(m_Lock);
        m_CurrentBase = base;
        m_CurrentFolder.clear();
        return;
    }
    // The parts are gathered locally, so a refusal leaves the previous current folder in force.
    // "Inf/../Maps" ends as {"Maps"}, while "Inf/../.." is refused.
    cComponents parts;
    for (const std::string& part : Split(text))
    {
        if (part == "..")
        {
            if (parts.empty())
                Refuse(text, "it leaves the data folder");
            parts.pop_back();
        }
        else if (part != ".")
            parts.push_back(part);
    }
    std::lock_guard lock(m_Lock);
    m_CurrentBase.clear();
    m_CurrentFolder = parts;
}

// The result can be handed back to SetCurrentFolder, so a caller can save the current folder and
// restore it later.
CString cPathResolver::GetCurrentFolder() const
{
    std::lock_guard lock(m_Lock);
    CString folder;
    if (!m_CurrentBase.empty())
    {
        folder = m_CurrentBase.generic_string().c_str();
        if (folder.Right(1) != "/")
            folder += '/';
    }
    for (const std::string& part : m_CurrentFolder)
    {
        folder += part.c_str();
        folder += '/';
    }
    return folder;
}

fs::path cPathResolver::Resolve(const CString& name, ePathOrigin origin) const
{
    const std::string text(name.GetString(), static_cast<size_t>(name.GetLength()));
    // The text was copied by length, so an embedded NUL is still visible here; system calls would
    // cut the path short at it.
    if (text.find('\0') != std::string::npos)
        Refuse(text, "it holds a NUL byte");
    if (HasDriveLetter(text))
    {
        if (origin == ePathOrigin::eOutside)
            Refuse(text, "drive letters are not allowed here");
        return ResolveDrivePath(text.substr(2), text);
    }
    if (IsAbsolute(text))
    {
        if (origin == ePathOrigin::eOutside)
            Refuse(text, "absolute paths are not allowed here");
        return Walk("/", Split(text));
    }
    return ResolveRelative(Split(text), text, origin);
}

fs::path cPathResolver::ResolveDrivePath(const std::string& rest, const std::string& text) const
{
    // The letter itself is not looked at. "C:\Projects\Log\net\a.txt" splits into four parts, the
    // first two match the log folder, and {"net", "a.txt"} is walked below the configured one.
    const cComponents parts = Split(rest);
    const cComponents logParts = Split(kWindowsLogFolder);
    // The size test must come first, as std::equal reads as many parts as the log folder has. Only
    // the caller's side is lowered, so the constant must be lower case.
    const bool underLog = parts.size() >= logParts.size() &&
                          std::equal(logParts.begin(), logParts.end(), parts.begin(),
                                     [](const std::string& a, const std::string& b) { return a == Lower(b); });
    if (!underLog)
        Refuse(text, "no folder is configured for this Windows path");
    return Walk(GetLogFolder(), cComponents(parts.begin() + static_cast<long>(logParts.size()), parts.end()));
}

fs::path cPathResolver::ResolveRelative(const cComponents& parts, const std::string& text, ePathOrigin origin) const
{
    fs::path root;
    cComponents logical;
    bool inDataTree = true;
    {
        // Base and components are copied under one lock so that they belong together even if
        // another thread changes the current folder.
        std::lock_guard lock(m_Lock);
        inDataTree = m_CurrentBase.empty();
        root = inDataTree ? m_DataRoot : m_CurrentBase;
        logical = m_CurrentFolder;
    }
    bool climbed = false;
    for (const std::string& part : parts)
    {
        if (part == ".")
            continue;
        if (part != "..")
            logical.push_back(part);
        else if (!logical.empty())
            logical.pop_back();
        else if (origin == ePathOrigin::eOutside)
            // Below a folder outside the data tree, such names stay below it.
            Refuse(text, inDataTree ? "it leaves the data folder" : "it leaves the folder of the file being read");
        else
        {
            // Only program names get here. With root /game/data, "../log/a" moves the root to
            // /game and leaves {"log", "a"} to walk.
            root = root.parent_path();
            climbed = true;
        }
    }
    // Only the data tree's own "Save" and player files map, not those reached
    // by climbing above it or found below a folder outside it.
    const bool ownTree = inDataTree && !climbed;
    // With current folder "Inf", the name "..\SAVE\a.sav" has become {"SAVE", "a.sav"} by now; the
    // first part is dropped and "a.sav" is looked up in the save folder.
    if (ownTree && !logical.empty() && Lower(logical.front()) == kSaveFolderName)
    {
        logical.erase(logical.begin());
        return Walk(GetSaveFolder(), logical);
    }
    if (ownTree && IsPlayerFile(logical))
        return PlayerCopy(Walk(root, logical));
    return Walk(root, logical);
}

bool cPathResolver::IsPlayerFile(const cComponents& parts)
{
    // The whole component list must match, so a file of the same name in a deeper folder is not a
    // player file. Comparing sizes first also keeps std::equal within the parts.
    return std::any_of(kPlayerFiles.begin(), kPlayerFiles.end(), [&parts](const cComponents& file) {
        return file.size() == parts.size() &&
               std::equal(file.begin(), file.end(), parts.begin(),
                          [](const std::string& a, const std::string& b) { return a == Lower(b); });
    });
}

// Resolving such a name has a side effect: even a lookup for reading may create the save folder
// and the copy. An existing own copy is never overwritten.
fs::path cPathResolver::PlayerCopy(const fs::path& bundled) const
{
    const fs::path folder = GetSaveFolder();
    const fs::path own = folder / bundled.filename();
    std::error_code error;
    if (fs::exists(own, error))
        return own;
    // With neither copy present, the path in the save folder is returned, so a new file is created
    // there.
    if (!fs::exists(bundled, error))
        return own;
    fs::create_directories(folder, error);
    // Without a writable save folder the bundled copy is still read.
    return fs::copy_file(bundled, own, error) ? own : bundled;
}

fs::path cPathResolver::Walk(fs::path base, const cComponents& parts) const
{
    // If /game/data holds "inf" but no "new" in it, {"INF", "New", "A.txt"} gives
    // /game/data/inf/New/A.txt. The inner loop carries on with the same index, so no part is lost
    // or added twice.
    for (size_t i = 0; i < parts.size(); ++i)
    {
        std::string real;
        if (!FindInFolder(base, parts[i], real))
        {
            // The rest does not exist yet: keep the case the caller gave.
            for (; i < parts.size(); ++i)
                base /= parts[i];
            return base;
        }
        base /= real;
    }
    return base;
}

bool cPathResolver::FindInFolder(const fs::path& folder, const std::string& part, std::string& real) const
{
    // Passed through as it is, since directory listings do not contain "..".
    if (part == "..")
    {
        real = part;
        return true;
    }
    std::error_code error;
    // An exact match wins over names that differ only in case, and spares reading the folder.
    if (fs::exists(folder / part, error))
    {
        real = part;
        return true;
    }
    const std::string key = Lower(part);
    std::lock_guard lock(m_Lock);
    // A miss may mean the listing predates the file: read the folder again once.
    for (bool refresh : {false, true})
    {
        const cListing& listing = Listing(folder, refresh);
        const auto hit = listing.find(key);
        if (hit != listing.end())
        {
            real = hit->second;
            return true;
        }
    }
    return false;
}

// The caller must hold m_Lock for as long as it uses the returned reference, which points into the
// shared cache.
const cPathResolver::cListing& cPathResolver::Listing(const fs::path& folder, bool refresh) const
{
    auto found = m_Listings.find(folder);
    if (found != m_Listings.end() && !refresh)
        return found->second;
    cListing listing;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // When two names differ only in case, emplace keeps the one the iterator met first.
        listing.emplace(Lower(name), name);
    }
    // A folder that cannot be read is cached as an empty listing, until a miss reads it again.
    return m_Listings[folder] = std::move(listing);
}

void cPathResolver::NotifyChanged(const fs::path& file)
{
    std::lock_guard lock(m_Lock);
    // This matters most after a removal: a missing name makes FindInFolder read the folder again,
    // but a stale entry is returned without another look at the disk.
    m_Listings.erase(file.parent_path());
}

void cPathResolver::ClearCache()
{
    std::lock_guard lock(m_Lock);
    m_Listings.clear();
}
