#include "Game/Effects/EffectServer.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"

namespace
{
// Rounds of a forced end that may still start chained effects; effects
// that chain into each other are stopped for good after them.
constexpr int kForcedEndChainRounds = 8;
} // namespace

IMPLEMENT_CLASS(cEffectServer);

cEffectServer::cEffectServer(cEffectServerTemplate& serverTemplate)
    : m_Id(cEffectServerCollection::Instance().TakeNextId()), m_Template(&serverTemplate)
{
    m_Template->AddServer();
}

cEffectServer::~cEffectServer()
{
    tEffectMap::iterator effect(m_Effects);
    while (effect.Next())
        delete effect.GetValue();
    tParameterMap::iterator parameter(m_Parameters);
    while (parameter.Next())
        parameter.GetValue()->Destruct();
    m_Template->RemoveServer();
}

cEffect& cEffectServer::GetOrCreateEffect(const CString& name)
{
    if (cEffect* effect = m_Effects.Find(name))
        return *effect;
    cEffect* effect = m_Template->FindTemplate(name)->Instantiate(*this);
    m_Effects.Add(name, effect);
    return *effect;
}

void cEffectServer::StartEffect(const CString& name)
{
    if (m_Closing)
        return;
    cEffect& effect = GetOrCreateEffect(name);
    if (!effect.IsRunning())
        effect.Start();
}

void cEffectServer::TryStartEffect(const CString& name)
{
    // Only this name's own miss is posted: an error the started effect
    // raises further down (a chain of its own) goes on to the caller.
    if (m_Closing)
        return;
    if (m_Template->FindTemplateOrNull(name))
        StartEffect(name);
    else
        MessageLog.Post(m_Template->EffectNotFound(name).GetMessage(), kMessageScriptError);
}

void cEffectServer::StopEffect(const CString& name)
{
    if (cEffect* effect = m_Effects.Find(name))
        effect->Stop();
}

cEffect* cEffectServer::FindEffect(const CString& name) const { return m_Effects.Find(name); }

void cEffectServer::Draw(cCamera* camera)
{
    tEffectMap::iterator effect(m_Effects);
    while (effect.Next())
        effect.GetValue()->Draw(camera);
}

cObject* cEffectServer::GetParameter(const CString& name) const { return m_Parameters.Find(name); }

void cEffectServer::SetParameter(const CString& name, cObject* object)
{
    if (cObject* previous = m_Parameters.Find(name))
    {
        if (previous == object)
            return;
        m_Parameters.Remove(name);
        previous->Destruct();
    }
    m_Parameters.Add(name, object);
}

void cEffectServer::AddRef() { ++m_RefCount; }

void cEffectServer::Release()
{
    if (--m_RefCount == 0 && m_Live)
        cEffectServerCollection::Instance().DeleteLiveServer(*this);
}

void cEffectServer::StopEveryEffect()
{
    // Stopping ends effects, whose chains may make new effects: the walk
    // goes over the effects there were when it began.
    tArray<cEffect*> effects;
    tEffectMap::iterator effect(m_Effects);
    while (effect.Next())
        effects.Add(effect.GetValue());
    for (cEffect* stopped : effects)
        stopped->Stop();
}

bool cEffectServer::ForceEnd()
{
    m_Live = false;
    m_Ending = true;
    for (int round = 0; m_RefCount > 0 && round <= kForcedEndChainRounds; ++round)
    {
        m_Closing = round == kForcedEndChainRounds;
        StopEveryEffect();
    }
    m_Ending = false;
    return m_RefCount == 0;
}
