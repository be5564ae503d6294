// The one place where a file name of the program becomes a real path.
//
// The data tree names its files the Windows way: backslashes or slashes, in
// any letter case ("Inf\Gamelogic\GlobalParameters.inf" for
// inf/gamelogic/globalparameters.inf). Every file the program opens or creates
// is resolved here: both separators are accepted, each component is matched
// case-insensitively against the real tree (folder listings are cached), and
// components that do not exist yet keep the case they were given, so a file
// the program creates is named as the program named it.
//
// Names that come from outside the program (data files, saves, the network)
// must stay inside the data tree: absolute paths, drive letters and ".." that
// climbs above the data root are refused with a cPathError naming the path.
// The fixed Windows log folder "c:/projects/log/" maps to the log folder
// (VANTREL_LOG_DIR, else log/ beside the data tree). The data tree's top-level
// folder "Save", which holds the player's campaign states, maps to the save
// folder (VANTREL_SAVE_DIR, else $XDG_DATA_HOME/Harrowmeade/Vantrel/Save):
// the data tree may be read-only or shared, and rebuilding it must not wipe
// the player's progress. For the same reason the player's multiplayer settings
// ("Inf\mplayer.inf") live in the save folder, copied there from the data
// tree the first time they are named.
#pragma once

#include "Platform/Framework/String.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

enum class ePathOrigin
{
    eProgram, // a name written in the program itself: may leave the data tree
    eOutside, // a name read from data, a save or the network: confined to the data tree
};

class cPathError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class cPathResolver
{
public:
    static cPathResolver& Instance();

    // The data tree, made absolute; also resets the current folder and the cache.
    void SetDataRoot(const std::filesystem::path& root);
    std::filesystem::path GetDataRoot() const;
    // Counts the data roots set so far: an index of the tree can tell that
    // it was made over another one.
    int GetDataRootVersion() const;

    // Where "c:/projects/log/" lands. Setting the data root picks the default
    // (VANTREL_LOG_DIR, else "log" beside the data tree).
    void SetLogFolder(const std::filesystem::path& folder);
    std::filesystem::path GetLogFolder() const;

    // Where the data tree's top-level folder "Save" lands. Made once from the
    // environment (VANTREL_SAVE_DIR, else $XDG_DATA_HOME, else
    // ~/.local/share, followed by Harrowmeade/Vantrel/Save); setting the data
    // root leaves it alone.
    void SetSaveFolder(const std::filesystem::path& folder);
    std::filesystem::path GetSaveFolder() const;
    // The save folder the environment chooses now.
    static std::filesystem::path DefaultSaveFolder();
    // A file is about to be created at `path`: when it lies in the save
    // folder and that folder is missing, the folder is created.
    void PrepareSaveFolderFor(const std::filesystem::path& path);

    // The file layer's own current folder, against which relative names
    // resolve. Loaders set it while they read a file: relative to the data
    // root, or an absolute folder the program chose (a level a person saved
    // elsewhere), below which names read from outside stay. Drive letters
    // and ".." above the data root are refused.
    void SetCurrentFolder(const CString& folder);
    // Relative to the data root ("" at it) or absolute, each ending in "/".
    CString GetCurrentFolder() const;

    // The real path for `name`: the existing file or folder when one matches
    // case-insensitively, otherwise the path to create it under.
    std::filesystem::path Resolve(const CString& name, ePathOrigin origin = ePathOrigin::eProgram) const;

    // A file was created or removed in this folder: forget its listing.
    void NotifyChanged(const std::filesystem::path& file);
    void ClearCache();

private:
    cPathResolver();

    using cComponents = std::vector<std::string>;
    // Lower-cased name to real name, one map per listed folder.
    using cListing = std::map<std::string, std::string>;

    std::filesystem::path ResolveDrivePath(const std::string& name, const std::string& text) const;
    std::filesystem::path ResolveRelative(const cComponents& parts, const std::string& text,
                                          ePathOrigin origin) const;
    std::filesystem::path Walk(std::filesystem::path base, const cComponents& parts) const;
    static bool IsPlayerFile(const cComponents& parts);
    // The player's own copy of a bundled file, made from it when missing.
    std::filesystem::path PlayerCopy(const std::filesystem::path& bundled) const;
    bool FindInFolder(const std::filesystem::path& folder, const std::string& part, std::string& real) const;
    const cListing& Listing(const std::filesystem::path& folder, bool refresh) const;

    mutable std::recursive_mutex m_Lock;
    std::filesystem::path m_DataRoot;
    int m_DataRootVersion = 0;
    std::filesystem::path m_LogFolder;
    std::filesystem::path m_SaveFolder;
    // The current folder: components below the data root, or below an
    // absolute folder outside it when one is set.
    cComponents m_CurrentFolder;
    std::filesystem::path m_CurrentBase;
    mutable std::map<std::filesystem::path, cListing> m_Listings;
};
