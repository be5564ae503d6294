/*
 * Starts at most one sub-effect, chosen by the terrain under a unit, where the base effect starts
 * them all. Start takes the server reference, finds the terrain index from the published transform
 * and hands it to StartGround with the unit's speed. If nothing holds the effect afterwards, End
 * starts the chain and returns the reference.
 */
#include "Game/Effects/DustEffect.h"

#include "Common/Reflection/Class.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/SubEffect.h"
#include "Game/Effects/UnitEffectTransform.h"
#include "Game/Entities/UnitCompanions.h"

namespace
{
// Whether ground index i raises dust (every listed ground does).
constexpr bool kGroundRaisesDust[] = {true, true, true, true, true, true, true, false};
} // namespace

IMPLEMENT_CLASS(cDustEffectTemplate);
IMPLEMENT_CLASS(cDustEffect);

cEffect* cDustEffectTemplate::CreateEffect(cEffectServer& server) { return new cDustEffect(server, *this); }

void cDustEffect::Start()
{
    // End may give back the last server reference, so the hold keeps the server in place until
    // Start returns.
    cEffectServerHold hold(GetServer());
    IsRunning() = true;
    GetServer().AddRef();
    if (GetSubEffectCount() > 0)
    {
        const auto* transform = ObjectCast<cUnitEffectTransform>(GetServer().GetParameter("UnitTransform"));
        int index = 0;
        if (transform)
        {
            const tVec3<float> position = transform->GetVec();
            if (FindTerrainInList(position.x, position.y, position.z, kTerrainList, index))
                StartGround(index, transform->GetUnitSpeedFloat());
        }
    }
    if (GetRefCount() == 0)
        End();
}

void cDustEffect::StartGround(int index, float unitSpeed)
{
    const int flags = int(sizeof(kGroundRaisesDust) / sizeof(kGroundRaisesDust[0]));
    // Index 7 is in range but its flag is false, so it starts nothing.
    if (index < 0 || index >= flags || !kGroundRaisesDust[index] || index >= GetSubEffectCount())
        return;
    cSubEffect* ground = GetSubEffect(index);
    // If the sub-effect lets go during its own start, this flag keeps Release from ending the
    // effect, leaving that to the check in Start.
    SetStarting(true);
    ground->Start();
    ground->AfterStart();
    SetStarting(false);
    // The first particle sub-effect's, which need not be the one started.
    auto* particles = static_cast<cParticleSubEffect*>(FindSubEffect(cParticleSubEffect::GetStaticClass()));
    if (cEffectParticleSystem* system = particles ? particles->GetSystem() : nullptr)
        system->SetDustSpeed(kSpeedFactor * unitSpeed);
}
