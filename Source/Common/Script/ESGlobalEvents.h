// cESGlobalEvents: an event collection. The game has one (kind 0), filled
// at start-up from the event files of a folder; the running level has one
// (kind 1), its ".events" side file. The collection owns its events.
//
// Each collection also keeps the predefined variables that the editor offers
// in its drop-down lists (names with a comment, of kind VARIABLE or TIMER);
// the level's are its ".prevariables" side file.
//
// Files are read tolerantly: a dropped node (unknown class, a node where its
// class does not fit) or a section that holds no event is reported as a
// script error naming the file and the event, the rest is read, and the
// collection turns read-only so that saving cannot overwrite the file it
// came from with less than it holds. A write-protected .events file makes
// the collection read-only too. A file that cannot be parsed, and any of the
// game's event files with a fault of its own (they are its data: anything
// but a class this program does not have, whose node the event is read
// without), is also raised in play as a cFileException naming it; the
// editor form tells it once.
//
//     cESGlobalEvents level(kLevelEventCollection);
//     level.LoadEvents("levels\\bridge.events");
//     level.LoadPredefinedVariables("levels\\bridge.prevariables");
//     ...
//     cESGlobalEvents::SaveEvents(&level, "levels\\bridge.events");
#pragma once

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Array.h"

class cESEvent;
class cESVirtualMachine;
class cIASection;
class cScriptFileSerializer;

// Kinds of predefined variables.
enum ePredefVarType : int
{
    ePredefVariable = 0,
    ePredefTimer = 1,
};

struct cPredefVarEntry
{
    CString name;
    CString comment;
    int32_t type = ePredefVariable;
};

class cESGlobalEvents : public cNamedObjectCollection
{
public:
    explicit cESGlobalEvents(int kind);
    // Deletes the events.
    ~cESGlobalEvents() override;

    // Machines look their events up again after any change.
    int Add(const CString& name, cNamedObject* const& object) override;
    using cNamedObjectCollection::Add;
    void ReleaseValue(cNamedObject* object) override;
    void Rename(cNamedObject* object, const CString& newName) override;

    // The event of exactly that name, or null.
    cESEvent* GetEvent(const CString& name) const;
    // The event at a position, in collection order.
    cESEvent* GetEventAt(int position) const;
    // Removes and deletes every event.
    void DeleteEvents();

    // Adds the event of the first section of every "*.inf" file of the
    // folder; returns how many files were read.
    int LoadEventsFromFolder(const CString& folder);
    // One file per event, named after it with the characters no file name
    // may hold turned into "-", and names that would still meet (letter case
    // not counting) told apart. Refused, with a script error, when the
    // collection is read-only and was read from that folder.
    bool SaveEventsToFolder(const CString& folder);
    // Reads the file in place of the events held; a missing file only
    // clears the read-only state.
    void LoadEvents(const CString& fileName);
    // Refused, with a script error, when the collection is read-only and
    // was read from that file.
    static bool SaveEvents(cESGlobalEvents* collection, const CString& fileName);
    // Empties the collection, then adds the event of each section.
    void ReadEvents(cIASection* root, cScriptFileSerializer& serializer);
    // One section per event, in collection order, without the properties
    // that are never stored.
    void WriteEvents(cIASection* root);

    // Sections without "VarType" or "Comment", or whose "VarType" is no
    // integer, are skipped, and the file, not read whole, is kept from being
    // written over (in the editor form the designer is told once). A missing
    // file changes nothing. A file that cannot be read is a script error and
    // leaves the list; unless it is empty, its error is also raised (in the
    // editor form told once) and the file kept from being written over.
    void LoadPredefinedVariables(const CString& fileName);
    // Not over a file that could not be read in this run (cUnreadFiles).
    void SavePredefinedVariables(const CString& fileName) const;
    // One section per predefined variable, named after it.
    void WritePredefinedVariables(cIASection* root) const;
    tArray<cPredefVarEntry>& GetPredefinedVariables() { return m_PredefinedVariables; }
    const tArray<cPredefVarEntry>& GetPredefinedVariables() const { return m_PredefinedVariables; }

    // Starting play of the level: attaches every event to the world's
    // machine by its name and asks each once for its script text.
    void Start(cESVirtualMachine* worldMachine);

    // The event of that name in the game's collection, else the level's, else null.
    static cESEvent* FindEvent(const CString& name);

    bool IsReadOnly() const { return m_ReadOnly; }
    int GetKind() const { return m_Kind; }

private:
    // Enters a read event: its kind, run-once ids where the file gave none,
    // its statements reset.
    void AddReadEvent(cESEvent* event);
    cESEvent* ReadEventSection(cIASection* section, cScriptFileSerializer& serializer);
    // True, after a script error, when saving to `path` would overwrite the
    // read-only collection's own file.
    bool RefusesToOverwrite(const CString& path) const;
    void SetSource(const CString& path, int dropped);

    bool m_ReadOnly = false;
    int m_Kind;
    tArray<cPredefVarEntry> m_PredefinedVariables;
    CString m_Source; // the file or folder the events were read from
};
