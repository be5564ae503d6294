/*
 * Finds and publishes named places among the parameters of an effect server.
 */
#include "Game/Effects/EffectTransform.h"

#include "Common/Reflection/Class.h"
#include "Game/Effects/EffectServer.h"

IMPLEMENT_CLASS(cEffectTransform);

cEffectTransform* cEffectTransform::Find(cEffectServer& server, const CString& name)
{
    return ObjectCast<cEffectTransform>(server.GetParameter(name));
}

cEffectTransform& cEffectTransform::Publish(cEffectServer& server, const CString& name)
{
    if (cEffectTransform* published = Find(server, name))
        return *published;
    auto* transform = new cEffectTransform;
    // The server owns it now; the returned reference ends when another object takes the name.
    server.SetParameter(name, transform);
    return *transform;
}
