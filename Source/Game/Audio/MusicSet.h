// The content of the music server: music files (cMusicFile), and music sets
// (cMusicSet), play lists whose entries (cMusicSetEntry) name a file by its
// identifier and say how the entry hands over to the next one.
//
// A file's identifier is the CRC-32 of its name, so an entry keeps naming
// the same file while files are added, removed or reordered in the editor.
// A set walks its entries in order or at random, loops or stops, and may
// stop after an entry that breaks the play list. Random choices draw from
// stream 0: music is local to each player.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"

// The music types of files and entries: "#0;0 - \"Alltalanos\"|...".
class cMusicTypesEnum : public cEnumAttribute
{
public:
    // General, big battle, small battle, victory, calm and sneaking music.
    static constexpr int kTypeCount = 6;

    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The files an entry may play: those whose type is the entry's music type.
class cMusicSetEntryID : public cEnumAttribute
{
public:
    CString GetText() const override { return CString(); }
    CString GetText(const cObject* object) const override;
};

class cMusicFile : public cObject
{
    DECLARE_CLASS(cMusicFile, cObject);

public:
    // The identifier of no file (and of an empty name).
    static constexpr int kNoFileID = -1;

    virtual int GetFileType() const { return m_FileType; }
    virtual void SetFileType(int type) { m_FileType = type; }
    virtual CString GetFileName() const { return m_FileName; }
    // Also sets FileID: the name's CRC-32, or kNoFileID for an empty name.
    virtual void SetFileName(const CString& name);
    virtual int GetFileID() const { return m_FileID; }
    virtual void SetFileID(int id) { m_FileID = id; }

    static int MakeFileID(const CString& name);
    static void DeclareClass(cClass1& c);

private:
    int m_FileType = 0;
    CString m_FileName;
    int m_FileID = kNoFileID;
};

class cMusicSetEntry : public cObject
{
    DECLARE_CLASS(cMusicSetEntry, cObject);

public:
    virtual int GetMusicType() const { return m_MusicType; }
    virtual void SetMusicType(int type) { m_MusicType = type; }
    virtual int GetFileID() const { return m_FileID; }
    // Also names the entry after the music server's file of that identifier.
    virtual void SetFileID(int id);
    virtual int GetChangingStyle() const { return m_ChangingStyle; }
    virtual void SetChangingStyle(int style) { m_ChangingStyle = style; }
    virtual bool GetBreakPlaylist() const { return m_BreakPlaylist; }
    virtual void SetBreakPlaylist(bool value) { m_BreakPlaylist = value; }
    virtual CString GetDisplayName() const { return m_DisplayName; }
    virtual void SetDisplayName(const CString& name) { m_DisplayName = name; }

    static void DeclareClass(cClass1& c);

private:
    int m_MusicType = 0;
    int m_FileID = cMusicFile::kNoFileID;
    int m_ChangingStyle = 1; // CROSSFADE
    bool m_BreakPlaylist = false;
    CString m_DisplayName;
};

class cMusicSet : public cNamedObject
{
    DECLARE_CLASS(cMusicSet, cNamedObject);

public:
    cMusicSet() = default;
    cMusicSet(const cMusicSet&) = delete;
    cMusicSet& operator=(const cMusicSet&) = delete;

    virtual int GetEntryCount() const { return m_Entries.GetCount(); }
    virtual cMusicSetEntry* GetEntry(int index) const { return m_Entries.GetAt(index); }
    virtual void InsertEntry(cMusicSetEntry* entry, int index) { m_Entries.InsertAt(entry, index); }
    virtual void RemoveEntry(int index) { m_Entries.RemoveAt(index); }
    void SwapEntries(int first, int second) { m_Entries.SwapAt(first, second); }
    virtual bool GetShuffle() const { return m_Shuffle; }
    virtual void SetShuffle(bool value) { m_Shuffle = value; }
    virtual bool GetLoopSequence() const { return m_LoopSequence; }
    virtual void SetLoopSequence(bool value) { m_LoopSequence = value; }
    virtual int GetPriority() const { return m_Priority; }
    virtual void SetPriority(int priority) { m_Priority = priority; }

    int GetCurrentIndex() const { return m_CurrentIndex; }
    void SetCurrentIndex(int index) { m_CurrentIndex = index; }
    // The entry now playing or about to play; null when the index lies
    // outside the entries (an empty set, or entries removed in the editor).
    cMusicSetEntry* GetCurrentEntry() const { return m_Entries.GetAt(m_CurrentIndex); }
    // The current entry's FileID, or kNoFileID without a current entry.
    int GetCurrentFileID() const;

    // The first entry, or a random one when shuffling.
    void SelectFirstEntry();
    // Moves on; false when the play list ends here (its last entry without
    // LoopSequence, or an entry that breaks the play list).
    bool NextEntry();
    // Moves to the next entry of the music type; false when there is none.
    bool NextEntryOfType(int musicType);

    static void DeclareClass(cClass1& c);

private:
    bool IsAtLastEntry() const { return m_CurrentIndex >= m_Entries.GetCount() - 1; }

    tOwnedObjectArray<cMusicSetEntry> m_Entries;
    bool m_Shuffle = false;
    bool m_LoopSequence = true;
    int m_Priority = 10;
    int m_CurrentIndex = 0;
};

// An index from 0 to count - 1 drawn from stream 0; the stream moves on
// even when there is nothing to choose from, and the index is then 0.
int DrawMusicIndex(int count);
