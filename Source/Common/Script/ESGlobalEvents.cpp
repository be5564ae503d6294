#include "Common/Script/ESGlobalEvents.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESRunOnce.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptFileSerializer.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/UnreadFiles.h"
#include "Platform/Win32/PathResolver.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>

namespace
{
const char* const kEventFileMask = "\\*.inf";
const char kFolderSeparator = '\\';
const char* const kVarTypeItem = "VarType";
const char* const kCommentItem = "Comment";
// Characters that no file name may hold, on Windows or on Linux.
const char* const kFileNameForbidden = "<>:\"/\\|?*";
const char kFileNameReplacement = '-';

// The part of a section's name before its class, for reports.
CString ObjectNameOf(const cIASection* section)
{
    const CString name = section->GetName();
    const int colon = name.Find(':');
    return "event '" + Trim(colon < 0 ? name : name.Left(colon)) + "'";
}

bool IsWriteProtected(const CString& fileName)
{
    std::error_code error;
    const std::filesystem::path path = cPathResolver::Instance().Resolve(fileName, ePathOrigin::eOutside);
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool SamePath(const CString& first, const CString& second)
{
    try
    {
        cPathResolver& resolver = cPathResolver::Instance();
        return resolver.Resolve(first, ePathOrigin::eOutside) == resolver.Resolve(second, ePathOrigin::eOutside);
    }
    catch (const cPathError&)
    {
        return first.CompareNoCase(second) == 0;
    }
}

// A file name for each event: the forbidden characters replaced, and
// "~2", "~3" ... added where two names would still meet.
class cEventFileNames
{
public:
    CString Next(const CString& eventName)
    {
        const CString base = ReplaceCharacters(eventName, kFileNameForbidden, kFileNameReplacement);
        CString candidate = base;
        for (int n = 2; m_Used.Contains(ToLower(candidate)); ++n)
            candidate.Format("%s~%d", base.GetString(), n);
        m_Used.Add(ToLower(candidate), 0);
        return candidate;
    }

private:
    tHashMap<int, CString> m_Used;
};

void WriteEventSection(cIASection* root, cESEvent* event)
{
    cObjectSerializer serializer;
    cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
    serializer.AddFilter(&notStored);
    cSerializeContext context{&serializer, root, true};
    WriteObjectSection(&context, event, event->GetName());
}

// The "VarType" number as an int, when it is one.
bool ReadVarType(const cIAItem* item, int32_t& type)
{
    if (!item || !item->IsNumber(0))
        return false;
    const double value = item->GetNumber(0);
    if (!std::isfinite(value) || value < INT_MIN || value > INT_MAX)
        return false;
    type = static_cast<int32_t>(value);
    return true;
}

// Sections without "Comment" or an integer "VarType" are skipped; the
// answer names the first of them, empty when none was.
CString ReadPredefinedVariables(const cInfAnalyzer& inf, tArray<cPredefVarEntry>& entries)
{
    CString firstSkipped;
    for (int i = 0; i < inf.GetRoot()->GetSectionCount(); ++i)
    {
        const cIASection* section = inf.GetRoot()->GetSectionAt(i);
        const cIAItem* comment = section->GetItem(kCommentItem);
        cPredefVarEntry entry;
        if (!comment || !ReadVarType(section->GetItem(kVarTypeItem), entry.type))
        {
            if (firstSkipped.IsEmpty())
                firstSkipped = section->GetName();
            continue;
        }
        entry.name = section->GetName();
        entry.comment = comment->GetString(0);
        entries.Add(entry);
    }
    return firstSkipped;
}

// A skipped section would be lost to the editor's save: the file was not
// read whole and is not written over. Play does without the section; the
// editor form tells the designer once.
void KeepFileWithSkippedSection(const CString& fileName, const CString& section)
{
    cUnreadFiles::Keep(cFileException(0, fileName, "Section " + section + " has no " + kCommentItem + " or no whole " +
                                                       kVarTypeItem + "; it is left out"),
                       fileName);
}
} // namespace

cESGlobalEvents::cESGlobalEvents(int kind) : m_Kind(kind) {}

cESGlobalEvents::~cESGlobalEvents() { DeleteEvents(); }

int cESGlobalEvents::Add(const CString& name, cNamedObject* const& object)
{
    AdvanceEventGeneration();
    return cNamedObjectCollection::Add(name, object);
}

void cESGlobalEvents::ReleaseValue(cNamedObject* object)
{
    AdvanceEventGeneration();
    cNamedObjectCollection::ReleaseValue(object);
}

void cESGlobalEvents::Rename(cNamedObject* object, const CString& newName)
{
    AdvanceEventGeneration();
    cNamedObjectCollection::Rename(object, newName);
}

cESEvent* cESGlobalEvents::GetEvent(const CString& name) const { return ObjectCast<cESEvent>(Find(name)); }

cESEvent* cESGlobalEvents::GetEventAt(int position) const
{
    return position >= 0 && position < GetCount() ? ObjectCast<cESEvent>(GetAt(position)) : nullptr;
}

void cESGlobalEvents::DeleteEvents()
{
    tArray<cNamedObject*> events;
    for (int i = 0; i < GetCount(); ++i)
        events.Add(GetAt(i));
    RemoveAll();
    for (cNamedObject* event : events)
        delete event;
}

void cESGlobalEvents::AddReadEvent(cESEvent* event)
{
    event->SetCollectionKind(m_Kind);
    GiveRunOnceIds(event, event->GetName());
    event->Reset();
    AddObject(event);
}

cESEvent* cESGlobalEvents::ReadEventSection(cIASection* section, cScriptFileSerializer& serializer)
{
    const CString what = ObjectNameOf(section);
    const int dropped = serializer.GetDroppedCount();
    cObject* object = serializer.ReadObjectSection(section, what);
    if (auto* event = ObjectCast<cESEvent>(object))
        return event;
    // Not an event of another version of the program but a fault of the
    // file: without the section, a save would write the file back short.
    const std::unique_ptr<cObject> refused(object);
    if (object)
        serializer.RefuseUnread(what, "a " + object->GetClass()->GetName() + " is no event");
    else if (serializer.GetDroppedCount() == dropped)
        serializer.RefuseUnread(what, "the section holds no event");
    return nullptr;
}

void cESGlobalEvents::SetSource(const CString& path, int dropped)
{
    m_Source = path;
    m_ReadOnly = dropped > 0;
}

bool cESGlobalEvents::RefusesToOverwrite(const CString& path) const
{
    if (!m_ReadOnly || m_Source.IsEmpty() || !SamePath(path, m_Source))
        return false;
    PostScriptError(path + ": the events are read-only and were not saved");
    return true;
}

int cESGlobalEvents::LoadEventsFromFolder(const CString& folder)
{
    int read = 0;
    int dropped = 0;
    cFileFinder finder(folder, kEventFileMask);
    CString name;
    while (finder.Next(name))
    {
        const CString path = folder + kFolderSeparator + name;
        // Its faults are raised below: no box of the serializer before.
        cScriptFileSerializer serializer(path, false);
        try
        {
            const std::unique_ptr<cInfAnalyzer> inf = ParseWholeInf(path);
            ++read;
            cIASection* first = inf->GetRoot()->GetSectionAt(0);
            if (!first)
                serializer.Refuse("the file", "it holds no event");
            else if (cESEvent* event = ReadEventSection(first, serializer))
                AddReadEvent(event);
        }
        catch (const cException& e)
        {
            serializer.Refuse("the file", e.GetMessage());
        }
        dropped += serializer.GetDroppedCount();
        // The game's events are its data: the game does not start without
        // one the file holds.
        if (!serializer.GetFirstFault().IsEmpty())
            RaiseUnreadScriptFile(path, cFileException(0, path, serializer.GetFirstFault()));
        // A node of a class this program does not have is skipped after its
        // box, and the event is read without it, in either form. Written
        // back, the folder would lose it: the editor form, where the events
        // are saved, tells once that the file is kept.
        else if (serializer.GetDroppedCount() > 0 && cDataErrors::IsEditorForm())
            RaiseUnreadScriptFile(path, cFileException(0, path, serializer.GetFirstDrop()));
    }
    SetSource(folder, dropped);
    return read;
}

bool cESGlobalEvents::SaveEventsToFolder(const CString& folder)
{
    if (RefusesToOverwrite(folder))
        return false;
    MakeFolder(folder);
    cEventFileNames names;
    for (int i = 0; i < GetCount(); ++i)
    {
        cESEvent* event = GetEventAt(i);
        if (!event)
            continue;
        cInfAnalyzer inf;
        WriteEventSection(inf.GetRoot(), event);
        CString path;
        path.Format("%s%c%s.inf", folder.GetString(), kFolderSeparator, names.Next(event->GetName()).GetString());
        inf.SaveAs(path, false);
    }
    return true;
}

void cESGlobalEvents::LoadEvents(const CString& fileName)
{
    if (!FileExists(fileName, ePathOrigin::eOutside))
    {
        m_ReadOnly = false;
        return;
    }
    cScriptFileSerializer serializer(fileName);
    try
    {
        ReadEvents(ParseWholeInf(fileName)->GetRoot(), serializer);
    }
    catch (const cException& e)
    {
        serializer.Refuse("the file", e.GetMessage());
        RaiseUnreadScriptFileUnlessEmpty(fileName, e);
    }
    // An empty file, reported above, holds nothing a save could lose: the
    // designer may add events to its level.
    SetSource(fileName, GetFileLength(fileName) == 0 ? 0 : serializer.GetDroppedCount());
    m_ReadOnly = m_ReadOnly || IsWriteProtected(fileName);
}

bool cESGlobalEvents::SaveEvents(cESGlobalEvents* collection, const CString& fileName)
{
    if (collection->RefusesToOverwrite(fileName))
        return false;
    cInfAnalyzer inf;
    collection->WriteEvents(inf.GetRoot());
    inf.SaveAs(fileName, false);
    return true;
}

void cESGlobalEvents::ReadEvents(cIASection* root, cScriptFileSerializer& serializer)
{
    DeleteEvents();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        if (cESEvent* event = ReadEventSection(root->GetSectionAt(i), serializer))
            AddReadEvent(event);
    }
}

void cESGlobalEvents::WriteEvents(cIASection* root)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (cESEvent* event = GetEventAt(i))
            WriteEventSection(root, event);
    }
}

void cESGlobalEvents::LoadPredefinedVariables(const CString& fileName)
{
    if (!FileExists(fileName, ePathOrigin::eOutside))
        return;
    const cUnreadFiles::cReading reading(fileName);
    tArray<cPredefVarEntry> entries;
    CString skipped;
    try
    {
        skipped = ReadPredefinedVariables(*ParseWholeInf(fileName), entries);
    }
    catch (const cException& e)
    {
        PostScriptError(fileName + ": " + e.GetMessage());
        // What stands in is less than the file: it is not written over it.
        RaiseUnreadScriptFileUnlessEmpty(fileName, e);
        return;
    }
    m_PredefinedVariables = entries;
    if (!skipped.IsEmpty())
        KeepFileWithSkippedSection(fileName, skipped);
}

void cESGlobalEvents::SavePredefinedVariables(const CString& fileName) const
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    cInfAnalyzer inf;
    WritePredefinedVariables(inf.GetRoot());
    inf.SaveAs(fileName, false);
}

void cESGlobalEvents::WritePredefinedVariables(cIASection* root) const
{
    // The section's name is the variable's: no object reader looks for a
    // class in it, so it is written as it is.
    for (const cPredefVarEntry& entry : m_PredefinedVariables)
    {
        cIASection* section = root->AddSection(entry.name);
        section->AddItem(kVarTypeItem)->AddNumber(static_cast<float>(entry.type));
        section->AddItem(kCommentItem)->AddString(entry.comment);
    }
}

void cESGlobalEvents::Start(cESVirtualMachine* worldMachine)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (cESEvent* event = GetEventAt(i))
        {
            worldMachine->AttachEvent(event->GetName());
            event->GetSourceText(false);
        }
    }
}

cESEvent* cESGlobalEvents::FindEvent(const CString& name)
{
    cESGlobalEvents* game = GetGameEvents();
    if (cESEvent* event = game ? game->GetEvent(name) : nullptr)
        return event;
    cESGlobalEvents* level = GetLevelEvents();
    return level ? level->GetEvent(name) : nullptr;
}
