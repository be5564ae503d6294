#include "Game/Effects/Effect.h"

#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/MultiSubEffect.h"

#include <vector>

IMPLEMENT_CLASS(cEffect);

cEffect::cEffect(cEffectServer& server, cEffectTemplate& effectTemplate) : m_Server(server), m_Template(effectTemplate)
{
}

cEffect::~cEffect() { m_SubEffects.DeleteAll(); }

void cEffect::AddSubEffect(cSubEffect* subEffect) { m_SubEffects.Add(subEffect); }

void cEffect::StartChain(const CString& names)
{
    // The names are the effect data's: one the server's template lacks is
    // raised at its first meeting (told once in the editor form), after the
    // chain's other names have started. A forced end, as the world goes,
    // only posts it: nothing is left there to take an error.
    if (m_Server.IsEnding())
    {
        ForEachChainName(names, [this](const CString& name) { m_Server.TryStartEffect(name); });
        return;
    }
    std::vector<cLogException> missing;
    const cEffectServerTemplate& effects = m_Server.GetTemplate();
    ForEachChainName(names, [&](const CString& name) {
        // Only the name's own miss is held back: an error the started effect
        // raises further down goes on at once.
        if (effects.FindTemplateOrNull(name))
            m_Server.StartEffect(name);
        else
            missing.push_back(effects.EffectNotFound(name));
    });
    for (const cLogException& error : missing)
        cDataErrors::RaiseOnce(error);
}

void cEffect::Start()
{
    cEffectServerHold hold(m_Server);
    m_Running = true;
    m_Server.AddRef();
    m_Starting = true;
    try
    {
        for (cSubEffect* subEffect : m_SubEffects)
            subEffect->Start();
        for (cSubEffect* subEffect : m_SubEffects)
            subEffect->AfterStart();
    }
    catch (...)
    {
        // A part whose data fails leaves the effect unplayed: the parts that
        // started let go again (the start still under way, none of them ends
        // it), and the server has its reference back without the chain of an
        // effect that played. The effect is idle, as a stopped one is; the
        // hold above may then free a live server, after which nothing here
        // is touched.
        for (cSubEffect* subEffect : m_SubEffects)
            subEffect->Stop();
        m_Starting = false;
        m_Running = false;
        if (m_RefCount == 0)
            m_Server.Release();
        throw;
    }
    m_Starting = false;
    if (m_RefCount == 0)
        End();
}

void cEffect::Stop()
{
    cEffectServerHold hold(m_Server);
    for (cSubEffect* subEffect : m_SubEffects)
        subEffect->Stop();
    m_Running = false;
}

void cEffect::Draw(cCamera* camera)
{
    for (cSubEffect* subEffect : m_SubEffects)
        subEffect->Draw(camera);
}

void cEffect::AddRef() { ++m_RefCount; }

void cEffect::Release()
{
    if (--m_RefCount == 0 && !m_Starting)
        End();
}

void cEffect::End()
{
    // A chain that raises still gives the server its reference back.
    try
    {
        StartChain(m_Template.GetChain());
    }
    catch (...)
    {
        m_Server.Release();
        throw;
    }
    m_Server.Release();
}

cSubEffect* cEffect::FindSubEffect(const cClass* kind) const
{
    for (cSubEffect* subEffect : m_SubEffects)
    {
        if (subEffect->IsDerivedFrom(kind))
            return subEffect;
        if (const cMultiSubEffect* multi = ObjectCast<cMultiSubEffect>(subEffect))
            if (cSubEffect* child = multi->FindChild(kind))
                return child;
    }
    return nullptr;
}
