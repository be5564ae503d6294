#include "Game/Entities/BlastDamageCalculator.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/Array.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/WeaponType.h"

#include <cmath>
#include <cstdint>

namespace
{
// Blast damage is of the explosive kind and passes every level of armour.
constexpr int kBlastDamageKind = 1;
constexpr int kBlastDamageLevel = 100;
} // namespace

void cBlastDamageCalculator::Calculate(cEntity* owner, cWeaponType& weaponType, const tVec3<float>& centre)
{
    m_Centre = centre;
    m_WeaponType = &weaponType;
    m_Owner = owner;
    Prepare();
    // A snapshot: a victim's death may take entities out of the collection.
    // Only those near the centre, found by the grid of positions, in the
    // world's order.
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntitiesNear(m_Centre, std::sqrt(m_RadiusSquared), entities);
    for (cEntity* entity : entities)
        if (IsAffected(entity))
            Apply(*entity);
    ReportImpact();
}

void cBlastDamageCalculator::Prepare()
{
    // Squared in 64 bits: a huge range from the table must not wrap.
    const int64_t range = m_WeaponType->GetMaxBlastRange();
    m_RadiusSquared = float(range * range);
}

bool cBlastDamageCalculator::IsAffected(cEntity* entity) const
{
    // The distance first: most of the world is far away.
    return entity && LengthSquared(entity->GetPos() - m_Centre) < m_RadiusSquared && entity->IsEnabled() &&
           !entity->GetHided() && ObjectCast<cVulnerableEntity>(entity);
}

void cBlastDamageCalculator::Apply(cEntity& entity)
{
    const cWeaponType& type = *m_WeaponType;
    const float distance = Length(entity.GetPos() - m_Centre);
    const float curve = LerpByDistance(float(type.GetFirePowerMin()), float(type.GetFirePowerMax()),
                                       float(type.GetMinBlastRange()), float(type.GetMaxBlastRange()), distance);
    int damage = SaturateToInt(curve);
    const cOwnedEntity* owned = ObjectCast<cOwnedEntity>(m_Owner);
    if (owned && owned->GetOwner() == cEntityOwnerEnum::eInsurgent && !GetEntityHost().IsMultiplayer())
        damage = SaturateToInt(cGlobalParameters::GetEnemyFpMul() * float(damage));
    static_cast<cVulnerableEntity&>(entity).Damage(m_Owner, kBlastDamageKind, kBlastDamageLevel, damage, m_Centre);
}

// The AI hears one pending impact a squad: a second blast of the same squad
// before the queue is read adds nothing.
void cBlastDamageCalculator::ReportImpact() const
{
    const cUnit* unit = ObjectCast<cUnit>(m_Owner);
    iSoundEventQueue* heard = GetEntityHost().GetSoundEventQueue();
    if (!unit || !heard)
        return;
    iSquad* squad = unit->GetSquad();
    cEntity* source = squad ? &squad->GetOwnedEntity() : nullptr;
    if (!heard->Contains(source, iSoundEventQueue::eImpact))
        heard->Add(m_Centre, float(m_WeaponType->GetSoundDestRadius()), iSoundEventQueue::eImpact, source);
}
