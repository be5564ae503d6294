/*
 * Ties a part's running flag to one reference on its effect: Hold takes both, and Stop gives both
 * back through LetGo. The error posters share one line builder that names the part's class, server
 * and effect.
 */
#include "Game/Effects/SubEffect.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/DataErrors.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"

IMPLEMENT_CLASS(cSubEffectTemplate);
IMPLEMENT_CLASS(cSubEffect);

void cSubEffect::Start() { Hold(); }

void cSubEffect::Stop()
{
    if (m_Running)
        LetGo();
}

cEffectServer& cSubEffect::GetServer() const { return m_Effect.GetServer(); }

void cSubEffect::Hold()
{
    // Call only while not running: a second Hold takes another reference, but the single flag lets
    // Stop return just one.
    m_Effect.AddRef();
    m_Running = true;
}

void cSubEffect::LetGo()
{
    // Cleared before Release, which may delete this part; no member may be touched after it.
    m_Running = false;
    m_Effect.Release();
}

CString cSubEffect::ErrorLine(const CString& text) const
{
    return GetClass()->GetName() + ": " + text + " (EffectServer:'" + GetServer().GetTemplate().GetName() +
           "', Effect:'" + m_Effect.GetTemplate().GetName() + "'";
}

void cSubEffect::PostError(const CString& text) const { MessageLog.Post(ErrorLine(text), kMessageScriptError); }

void cSubEffect::PostErrorOnce(const CString& text) const
{
    const CString line = ErrorLine(text);
    if (cDataErrors::FirstMeeting(line))
        MessageLog.Post(line, kMessageScriptError);
}

void cSubEffect::PostMissingParameter(const CString& name) const { PostError("'" + name + "' Param not found."); }
