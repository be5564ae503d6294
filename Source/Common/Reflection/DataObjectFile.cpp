#include "Common/Reflection/DataObjectFile.h"

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

std::unique_ptr<cObject> ReadDataObjectFile(const CString& fileName)
{
    if (!FileExists(fileName))
        return nullptr;
    const cInfAnalyzer file(fileName, true);
    cIASection* section = file.GetRoot()->GetSectionAt(0);
    if (!section)
        return nullptr;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, section, false};
    return std::unique_ptr<cObject>(serializer.ReadSection(&context, nullptr));
}

void WriteDataObjectFile(cObject& object, const CString& fileName)
{
    cInfAnalyzer file;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, file.GetRoot(), true};
    WriteObjectSection(&context, &object, CString());
    if (!FileHoldsBytes(fileName, file.WriteText()))
        file.SaveAs(fileName, false);
}
