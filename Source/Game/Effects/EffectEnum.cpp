#include "Game/Effects/EffectEnum.h"

#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"

CString cEffectEnum::GetEffectNames(const CString& serverName) const
{
    const cEffectServerTemplate* server =
        serverName.IsEmpty() ? nullptr : cEffectServerCollection::Instance().FindServerTemplate(serverName);
    if (!server)
        return CString();
    CString text("|");
    for (int i = 0; i < server->GetTemplateCount(); ++i)
        text += server->GetTemplate(i)->GetName() + "|";
    return text;
}
