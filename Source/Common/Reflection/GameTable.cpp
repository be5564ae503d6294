#include "Common/Reflection/GameTable.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>

int ReadIntProperty(const cObject* object, const char* name)
{
    const cProperty* property = object ? object->GetClass()->FindProperty(name) : nullptr;
    return property && property->GetType() == ePropertyInt ? property->GetInt(object) : 0;
}

bool IsFileReadOnly(const CString& fileName)
{
    std::error_code error;
    const std::filesystem::path path = cPathResolver::Instance().Resolve(fileName);
    const std::filesystem::perms perms = std::filesystem::status(path, error).permissions();
    return !error && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool ReadTableFile(const CString& fileName, bool missingIsError, bool& readOnly,
                   const std::function<bool(cObject*)>& accept)
{
    if (!FileExists(fileName))
    {
        if (missingIsError)
            throw cFileNotFoundException(fileName);
        return false;
    }
    readOnly = IsFileReadOnly(fileName);
    cObjectSerializer serializer;
    const cInfAnalyzer document(fileName, true);
    const cIASection* root = document.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        cSerializeContext context{&serializer, root->GetSectionAt(i), false};
        cObject* object = serializer.ReadSection(&context, nullptr);
        if (object && !accept(object))
        {
            WarningLog.Printf("%s: section %s is not a row of this table and is skipped", fileName.GetString(),
                              root->GetSectionAt(i)->GetName().GetString());
            delete object;
        }
    }
    return true;
}

void WriteTableFile(const CString& fileName, const cObjectRowInterface& table)
{
    cObjectSerializer serializer;
    cInfAnalyzer document;
    cSerializeContext context{&serializer, document.GetRoot(), true};
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        cNamedObject* row = table.GetRow(i);
        WriteObjectSection(&context, row, row->GetName());
    }
    document.SaveAs(fileName, true);
}
