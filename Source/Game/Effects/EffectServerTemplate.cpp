/*
 * Holds the effect definitions of one named kind of server and makes servers from them. OnLinked
 * enters the template into the collection and Destruct hands it to Retire. The server count and
 * the retired flag together decide its end: a retired template without servers is deleted at once,
 * any other when RemoveServer brings the count to zero.
 */
#include "Game/Effects/EffectServerTemplate.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTemplate.h"

namespace
{
constexpr const char* kEffectNotFoundText = " not found in EffectServer:";
} // namespace

IMPLEMENT_CLASS(cEffectServerTemplate);

void cEffectServerTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("Templates", &cEffectServerTemplate::GetTemplateCount, &cEffectServerTemplate::GetTemplate,
                  &cEffectServerTemplate::InsertTemplate, &cEffectServerTemplate::RemoveTemplate,
                  &cEffectServerTemplate::SwapTemplates)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cEffectTemplate::GetStaticClass()));
}

cEffectServerTemplate::~cEffectServerTemplate() = default;

void cEffectServerTemplate::InsertTemplate(cEffectTemplate* effect, int index) { m_Templates.InsertAt(effect, index); }

void cEffectServerTemplate::RemoveTemplate(int index) { m_Templates.RemoveAt(index); }

// Retire may delete this object, so nothing may follow the call.
void cEffectServerTemplate::Destruct() { cEffectServerCollection::Instance().Retire(*this); }

void cEffectServerTemplate::OnLinked() { cEffectServerCollection::Instance().AddObject(this); }

cEffectServer* cEffectServerTemplate::CreateServer() { return new cEffectServer(*this); }

cEffectTemplate* cEffectServerTemplate::FindTemplateOrNull(const CString& name) const
{
    for (cEffectTemplate* effect : m_Templates)
        if (effect->GetName() == name)
            return effect;
    return nullptr;
}

cEffectTemplate* cEffectServerTemplate::FindTemplate(const CString& name) const
{
    if (cEffectTemplate* effect = FindTemplateOrNull(name))
        return effect;
    throw EffectNotFound(name);
}

cLogException cEffectServerTemplate::EffectNotFound(const CString& name) const
{
    // For the effect "Shot" and the template "Rifle" the text is "Shot not found in
    // EffectServer:Rifle".
    return cLogException(name + kEffectNotFoundText + GetName());
}

void cEffectServerTemplate::RemoveServer()
{
    // Going from 2 to 1 does nothing; going from 1 to 0 deletes a retired template within this
    // call, so the caller must not touch it afterwards.
    if (--m_Servers == 0 && m_Retired)
        cEffectServerCollection::Instance().DeleteRetired(*this);
}

void cEffectServerTemplate::Preload()
{
    for (cEffectTemplate* effect : m_Templates)
        effect->Preload();
}
