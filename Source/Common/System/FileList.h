// cFileList: one listing of a folder's files with their modification times,
// sortable by name or by time; the save-game and campaign lists and the
// loading screen show it.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cFileList
{
public:
    // The program's one listing.
    static cFileList& Instance();

    cFileList() = default;
    ~cFileList();
    cFileList(const cFileList&) = delete;
    cFileList& operator=(const cFileList&) = delete;

    // Lists the entries of folder + mask (folders included), replacing what
    // was listed before.
    void Collect(const CString& folder, const CString& mask);
    void Clear();
    int GetCount() const { return m_Entries.count; }
    // folder + name with `withFolder`, else the name; with `titleOnly` that
    // text's title (lower case, no folder, no extension). Empty past the end.
    CString GetPath(int index, bool withFolder, bool titleOnly) const;
    uint32_t GetModified(int index) const;
    // Ascending unless `descending`; by modification time or by name (bytes, case counting).
    void Sort(bool descending, bool byTime);

    // The folder of the last collection, ending in "\\".
    const CString& GetFolder() const { return m_Folder; }

private:
    struct cEntry
    {
        CString name;
        uint32_t modified; // seconds since 1970, low 32 bits
    };

    void DropEntries();
    bool GoesAfter(const cEntry& a, const cEntry& b, bool descending, bool byTime) const;

    CString m_Folder;
    tArray<cEntry*> m_Entries;
};
