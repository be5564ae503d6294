#include "Game/App/World/EntityCollection.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Platform/Framework/MessageBox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr const char* kDuplicateSuffix = " already exists in RootEntityCollection";
// The message-log kind of a name given twice.
constexpr int kDuplicateKind = 8;
constexpr const char* kAddLine = "AddSectionItem";
// Suffix numbers stop growing here, far beyond any name a level holds, so
// that a long run of digits neither overflows nor wraps round.
constexpr uint64_t kSuffixCap = 1000000000000000000ull;
// The blanks C's atoi skips before a number.
constexpr const char* kLeadingBlanks = " \t\n\v\f\r";

cGameGui* LoadingScreen()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetGui() : nullptr;
}

// The number at the start of the text as C's atoi reads it: blanks skipped,
// then an optional sign and the digits; 0 without digits. The size saturates
// at the cap instead of overflowing.
int64_t LeadingNumber(const char* text)
{
    while (*text && std::strchr(kLeadingBlanks, *text))
        ++text;
    const bool negative = *text == '-';
    if (negative || *text == '+')
        ++text;
    uint64_t size = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        size = std::min(kSuffixCap, size * 10 + uint64_t(*text - '0'));
    return negative ? -int64_t(size) : int64_t(size);
}

uint32_t IdentifierOf(const cNamedObject& entity)
{
    const cEntityIdentity* identity = GetEntityIdentity();
    return identity && identity->IsEntity(&entity) ? identity->GetIdentifier(&entity) : 0;
}
} // namespace

cNamedObject* cEntityCollection::Get(const CString& name) const
{
    cNamedObject* entity = Find(name);
    if (!entity)
        throw cItemNotFoundException::WithMessage("Entity " + name + " not found");
    return entity;
}

CString cEntityCollection::MakeUniqueName(const cNamedObject& object, const cEntityCollection& collection)
{
    const CString base = object.GetName();
    int64_t highest = 0;
    for (int i = 0; i < collection.GetCount(); ++i)
    {
        const CString name = collection.GetAt(i)->GetName();
        if (name.GetLength() > base.GetLength() && name.Left(base.GetLength()) == base)
            highest = std::max(highest, LeadingNumber(name.GetString() + base.GetLength()));
    }
    CString unique;
    unique.Format("%s%lld", base.GetString(), static_cast<long long>(highest + 1));
    return unique;
}

cNamedObject* cEntityCollection::PickAtScreenPos(cWorldScene& scene, float x, float y) const
{
    const line3 ray = scene.GetPickRay(x, y);
    for (int i = 0; i < GetCount(); ++i)
    {
        cNamedObject* entity = GetAt(i);
        float distance = 0;
        if (m_Entities.RayIntersect(*entity, scene, ray, x, y, distance))
            return entity;
    }
    return nullptr;
}

bool cEntitySaveGameFilter::Accept(const cObject* object) const
{
    const auto* entity = ObjectCast<cNamedObject>(object);
    return entity && !m_Entities.IsSavedInGames(*entity);
}

cRootEntityCollection::cRootEntityCollection(cWorldEntities& entities)
    : cEntityCollection(entities), m_UnitFilter(entities.GetKindClass(eEntityKind::eUnit), 1)
{
    m_Squads = std::make_unique<cSquadCollection>(*this);
    m_Waypoints = std::make_unique<cWaypointCollection>(*this);
    m_MusicAreas = std::make_unique<cMusicAreaCollection>(*this);
    m_FOWBeacons = std::make_unique<cFOWBeaconCollection>(*this);
    NewContentGeneration();
}

cRootEntityCollection::~cRootEntityCollection()
{
    DestructAll();
    m_ModelMap.RemoveAll();
    TellKeysCleared();
    m_KeyListeners.clear();
    m_Squads.reset();
    m_Waypoints.reset();
    m_MusicAreas.reset();
    m_FOWBeacons.reset();
}

int cRootEntityCollection::Add(const CString& name, cNamedObject* const& entity)
{
    if (Contains(name))
        MessageLog.Post(name + kDuplicateSuffix, kDuplicateKind);
    if (cGameGui* screen = LoadingScreen())
        screen->StepLoading();
    ProgLog.Print(kAddLine);
    const int count = cEntityCollection::Add(name, entity);
    NewContentGeneration();
    if (entity)
    {
        m_ByID.Add(IdentifierOf(*entity), entity);
        AddModelKey(*entity);
    }
    return count;
}

cNamedObject* cRootEntityCollection::RemoveKeys(const CString& name)
{
    cNamedObject* entity = Get(name);
    if (entity)
    {
        RemoveModelKey(*entity);
        m_ByID.Remove(IdentifierOf(*entity));
    }
    return entity;
}

int cRootEntityCollection::Remove(const CString& name)
{
    RemoveKeys(name);
    NewContentGeneration();
    return cEntityCollection::Remove(name);
}

void cRootEntityCollection::RemoveIfPresent(const CString& name) { Remove(name); }

void cRootEntityCollection::RemoveAll()
{
    cEntityCollection::RemoveAll();
    m_ByID.RemoveAll();
    m_ModelMap.RemoveAll();
    TellKeysCleared();
    NewContentGeneration();
}

void cRootEntityCollection::NewContentGeneration()
{
    // One count for every root of the process: a new root never repeats a
    // number an old one had at the same address.
    static uint64_t generations = 0;
    m_ContentGeneration = ++generations;
}

void cRootEntityCollection::OnBeginLoad(cIASection* root)
{
    if (cGameGui* screen = LoadingScreen())
        screen->SetLoadingRange(kLoadProgressShare, root->GetSectionCount());
}

cNamedObject* cRootEntityCollection::GetByID(uint32_t id) const { return m_ByID.Get(id); }

cNamedObject* cRootEntityCollection::FindByID(uint32_t id) const { return m_ByID.Find(id); }

cNamedObject* cRootEntityCollection::FindByModel(const void* model) const
{
    return m_ModelMap.Find(reinterpret_cast<uintptr_t>(model));
}

void cRootEntityCollection::AddModelKey(cNamedObject& entity)
{
    tArray<const void*> keys;
    GetEntityClasses().GetModelKeys(entity, keys);
    for (const void* key : keys)
        m_ModelMap.Add(reinterpret_cast<uintptr_t>(key), &entity);
    TellKeysChanged(entity);
}

void cRootEntityCollection::RemoveModelKey(cNamedObject& entity)
{
    tArray<const void*> keys;
    GetEntityClasses().GetModelKeys(entity, keys);
    for (const void* key : keys)
        m_ModelMap.Remove(reinterpret_cast<uintptr_t>(key));
    TellKeysChanged(entity);
}

void cRootEntityCollection::AddModelKeyListener(iModelKeyListener& listener)
{
    m_KeyListeners.push_back(&listener);
    tHashMap<cNamedObject*, uintptr_t, 1999>::iterator it(m_ModelMap);
    while (it.Next())
        listener.ModelKeysChanged(*it.GetValue());
}

void cRootEntityCollection::RemoveModelKeyListener(iModelKeyListener& listener)
{
    std::erase(m_KeyListeners, &listener);
}

void cRootEntityCollection::TellKeysChanged(cNamedObject& entity)
{
    for (iModelKeyListener* listener : m_KeyListeners)
        listener->ModelKeysChanged(entity);
}

void cRootEntityCollection::TellKeysCleared()
{
    for (iModelKeyListener* listener : m_KeyListeners)
        listener->ModelKeysCleared();
}

bool cRootEntityCollection::IsKept(const cNamedObject& entity) const
{
    return entity.GetClass()->GetAttribute(kAttrKeptByWorld) != nullptr;
}

void cRootEntityCollection::DestructAll()
{
    // Each entity leaves every map before its life ends, so an entity whose
    // Destruct does not take itself out can neither be met again nor leave a
    // dangling entry; the one filling its place is looked at next.
    int position = 0;
    while (position < GetCount())
    {
        cNamedObject* entity = GetAt(position);
        // Removal by name takes the first entity of the name: one filed
        // after a kept namesake cannot be taken out alone, and stays.
        if (!entity || IsKept(*entity) || Find(entity->GetName()) != entity)
        {
            ++position;
            continue;
        }
        Remove(entity->GetName());
        entity->Destruct();
    }
}

void cRootEntityCollection::ReinitAll()
{
    cGameGui* screen = LoadingScreen();
    for (int i = 0; i < GetCount(); ++i)
    {
        if (screen)
            screen->StepLoading();
        if (cNamedObject* entity = GetAt(i))
            GetEntityClasses().Reinit(*entity);
    }
}

void cRootEntityCollection::LoadFromFile(const CString& fileName, int mode, bool link)
{
    // A missing file changes nothing. Played, the load fails; the editor form
    // tells it once and opens the level without the file's entities, which
    // its next save writes as the designer has placed them.
    if (!FileExists(fileName))
        return cDataErrors::Raise(cFileNotFoundException(fileName));
    const cUnreadFiles::cReading reading(fileName);
    const int messagesBefore = MessageLog.GetMessageCount();
    // The entities replaced end their lives: nobody else holds them.
    if (mode == eLevel)
        DestructAll();
    cEntitySerializer serializer(mode != eLevel);
    // A collection with no entity is written as an empty file.
    if (GetFileLength(fileName) > 0)
    {
        const cInfErrorCatcher errors;
        LoadFromInf(fileName, &serializer, link);
        // Played, a file the reader could not parse whole fails the load; the
        // editor form opens what it could read, and its save leaves the file
        // as the designer wrote it.
        errors.RaiseFirst(fileName);
    }
    if (MessageLog.GetMessageCount() != messagesBefore)
        MessageBox(kLoadErrorsText, kLoadErrorsCaption, MB_OK);
}

void cRootEntityCollection::SaveToFile(const CString& fileName, int mode)
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    cEntitySerializer serializer(false);
    cEntitySaveGameFilter savedInGames(GetEntityClasses());
    cObjectFilters& filters = GetSaveFilter();
    filters.RemoveAll();
    if (mode == eSaveGame)
    {
        filters.AddFilter(&savedInGames);
        filters.SetMatchAny(true);
    }
    cPropertyTypeAttributeFilter stored(kAttrStorage, mode == eSaveGame ? kStoreSaveGame : kStoreLevel, 0);
    cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
    serializer.AddFilter(&stored);
    serializer.AddFilter(&notStored);
    try
    {
        SaveToInf(&serializer, fileName);
    }
    catch (...)
    {
        filters.RemoveFilter(&savedInGames);
        throw;
    }
    filters.RemoveFilter(&savedInGames);
}

cChildEntityCollection::cChildEntityCollection(cRootEntityCollection& root, eEntityKind kind)
    : cEntityCollection(root.GetEntityClasses()), m_Root(root), m_Kind(kind)
{
    root.GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cChildEntityCollection::OnRootEvent));
}

cChildEntityCollection::~cChildEntityCollection() { m_Root.GetEvents().RemoveEvent(kNamedObjectEvent, this); }

int cChildEntityCollection::Add(const CString& name, cNamedObject* const& entity)
{
    if (entity)
    {
        const cClass* kind = GetEntityClasses().GetKindClass(m_Kind);
        if (!kind || !entity->IsDerivedFrom(kind))
            return GetCount();
    }
    return cEntityCollection::Add(name, entity);
}

void cChildEntityCollection::OnRootEvent(cObject* argument)
{
    const auto* event = static_cast<const cNamedObjectEventArg*>(argument);
    switch (event->kind)
    {
    case eNamedObjectAdded:
        AddObject(event->object);
        break;
    case eNamedObjectRemoved:
        if (event->object && Find(event->object->GetName()) == event->object)
            RemoveObject(event->object);
        break;
    case eNamedObjectRenamed:
        // Kept under the new name, so the child finds it as the root does.
        if (event->object && Find(event->name) == event->object)
        {
            cEntityCollection::Remove(event->name);
            AddObject(event->object);
        }
        break;
    default:
        break;
    }
}
