#include "Common/Reflection/DataObjectFile.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataFileSerializer.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/OptionalInfFile.h"
#include "Common/System/UnreadFiles.h"

namespace
{
const char* const kNoSection = "The file holds no section";
const char* const kNoObject = "The first section holds no object";
const char* const kNotOfClass = "The first section holds no ";

// The object of the class `required` that the file's first section makes;
// the file's error when it makes none, unless `unknown` lets one of a class
// this program does not have read as nothing.
std::unique_ptr<cObject> ReadFirstObject(cIASection& root, cDataFileSerializer& serializer, const CString& fileName,
                                         cClass* required, eUnknownFirstClass unknown)
{
    cIASection* section = root.GetSectionAt(0);
    if (!section)
        throw cFileException(0, fileName, kNoSection);
    cSerializeContext context{&serializer, section, false};
    std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
    if (!object)
    {
        serializer.ThrowIfDropped();
        // Its class skipped, the section leaves nothing to go on with: the
        // file holds only that object. Where the caller starts without it,
        // ReadDataFile keeps the file from being written over.
        const CString& skipped = serializer.GetFirstSkipped();
        if (!skipped.IsEmpty() && unknown == eUnknownFirstClass::eNothing)
            return nullptr;
        throw cFileException(0, fileName, skipped.IsEmpty() ? CString(kNoObject) : skipped);
    }
    // Taken for an empty one, another object would be saved over the file.
    if (!cClass::IsDerivedFrom(required, object->GetClass()))
        throw cFileException(0, fileName, kNotOfClass + required->GetName());
    return object;
}
} // namespace

std::unique_ptr<cObject> ReadDataObjectFile(const CString& fileName, cClass* required, eUnknownFirstClass unknown)
{
    std::unique_ptr<cObject> object;
    ReadDataFile(fileName, [&](cIASection& root, cDataFileSerializer& serializer) {
        object = ReadFirstObject(root, serializer, fileName, required, unknown);
    });
    return object;
}

std::unique_ptr<cObject> ReadPlayersObjectFile(const CString& fileName, cClass* required, const char* settings)
{
    const cUnreadFiles::cReading reading(fileName);
    CString why;
    if (const std::unique_ptr<cInfAnalyzer> file = LoadPlayersInf(fileName, why))
    {
        try
        {
            cDataFileSerializer serializer(fileName);
            std::unique_ptr<cObject> object =
                ReadFirstObject(*file->GetRoot(), serializer, fileName, required, eUnknownFirstClass::eBroken);
            serializer.ThrowIfDropped();
            return object;
        }
        catch (const cException& error)
        {
            why = error.GetMessage();
        }
    }
    if (!why.IsEmpty())
    {
        // The defaults that stand in for it are not the player's.
        cUnreadFiles::Add(fileName);
        TellPlayersFileBroken(fileName, why, settings);
    }
    return nullptr;
}

void WriteDataObjectFile(cObject& object, const CString& fileName, const CString& sectionName, bool leaveOutNotStored)
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    cInfAnalyzer file;
    cObjectSerializer serializer;
    cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
    if (leaveOutNotStored)
        serializer.AddFilter(&notStored);
    cSerializeContext context{&serializer, file.GetRoot(), true};
    WriteObjectSection(&context, &object, sectionName);
    if (!FileHoldsBytes(fileName, file.WriteText()))
        file.SaveAs(fileName, false);
}
