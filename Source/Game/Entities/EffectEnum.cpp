/*
 * Asks the entity host for a template's effect names and joins them into one bar-separated text;
 * cEntityEffectEnum first reads the template's name off the edited object.
 */
#include "Game/Entities/EffectEnum.h"

#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"

CString MakeBarListText(const tArray<CString>& names)
{
    // Names A and B give "|A|B|"; an empty list still gives "|".
    CString text("|");
    for (const CString& name : names)
    {
        text += name;
        text += '|';
    }
    return text;
}

CString cEffectEnum::GetEffectNames(const CString& serverName) const
{
    tArray<CString> names;
    if (!GetEntityHost().GetEffectNames(serverName, names))
        return CString();
    return MakeBarListText(names);
}

CString cEntityEffectEnum::GetText(const cObject* object) const
{
    const auto* effects = ObjectCast<cEntityEffects>(object);
    return effects ? GetEffectNames(effects->GetEffectName()) : CString();
}
