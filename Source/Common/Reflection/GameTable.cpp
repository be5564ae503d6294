#include "Common/Reflection/GameTable.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataFileSerializer.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/UnreadFiles.h"
#include "Platform/Win32/PathResolver.h"

#include <atomic>
#include <filesystem>

#include <unistd.h>

namespace
{
std::atomic<uint64_t> g_LastTableGeneration{0}; // tables may be made on any thread

// A number too large or too small for an int property becomes the nearest
// end of the int range (the object reader's own conversion gives INT_MIN).
void SaturateIntItems(const cIASection& section, cObject& row)
{
    const cClass* metaclass = row.GetClass();
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem* item = section.GetItemAt(i);
        const cProperty* property = metaclass->FindProperty(item->GetName());
        if (property && property->GetType() == ePropertyInt && item->IsNumber(0))
            property->SetInt(&row, SaturateToInt(item->GetNumber(0)));
    }
}
} // namespace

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
    if (error)
        return false;
    // The attribute, and whether this process may write it at all (a
    // read-only data tree, another owner).
    return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none ||
           ::access(path.c_str(), W_OK) != 0;
}

bool ReadTableFile(const CString& fileName, bool missingIsError, bool& readOnly,
                   const std::function<bool(cObject*)>& accept)
{
    if (!FileExists(fileName))
    {
        // Listed, so that no save puts a table of nothing where the file belongs.
        if (missingIsError)
            cUnreadFiles::Raise(cFileNotFoundException(fileName), fileName);
        return false;
    }
    readOnly = IsFileReadOnly(fileName);
    return ReadDataFile(fileName, [&](cIASection& root, cDataFileSerializer& serializer) {
        for (int i = 0; i < root.GetSectionCount(); ++i)
        {
            cIASection* section = root.GetSectionAt(i);
            cSerializeContext context{&serializer, section, false};
            cObject* object = serializer.ReadSection(&context, nullptr);
            if (object)
                SaturateIntItems(*section, *object);
            if (object && !accept(object))
            {
                delete object;
                // The file is not read whole: written back, it would lose the section.
                serializer.ReportDropped("Section " + section->GetName() + " is not a row of this table");
            }
        }
    });
}

uint64_t NextGameTableGeneration() { return ++g_LastTableGeneration; }

void WriteTableFile(const CString& fileName, const cObjectRowInterface& table)
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    cObjectSerializer serializer;
    cInfAnalyzer document;
    cSerializeContext context{&serializer, document.GetRoot(), true};
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        cNamedObject* row = table.GetRow(i);
        WriteObjectSection(&context, row, row->GetName());
    }
    // An unchanged table is not written at all: the data tree may be read-only.
    if (!FileHoldsBytes(fileName, document.WriteText()))
        document.SaveAs(fileName, true);
}
