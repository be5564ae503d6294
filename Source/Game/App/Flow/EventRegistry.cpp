/*
 * Keeps a squad's recent events as a flat list and lets time wear them away. Add appends without
 * looking for duplicates, and the queries are linear scans that stop at the first match. Once
 * StartAging has run, the timer calls Age, which shortens each lifetime and removes the spent
 * entries, until StopAging or the destructor ends it.
 */
#include "Game/App/Flow/EventRegistry.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/RegistryWorld.h"

namespace
{
// The script name of an entry; its quotes are part of the text.
constexpr const char* kEntryScriptName = "\"EventRegistryEntry\"";
// The ageing callback's registration flags and period.
constexpr uint32_t kAgingFlags = 1;
constexpr float kAgingPeriod = 1.0f;
} // namespace

IMPLEMENT_CLASS(cEventRegistry);
IMPLEMENT_CLASS(cEventRegistry::cEntry);

void cEventRegistry::cEntry::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.SetAttribute(kAttrDisplayName, new cNameAttribute(kEntryScriptName));
    c.AddProperty("Value", &cEntry::GetValue, &cEntry::SetValue);
    c.AddProperty("Type", &cEntry::GetType, &cEntry::SetType).SetAttribute(kAttrEnum, new EventRegistryTypeEnum);
    c.AddProperty("LifeTime", &cEntry::GetLifeTime, &cEntry::SetLifeTime);
}

void cEventRegistry::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.AddProperty("Entries", &cEventRegistry::GetCount, &cEventRegistry::GetAt, &cEventRegistry::InsertAt,
                  &cEventRegistry::RemoveAt, &cEventRegistry::SwapAt);
}

// The timer server holds a pointer to this object, so the callback has to go before the entries
// are destroyed.
cEventRegistry::~cEventRegistry() { StopAging(); }

void cEventRegistry::Add(int value, int type, int lifeTime) { m_Entries.InsertAt(new cEntry(value, type, lifeTime), -1); }

// With several matches the lowest index wins, which need not be the oldest entry, since Age fills
// gaps from the end of the list.
cEventRegistry::cEntry* cEventRegistry::Find(bool matchType, int value, int type) const
{
    for (cEntry* entry : m_Entries)
    {
        if (entry->GetValue() == value && (!matchType || entry->GetType() == type))
            return entry;
    }
    return nullptr;
}

bool cEventRegistry::HasType(int type) const
{
    for (const cEntry* entry : m_Entries)
    {
        if (entry->GetType() == type)
            return true;
    }
    return false;
}

// The type passed is a mere filler, ignored because matchType is false.
bool cEventRegistry::HasValue(int value) const { return Find(false, value, 0) != nullptr; }

// Replaces the time left rather than adding to it, so a refresh can also shorten a lifetime.
// Duplicates after the first match keep theirs.
bool cEventRegistry::Refresh(int value, int type, int lifeTime)
{
    cEntry* entry = Find(true, value, type);
    if (entry)
        entry->SetLifeTime(lifeTime);
    return entry != nullptr;
}

void cEventRegistry::StartAging()
{
    GameLogicTimerServer.AddTimer(kAgingSlot, this, &cEventRegistry::Age, kAgingFlags, kAgingPeriod);
}

void cEventRegistry::StopAging() { GameLogicTimerServer.RemoveCallbacks(this); }

// An entry added with lifetime 3 goes to 2, then 1, and is removed on the third tick. One added
// with 0 or less goes on the first tick.
uint32_t cEventRegistry::Age(int)
{
    // The index moves on only when the entry stays. After a removal the former last entry sits at
    // i, and skipping it would cost it this tick's ageing.
    for (int i = 0; i < m_Entries.GetCount();)
    {
        cEntry* entry = m_Entries.GetAt(i);
        const int lifeTime = entry->GetLifeTime() - 1;
        if (lifeTime > 0)
        {
            entry->SetLifeTime(lifeTime);
            ++i;
        }
        else
            m_Entries.RemoveAtUnordered(i);
    }
    return 0;
}

int cEventRegistry::ValueOf(const cObject* entity) { return GetEntityId(entity); }

cObject* cEventRegistry::EntityOf(int value) { return FindWorldEntity(value); }
