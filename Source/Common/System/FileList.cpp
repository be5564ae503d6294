/*
 * Keeps one folder listing as heap entries that the list owns through raw pointers. Collect drops
 * the old entries, walks a cFileFinder and stamps each name with its modification time; Sort then
 * reorders the pointers in place, so an index is good only until the next Sort, Collect or Clear.
 */
#include "Common/System/FileList.h"

#include "Common/System/FileFinder.h"
#include "Common/System/FileName.h"
#include "Platform/Win32/PathResolver.h"

#include <sys/stat.h>

cFileList& cFileList::Instance()
{
    static cFileList list;
    return list;
}

cFileList::~cFileList()
{
    DropEntries();
}

void cFileList::DropEntries()
{
    for (cEntry* entry : m_Entries)
        delete entry;
    m_Entries.Clear();
}

void cFileList::Clear()
{
    m_Folder.Empty();
    DropEntries();
}

void cFileList::Collect(const CString& folder, const CString& mask)
{
    DropEntries();
    m_Folder = folder;
    // GetPath and the stat call below append bare names to the folder, so it must end in a
    // separator.
    if (m_Folder.IsEmpty() || m_Folder[m_Folder.GetLength() - 1] != '\\')
        m_Folder += '\\';
    cFileFinder finder(m_Folder, mask);
    CString name;
    while (finder.Next(name))
    {
        struct stat status;
        // Stays 0 when the name cannot be resolved or stat fails; the entry is still listed and
        // sorts as the oldest.
        uint32_t modified = 0;
        try
        {
            const std::filesystem::path path = cPathResolver::Instance().Resolve(m_Folder + name);
            if (::stat(path.c_str(), &status) == 0)
                modified = static_cast<uint32_t>(status.st_mtime);
        }
        catch (const cPathError&)
        {
        }
        m_Entries.Add(new cEntry{name, modified});
    }
}

CString cFileList::GetPath(int index, bool withFolder, bool titleOnly) const
{
    if (index < 0 || index >= m_Entries.count)
        return CString();
    const CString text = withFolder ? m_Folder + m_Entries[index]->name : m_Entries[index]->name;
    return titleOnly ? cFileName(text).GetTitle() : text;
}

uint32_t cFileList::GetModified(int index) const
{
    return index >= 0 && index < m_Entries.count ? m_Entries[index]->modified : 0;
}

bool cFileList::GoesAfter(const cEntry& a, const cEntry& b, bool descending, bool byTime) const
{
    const int order = byTime ? (a.modified < b.modified ? -1 : (a.modified > b.modified ? 1 : 0))
                             : a.name.Compare(b.name);
    // Equal keys give false in both directions.
    return descending ? order < 0 : order > 0;
}

void cFileList::Sort(bool descending, bool byTime)
{
    // Selection sort from the back: the first of equal keys is the one moved.
    for (int i = m_Entries.count; i >= 2; --i)
    {
        // Each pass swaps the entry that belongs last into slot i - 1: b, c, a becomes b, a, c,
        // then a, b, c.
        int last = 0;
        for (int j = 1; j < i; ++j)
            if (GoesAfter(*m_Entries[j], *m_Entries[last], descending, byTime))
                last = j;
        std::swap(m_Entries[last], m_Entries[i - 1]);
    }
}
