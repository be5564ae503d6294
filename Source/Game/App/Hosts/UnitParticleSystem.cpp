/*
 * Lets a unit steer, tick and draw one particle system through a pointer that may go null during
 * its life. Position, emitter and removal calls go to the system itself, while the spray calls
 * change its template. Update clears the pointer once the tick reports the end, and from then on
 * the calls do nothing.
 */
#include "Game/App/Hosts/UnitParticleSystem.h"

#include "Common/Scene/Camera.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierGroup.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Entities/EntityHost.h"

cGameUnitParticleSystem::cGameUnitParticleSystem(cParticleSystem& system, const cEntityHost& host)
    : m_System(&system), m_Host(host)
{
}

cGameUnitParticleSystem::~cGameUnitParticleSystem()
{
    // A system that ended itself has already been dropped by Update, so it is not deleted a second
    // time here.
    if (m_System)
        m_System->Delete();
}

void cGameUnitParticleSystem::SetAutoRemove(bool remove)
{
    if (m_System)
        m_System->SetDestroyAtEnd(remove);
}

void cGameUnitParticleSystem::SetDisableEmitters(bool disable)
{
    if (m_System)
        m_System->SetDisableEmitters(disable);
}

void cGameUnitParticleSystem::SetPosition(const tVec3<float>& position)
{
    if (m_System)
        m_System->SetPosition(position);
}

cModifierEmitterTemplate* cGameUnitParticleSystem::GetSprayEmitter() const
{
    if (!m_System)
        return nullptr;
    const cParticleSystemTemplate& definition = m_System->GetTemplate();
    for (int i = 0; i < definition.GetModifierCount(); ++i)
        if (const auto* group = ObjectCast<cModifierGroupTemplate>(definition.GetModifier(i)))
        {
            for (int j = 0; j < group->GetModifierCount(); ++j)
                if (auto* emitter = ObjectCast<cModifierEmitterTemplate>(group->GetModifier(j)))
                    return emitter;
            // Only the first group counts: if it holds no emitter, later groups are not searched.
            return nullptr;
        }
    return nullptr;
}

void cGameUnitParticleSystem::SetSprayEnabled(bool enabled)
{
    if (cModifierEmitterTemplate* emitter = GetSprayEmitter())
        emitter->SetEnable(enabled);
}

void cGameUnitParticleSystem::SetSprayAngle(float angle)
{
    // A first emitter of another kind fails the cast and the angle is dropped, though
    // SetSprayEnabled still switches that emitter.
    auto* spray = ObjectCast<cModifierEmitterSprayTemplate>(GetSprayEmitter());
    if (!spray)
        return;
    cKeyedFloat& track = *spray->GetAngle();
    // With keys present only the first one changes; later keys keep their values.
    if (track.keys.count > 0)
        track.keys[0].value = angle;
    else
        track.defaultValue = angle;
}

void cGameUnitParticleSystem::Update()
{
    // An auto-removed system deletes itself when its life ends.
    if (m_System && !UpdateParticleSystem(*m_System))
        m_System = nullptr;
}

void cGameUnitParticleSystem::Draw()
{
    cCamera* camera = m_Host.GetCamera();
    if (m_System && camera)
        DrawParticleSystem(*camera, *m_System);
}
