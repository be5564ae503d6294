// cSquadAttackTargetManager: which member of the squad under attack a unit
// of this squad should fire at. It prefers a given unit and otherwise the
// nearest, but spreads the squad's fire when some targets draw much more of
// it than others. It keeps the target squad and the units already targeted
// (by key) between choices; the save game holds both by name. A choice
// only reads the targeted units: the ones there are those a save game
// brought back.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"

#include <map>

class cEntity;
class cSquad;
class cUnit;

class cSquadAttackTargetManager : public cObject
{
    DECLARE_CLASS(cSquadAttackTargetManager, cObject);

public:
    static constexpr bool kCreatedByName = false;

    explicit cSquadAttackTargetManager(cSquad* squad) : m_Squad(squad) {}

    cEntity* GetTargetSquad() const { return m_TargetSquad; }
    void SetTargetSquad(cEntity* squad) { m_TargetSquad = squad; }
    // No target squad, no targeted units.
    void Clear();
    cUnit* GetTargetedUnit(int key) const;
    int GetTargetedUnitCount() const { return int(m_TargetedUnits.size()); }
    // A unit or squad that goes is forgotten.
    void Forget(const cEntity& entity);

    virtual CString GetTargetSquadName() const;
    // The world's entity of that name; null when there is none.
    virtual void SetTargetSquadName(const CString& name);
    // "name,key" per targeted unit, joined by "|", in key order.
    virtual CString GetTargetedUnitNames() const;
    // Reads that text back: pairs whose name is a unit of the world and whose
    // key is a whole decimal int32; anything else is skipped.
    virtual void SetTargetedUnitNames(const CString& text);
    // The member of the target squad the unit should attack with its weapon
    // of that style, the preferred unit first when it is a candidate; null
    // when no member is active, seen (unless this squad may fire unseen) and
    // beyond the weapon's MinRange.
    virtual cUnit* ChooseTarget(int weaponStyle, cSquad* targetSquad, cUnit* unit, cUnit* preferred);

    static void DeclareClass(cClass1& c);

private:
    void CollectCandidates(float minRange, const cSquad& targetSquad, const cUnit& unit, tArray<cUnit*>& out) const;
    int CountTargeting(const cUnit* unit) const;

    cSquad* m_Squad;                      // the owner, not owned
    cEntity* m_TargetSquad = nullptr;     // not owned
    std::map<int, cUnit*> m_TargetedUnits; // not owned; key order is the text's order
};
