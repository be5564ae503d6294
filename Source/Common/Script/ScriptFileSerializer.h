// cScriptFileSerializer: the object serializer of the script files (.events,
// the game's event files, .variables). Level scripts are shared between
// users, so a file may name classes this program does not have or put a
// node where it does not fit: each dropped node shows the serializer's box
// once per cause in a run and becomes a script error naming the file and the
// object being read, and the reader learns that the file was not read whole.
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
    // `showsDrops`: whether a dropped node shows the serializer's box, which
    // a reader that raises its drops leaves out.
    explicit cScriptFileSerializer(const CString& fileName, bool showsDrops = true)
        : m_FileName(fileName), m_Reading(fileName), m_ShowsDrops(showsDrops)
    {
    }

    void ReportDropped(const CString& text) override;

    // A class that cannot be made by name: as an error of the reader below.
    void ReportRefused(const cException& refused) override;

    // Reads the section as a new object (the caller owns it); `what` names
    // the object in reports. An error of the reader (a value it cannot
    // read) is reported like a dropped node, then the file is not read
    // whole (RaiseUnreadScriptFile): raised in play; in the editor form told
    // once, and the answer is null.
    cObject* ReadObjectSection(cIASection* section, const CString& what);

    // Reports something of the file that was refused; counts as a drop.
    void Refuse(const CString& what, const CString& reason);
    // The same for a fault of the file itself (a section that holds no object
    // the file may hold), which then is not read whole (RaiseUnreadScriptFile).
    void RefuseUnread(const CString& what, const CString& reason);

    int GetDroppedCount() const { return m_Dropped; }
    // The first drop, as "what: reason"; empty while there is none.
    const CString& GetFirstDrop() const { return m_FirstDrop; }

private:
    void DropUnread(const CString& reason);

    CString m_FileName;
    const cUnreadFiles::cReading m_Reading;
    bool m_ShowsDrops;
    CString m_What;
    CString m_FirstDrop;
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
