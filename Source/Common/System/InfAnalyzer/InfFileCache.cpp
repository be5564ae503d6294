// The .inf document cache and the folder listing (see InfFileCache.h).
#include "Common/System/InfAnalyzer/InfFileCache.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Null until the first Instance call and again after DeleteInstance, so the cache can be rebuilt
// while the program runs.
cInfFileCache* s_InfFileCache = nullptr;

// Changes the letters a to z and leaves other bytes as they are: "mat_1.inf" becomes "MAT_1.INF",
// while accented letters differing in case still make different names.
CString Upper(const CString& text)
{
    CString upper(text);
    const int length = upper.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const char ch = upper[i];
        if (ch >= 'a' && ch <= 'z')
            upper.SetAt(i, static_cast<char>(ch - 'a' + 'A'));
    }
    return upper;
}

// Walks two paths side by side: `folder` is the place on disk that gets read, `path` the name that
// goes into the list. With folders b and a below "data", and c inside a, the list becomes data\a,
// data\a\c, data\b.
void CollectFolders(const fs::path& folder, const CString& path, tArray<CString>& list)
{
    // Gathered and sorted before descending, because a directory iterator promises no order.
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened adds no names and does not stop the walk through its
    // siblings.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_directory(error))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const CString child = path + "\\" + name.c_str();
        list.Add(child);
        CollectFolders(folder / name, child, list);
    }
}
} // namespace

cInfFileCache* cInfFileCache::Instance()
{
    // A static initialiser runs once, so the clean-up is registered a single time however often
    // the cache is recreated.
    static const bool s_CleanupAdded = (AddExitCleanup(&cInfFileCache::DeleteInstance), true);
    (void)s_CleanupAdded;
    // Documents of an earlier data tree would stand in for this tree's files.
    if (s_InfFileCache && s_InfFileCache->m_DataRootVersion != cPathResolver::Instance().GetDataRootVersion())
        DeleteInstance();
    if (!s_InfFileCache)
        s_InfFileCache = new cInfFileCache;
    return s_InfFileCache;
}

// Every document goes with the cache, so pointers obtained from Get are dangling afterwards.
void cInfFileCache::DeleteInstance()
{
    delete s_InfFileCache;
    s_InfFileCache = nullptr;
}

cInfFileCache::cInfFileCache() : m_DataRootVersion(cPathResolver::Instance().GetDataRootVersion()) {}

cInfFileCache::~cInfFileCache()
{
    // An entry does not free its document by itself, so the documents are deleted before the
    // entries that point to them.
    for (cGroup* group : m_Groups)
    {
        for (cEntry* entry : group->entries)
            delete entry->document;
        group->entries.DeleteAll();
    }
    m_Groups.DeleteAll();
}

cInfFileCache::cGroup* cInfFileCache::FindGroup(const CString& upperName) const
{
    for (cGroup* group : m_Groups)
    {
        if (group->name == upperName)
            return group;
    }
    return nullptr;
}

// Gives an index instead of the entry, since Remove needs the position; -1 means not found.
int cInfFileCache::FindEntry(const cGroup& group, const CString& upperName)
{
    for (int i = 0; i < group.entries.count; ++i)
    {
        if (group.entries[i]->name == upperName)
            return i;
    }
    return -1;
}

// The group is part of the lookup: one file requested under two groups is parsed twice and gives
// two separate documents.
cInfAnalyzer* cInfFileCache::Get(const CString& groupName, const CString& fileName)
{
    const CString upperGroup = Upper(groupName);
    const CString upperFile = Upper(fileName);
    cGroup* group = FindGroup(upperGroup);
    if (!group)
    {
        group = new cGroup;
        group->name = upperGroup;
        // Added before the file is loaded, so a failed load leaves an empty group behind, which
        // the next request reuses.
        m_Groups.Add(group);
    }
    const int found = FindEntry(*group, upperFile);
    if (found >= 0)
        return group->entries[found]->document;

    cEntry* entry = new cEntry;
    entry->name = upperFile;
    try
    {
        entry->document = new cInfAnalyzer(upperFile, true);
    }
    catch (...)
    {
        // The entry is not in the group yet, so deleting it here is enough, and a later Get tries
        // the file again.
        delete entry;
        throw;
    }
    group->entries.Add(entry);
    return entry->document;
}

void cInfFileCache::Remove(const CString& groupName, const CString& fileName)
{
    cGroup* group = FindGroup(Upper(groupName));
    if (!group)
        return;
    const int found = FindEntry(*group, Upper(fileName));
    if (found < 0)
        return;
    // Callers must have dropped their pointer to this document by now. The group itself stays,
    // even when this was its last entry.
    delete group->entries[found]->document;
    delete group->entries[found];
    group->entries.RemoveAt(found, false);
}

void ListSubfolders(const CString& start, tArray<CString>& list)
{
    // Emptied first, so that the early returns below leave no names from an earlier call.
    list.FreeToEmpty();
    fs::path folder;
    try
    {
        folder = cPathResolver::Instance().Resolve(start, ePathOrigin::eProgram);
    }
    catch (const cPathError&)
    {
        return;
    }
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // Named from the start as the caller named it: a name inside the data
    // tree stays one, and the file layer resolves it like any other.
    CollectFolders(folder, start, list);
}
