/*
 * Holds the content the music server plays from and moves a play list's position through its
 * entries. An entry knows its file only by the number made from the file's name, and the server
 * turns that number back into a name. Each set keeps one index as its position; the selecting
 * methods change it and NextEntry and NextEntryOfType report whether the list goes on, but nothing
 * here starts a song. The entry code reaches the server through Existing, so it also works, with
 * empty texts, while there is none.
 */
#include "Game/Audio/MusicSet.h"

#include "Common/Math/Crc32.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/System/Random.h"
#include "Game/Audio/MusicServer.h"

#include <iterator>

namespace
{
// The labels are the data's own words; the editor shows them quoted.
constexpr const char* kMusicTypeLabels[cMusicTypesEnum::kTypeCount] = {
    "Alltalanos", "Nagy Harci", "Kis Harci", "Gyozelem", "Nyugis", "Lopakodo",
};
} // namespace

IMPLEMENT_CLASS(cMusicFile);
IMPLEMENT_CLASS(cMusicSetEntry);
IMPLEMENT_CLASS(cMusicSet);

CString cMusicTypesEnum::GetText() const
{
    // A label's position in the table is the type number that files and entries hold, so moving a
    // label gives existing content another type.
    return MakeNumberedEnumText(kMusicTypeLabels, kTypeCount, true);
}

// Lists only files of the entry's own music type, so the choice changes with MusicType. The text
// stays empty for an object that is no entry or while no server exists.
CString cMusicSetEntryID::GetText(const cObject* object) const
{
    const cMusicSetEntry* entry = ObjectCast<cMusicSetEntry>(object);
    const cMusicServer* server = cMusicServer::Existing();
    CString text;
    if (!entry || !server)
        return text;
    for (int i = 0; i < server->GetMusicFileCount(); ++i)
    {
        const cMusicFile* file = server->GetMusicFile(i);
        if (file->GetFileType() == entry->GetMusicType())
            text.AppendFormat("#%d;%s|", file->GetFileID(), file->GetFileName().GetString());
    }
    return text;
}

int DrawMusicIndex(int count)
{
    // Both bounds can be drawn, hence count - 1: three candidates give 0, 1 or 2.
    return cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, count - 1);
}

// ------------------------------------------------------------------ cMusicFile

void cMusicFile::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Music File"));
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("FileName"));
    c.AddProperty("FileType", &cMusicFile::GetFileType, &cMusicFile::SetFileType)
        .SetAttribute(kAttrEnum, new cMusicTypesEnum);
    c.AddProperty("FileName", &cMusicFile::GetFileName, &cMusicFile::SetFileName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("FileID", &cMusicFile::GetFileID, &cMusicFile::SetFileID);
}

int cMusicFile::MakeFileID(const CString& name)
{
    // The cast keeps the checksum's 32 bits, so an identifier can be negative; a test for no file
    // must compare with kNoFileID, not with zero.
    return name.IsEmpty() ? kNoFileID : static_cast<int>(Crc32OfText(name));
}

// Renaming a file changes its identifier, so entries holding the old number no longer find it.
void cMusicFile::SetFileName(const CString& name)
{
    m_FileName = name;
    m_FileID = MakeFileID(name);
}

// ------------------------------------------------------------------ cMusicSetEntry

void cMusicSetEntry::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Music Entry"));
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("DisplayName"));
    c.AddProperty("MusicType", &cMusicSetEntry::GetMusicType, &cMusicSetEntry::SetMusicType)
        .SetAttribute(kAttrEnum, new cMusicTypesEnum);
    c.AddProperty("FileID", &cMusicSetEntry::GetFileID, &cMusicSetEntry::SetFileID)
        .SetAttribute(kAttrEnum, new cMusicSetEntryID);
    c.AddProperty("ChangingStyle", &cMusicSetEntry::GetChangingStyle, &cMusicSetEntry::SetChangingStyle)
        .SetAttribute(kAttrEnum, new eChangingStyleEnum);
    c.AddProperty("BreakPlaylist", &cMusicSetEntry::GetBreakPlaylist, &cMusicSetEntry::SetBreakPlaylist);
    c.AddProperty("DisplayName", &cMusicSetEntry::GetDisplayName, &cMusicSetEntry::SetDisplayName);
}

void cMusicSetEntry::SetFileID(int id)
{
    m_FileID = id;
    const cMusicServer* server = cMusicServer::Existing();
    // The name is looked up once, at this moment; a file renamed later does not change it. An
    // unknown identifier gives an empty name.
    m_DisplayName = server ? server->FindFileName(id) : CString();
}

// ------------------------------------------------------------------ cMusicSet

void cMusicSet::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Music Set"));
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("MusicEntrys", &cMusicSet::GetEntryCount, &cMusicSet::GetEntry, &cMusicSet::InsertEntry,
                  &cMusicSet::RemoveEntry, &cMusicSet::SwapEntries)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMusicSetEntry::GetStaticClass()));
    c.AddProperty("Shuffle", &cMusicSet::GetShuffle, &cMusicSet::SetShuffle);
    c.AddProperty("LoopSequence", &cMusicSet::GetLoopSequence, &cMusicSet::SetLoopSequence);
    c.AddProperty("Priority", &cMusicSet::GetPriority, &cMusicSet::SetPriority);
}

int cMusicSet::GetCurrentFileID() const
{
    const cMusicSetEntry* entry = GetCurrentEntry();
    return entry ? entry->GetFileID() : cMusicFile::kNoFileID;
}

void cMusicSet::SelectFirstEntry()
{
    // An empty set ends up at index 0 either way, where GetCurrentEntry returns null.
    m_CurrentIndex = m_Shuffle ? DrawMusicIndex(m_Entries.GetCount()) : 0;
}

bool cMusicSet::NextEntry()
{
    // An empty set also counts as at its last entry (0 >= -1), so a true result does not promise a
    // current entry. LoopSequence alone decides here; BreakPlaylist is read only for earlier
    // entries.
    if (IsAtLastEntry())
    {
        if (!m_LoopSequence)
            return false;
        SelectFirstEntry();
        return true;
    }
    const cMusicSetEntry* entry = GetCurrentEntry();
    if (entry && entry->GetBreakPlaylist())
        return false;
    // In order, index 1 of three entries moves to 2, and the next call takes the branch above. A
    // shuffle may draw the entry that has just played.
    m_CurrentIndex = m_Shuffle ? DrawMusicIndex(m_Entries.GetCount()) : m_CurrentIndex + 1;
    return true;
}

bool cMusicSet::NextEntryOfType(int musicType)
{
    if (IsAtLastEntry())
    {
        if (!m_LoopSequence)
            return false;
        m_CurrentIndex = 0;
    }
    // One pass collects every match for the shuffle and the first match after the current index
    // for the ordered walk. With types 0, 2, 1, 2, index 1 and type 2 wanted, the candidates are 1
    // and 3 and firstLater is 3.
    tArray<int> candidates;
    int firstLater = -1;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
    {
        if (m_Entries.GetAt(i)->GetMusicType() != musicType)
            continue;
        candidates.Add(i);
        if (firstLater < 0 && i > m_CurrentIndex)
            firstLater = i;
    }
    if (candidates.count == 0)
        return false;
    if (m_Shuffle)
    {
        // The draw picks a position in the candidate list, which is then turned into an entry
        // index; the current entry can be drawn again.
        m_CurrentIndex = candidates[DrawMusicIndex(candidates.count)];
        return true;
    }
    if (firstLater < 0)
        return false;
    m_CurrentIndex = firstLater;
    return true;
}
