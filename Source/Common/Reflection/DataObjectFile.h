// Data files that hold one object, the designer's and the player's: the
// first section of an .inf file read as a new object, and one object written
// back as a file's only section.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cClass;
class cObject;

// What a file whose first section names a class this program does not have
// answers, after the serializer's box.
enum class eUnknownFirstClass
{
    // A broken data file, as any other first section that makes no object.
    eBroken,
    // Null in either form, for a collection the game can start without: the
    // file is kept from being written over, which the editor form tells once.
    eNothing,
};

// The object the file's first section makes, of the class `required` or
// derived from it; null when the file does not exist. A file that holds no
// section, whose first section makes no such object (for one of a class this
// program does not have, see `unknown`), or that is not read whole is a
// broken data file (ReadDataFile): raised in play; in the editor form told
// once and kept from being written over, the answer then being what was
// read when it is of that class, else null.
std::unique_ptr<cObject> ReadDataObjectFile(const CString& fileName, cClass* required,
                                            eUnknownFirstClass unknown = eUnknownFirstClass::eBroken);
template <class T>
std::unique_ptr<T> ReadDataObject(const CString& fileName, eUnknownFirstClass unknown = eUnknownFirstClass::eBroken)
{
    return std::unique_ptr<T>(
        static_cast<T*>(ReadDataObjectFile(fileName, T::GetStaticClass(), unknown).release()));
}
// The player's own file that holds one object (his music or sound
// settings): the object, as ReadDataObjectFile reads it, or null when the
// file does not exist. One that is there but not read whole, or whose first
// section makes no such object, is his to do without in either form: the
// box tells him that the defaults stand in for `settings`, the answer is
// null, and the file is kept from being written over.
std::unique_ptr<cObject> ReadPlayersObjectFile(const CString& fileName, cClass* required, const char* settings);
template <class T>
std::unique_ptr<T> ReadPlayersObject(const CString& fileName, const char* settings)
{
    return std::unique_ptr<T>(
        static_cast<T*>(ReadPlayersObjectFile(fileName, T::GetStaticClass(), settings).release()));
}
// Writes the object as the file's only section, in the text form, unless
// the file already holds exactly that text (the data tree may be read-only)
// or could not be read in this run (cUnreadFiles). The section is named
// `sectionName` (empty: «: CLASSNAME», the object's items naming it); with
// `leaveOutNotStored` the properties that are never stored are left out.
// Failures pass on as exceptions.
void WriteDataObjectFile(cObject& object, const CString& fileName, const CString& sectionName = CString(),
                         bool leaveOutNotStored = false);
