#include "Common/Reflection/EntitySerializer.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/UnreadFiles.h"

#include <cstdint>

namespace
{
// The separator between an entity's name and its prototype's in a section name.
constexpr const char* kEntitySeparator = " / ";
// The message-log kind of a missing prototype or entity.
constexpr int kMissingEntityKind = 8;
// Entities are copied with copy flag 1.
constexpr uint32_t kEntityCopyFlags = 1;

const cEntityServices* g_Services = nullptr;

// A copy named `name`: the copy flags decide what the entity shares.
cObject* CloneNamed(const cObject* source, const CString& name, cSerializeContext* context)
{
    cObject* copy = source->Clone(&kEntityCopyFlags);
    try
    {
        if (context)
            copy->Serialize(context);
    }
    catch (...)
    {
        delete copy;
        throw;
    }
    if (cNamedObject* named = ObjectCast<cNamedObject>(copy))
        named->SetName(name);
    return copy;
}

// What follows a missing prototype: a blank entity takes the section's place.
constexpr const char* kBlankEntityMade = "Blank entity will be created. Memory leaks may arise.";
// What follows a missing entity of a save game: its section is not read.
constexpr const char* kSavedStateSkipped = "Its saved state is not read; no entity is created for it.";

// Posts the line of a missing prototype or entity and what happens instead.
void ReportMissing(const CString& missing, const CString& entityName, const char* outcome)
{
    MessageLog.Post(missing + " not found. Referring Entity: " + entityName + ". " + outcome, kMissingEntityKind);
}

// Reports the missing name and makes an unsaved blank entity in its place.
// The blank holds none of the section's properties: in the editor form,
// whose saves write the level back, the file it was read from is kept from
// being written over, or the entity would lose them for good.
cObject* MakeBlankInstead(const CString& missing, const CString& entityName, const cSerializeContext* context)
{
    ReportMissing(missing, entityName, kBlankEntityMade);
    if (cDataErrors::IsEditorForm() && context && context->section && context->section->GetOwner())
        cUnreadFiles::Add(context->section->GetOwner()->GetFileName());
    cNamedObject* blank = g_Services ? g_Services->MakeBlankEntity() : nullptr;
    if (!blank)
        return nullptr;
    // Named after the missing prototype, so that the entity saves back as it was read.
    blank->SetName(missing);
    cObject* copy = CloneNamed(blank, entityName, nullptr);
    g_Services->AdoptBlankPrototype(copy, blank);
    return copy;
}
} // namespace

void cEntityServices::AddPrototype(cNamedObject*) const {}

void cEntityServices::AdoptBlankPrototype(cObject*, cNamedObject* blank) const { blank->Release(); }

const cEntityServices* cEntitySerializer::SetEntityServices(const cEntityServices* services)
{
    const cEntityServices* previous = g_Services;
    g_Services = services;
    return previous;
}

const cEntityServices* cEntitySerializer::GetEntityServices() { return g_Services; }

cEntitySerializer::cEntitySerializer(bool matchExisting) : m_EntityReader(this, matchExisting)
{
    AddReader(&m_EntityReader);
    BuildKeyChars();
}

CString cEntitySerializer::MakeSectionName(const CString& name, const cObject* object, bool isArray)
{
    CString prototypeName;
    if (!isArray && object && g_Services && g_Services->GetPrototypeName(object, prototypeName))
        return Trim(name + kEntitySeparator + prototypeName);
    return cObjectSerializer::MakeSectionName(name, object, isArray);
}

cObject* cEntitySerializer::cEntityReader::Read(cSerializeContext* context, cObject* owner, const CString& name,
                                                int position)
{
    // Inside another object's section an entity can only be a new element
    // of the array being read; anywhere else nothing would hold what is read,
    // and the world's own entity handed to an array would be freed with it.
    if (owner && (m_MatchExisting || !IsElementOwner(owner)))
        return nullptr;
    // The name before the slash, blanks dropped; a name written without the
    // blank before the slash keeps its last character.
    const CString entityName = Trim(name.Left(position));
    if (m_MatchExisting)
        return ReadExisting(context, entityName);
    return ReadFromPrototype(context, entityName, Trim(name.Mid(position + 1)));
}

cObject* cEntitySerializer::cEntityReader::ReadExisting(cSerializeContext* context, const CString& entityName)
{
    cNamedObject* entity = g_Services ? g_Services->FindEntity(entityName) : nullptr;
    if (!entity)
    {
        // A stand-in would belong to nobody: reading into the world's
        // entities files nothing.
        ReportMissing(entityName, entityName, kSavedStateSkipped);
        return nullptr;
    }
    entity->Serialize(context);
    return entity;
}

cObject* cEntitySerializer::cEntityReader::ReadFromPrototype(cSerializeContext* context, const CString& entityName,
                                                             const CString& prototypeName)
{
    const cNamedObject* prototype = g_Services ? g_Services->FindPrototype(prototypeName) : nullptr;
    if (!prototype)
        return MakeBlankInstead(prototypeName, entityName, context);
    return CloneNamed(prototype, entityName, context);
}
