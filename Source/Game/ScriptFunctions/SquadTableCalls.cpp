/*
 * Runs a script's choice of squads as passes over the rows of one shared table. Iterators set or
 * clear each row's selected flag through a common loop that calls their Test, and the closing
 * calls read those flags to count rows or to pick a squad, with a selector's Score ranking them.
 * The flags are the only result handed from one statement to the next, so the order of the
 * statements decides the outcome. Each call looks up the running squad and the table afresh and
 * does nothing when either is missing.
 */
#include "Game/ScriptFunctions/SquadTableCalls.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/FloatConversion.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntity.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/SquadReturn.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <cmath>
#include <cstdint>

// Each DECLARE_CLASS in the header has its partner in this list; a new call needs both.
IMPLEMENT_CLASS(cSquadTableProc);
IMPLEMENT_CLASS(cSquadTableSelector);
IMPLEMENT_CLASS(cSquadTableIterator);
IMPLEMENT_CLASS(cSSEDistance);
IMPLEMENT_CLASS(cSSEAllDamageToMe);
IMPLEMENT_CLASS(cSTIWeaponLevelAppropriate);
IMPLEMENT_CLASS(cSTIAttackMy);
IMPLEMENT_CLASS(cSTIIsInRange);
IMPLEMENT_CLASS(cSTIVisible);
IMPLEMENT_CLASS(cSTILOS);
IMPLEMENT_CLASS(cSTIHear);
IMPLEMENT_CLASS(cSTILook);
IMPLEMENT_CLASS(cSquadTableClear);
IMPLEMENT_CLASS(cSquadTableWiden);
IMPLEMENT_CLASS(cSquadTableTighten);
IMPLEMENT_CLASS(cSquadTableLogSelected);
IMPLEMENT_CLASS(cSquadTableGetNoOfSelected);
IMPLEMENT_CLASS(cSquadTableSelectFirst);
IMPLEMENT_CLASS(cSquadTableSelectBestBy);

namespace
{
// The global parameter of how long an attack counts as recent, in seconds.
constexpr const char* kAttackPeriodParameter = "squad_attackperiod";

// The world's table while a squad runs the call; null otherwise.
cSquadTableManager* TableOfRunningSquad(cESContext* context)
{
    // A non-null answer also proves that there is a running squad. cSquadTableIterator::Execute
    // and cSquadTableSelectBestBy rely on this when they dereference the squad after testing only
    // the table.
    return GetRunningSquad(context) ? GetEntityHost().GetSquadTable() : nullptr;
}

float SquadDistance(const cSquad& a, const cSquad& b) { return Length(a.GetPos() - b.GetPos()); }

const cSquadDamageTable* DamageTableOf(const cSquad& squad)
{
    // Null when the squad's table is not of this class, so callers check before they read it.
    return ObjectCast<cSquadDamageTable>(squad.GetDamageTable());
}

// The row's side is one the iterator looks at.
bool IsLookedAt(int owner, const cSquad& running, const cSquad& row)
{
    switch (owner)
    {
    case SoundOwnerEnum::eBoth:
        return true;
    case SoundOwnerEnum::eOwn:
        return row.GetOwner() == running.GetOwner();
    case SoundOwnerEnum::eEnemy:
        return row.GetOwner() != running.GetOwner();
    // With an Owner outside the three known values no row is looked at, and the iterator leaves
    // every flag as it was.
    default:
        return false;
    }
}

// The weapon still fires (unlimited or rounds left) at a level the target needs.
bool IsWeaponOfLevel(cWeapon& weapon, int damageLevel)
{
    cWeaponType* type = weapon.GetWeaponType();
    // A type with Ammo 0 has no limit, so the weapon's own count matters only for the other types.
    // The level is a minimum: against a DamageLevel of 3, weapons of level 3 and 4 qualify and one
    // of level 2 does not.
    return type && (type->GetAmmo() == 0 || weapon.GetAmmo() != 0) && type->GetLevel() >= damageLevel;
}

void WriteIterators(cSourceWriter& writer, const tESNodeList<cSquadTableIterator>& iterators)
{
    // Null entries are passed over, and nothing is written here between one iterator's text and
    // the next.
    for (const cSquadTableIterator* iterator : iterators)
        if (iterator)
            iterator->WriteSource(writer);
}

bool RunIterators(cESContext* context, const tESNodeList<cSquadTableIterator>& iterators)
{
    // Iterators never read the selected flag, so their effects simply add up. Widening ones select
    // a row that passes at least one of them; tightening ones leave a row selected only if it
    // passes each one whose Owner covers it. What the single Execute calls return is dropped.
    for (int i = 0; i < iterators.Count(); ++i)
        if (cSquadTableIterator* iterator = iterators.At(i))
            iterator->Execute(context);
    return true;
}
} // namespace

// ---------------------------------------------------------------- the groups

cSquadTableProc::~cSquadTableProc() = default;

void cSquadTableProc::DeclareClass(cClass1& c) { SetScriptName(c, "SquadTableProc"); }

void cSquadTableSelector::DeclareClass(cClass1& c) { SetScriptName(c, "SquadTableSelector"); }

bool cSquadTableIterator::Execute(cESContext* context)
{
    // May be null here; the table test below covers it, because there is no table without a
    // running squad.
    const cSquad* running = GetRunningSquad(context);
    cSquadTableManager* table = TableOfRunningSquad(context);
    if (!table)
        return true;
    for (int i = 0; i < table->GetCount(); ++i)
    {
        cSquadTableEntry& entry = table->GetAt(i);
        const cSquad* squad = entry.GetSquad();
        // Rows skipped here keep their flag in both modes. Tightening with an enemy filter
        // therefore leaves selected rows of the running squad's own side selected.
        if (!squad || !IsLookedAt(m_Owner, *running, *squad))
            continue;
        // Widening only ever sets the flag and tightening only ever clears it, so a failed
        // widening test does not undo an earlier selection. Test runs once per row, since the mode
        // is checked before it in both branches.
        if (m_Widening && Test(entry, context))
            entry.SetSelected(true);
        else if (!m_Widening && !Test(entry, context))
            entry.SetSelected(false);
    }
    return true;
}

void cSquadTableIterator::WriteParameters(cSourceWriter& writer) const
{
    // The text is looked up by property name, so this string must match the one registered in
    // DeclareClass.
    writer.Write(GetEnumPropertyText(this, "Owner"));
}

void cSquadTableIterator::DeclareClass(cClass1& c)
{
    SetScriptName(c, "SquadTableIterator");
    c.AddProperty("Owner", &cSquadTableIterator::GetOwner, &cSquadTableIterator::SetOwner)
        .SetAttribute(kAttrEnum, new SoundOwnerEnum);
}

// ---------------------------------------------------------------- selectors

int cSSEDistance::Score(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    // The fraction is cut off: 120.2 and 120.9 both score 120. cSquadTableSelectBestBy then
    // settles such a tie with the full distance.
    return running && entry.GetSquad() ? int(SquadDistance(*running, *entry.GetSquad())) : 0;
}

void cSSEDistance::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Selector.Distance"); }

int cSSEAllDamageToMe::Score(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    // Read from the running squad's own table and looked up by the row's squad, which gives damage
    // received, not damage dealt.
    const cSquadDamageTable* damage = running ? DamageTableOf(*running) : nullptr;
    return damage ? damage->GetDP(entry.GetSquad()) : 0;
}

void cSSEAllDamageToMe::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Selector.AllDamageToMe"); }

// ---------------------------------------------------------------- iterators

bool cSTIWeaponLevelAppropriate::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    const cSquad* row = entry.GetSquad();
    // Both squads must have members before member 0 is asked for below.
    if (!running || !row || running->GetMemberCount() == 0 || row->GetMemberCount() == 0)
        return false;
    const cUnit* shooter = running->GetMember(0);
    const cUnit* target = row->GetMember(0);
    const cVulnerableEntityStats* stats = target ? target->GetStats() : nullptr;
    if (!shooter || !stats)
        return false;
    // One fitting weapon is enough. Only the first member of each squad is compared, so what the
    // other members carry or need has no influence.
    for (int i = 0; i < shooter->GetWeaponCount(); ++i)
        if (cWeapon* weapon = shooter->GetWeapon(i); weapon && IsWeaponOfLevel(*weapon, stats->GetDamageLevel()))
            return true;
    return false;
}

void cSTIWeaponLevelAppropriate::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Iterator.WeaponLevelAppropriate");
}

bool cSTIAttackMy::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    const cSquadDamageTable* damage = running ? DamageTableOf(*running) : nullptr;
    const int64_t last = damage ? damage->GetLastDamageTime(entry.GetSquad()) : 0;
    // Brings the game time to the unit of the damage times, thousandths of a second. The cast
    // comes before the multiplication so that the product is formed in 64 bits.
    const int64_t now = int64_t(GetEntityHost().GetWorldGameTime()) * 10;
    // A period the parameters lack is the table's error: the script's run
    // passes it on (cESVirtualMachine), rather than every squad counting
    // no one as its attacker.
    const int64_t period =
        TruncateToInt32(cGlobalParameters::GetValue(GetEntityHost().GetGlobalParameters(), kAttackPeriodParameter));
    // The end of the period is exclusive. With a period of 5 and last damage at 12000, the row can
    // pass up to 16999 and fails from 17000 on, which is a world game time of 1700.
    if (now >= last + 1000 * period)
        return false;
    // With ALL the time test alone decides, and the recorded type is not looked up.
    if (m_DamageType == DamageTypeEnum::eAll)
        return true;
    const int type = damage ? damage->GetDamageType(entry.GetSquad()) : int(DamageTypeEnum::eAll);
    return type == m_DamageType;
}

void cSTIAttackMy::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Iterator.Attacker");
    c.AddProperty("DamageType", &cSTIAttackMy::GetDamageType, &cSTIAttackMy::SetDamageType)
        .SetAttribute(kAttrEnum, new DamageTypeEnum);
}

bool cSTIIsInRange::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    if (!running || !entry.GetSquad())
        return false;
    const tVec3<float> d = entry.GetSquad()->GetPos() - running->GetPos();
    // Squares are compared, so no root is needed. Doubles are used because the square of a large
    // integer range would not fit an int.
    const double distance2 = double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z;
    const auto square = [context](cESFInt* range) {
        const double value = range->GetInt(context);
        return value * value;
    };
    // A row exactly on a bound passes. For an offset of (3, 4, 0) the squared distance is 25, so
    // MinRange 5 does not reject it and MaxRange 5 accepts it. When MinRange rejects the row,
    // MaxRange is not evaluated.
    if (m_MinRange.Get() && square(m_MinRange.Get()) > distance2)
        return false;
    return !m_MaxRange.Get() || square(m_MaxRange.Get()) >= distance2;
}

void cSTIIsInRange::WriteParameters(cSourceWriter& writer) const
{
    // The labels are the property names registered in DeclareClass; keep the two in step.
    writer.Write("MinRange:");
    WriteNodeSource(writer, m_MinRange.Get(), "?");
    writer.Write(", MaxRange:");
    WriteNodeSource(writer, m_MaxRange.Get(), "?");
}

void cSTIIsInRange::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Iterator.HasIsInRange");
    AddNodeProperty(c, "MinRange", &cSTIIsInRange::m_MinRange);
    AddNodeProperty(c, "MaxRange", &cSTIIsInRange::m_MaxRange);
}

bool cSTIVisible::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    // The question is put to the row's squad and names the running squad's side, not the running
    // squad itself.
    return running && entry.GetSquad() && entry.GetSquad()->IsSeenBySide(running->GetOwner());
}

void cSTIVisible::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Iterator.HasVisible"); }

bool cSTILOS::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    // The running squad is the observer and goes first; swapping the arguments would ask whether
    // the other squad sees it.
    return running && entry.GetSquad() && SquadSeesSquadThisTick(*running, *entry.GetSquad());
}

void cSTILOS::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Iterator.HasLOS"); }

bool cSTIHear::Execute(cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    if (!running)
        return true;
    // The sounds are listed once, before the base class walks the rows, so that Test does not have
    // to list them again for each row. The list is emptied afterwards, and a Test called outside
    // Execute finds no sound and fails.
    m_Heard = ListHeardSounds(*running, m_SoundType);
    cSquadTableIterator::Execute(context);
    m_Heard.Clear();
    return true;
}

bool cSTIHear::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    const cSquad* row = entry.GetSquad();
    if (!running || !row)
        return false;
    for (const cHeardSound& sound : m_Heard)
        if (sound.source == row && IsSourceUnregistered(*running, *row, m_SoundType))
            return true;
    return false;
}

void cSTIHear::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Iterator.Hear");
    c.AddProperty("SoundType", &cSTIHear::GetSoundType, &cSTIHear::SetSoundType)
        .SetAttribute(kAttrEnum, new SoundEventTypeEnum);
}

bool cSTILook::Test(cSquadTableEntry& entry, cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    return running && entry.GetSquad() &&
           IsFacedBySquad(*running, entry.GetSquad()->GetPos(), float(m_SeekAngle * kDegreesToRadians),
                          eFacingEdgeUnseen);
}

void cSTILook::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Iterator.Look");
    c.AddProperty("SeekAngle", &cSTILook::GetSeekAngle, &cSTILook::SetSeekAngle);
}

// ---------------------------------------------------------------- the table

bool cSquadTableClear::Execute(cESContext* context)
{
    // Without a running squad the flags stay as they are, which matters because other machines
    // share them.
    if (cSquadTableManager* table = TableOfRunningSquad(context))
        table->ClearSelection();
    return true;
}

void cSquadTableClear::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Table.Clear"); }

bool cSquadTableWiden::Execute(cESContext* context) { return RunIterators(context, m_Widens); }

void cSquadTableWiden::WriteParameters(cSourceWriter& writer) const { WriteIterators(writer, m_Widens); }

void cSquadTableWiden::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Table.Widen");
    // Registers a list property: count, read, insert, remove and swap, in that order.
    c.AddProperty("Widens", &cSquadTableWiden::GetWidenCount, &cSquadTableWiden::GetWiden,
                  &cSquadTableWiden::InsertWiden, &cSquadTableWiden::RemoveWiden, &cSquadTableWiden::SwapWidens);
}

bool cSquadTableTighten::Execute(cESContext* context) { return RunIterators(context, m_Tightens); }

void cSquadTableTighten::WriteParameters(cSourceWriter& writer) const { WriteIterators(writer, m_Tightens); }

void cSquadTableTighten::InsertTighten(cSquadTableIterator* iterator, int)
{
    // Iterators are created in widening mode, so the switch has to happen on insertion. Without
    // it, Tighten would select the rows that pass instead of deselecting those that fail. The mode
    // stays with the iterator.
    if (iterator)
        iterator->SetWidening(false);
    // The caller's index is ignored. A null iterator is added too, and is passed over when the
    // list is run or written.
    m_Tightens.Insert(iterator, -1);
}

void cSquadTableTighten::RemoveTighten(int index)
{
    // Swap comes before Remove below, so the index is checked here first.
    if (index < 0 || index >= m_Tightens.Count())
        return;
    const int last = m_Tightens.Count() - 1;
    // The order changes: removing index 0 from A, B, C leaves C, B. The selection does not depend
    // on it, since tightening filters only clear flags, but the written text follows the new
    // order.
    m_Tightens.Swap(index, last);
    m_Tightens.Remove(last);
}

void cSquadTableTighten::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Table.Tighten");
    c.AddProperty("Tightens", &cSquadTableTighten::GetTightenCount, &cSquadTableTighten::GetTighten,
                  &cSquadTableTighten::InsertTighten, &cSquadTableTighten::RemoveTighten,
                  &cSquadTableTighten::SwapTightens);
}

void cSquadTableLogSelected::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_BestBy.Get(), "???");
}

void cSquadTableLogSelected::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Table.LogSelected");
    AddNodeProperty(c, "BestBy", &cSquadTableLogSelected::m_BestBy);
}

int cSquadTableGetNoOfSelected::GetInt(cESContext* context)
{
    cSquadTableManager* table = TableOfRunningSquad(context);
    int count = 0;
    // A missing table ends the loop at once, which leaves the count at 0.
    for (int i = 0; table && i < table->GetCount(); ++i)
        count += table->GetAt(i).GetSelected() ? 1 : 0;
    return count;
}

void cSquadTableGetNoOfSelected::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Table.GetNoOfSelected"); }

cCommandTarget cSquadTableSelectFirst::GetCommandTarget(cESContext* context)
{
    cSquadTableManager* table = TableOfRunningSquad(context);
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        cSquadTableEntry& entry = table->GetAt(i);
        // The row's squad can be null, so the flag alone is not enough to answer with it.
        if (entry.GetSelected() && entry.GetSquad())
            return cCommandTarget(entry.GetSquad());
    }
    return cCommandTarget();
}

void cSquadTableSelectFirst::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.Table.SelectFirst"); }

cCommandTarget cSquadTableSelectBestBy::GetCommandTarget(cESContext* context)
{
    const cSquad* running = GetRunningSquad(context);
    cSquadTableManager* table = TableOfRunningSquad(context);
    // Without a selector there is no ranking, and the answer is empty even if rows are selected.
    if (!table || !m_BestBy.Get())
        return cCommandTarget();
    cSquad* best = nullptr;
    int bestScore = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < table->GetCount(); ++i)
    {
        cSquadTableEntry& entry = table->GetAt(i);
        cSquad* squad = entry.GetSquad();
        if (!entry.GetSelected() || !squad)
            continue;
        const int score = m_BestBy.Get()->Score(entry, context);
        const float distance = SquadDistance(*running, *squad);
        // The first usable row is taken whatever its score, so the starting values of bestScore
        // and bestDistance are never compared. Of rows scoring 5 at distance 300, 7 at 900 and 7
        // at 400, the second replaces the first by score and the third replaces the second by
        // distance. Both comparisons are strict, which is what keeps the earlier row on a full
        // tie.
        if (!best || score > bestScore || (score == bestScore && distance < bestDistance))
        {
            best = squad;
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best ? cCommandTarget(best) : cCommandTarget();
}

void cSquadTableSelectBestBy::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_BestBy.Get(), "???");
}

void cSquadTableSelectBestBy::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Table.SelectBestBy");
    // A script has to fill BestBy for this call to deliver a target.
    AddNodeProperty(c, "BestBy", &cSquadTableSelectBestBy::m_BestBy);
}
