/*
 * Declares the properties of a weapon type, supplies the texts for its enumerated ones and holds
 * the distance interpolation that cWeapon uses for accuracy and fire power. DeclareClass ties each
 * name to a getter and setter, and attaches an enum attribute where a value is picked from a list.
 * The lists come from the constant tables, except for effect names, which depend on the object
 * being asked about.
 */
#include "Game/Entities/WeaponType.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityCompanions.h"

IMPLEMENT_CLASS(cWeaponType);

namespace
{
// Each entry carries its value beside its text, so the pairing does not rest on the place in the
// table.
constexpr cEnumEntry kEffectTypes[] = {{cEffectTypeEnum::eInstant, "Instant"}, {cEffectTypeEnum::eTriggered, "Triggered"}};
// These values choose the projectile path in cWeapon::ShootProjectile. A new entry needs a case
// there too, or its projectiles end as eNoProjectile.
constexpr cEnumEntry kTargetTypes[] = {
    {cTargetTypeEnum::ePosition, "Position"},       {cTargetTypeEnum::eUnit, "Unit"},
    {cTargetTypeEnum::eSelfExplode, "Self explode"}, {cTargetTypeEnum::eMassUnit, "Mass unit"},
    {cTargetTypeEnum::ePlace, "Place"},
};
constexpr cEnumEntry kWeaponStyles[] = {
    {cWeaponStyleEnum::ePrimary, "Primary"},
    {cWeaponStyleEnum::eSecondary, "Secondary"},
    {cWeaponStyleEnum::eClaymore, "Claymore"},
    {cWeaponStyleEnum::eSmoke, "Smoke"},
    {cWeaponStyleEnum::eIllumination, "Illumination"},
    {cWeaponStyleEnum::eAirStrike, "AirStrike"},
    {cWeaponStyleEnum::eArtillery, "Artillery"},
    {cWeaponStyleEnum::eGrenade, "Grenade"},
    {cWeaponStyleEnum::eSmokeGrenade, "SmokeGrenade"},
    {cWeaponStyleEnum::eSatchel, "Satchel"},
};
constexpr cEnumEntry kAimTypes[] = {{cAimTypeEnum::eNone, "None"}, {cAimTypeEnum::eAim, "Aim"}, {cAimTypeEnum::eTurn, "Turn"}};
} // namespace

CString cEffectTypeEnum::GetText() const { return MakeValuedEnumText(kEffectTypes); }
CString cTargetTypeEnum::GetText() const { return MakeValuedEnumText(kTargetTypes); }
CString cWeaponStyleEnum::GetText() const { return MakeValuedEnumText(kWeaponStyles); }
CString cAimTypeEnum::GetText() const { return MakeValuedEnumText(kAimTypes); }

// The choices follow the row itself: they are the effects of the server its EffectServerName
// currently names, so another server brings another list. An object that is no weapon type gets an
// empty text.
CString cWeaponEffectEnum::GetText(const cObject* object) const
{
    const auto* type = ObjectCast<cWeaponType>(object);
    return type ? GetEffectNames(type->GetEffectServerName()) : CString();
}

// Gives a up to lo, b from hi on, and a straight line between. With 80 at 50 and 20 at 250, a
// distance of 100 gives 80 - 60 * 50 / 200 = 65.
float LerpByDistance(float a, float b, float lo, float hi, float d)
{
    if (d < lo)
        return a;
    // The >= matters when both limits are equal: at lo = hi = 100, a distance of 99 gives a and
    // 100 gives b. The division below is therefore not reached with a zero span, nor do swapped
    // limits get there.
    if (d >= hi)
        return b;
    return a + (b - a) * (d - lo) / (hi - lo);
}

void cWeaponType::DeclareClass(cClass1& c)
{
    c.AddProperty("Description", &cWeaponType::GetDescription, &cWeaponType::SetDescription);
    c.AddProperty("Details", &cWeaponType::GetDetails, &cWeaponType::SetDetails);
    // The two ranges do double duty: they bound where CanShoot allows a shot, and they are the
    // ends between which accuracy and fire power are interpolated.
    c.AddProperty("MinRange", &cWeaponType::GetMinRange, &cWeaponType::SetMinRange);
    c.AddProperty("MaxRange", &cWeaponType::GetMaxRange, &cWeaponType::SetMaxRange);
    c.AddProperty("AssaultRangeMin", &cWeaponType::GetAssaultRangeMin, &cWeaponType::SetAssaultRangeMin);
    c.AddProperty("AssaultRangeMax", &cWeaponType::GetAssaultRangeMax, &cWeaponType::SetAssaultRangeMax);
    // Fire power at MinRange and at MaxRange, so the first may be the larger one.
    c.AddProperty("FirePowerMin", &cWeaponType::GetFirePowerMin, &cWeaponType::SetFirePowerMin);
    c.AddProperty("FirePowerMax", &cWeaponType::GetFirePowerMax, &cWeaponType::SetFirePowerMax);
    // 0 stands for unlimited, here and in MultiAmmo, which replaces this value in multiplayer.
    c.AddProperty("Ammo", &cWeaponType::GetAmmo, &cWeaponType::SetAmmo);
    c.AddProperty("MultiAmmo", &cWeaponType::GetMultiAmmo, &cWeaponType::SetMultiAmmo);
    // The two firing delays are the bounds of one random draw, as are the two reloading delays
    // below; equal values give a fixed pause.
    c.AddProperty("FiringDelay", &cWeaponType::GetFiringDelay, &cWeaponType::SetFiringDelay);
    c.AddProperty("FiringDelay2", &cWeaponType::GetFiringDelay2, &cWeaponType::SetFiringDelay2);
    // With 0 the clip counter stands still, and at its default of 0 each shot then draws the
    // reloading delay instead of the firing delay.
    c.AddProperty("ClipSize", &cWeaponType::GetClipSize, &cWeaponType::SetClipSize);
    c.AddProperty("ReloadingDelay", &cWeaponType::GetReloadingDelay, &cWeaponType::SetReloadingDelay);
    c.AddProperty("ReloadingDelay2", &cWeaponType::GetReloadingDelay2, &cWeaponType::SetReloadingDelay2);
    c.AddProperty("Repeat", &cWeaponType::GetRepeat, &cWeaponType::SetRepeat);
    c.AddProperty("RepeatDelay", &cWeaponType::GetRepeatDelay, &cWeaponType::SetRepeatDelay);
    c.AddProperty("AccMin", &cWeaponType::GetAccMin, &cWeaponType::SetAccMin);
    c.AddProperty("AccMax", &cWeaponType::GetAccMax, &cWeaponType::SetAccMax);
    // The greatest miss at accuracy 100; cWeapon::ShootAtPos divides it by the accuracy as a
    // fraction.
    c.AddProperty("BallisticThrow", &cWeaponType::GetBallisticThrow, &cWeaponType::SetBallisticThrow);
    c.AddProperty("Angle", &cWeaponType::GetAngle, &cWeaponType::SetAngle);
    c.AddProperty("MinFiringAcc", &cWeaponType::GetMinFiringAcc, &cWeaponType::SetMinFiringAcc);
    c.AddProperty("MaxFiringAcc", &cWeaponType::GetMaxFiringAcc, &cWeaponType::SetMaxFiringAcc);
    c.AddProperty("MinBlastRange", &cWeaponType::GetMinBlastRange, &cWeaponType::SetMinBlastRange);
    c.AddProperty("MaxBlastRange", &cWeaponType::GetMaxBlastRange, &cWeaponType::SetMaxBlastRange);
    c.AddProperty("Level", &cWeaponType::GetLevel, &cWeaponType::SetLevel);
    c.AddProperty("TargetType", &cWeaponType::GetTargetType, &cWeaponType::SetTargetType)
        .SetAttribute(kAttrEnum, new cTargetTypeEnum);
    c.AddProperty("Style", &cWeaponType::GetStyle, &cWeaponType::SetStyle).SetAttribute(kAttrEnum, new cWeaponStyleEnum);
    c.AddProperty("AimRequired", &cWeaponType::GetAimRequired, &cWeaponType::SetAimRequired)
        .SetAttribute(kAttrEnum, new cAimTypeEnum);
    c.AddProperty("ShotInitSpeed", &cWeaponType::GetShotInitSpeed, &cWeaponType::SetShotInitSpeed);
    c.AddProperty("ShotAcceleration", &cWeaponType::GetShotAcceleration, &cWeaponType::SetShotAcceleration);
    c.AddProperty("ShotMaxSpeed", &cWeaponType::GetShotMaxSpeed, &cWeaponType::SetShotMaxSpeed);
    // The radius given to the sound event that a unit's shot adds to the queue.
    c.AddProperty("SoundSourceRadius", &cWeaponType::GetSoundSourceRadius, &cWeaponType::SetSoundSourceRadius);
    c.AddProperty("SoundDestRadius", &cWeaponType::GetSoundDestRadius, &cWeaponType::SetSoundDestRadius);
    c.AddProperty("EffectType", &cWeaponType::GetEffectType, &cWeaponType::SetEffectType)
        .SetAttribute(kAttrEnum, new cEffectTypeEnum);
    c.AddProperty("EffectInstances", &cWeaponType::GetEffectInstances, &cWeaponType::SetEffectInstances);
    // When this is empty or names no node of the shooter's model, effects start at the shooter's
    // shoot position.
    c.AddProperty("EffectStartNodeName", &cWeaponType::GetEffectStartNodeName, &cWeaponType::SetEffectStartNodeName);
    c.AddProperty("EffectServerName", &cWeaponType::GetEffectServerName, &cWeaponType::SetEffectServerName)
        .SetAttribute(kAttrEnum, new cEffectServersEnum);
    c.AddProperty("EffectName", &cWeaponType::GetEffectName, &cWeaponType::SetEffectName)
        .SetAttribute(kAttrEnum, new cWeaponEffectEnum);
    // Started once per shot after the projectiles, while EffectName is started for each of them,
    // so EffectInstances multiplies only the latter.
    c.AddProperty("EffectName2", &cWeaponType::GetEffectName2, &cWeaponType::SetEffectName2)
        .SetAttribute(kAttrEnum, new cWeaponEffectEnum);
    c.AddProperty("EffectNameImpact", &cWeaponType::GetEffectNameImpact, &cWeaponType::SetEffectNameImpact)
        .SetAttribute(kAttrEnum, new cWeaponEffectEnum);
}
