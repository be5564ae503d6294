// cDataFileSerializer: the object serializer of the game's data files (the
// tables, the effects, the prototypes, the formations, the music server and
// the settings kept as objects), and ReadDataFile, which reads one of them.
//
// A node the serializer must drop (a class this program does not have, one
// that cannot be made by name or does not fit where it stands) leaves the
// file not read whole: what the game would hold is less than the file, and
// written back it would replace the designer's data. So instead of a box of
// its own, the first drop becomes the error of the file, and ReadDataFile
// deals with it as with a file that cannot be parsed: raised in play; in the
// editor form told once, with the file kept from being written over
// (cUnreadFiles).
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

private:
    CString m_FileName;
    CString m_FirstDrop;
    int m_Dropped = 0;
};

// Reads a data file through `read`, which gets the file's root and the
// serializer to read its sections with. A missing file reads nothing and
// answers false. A file that is not read whole (it cannot be opened or
// parsed, `read` refuses it with a cException, or a node was dropped) is
// raised as a cFileException naming it; in the editor form it is told once
// instead, the file is listed in cUnreadFiles, and what `read` made stays.
bool ReadDataFile(const CString& fileName,
                  const std::function<void(cIASection& root, cDataFileSerializer& serializer)>& read);
