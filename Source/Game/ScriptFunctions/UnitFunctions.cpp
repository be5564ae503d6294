/*
 * Finds units for scripts: the one running the script, the one it is firing at, or one with a
 * given name. Named lookup and the editor's list of names share FindSquadMember, so both cover the
 * same units in the same order. Units outside the AI world's squads are not found.
 */
#include "Game/ScriptFunctions/UnitFunctions.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/AI/AIActors.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <functional>

IMPLEMENT_CLASS(cGetThisUnit);
IMPLEMENT_CLASS(cGetAttackedUnit);
IMPLEMENT_CLASS(cSFindUnitByName);

namespace
{
// Visits every member of every squad of the world, in collection and member
// order, until the visit answers true; that member is the result.
cNamedObject* FindSquadMember(const std::function<bool(cNamedObject&)>& visit)
{
    const cAIWorld* world = GetAIWorld();
    // A missing world or a null squad counts as zero, so the loops simply do not run.
    const int squads = world ? world->GetSquadCount() : 0;
    for (int s = 0; s < squads; ++s)
    {
        const cAISquad* squad = world->GetSquad(s);
        const int members = squad ? squad->GetMemberCount() : 0;
        for (int m = 0; m < members; ++m)
        {
            cAIUnit* member = squad->GetAIMember(m);
            cNamedObject* unit = member ? member->GetUnitEntity() : nullptr;
            if (unit && visit(*unit))
                return unit;
        }
    }
    return nullptr;
}
} // namespace

cNamedObject* cGetThisUnit::GetUnit(cESContext* context)
{
    cAIUnit* unit = GetThisUnit(context);
    return unit ? unit->GetUnitEntity() : nullptr;
}

void cGetThisUnit::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetThisUnit"); }

cNamedObject* cGetAttackedUnit::GetUnit(cESContext* context)
{
    const cAIUnit* unit = GetThisUnit(context);
    // An attack target held during any other activity is not reported.
    if (!unit || unit->GetActivity() != kFiringActivity)
        return nullptr;
    return unit->GetAttackTarget().GetEntity();
}

void cGetAttackedUnit::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetAttackedUnit"); }

cNamedObject* cSFindUnitByName::GetUnit(cESContext* context)
{
    // The match is exact; with duplicate names, the first in squad order wins.
    cNamedObject* unit = FindSquadMember([this](cNamedObject& member) { return member.GetName() == m_FindName; });
    // Set on a miss too, with null, so an earlier result does not linger.
    SetReturnVariable(context, unit, kVarTemporary);
    return unit;
}

bool cSFindUnitByName::Run(cESContext* context, cESCallFrame*)
{
    // As a statement, only the return variable matters.
    GetUnit(context);
    return true;
}

void cSFindUnitByName::WriteParameters(cSourceWriter& writer) const { writer.Write(m_FindName); }

void cSFindUnitByName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetByName");
    c.AddProperty("FindName", &cSFindUnitByName::GetFindName, &cSFindUnitByName::SetFindName)
        .SetAttribute(kAttrEnum, new UnitNamesEnum);
}

CString UnitNamesEnum::GetText() const
{
    CString text;
    FindSquadMember([&text](cNamedObject& member) {
        // Members A and B give "A;A|B;B|". Returning false keeps the walk going to the end.
        text += member.GetName() + ";" + member.GetName() + "|";
        return false;
    });
    return text;
}
