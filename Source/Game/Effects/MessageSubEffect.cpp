/*
 * Plays the conversation named by the template's MessageID through the effect host; the request is
 * made in AfterStart, while Start is left as the base class has it.
 */
#include "Game/Effects/MessageSubEffect.h"

#include "Common/Reflection/Class.h"
#include "Game/Effects/EffectHost.h"

IMPLEMENT_CLASS(cMessageSubEffectTemplate);
IMPLEMENT_CLASS(cMessageSubEffect);

void cMessageSubEffectTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("MessageID", &cMessageSubEffectTemplate::GetMessageID, &cMessageSubEffectTemplate::SetMessageID);
}

cSubEffect* cMessageSubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cMessageSubEffect(*this, effect); }

void cMessageSubEffect::AfterStart()
{
    GetEffectHost().PlayConversation(GetTemplateAs<cMessageSubEffectTemplate>().GetMessageID(), 0);
}
