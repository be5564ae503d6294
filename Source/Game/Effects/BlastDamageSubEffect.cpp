/*
 * Turns three published parameters into one area blast. Gather looks up the position, weapon type
 * and owner and checks them against the effect host; Start passes the result on to be applied,
 * while Draw gathers afresh to show the radius. No state is kept between the calls.
 */
#include "Game/Effects/BlastDamageSubEffect.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Game/Effects/EffectServer.h"

IMPLEMENT_CLASS(cBlastDamageSubEffectTemplate);
IMPLEMENT_CLASS(cBlastDamageSubEffect);

void cBlastDamageSubEffectTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("WeaponPosName", &cBlastDamageSubEffectTemplate::GetWeaponPosName,
                  &cBlastDamageSubEffectTemplate::SetWeaponPosName);
}

cSubEffect* cBlastDamageSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cBlastDamageSubEffect(*this, effect);
}

bool cBlastDamageSubEffect::Gather(cBlast& blast) const
{
    cEffectServer& server = GetServer();
    const CString positionName = GetTemplateAs<cBlastDamageSubEffectTemplate>().GetWeaponPosName();
    const cVec3o* position = ObjectCast<cVec3o>(server.GetParameter(positionName));
    const cNamedObject* weaponType = ObjectCast<cNamedObject>(server.GetParameter("WeaponType"));
    const cNamedObject* owner = ObjectCast<cNamedObject>(server.GetParameter("Owner"));
    // Each parameter is tested on its own before the joint return, so one start reports everything
    // that is absent.
    if (!position)
        PostMissingParameter(positionName);
    if (!weaponType)
        PostMissingParameter("WeaponType");
    if (!owner)
        PostMissingParameter("Owner");
    if (!position || !weaponType || !owner)
        return false;
    cEffectHost& host = GetEffectHost();
    blast.weaponType = weaponType->GetName();
    // Also fills the weapon values, from which Draw takes the radius; Start needs only the name.
    if (!host.FindWeaponType(blast.weaponType, blast.values))
    {
        PostError("'" + blast.weaponType + "' WeaponType not found.");
        return false;
    }
    blast.position = position->GetVec();
    // The shooter may be gone by the time its shell lands: the blast goes
    // off all the same, on nobody's behalf.
    blast.owner = host.FindWorldEntity(owner->GetName());
    // Only a message: Gather still succeeds, and ApplyBlast then receives a null owner.
    if (!blast.owner)
        PostError("'" + owner->GetName() + "' Owner not found, the blast has no owner.");
    return true;
}

void cBlastDamageSubEffect::Start()
{
    cBlast blast;
    if (Gather(blast))
        GetEffectHost().ApplyBlast(blast.owner, blast.weaponType, blast.position);
}

void cBlastDamageSubEffect::Draw(cCamera*)
{
    cEffectHost& host = GetEffectHost();
    cBlast blast;
    // The debug test comes first, so outside debug mode no lookups run and no missing-parameter
    // messages are posted on every frame.
    if (!host.IsDebugMode() || !Gather(blast))
        return;
    const float radius = float(blast.values.maxBlastRange);
    // The rings are centred one unit above the blast position.
    const tVec3<float> centre = blast.position + tVec3<float>{0, 0, 1};
    // One level ring and two upright ones, since the last two normals have no vertical part.
    for (const tVec3<float>& normal : {tVec3<float>{0, 0, 1}, tVec3<float>{0, 1, 0}, tVec3<float>{0.9f, 0.1f, 0}})
        host.DrawCircle(normal, centre, radius, kDebugColour);
}
