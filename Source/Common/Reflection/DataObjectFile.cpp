#include "Common/Reflection/DataObjectFile.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataFileSerializer.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/UnreadFiles.h"

namespace
{
const char* const kNoSection = "The file holds no section";
const char* const kNoObject = "The first section holds no object";
const char* const kNotOfClass = "The first section holds no ";
} // namespace

std::unique_ptr<cObject> ReadDataObjectFile(const CString& fileName, cClass* required)
{
    std::unique_ptr<cObject> object;
    ReadDataFile(fileName, [&](cIASection& root, cDataFileSerializer& serializer) {
        cIASection* section = root.GetSectionAt(0);
        if (!section)
            throw cFileException(0, fileName, kNoSection);
        cSerializeContext context{&serializer, section, false};
        object.reset(serializer.ReadSection(&context, nullptr));
        if (!object)
        {
            serializer.ThrowIfDropped();
            // Its class skipped, the section leaves nothing to go on with:
            // the file holds only that object.
            const CString& skipped = serializer.GetFirstSkipped();
            throw cFileException(0, fileName, skipped.IsEmpty() ? CString(kNoObject) : skipped);
        }
        // Taken for an empty one, another object would be saved over the file.
        if (!cClass::IsDerivedFrom(required, object->GetClass()))
        {
            object.reset();
            throw cFileException(0, fileName, kNotOfClass + required->GetName());
        }
    });
    return object;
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
