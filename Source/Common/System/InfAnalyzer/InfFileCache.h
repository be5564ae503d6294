// cInfFileCache: parsed .inf documents kept in memory, so that a file used by
// many objects (a material file, the flare definitions) is parsed once.
// Documents are filed by group and file name, both compared upper-cased: the
// same name in any letter case gives the same document. The cache owns them;
// callers borrow them until they are removed, the data tree changes or the
// program exits.
//
// ListSubfolders, beside it, collects every folder below a starting folder.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cInfAnalyzer;

class cInfFileCache
{
public:
    // Created empty on first use; deleted by the exit clean-up list.
    static cInfFileCache* Instance();

    // The document of that file in that group, loaded on the first request
    // (a file error propagates and nothing is kept).
    cInfAnalyzer* Get(const CString& group, const CString& fileName);
    // Forgets the file's document; the next Get parses the file again.
    void Remove(const CString& group, const CString& fileName);

private:
    struct cEntry
    {
        CString name;
        cInfAnalyzer* document = nullptr; // owned
    };
    struct cGroup
    {
        CString name;
        tArray<cEntry*> entries; // owned
    };

    cInfFileCache();
    ~cInfFileCache();
    static void DeleteInstance();
    cGroup* FindGroup(const CString& upperName) const;
    static int FindEntry(const cGroup& group, const CString& upperName);

    tArray<cGroup*> m_Groups; // owned
    int m_DataRootVersion; // the data tree the documents were read from
};

// Fills `list` with the path of every folder below `start`, each before the
// folders inside it, siblings in name order, as "<parent>\<name>" from
// `start` as given, so a starting folder inside the data tree yields names
// inside it (the real case of each folder below it kept). A missing starting
// folder leaves the list empty.
void ListSubfolders(const CString& start, tArray<CString>& list);
