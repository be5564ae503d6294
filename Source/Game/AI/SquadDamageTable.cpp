/*
 * Remembers, for each squad that did damage, the running total and the time and type of its latest
 * hit. AddDamage finds or creates the attacker's entry, and the queries reach theirs through
 * EntryOf, falling back to a default when there is none. Callers pass times in GameTime units,
 * while entries hold milliseconds. Forget detaches a squad but leaves its entry in the list.
 */
#include "Game/AI/SquadDamageTable.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/Squad.h"

#include <climits>
#include <cstdint>

IMPLEMENT_CLASS(cSquadDamageTable);
IMPLEMENT_CLASS(cSquadDamageTable::cSquadDamageEntry);

namespace
{
// GameTime counts hundredths of a second; the table keeps thousandths.
constexpr int64_t kDamageTimeScale = 10;
constexpr int64_t kDamageTableMsPerSecond = 1000;
} // namespace

cObject* cSquadDamageTable::cSquadDamageEntry::GetSquadObject() const { return m_Squad; }

void cSquadDamageTable::cSquadDamageEntry::SetSquadObject(cObject* squad) { m_Squad = ObjectCast<cSquad>(squad); }

void cSquadDamageTable::cSquadDamageEntry::DeclareClass(cClass1& c)
{
    c.AddProperty("Squad", &cSquadDamageEntry::GetSquadObject, &cSquadDamageEntry::SetSquadObject);
    c.AddProperty("DP", &cSquadDamageEntry::GetDP, &cSquadDamageEntry::SetDP);
    c.AddProperty("LastDamageTime", &cSquadDamageEntry::GetLastDamageTime, &cSquadDamageEntry::SetLastDamageTime);
}

void cSquadDamageTable::DeclareClass(cClass1& c)
{
    c.AddProperty("DamagedSquads", &cSquadDamageTable::GetCount, &cSquadDamageTable::GetAt,
                  &cSquadDamageTable::InsertAt, &cSquadDamageTable::RemoveAt, &cSquadDamageTable::SwapAt);
}

void cSquadDamageTable::AddDamage(cSquad* attacker, int damage, int damageType, int gameTime)
{
    if (!attacker)
        return;
    int index = FindEntry(attacker);
    if (index < 0)
    {
        // The new entry is appended, so its index is the last one.
        auto* entry = new cSquadDamageEntry;
        entry->SetSquad(attacker);
        m_Entries.InsertAt(entry, -1);
        index = m_Entries.GetCount() - 1;
    }
    cSquadDamageEntry& entry = *m_Entries.GetAt(index);
    // The sum is formed in 64 bits and then held within int, so a huge total stays at the limit
    // and does not wrap to the other sign.
    const int64_t dp = int64_t(entry.GetDP()) + damage;
    entry.SetDP(int(dp > INT_MAX ? INT_MAX : dp < INT_MIN ? INT_MIN : dp));
    // Only the latest hit's type is kept, while the total covers all types.
    entry.SetDamageType(damageType);
    // A game time of 500 is stored as 5000 ms. From 214748365 on, the product no longer fits an
    // int and is held at INT_MAX.
    const int64_t time = int64_t(gameTime) * kDamageTimeScale;
    entry.SetLastDamageTime(int(time > INT_MAX ? INT_MAX : time < INT_MIN ? INT_MIN : time));
}

int cSquadDamageTable::FindEntry(const cSquad* squad) const
{
    // Forgotten entries have a null squad, so searching for null would find one of them.
    if (!squad)
        return -1;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries.GetAt(i)->GetSquad() == squad)
            return i;
    return -1;
}

const cSquadDamageTable::cSquadDamageEntry* cSquadDamageTable::EntryOf(const cSquad* squad) const
{
    const int index = FindEntry(squad);
    return index < 0 ? nullptr : m_Entries.GetAt(index);
}

int cSquadDamageTable::GetDP(const cSquad* squad) const
{
    const cSquadDamageEntry* entry = EntryOf(squad);
    // A squad without an entry cannot be told apart from one whose total is 0.
    return entry ? entry->GetDP() : 0;
}

int cSquadDamageTable::GetLastDamageTime(const cSquad* squad) const
{
    const cSquadDamageEntry* entry = EntryOf(squad);
    return entry ? entry->GetLastDamageTime() : 0;
}

int cSquadDamageTable::GetDamageType(const cSquad* squad) const
{
    const cSquadDamageEntry* entry = EntryOf(squad);
    return entry ? entry->GetDamageType() : eAllDamage;
}

bool cSquadDamageTable::HasAttackedRecently(const cSquad* squad, int damageType, int gameTime,
                                            float periodSeconds) const
{
    const cSquadDamageEntry* entry = EntryOf(squad);
    // The type is compared with the last hit only. A squad that hit with one type and then with
    // another no longer counts for the first.
    if (!entry || (damageType != eAllDamage && entry->GetDamageType() != damageType))
        return false;
    // A hit at game time 500 with a period of 2.5 seconds gives 5000 + 2500 = 7500 ms. Time 749 is
    // still recent, but 750 is not, as the end is exclusive. Doubles keep the sum from
    // overflowing.
    const double until = double(periodSeconds) * kDamageTableMsPerSecond + entry->GetLastDamageTime();
    return double(int64_t(gameTime) * kDamageTimeScale) < until;
}

void cSquadDamageTable::Forget(const cSquad& squad)
{
    // The entry and its total stay, but no lookup finds them again. Clearing the pointer also
    // keeps a later squad at the same address from inheriting the damage.
    for (cSquadDamageEntry* entry : m_Entries)
        if (entry->GetSquad() == &squad)
            entry->SetSquad(nullptr);
}
