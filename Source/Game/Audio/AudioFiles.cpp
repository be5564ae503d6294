#include "Game/Audio/AudioFiles.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TabTable.h"

std::unique_ptr<cObject> ReadAudioObjectFile(const CString& fileName)
{
    if (!FileExists(fileName))
        return nullptr;
    try
    {
        const cInfAnalyzer file(fileName, true);
        cIASection* section = file.GetRoot()->GetSectionAt(0);
        if (!section)
        {
            WarnAudioFileUnread(fileName, "it holds no section");
            return nullptr;
        }
        cObjectSerializer serializer;
        cSerializeContext context{&serializer, section, false};
        std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
        if (!object)
            WarnAudioFileUnread(fileName, "its first section holds no object");
        return object;
    }
    catch (const cException& error)
    {
        WarnAudioFileUnread(fileName, error.GetMessage());
        return nullptr;
    }
}

void WriteAudioObject(const CString& fileName, cObject* object, const CString& sectionName)
{
    cInfAnalyzer file;
    cObjectSerializer serializer;
    cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
    serializer.AddFilter(&notStored);
    cSerializeContext context{&serializer, file.GetRoot(), true};
    WriteObjectSection(&context, object, sectionName);
    // Written only when it changed: the game writes the settings back at
    // every exit, and the data tree may be read-only.
    if (!FileHoldsBytes(fileName, file.WriteText()))
        file.SaveAs(fileName, false);
}

void ForEachKitRow(const CString& kitFileName, const std::function<void(const cTabTable& kit, int row)>& visit)
{
    // Without its kit no unit speaks, or no radio message plays: raised, or
    // in the editor form told once with the rows visited so far kept.
    try
    {
        const cTabTable kit(kitFileName, true);
        for (int row = 0; row < kit.GetRowCount(); ++row)
            visit(kit, row);
    }
    catch (const cFileException& error)
    {
        cDataErrors::PassOn(error);
    }
    catch (const cException& error)
    {
        // A column the kit lacks: the table's lookup does not say which file.
        cDataErrors::Raise(cFileException(0, kitFileName, error.GetMessage()));
    }
}

void WarnAudioFileUnread(const CString& fileName, const CString& why)
{
    WarningLog.Printf("%s is left unread: %s", fileName.GetString(), why.GetString());
}
