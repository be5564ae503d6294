/*
 * Plays a particle system for as long as this part of the effect runs. Start asks the host for the
 * cull radius, tests visibility, has the system made, binds its end event, places it and adds the
 * timer callback that keeps it placed. A run ends through Stop, called from outside, by Update
 * when the transform is invalid, or by the end event; the last two clear NeedDestroyParticle
 * first, so that Detach forgets the system instead of deleting it.
 */
#include "Game/Effects/ParticleSubEffect.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"

IMPLEMENT_CLASS(cParticleSubEffectTemplate);
IMPLEMENT_CLASS(cParticleSubEffect);

void cParticleSubEffectTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("InfFile", &cParticleSubEffectTemplate::GetInfFile, &cParticleSubEffectTemplate::SetInfFile)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("TransformName", &cParticleSubEffectTemplate::GetTransformName,
                  &cParticleSubEffectTemplate::SetTransformName);
}

cSubEffect* cParticleSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cParticleSubEffect(*this, effect);
}

void cParticleSubEffect::DeclareClass(cClass1& c)
{
    c.AddProperty("NeedDestroyParticle", &cParticleSubEffect::GetNeedDestroyParticle,
                  &cParticleSubEffect::SetNeedDestroyParticle);
}

cParticleSubEffect::cParticleSubEffect(cParticleSubEffectTemplate& subEffectTemplate, cEffect& effect)
    : cSubEffect(subEffectTemplate, effect)
{
}

cParticleSubEffect::~cParticleSubEffect()
{
    Detach();
    VisualTimerServer.RemoveCallbacks(this);
}

void cParticleSubEffect::Detach()
{
    // With no system only the timer callbacks go, so Start can call this on a part that never ran.
    // The binding is removed first, while the system still exists.
    if (m_System)
    {
        m_System->GetEvents().RemoveEvent(cEffectParticleSystem::kEndEvent, this);
        if (m_NeedDestroyParticle)
            m_System->Delete();
        m_System = nullptr;
    }
    VisualTimerServer.RemoveCallbacks(this);
}

void cParticleSubEffect::Start()
{
    Detach();
    const auto& definition = GetTemplateAs<cParticleSubEffectTemplate>();
    const CString name = RemoveExtension(definition.GetInfFile());
    cEffectHost& host = GetEffectHost();
    // Below zero means the definition could not be read, zero that it is never culled. Asking
    // first spares making a system that would not be seen.
    const int cullRadius = host.GetParticleCullRadius(name);
    if (cullRadius < 0)
    {
        PostError("'" + definition.GetInfFile() + "' particle definition cannot be read.");
        return;
    }
    if (!IsVisible(float(cullRadius)))
        return;
    m_System = host.CreateParticleSystem(name);
    if (!m_System)
    {
        PostError("'" + definition.GetInfFile() + "' particle system cannot be made.");
        return;
    }
    // An earlier run may have left this cleared, so a start that makes a system sets it again.
    m_NeedDestroyParticle = true;
    m_System->SetDestroyAtEnd(true);
    m_System->GetEvents().AddEvent(
        MakeEvent(cEffectParticleSystem::kEndEvent, this, &cParticleSubEffect::OnSystemDestroyed));
    // Placed at once, so that the system does not wait for the first timer call to reach its
    // transform.
    Update(kUpdateSlot);
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cParticleSubEffect::Update);
    Hold();
}

bool cParticleSubEffect::IsVisible(float cullRadius) const
{
    if (cullRadius == 0)
        return true;
    tVec3<float> position = {0, 0, 0};
    const CString transformName = GetTemplateAs<cParticleSubEffectTemplate>().GetTransformName();
    if (!transformName.IsEmpty())
        if (const cEffectTransform* transform = cEffectTransform::Find(GetServer(), transformName))
            position = transform->GetVec();
    cCamera* camera = cEffectServerCollection::Instance().GetCamera();
    if (!camera)
        return true;
    camera->MakePlanesValid();
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
    {
        const Plane& side = camera->GetPlane(i);
        // Out when the whole sphere lies behind one plane: with radius 50 a distance of -40 stays
        // and -60 is out. Written negated, the test also rejects a distance that is not a number.
        if (!(Dot(side.normal, position) - side.distance > -cullRadius))
            return false;
    }
    return true;
}

uint32_t cParticleSubEffect::Update(int)
{
    const CString transformName = GetTemplateAs<cParticleSubEffectTemplate>().GetTransformName();
    if (!m_System || transformName.IsEmpty())
        return 0;
    cEffectTransform* transform = cEffectTransform::Find(GetServer(), transformName);
    if (!transform)
    {
        PostError(transformName + " transform is not found or not cEffectTransform");
        return 0;
    }
    if (!transform->IsValid())
    {
        // The particles already made play out; Stop may delete this part.
        m_NeedDestroyParticle = false;
        Stop();
        return 0;
    }
    m_System->SetPosition(transform->GetVec());
    m_System->SetMatrix(transform->GetMatrix());
    return 0;
}

void cParticleSubEffect::OnSystemDestroyed(cObject*)
{
    // The system deletes itself after firing this event, so Detach must not delete it too.
    m_NeedDestroyParticle = false;
    Stop();
}

void cParticleSubEffect::Stop()
{
    if (!IsRunning())
        return;
    // Detach works on members, so it comes before LetGo, after which this part may be gone.
    Detach();
    LetGo();
}

void cParticleSubEffect::DisableEmitters(bool disable)
{
    if (IsRunning() && m_System)
        m_System->SetDisableEmitters(disable);
}
