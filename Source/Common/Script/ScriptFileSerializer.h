// cScriptFileSerializer: the object serializer of the script files (.events,
// the game's event files, .variables). Level scripts are shared between
// users, so a file may name classes this program does not have or put a
// node where it does not fit: each dropped node shows the serializer's box
// once per cause in a run and becomes a script error naming the file and the
// object being read, and the reader learns that the file was not read whole.
// A node of a class this program does not have is skipped and the file read
// on; one dropped for a fault of the file is counted apart, for a reader
// that raises such faults.
// A serializer is one read of its file (cUnreadFiles::cReading): a file
// listed by an earlier read leaves the list when this one reads it whole.
#pragma once

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/UnreadFiles.h"

class cException;
class cIASection;

class cScriptFileSerializer : public cObjectSerializer
{
public:
    // `showsFaults`: whether a node dropped for a fault of the file shows
    // the serializer's box, which a reader that raises such faults leaves
    // out. A class this program does not have always shows its box.
    explicit cScriptFileSerializer(const CString& fileName, bool showsFaults = true)
        : m_FileName(fileName), m_Reading(fileName), m_ShowsFaults(showsFaults)
    {
    }

    // The serializer's box, once per cause in a run, and the script error.
    void ReportUnknownClass(const CString& text) override;
    // The same for a node that does not fit where it stands, a fault of the file.
    void ReportDropped(const CString& text) override;

    // A class that cannot be made by name: as an error of the reader below.
    void ReportRefused(const cException& refused) override;

    // Reads the section as a new object (the caller owns it); `what` names
    // the object in reports. An error of the reader (a value it cannot
    // read) is reported like a dropped node, then the file is not read
    // whole (RaiseUnreadScriptFile): raised in play; in the editor form told
    // once, and the answer is null.
    cObject* ReadObjectSection(cIASection* section, const CString& what);

    // Reports a fault of the file, something of it that was refused; counts
    // as a drop.
    void Refuse(const CString& what, const CString& reason);
    // The same for a fault of the file itself (a section that holds no object
    // the file may hold), which then is not read whole (RaiseUnreadScriptFile).
    void RefuseUnread(const CString& what, const CString& reason);

    // Every node dropped, skipped classes and faults alike: what the
    // collection read is less than the file.
    int GetDroppedCount() const { return m_Dropped; }
    // The first drop, and the first fault, as "what: reason"; empty while
    // there is none.
    const CString& GetFirstDrop() const { return m_FirstDrop; }
    const CString& GetFirstFault() const { return m_FirstFault; }

private:
    void DropUnread(const CString& reason);
    // Counts the drop and posts its script error.
    void Post(const CString& what, const CString& reason);

    CString m_FileName;
    const cUnreadFiles::cReading m_Reading;
    bool m_ShowsFaults;
    CString m_What;
    CString m_FirstDrop;
    CString m_FirstFault;
    int m_Dropped = 0;
};

// A script file not read whole (it cannot be parsed; for the game's event
// files, also a node was dropped), after its script error: `error` is raised
// as a cFileException naming the file; in the editor form it is told once
// instead, and the file is kept from being written over (cUnreadFiles).
void RaiseUnreadScriptFile(const CString& fileName, const cException& error);
// The same, except for an empty file: what the program writes for a level's
// collection with nothing in it (.events, .prevariables) holds nothing to
// lose, and its script error is all.
void RaiseUnreadScriptFileUnlessEmpty(const CString& fileName, const cException& error);
