// cDataFileSerializer: the object serializer of the game's data files (the
// tables, the effects, the prototypes, the formations, the music server and
// the settings kept as objects), and ReadDataFile, which reads one of them.
//
// A section of a class this program does not have (another version's, or a
// mistyped name) shows the serializer's box once in a run and is skipped;
// the rest of the file is read and the game goes on, in either form. The
// file then holds more than the game: written back, it would lose the
// section, so it is kept from being written over (cUnreadFiles), which the
// editor form, where the data is saved, tells once.
//
// A node dropped for any other cause (a class that cannot be made by name,
// one that does not fit where it stands, a section the reader refuses) is a
// fault of the file itself: the first such drop becomes the error of the
// file, and ReadDataFile deals with it as with a file that cannot be parsed:
// raised in play; in the editor form told once, with the file kept from
// being written over.
//
//     ReadDataFile(fileName, [&](cIASection& root, cDataFileSerializer& serializer) {
//         for (int i = 0; i < root.GetSectionCount(); ++i)
//         {
//             cSerializeContext context{&serializer, root.GetSectionAt(i), false};
//             Take(serializer.ReadSection(&context, nullptr));
//         }
//     });
#pragma once

#include "Common/Reflection/ObjectSerializer.h"

#include <functional>

class cIASection;

class cDataFileSerializer : public cObjectSerializer
{
public:
    explicit cDataFileSerializer(const CString& fileName) : m_FileName(fileName) {}

    // The serializer's box, once in a run; keeps the first such text.
    void ReportUnknownClass(const CString& text) override;
    // Keeps the first report; the reader goes on with the next section.
    // Also for what a reader refuses of the file itself (a row of another
    // class).
    void ReportDropped(const CString& text) override;
    // A class that cannot be made by name is dropped the same way: the
    // file's error tells it, in either form.
    void ReportRefused(const cException& refused) override;
    // The file's error, a cFileException naming it and the first drop, once
    // anything was dropped.
    void ThrowIfDropped() const;
    // The first section skipped for its unknown class; empty when none was.
    const CString& GetFirstSkipped() const { return m_FirstSkipped; }

private:
    CString m_FileName;
    CString m_FirstDrop;
    CString m_FirstSkipped;
    int m_Dropped = 0;
};

// Reads a data file through `read`, which gets the file's root and the
// serializer to read its sections with. A missing file reads nothing and
// answers false. A file that is not read whole (it cannot be opened or
// parsed, `read` refuses it with a cException, or a node was dropped for a
// fault of the file) is raised as a cFileException naming it; in the editor
// form it is told once instead, the file is listed in cUnreadFiles, and what
// `read` made stays. A file in which sections were skipped for their unknown
// class is read on in either form and listed; the editor form tells it once.
bool ReadDataFile(const CString& fileName,
                  const std::function<void(cIASection& root, cDataFileSerializer& serializer)>& read);
