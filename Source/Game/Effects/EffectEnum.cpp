/*
 * Joins a server template's effect names between bars: A and B give "|A|B|", while a known
 * template with no effects gives "|".
 */
#include "Game/Effects/EffectEnum.h"

#include "Game/Effects/EffectServerCollection.h"

CString cEffectEnum::GetEffectNames(const CString& serverName) const
{
    const cEffectServerCollection& servers = cEffectServerCollection::Instance();
    if (serverName.IsEmpty() || !servers.FindServerTemplate(serverName))
        return CString();
    tArray<CString> names;
    servers.GetEffectNames(serverName, names);
    CString text("|");
    for (const CString& name : names)
        text += name + "|";
    return text;
}
