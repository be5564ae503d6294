/*
 * Picks a target in three steps: CollectCandidates filters the enemy squad's members, ChooseTarget
 * sorts them by distance with the preferred unit in front, and CountTargeting supplies the counts
 * that decide whether the front one is passed over. The map from key to unit is the shared state
 * behind those counts, and ChooseTarget never writes to it. Saving turns the pointers into names,
 * and loading looks the names up in the world again. Since the pointers are not owned, Forget has
 * to be called before an entity is destroyed.
 */
#include "Game/AI/SquadAttackTargetManager.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

IMPLEMENT_CLASS(cSquadAttackTargetManager);

namespace
{
// Counts start from these, so any real count replaces them.
constexpr int kTargetingCountLowStart = 100;
constexpr int kTargetingCountHighStart = 0;
// Only the save game's bit carries the two texts.
constexpr int kAttackTargetStorageBits = 4;

cEntity* FindWorldEntityNamed(const CString& name)
{
    // Each lookup gathers and scans the whole world, and the first entity with the name wins when
    // several share it.
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    for (cEntity* entity : entities)
        if (entity->GetName() == name)
            return entity;
    return nullptr;
}

// A whole decimal int32 and nothing else.
bool ParseTargetKey(const CString& text, int& key)
{
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    const auto [end, error] = std::from_chars(first, last, key);
    // The end check refuses trailing characters, as in "12x", and the error check refuses
    // overflow, as in "2147483648". A minus sign is accepted, but a leading plus or space is not.
    return first != last && error == std::errc() && end == last;
}

// The fields of the text, cut at every "|" and ",".
tArray<CString> SplitTargetFields(const CString& text)
{
    tArray<CString> fields;
    CString field;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '|' || c == ',')
        {
            fields.Add(field);
            field.Empty();
        }
        else
            field += c;
    }
    // The last field has no separator after it, so it is added here. Empty fields are kept as
    // well, because dropping one would shift names and keys against each other.
    fields.Add(field);
    return fields;
}

// The result is squared, so it may only be compared with other squared distances or with a squared
// range.
float TargetSquaredDistance(const cEntity& a, const cEntity& b)
{
    const tVec3<float> d = a.GetPos() - b.GetPos();
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

void cSquadAttackTargetManager::DeclareClass(cClass1& c)
{
    c.AddProperty("TargetSquadName", &cSquadAttackTargetManager::GetTargetSquadName,
                  &cSquadAttackTargetManager::SetTargetSquadName)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kAttackTargetStorageBits));
    c.AddProperty("TargetedUnitNames", &cSquadAttackTargetManager::GetTargetedUnitNames,
                  &cSquadAttackTargetManager::SetTargetedUnitNames)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kAttackTargetStorageBits));
}

void cSquadAttackTargetManager::Clear()
{
    m_TargetSquad = nullptr;
    m_TargetedUnits.clear();
}

cUnit* cSquadAttackTargetManager::GetTargetedUnit(int key) const
{
    const auto found = m_TargetedUnits.find(key);
    return found == m_TargetedUnits.end() ? nullptr : found->second;
}

void cSquadAttackTargetManager::Forget(const cEntity& entity)
{
    if (m_TargetSquad == &entity)
        m_TargetSquad = nullptr;
    // One unit can stand under several keys, so every entry is checked and not just the first
    // match.
    std::erase_if(m_TargetedUnits, [&](const auto& entry) { return entry.second == &entity; });
}

CString cSquadAttackTargetManager::GetTargetSquadName() const
{
    return m_TargetSquad ? m_TargetSquad->GetName() : CString();
}

void cSquadAttackTargetManager::SetTargetSquadName(const CString& name)
{
    // The name is resolved at once, so the squad must already be in the world. One that arrives
    // later is not picked up.
    m_TargetSquad = name.IsEmpty() ? nullptr : FindWorldEntityNamed(name);
}

CString cSquadAttackTargetManager::GetTargetedUnitNames() const
{
    CString text;
    for (const auto& [key, unit] : m_TargetedUnits)
    {
        if (!text.IsEmpty())
            text += "|";
        // The longest text is ",-2147483648", 12 characters and the terminator, which fits.
        char number[16];
        std::snprintf(number, sizeof number, ",%d", key);
        text += unit->GetName() + number;
    }
    return text;
}

void cSquadAttackTargetManager::SetTargetedUnitNames(const CString& text)
{
    m_TargetedUnits.clear();
    // "Tank,3|Jeep,5" becomes the fields Tank, 3, Jeep, 5, read two at a time into 3 = Tank and 5
    // = Jeep. A last field without a partner is ignored, and a repeated key keeps its last unit.
    const tArray<CString> fields = SplitTargetFields(text);
    for (int i = 0; i + 1 < fields.GetCount(); i += 2)
    {
        int key = 0;
        auto* unit = ObjectCast<cUnit>(FindWorldEntityNamed(fields[i]));
        if (unit && ParseTargetKey(fields[i + 1], key))
            m_TargetedUnits[key] = unit;
    }
}

void cSquadAttackTargetManager::CollectCandidates(float minRange, const cSquad& targetSquad, const cUnit& unit,
                                                  tArray<cUnit*>& out) const
{
    const iSight* sight = GetEntityHost().GetSight();
    // A missing sight service counts as seeing everything. This also protects the call below,
    // which uses the pointer only when this is false.
    const bool unseenToo = !m_Squad || m_Squad->GetCanShootInvisible() || !sight;
    // Without an owning squad, visibility is judged for the firing unit's own side.
    const int side = m_Squad ? m_Squad->GetOwner() : unit.GetOwner();
    // The comparison is strict, so a member exactly at the minimum range is left out. With a
    // minimum of 0 that still excludes one at the unit's own position.
    const float limit = minRange * minRange;
    for (int i = 0; i < targetSquad.GetMemberCount(); ++i)
    {
        cUnit* member = targetSquad.GetMember(i);
        if (member && member->IsUnitActive() && (unseenToo || sight->IsSeenBySide(*member, side)) &&
            TargetSquaredDistance(*member, unit) > limit)
            out.Add(member);
    }
}

int cSquadAttackTargetManager::CountTargeting(const cUnit* unit) const
{
    // A unit counts once for each key it stands under.
    return int(std::count_if(m_TargetedUnits.begin(), m_TargetedUnits.end(),
                             [unit](const auto& entry) { return entry.second == unit; }));
}

cUnit* cSquadAttackTargetManager::ChooseTarget(int weaponStyle, cSquad* targetSquad, cUnit* unit, cUnit* preferred)
{
    if (!targetSquad || !unit)
        return nullptr;
    cWeapon* weapon = unit->GetWeaponByStyle(weaponStyle);
    const cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
    // A unit without a weapon of that style still gets a target, with no minimum range.
    const float minRange = type ? float(type->GetMinRange()) : 0.0f;

    tArray<cUnit*> candidates;
    CollectCandidates(minRange, *targetSquad, *unit, candidates);
    // A stable sort leaves equally distant members in squad order, so ties always resolve the same
    // way.
    std::stable_sort(candidates.begin(), candidates.end(), [unit](const cUnit* a, const cUnit* b) {
        return TargetSquaredDistance(*a, *unit) < TargetSquaredDistance(*b, *unit);
    });
    const auto at = std::find(candidates.begin(), candidates.end(), preferred);
    // Only the preferred unit moves: A, B, P, C becomes P, A, B, C. A preferred unit that failed
    // the filter is ignored.
    if (preferred && at != candidates.end())
        std::rotate(candidates.begin(), at, at + 1);

    tArray<int> counts;
    int low = kTargetingCountLowStart;
    int high = kTargetingCountHighStart;
    for (const cUnit* candidate : candidates)
    {
        const int count = CountTargeting(candidate);
        counts.Add(count);
        low = std::min(low, count);
        high = std::max(high, count);
    }
    // When the counts differ by less than 2, the bound lies above them all and the first candidate
    // wins. Otherwise the most targeted ones are barred: counts 3, 1, 2 give bound 3, so the
    // second is chosen, while counts 2, 1 also give bound 3 and the first is chosen.
    const int bound = high - low < 2 ? high + 1 : high;
    cUnit* chosen = nullptr;
    for (int i = 0; i < candidates.GetCount() && !chosen; ++i)
        if (counts[i] < bound)
            chosen = candidates[i];
    return chosen;
}
