/*
 * Carries a shot from the question whether it may be fired to its damage and effects. TryShoot
 * asks CanShoot and then calls Shoot, which settles the round in TakeRound before it resolves a
 * projectile, so a shot refused there makes no sound event, damage or effect. The weapon type's
 * row is found at the start of a shot and travels with the shooter in a cShot through the
 * projectile paths, which end in StartEffect. Random draws come from shared logged streams, so
 * their number and order are part of the result: a draw added, dropped or moved shifts the later
 * ones on its stream.
 */
#include "Game/Entities/Weapon.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cWeapon);

namespace
{
// A shot at a position scatters by up to BallisticThrow at full accuracy.
constexpr int kScatterDraw = 200;
// Draws are whole numbers scaled by 0.01 afterwards: 0 to 200 becomes -1 to 1 for a direction
// component, 0 to 100 becomes 0 to 1 for the length of the miss.
constexpr int kScatterLengthDraw = 100;
// Mass-unit shots search 1.2 times the target distance (squared).
constexpr float kMassSearchFactor = 1.44f;

// Measures in three dimensions, so a difference in z counts towards the range checks, the accuracy
// and the damage.
float Distance(const tVec3<float>& a, const tVec3<float>& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Units without a squad share the null source, so in Shoot they are looked up in the sound queue
// as if they were one squad.
cEntity* SquadSource(const cUnit& shooter)
{
    iSquad* squad = shooter.GetSquad();
    return squad ? &squad->GetOwnedEntity() : nullptr;
}

// The damage is divided by the defence: one of 0 or no finite number (a
// data error in the victim's tables or props) would give no number at all,
// and is taken as 1, with one warning per victim class. A negative defence
// divides like any other: the hit's damage comes out negative, which the
// victim takes as no harm.
float UsableDefence(float defence, const cUnit& victim)
{
    if (std::isfinite(defence) && defence != 0.0f)
        return defence;
    // Shared by all weapons for the rest of the run and keyed by class, so a second unit of the
    // same class stays silent even when its bad value is a different one.
    static tArray<const cClass*> warned;
    const cClass* kind = victim.GetClass();
    if (std::find(warned.begin(), warned.end(), kind) == warned.end())
    {
        warned.Add(kind);
        WarningLog.Printf("%s: the defence of %s is %f; 1 is taken", kind->GetName().GetString(),
                          victim.GetName().GetString(), double(defence));
    }
    return 1.0f;
}

// The orientation part of a world matrix (translation zeroed).
Matrix4 Orientation(const Matrix4& world)
{
    Matrix4 rotation = world;
    // The fourth row holds the translation. The upper 3x3 part is left as it is, including a scale
    // if the matrix has one.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    return rotation;
}
} // namespace

// ---------------------------------------------------------------- type by name

void cWeaponTypeRef::SetName(const CString& name)
{
    m_Name = name;
    // Dropping the row makes Get look the new name up even though the table's generation has not
    // changed.
    m_Row = nullptr;
}

cWeaponType* cWeaponTypeRef::Get()
{
    const cWeaponTypeCollection* table = GetEntityHost().GetWeaponTypes();
    if (!table)
        return nullptr;
    // The generation is compared before the kept row is handed out, because a reload leaves that
    // pointer dangling. A name that is not found leaves m_Row null, so it is looked up again on
    // each call.
    if (!m_Row || m_Generation != table->GetGeneration())
    {
        m_Row = table->Lookup(m_Name);
        m_Generation = table->GetGeneration();
    }
    return m_Row;
}

// ---------------------------------------------------------------- the starter

cWeaponEffectStarter::cWeaponEffectStarter(const cWeaponTypeRef& weaponType, cDamagerEntity& shooter,
                                           const cCommandTarget& target, int which)
    : m_WeaponType(weaponType), m_Shooter(shooter), m_Target(target), m_Which(which)
{
}

// The row is looked up when the effect starts, not when the shot was fired. A triggered starter
// that outlasts a reload of the table therefore gets the new row, or null if the name is gone.
void cWeaponEffectStarter::StartNow(cWeaponTypeRef& weaponType, cDamagerEntity& shooter,
                                    const cCommandTarget& target, int which)
{
    StartNow(weaponType.Get(), weaponType.GetName(), shooter, ObjectCast<cUnit>(&shooter), target, which);
}

void cWeaponEffectStarter::StartNow(const cWeaponType* type, const CString& typeName, cDamagerEntity& shooter,
                                    cUnit* unit, const cCommandTarget& target, int which)
{
    cEntityHost& host = GetEntityHost();
    // An empty string with static lifetime, so that the references below have something lasting to
    // bind to when there is no type.
    static const CString none;
    const CString& serverName = type ? type->GetEffectServerName() : none;
    const CString& effect = !type                                ? none
                            : which == cWeapon::eProjectileEffect ? type->GetEffectName()
                                                                  : type->GetEffectName2();
    // The shot is fired also when its effect's data raises an error: the
    // unit would otherwise wait for it for ever.
    struct cFireCompleted
    {
        // A guard whose destructor sets the flag on return and also while an exception unwinds. It
        // must be declared before the effect server is created, or a throw from there would pass
        // it by. A null unit, such as a trap's, is skipped.
        cUnit* unit;
        ~cFireCompleted()
        {
            if (unit)
                unit->SetFireCompleted(true);
        }
    } const completed{unit};
    // An empty server name or effect name asks for no server at all and ends in the same warning
    // as a server that could not be created.
    cEffectServer* server = serverName.IsEmpty() || effect.IsEmpty() ? nullptr : host.CreateLiveEffectServer(serverName);
    if (server)
    {
        // Published before the effect starts, so the effect finds its parameters from its first
        // step.
        cWeapon::SetEffectParameters(type, shooter, target, *server);
        host.StartEffect(*server, effect);
    }
    else
        MessageLog.PostFormat(kMessageDataWarning, "EffectServer: '%s' not found. Referring weapon: '%s'",
                              serverName.GetString(), typeName.GetString());
}

// ---------------------------------------------------------------- the weapon

void cWeapon::DeclareClass(cClass1& c)
{
    const int both = kEditEntityWindow | kEditPrototypeWindow;
    const int everywhere = kStoreLevel | kStorePrototype | kStoreSaveGame;
    SetTypeBits(c.AddProperty("WeaponType", &cWeapon::GetWeaponTypeName, &cWeapon::SetWeaponTypeName), both, everywhere)
        .SetAttribute(kAttrEnum, new cWeaponTypeEnumAttribute);
    // The remaining ammunition is stored as a share of the type's, not as a count. A stored 0.5
    // means 15 rounds while the type gives 30, and 20 once the table says 40.
    SetTypeBits(c.AddProperty("AmmoMultiplier", &cWeapon::GetAmmoMultiplier, &cWeapon::SetAmmoMultiplier), both,
                everywhere);
    // A countdown belongs to one placed weapon, so it is kept out of prototypes.
    SetTypeBits(c.AddProperty("DelayCounter", &cWeapon::GetDelayCounter, &cWeapon::SetDelayCounter), kEditEntityWindow,
                kStoreLevel | kStoreSaveGame);
    // Shown in no editor window and stored only in saved games; elsewhere a weapon begins with the
    // member's default of 0.
    SetTypeBits(c.AddProperty("ClipChangeCounter", &cWeapon::GetClipChangeCounter, &cWeapon::SetClipChangeCounter), 0,
                kStoreSaveGame);
}

void cWeapon::SetAmmoMultiplier(float multiplier)
{
    // Infinities are turned away as well as NaN. SetRounds writes the member without this test,
    // which holds because its divisor is at least 1 and its count an int.
    if (!std::isfinite(multiplier))
    {
        WarningLog.Printf("A weapon of type %s: AmmoMultiplier is not a number; 0 is taken",
                          m_WeaponType.GetName().GetString());
        multiplier = 0.0f;
    }
    m_AmmoMultiplier = multiplier;
}

// A type may be limited in one kind of game and unlimited in the other, since 0 is judged on the
// value chosen here.
int cWeapon::EffectiveAmmoOf(const cWeaponType& type)
{
    return GetEntityHost().IsMultiplayer() ? type.GetMultiAmmo() : type.GetAmmo();
}

int cWeapon::GetEffectiveAmmo()
{
    const cWeaponType* type = GetWeaponType();
    // A missing type gives the same 0 as unlimited ammunition; callers that must tell them apart
    // have to test the type itself, as CanShoot does.
    return type ? EffectiveAmmoOf(*type) : 0;
}

int cWeapon::RoundsOf(int effectiveAmmo) const
{
    if (effectiveAmmo == 0)
        return 0;
    // The 0.1 guards against float error in the stored share: 29 of 30 rounds is kept as
    // 0.9666..., and times 30 that may land just under 29, which would lose a round when made
    // whole. A negative ammunition value counts as 1 here.
    return SaturateToInt(m_AmmoMultiplier * float(std::max(1, effectiveAmmo)) + 0.1f);
}

int cWeapon::GetAmmo() { return RoundsOf(GetEffectiveAmmo()); }

// The inverse of RoundsOf. Both must use the same lower bound of 1 on the divisor, or a count
// written here would not be read back.
void cWeapon::SetRounds(int count, int effectiveAmmo)
{
    m_AmmoMultiplier = float(count) / float(std::max(1, effectiveAmmo));
}

// With an unlimited or missing type the divisor is 1 and the multiplier becomes the count itself,
// while GetAmmo goes on returning 0.
void cWeapon::SetAmmo(int count) { SetRounds(count, GetEffectiveAmmo()); }

float cWeapon::GetMaxRange()
{
    const cWeaponType* type = GetWeaponType();
    return type ? float(type->GetMaxRange()) : 0.0f;
}

int cWeapon::CanShoot(cDamagerEntity& shooter, const cCommandTarget& target)
{
    return CanShoot(shooter, GetWeaponType(), target);
}

int cWeapon::CanShoot(cDamagerEntity& shooter, const cWeaponType* type, const cCommandTarget& target)
{
    // The order of the tests decides which reason is reported: a weapon that is both pausing and
    // empty answers eNotReady, and so does a pausing one without a type.
    if (m_DelayCounter > 0)
        return eNotReady;
    if (!type)
        return eNoProjectile;
    if (const int ammo = EffectiveAmmoOf(*type); ammo != 0 && RoundsOf(ammo) <= 0)
        return eNoAmmo;
    // Without a target there is no distance to judge, so the answer covers only the weapon's own
    // state.
    if (target.GetType() == cCommandTarget::eEmpty)
        return eFired;
    const float distance = Distance(shooter.GetPos(), target.GetPosition());
    if (distance > float(type->GetMaxRange()))
        return eTooFar;
    // Both range comparisons are strict, so the limits themselves are allowed: with a range of 50
    // to 300, targets at exactly 50 and exactly 300 may be fired at.
    if (distance < float(type->GetMinRange()))
        return eTooNear;
    return eFired;
}

int cWeapon::TryShoot(cDamagerEntity& shooter, const cCommandTarget& target)
{
    cWeaponType* type = GetWeaponType();
    const int result = CanShoot(shooter, type, target);
    // The row can be dereferenced here because CanShoot returns eFired only after its null test on
    // the same pointer.
    return result == eFired ? Shoot(shooter, *type, target) : result;
}

bool cWeapon::TakeRound(const cShot& shot)
{
    const cWeaponType& type = shot.type;
    if (EffectiveAmmoOf(type) != 0)
    {
        // An empty weapon keeps its count at 0 and fires nothing.
        const int left = GetAmmo();
        // Shoot can be called without CanShoot, so the count is tested here too. A negative count
        // is also brought back to 0.
        SetAmmo(left > 0 ? left - 1 : 0);
        if (left <= 0)
            return false;
    }
    // A count beyond the clip (a negative ClipSize, a save) starts a new clip.
    if (type.GetClipSize() != 0 && ++m_ClipChangeCounter >= type.GetClipSize())
        m_ClipChangeCounter = 0;
    // Either branch below makes exactly one draw from the same stream, so the stream moves on by
    // one per settled round whether or not a clip has ended.
    cRandom& random = *cRandom::Instance();
    // Zero means that this shot ended a clip: with a ClipSize of 3 the counter runs 1, 2, 0 and
    // the third shot draws the reloading delay. A ClipSize of 0 never advances the counter, so a
    // weapon standing at 0 takes this branch on each shot.
    if (m_ClipChangeCounter == 0)
    {
        if (shot.unit)
            shot.unit->OnShot();
        MultiLog.Print("cRandom::eShot --- cWeapon::Shoot 1");
        m_DelayCounter = random.RandomLogged(cRandom::eShot, type.GetReloadingDelay(), type.GetReloadingDelay2());
    }
    else
    {
        MultiLog.Print("cRandom::eShot --- cWeapon::Shoot 2");
        m_DelayCounter = random.RandomLogged(cRandom::eShot, type.GetFiringDelay(), type.GetFiringDelay2());
    }
    return true;
}

// Tests neither the delay nor the range; a caller that wants those respected uses TryShoot.
int cWeapon::Shoot(cDamagerEntity& shooter, const cCommandTarget& target)
{
    cWeaponType* type = GetWeaponType();
    return type ? Shoot(shooter, *type, target) : int(eNoProjectile);
}

int cWeapon::ProjectilesOf(const cWeaponType& type)
{
    // For example -3 gives 0 and 7 gives 7; 1000 passes without a report, while 1001 is raised
    // and, when the raise returns, fires 1000.
    const int count = type.GetEffectInstances();
    // A count below 1 is a shot without projectiles: the loop over them
    // never runs, and the rest of the shot is settled as any other.
    if (count <= kMaxProjectiles)
        return std::max(count, 0);
    CString text;
    text.Format("Weapon type '%s': EffectInstances = %d; a shot starts at most %d projectiles",
                type.GetName().GetString(), count, kMaxProjectiles);
    cDataErrors::RaiseOnce(cException(text, kSimpleExceptionKind));
    return kMaxProjectiles;
}

int cWeapon::Shoot(cDamagerEntity& shooter, cWeaponType& type, const cCommandTarget& target)
{
    // Before anything of the shot is settled: played, a count beyond what a
    // shot may start is raised at its first meeting.
    const int projectiles = ProjectilesOf(type);
    const cShot shot{shooter, ObjectCast<cUnit>(&shooter), type};
    if (!TakeRound(shot))
        return eNoAmmo;
    // One firing event a squad is pending at a time; traps make none.
    iSoundEventQueue* heard = GetEntityHost().GetSoundEventQueue();
    if (heard && shot.unit)
    {
        // While the squad's event is pending, further shots by its members add nothing, so the
        // event keeps the position and radius of the member that fired first.
        cEntity* source = SquadSource(*shot.unit);
        if (!heard->Contains(source, iSoundEventQueue::eFire))
            heard->Add(shooter.GetPos(), float(type.GetSoundSourceRadius()), iSoundEventQueue::eFire, source);
    }
    shooter.SetDamagerValue1(type.GetRepeat());
    shooter.SetDamagerValue2(type.GetRepeatDelay());
    // Stays as it is when the type starts no projectiles, although the round is spent and the
    // closing effect still starts. With several projectiles the last result overwrites the earlier
    // ones.
    int result = eNoProjectile;
    for (int i = 0; i < projectiles; ++i)
        result = ShootProjectile(shot, target);
    // Runs once after the loop whatever the projectiles returned, even after eNotAUnit.
    cWeaponEffectStarter::StartNow(&type, m_WeaponType.GetName(), shooter, shot.unit, target, eClosingEffect);
    return result;
}

int cWeapon::ShootProjectile(const cShot& shot, const cCommandTarget& target)
{
    switch (shot.type.GetTargetType())
    {
    case cTargetTypeEnum::ePosition:
        return ShootAtPos(shot, target);
    case cTargetTypeEnum::eUnit:
        return ShootAtUnit(shot, target);
    case cTargetTypeEnum::eSelfExplode:
        return ShootSelfExplode(shot);
    case cTargetTypeEnum::eMassUnit:
        return ShootAtMass(shot, target);
    case cTargetTypeEnum::ePlace:
        StartEffect(shot, target);
        return eFired;
    default:
        // A target type without a case here starts no projectile effect, but the round has already
        // been spent.
        return eNoProjectile;
    }
}

int cWeapon::ShootAtPos(const cShot& shot, const cCommandTarget& target)
{
    // A copy, because the caller's target is const and serves the shot's other projectiles, each
    // of which scatters anew from the aimed point.
    cCommandTarget scattered = target;
    // A shooter that is no unit has no experience to take an accuracy from: it hits the exact
    // position and draws nothing, where a unit makes three draws per projectile.
    if (!shot.unit)
    {
        StartEffect(shot, scattered);
        return eFired;
    }
    const tVec3<float> aimed = target.GetPosition();
    // The floor of 1 keeps the division below away from zero and limits the scale to 100 times
    // BallisticThrow.
    const float accuracy = std::max(GetAccuracy(shot.type, *shot.unit, Distance(shot.shooter.GetPos(), aimed)), 1.0f);
    // Lower accuracy widens the scatter: a BallisticThrow of 50 gives a greatest miss of 50 at
    // accuracy 100 and of 200 at accuracy 25. In the latter case a length draw of 50 misses by
    // 100.
    const float scale = float(shot.type.GetBallisticThrow()) / (accuracy * 0.01f);
    cRandom& random = *cRandom::Instance();
    MultiLog.Print("cWeapon::eShootResult cWeapon::ShootAtPos1, cRandom::eSelvorthWeapon");
    const int r1 = random.RandomLogged(cRandom::eSelvorthWeapon, 0, kScatterDraw);
    const int r2 = random.RandomLogged(cRandom::eSelvorthWeapon, 0, kScatterDraw);
    const float a = float(r1) * 0.01f - 1.0f, b = float(r2) * 0.01f - 1.0f;
    const float length = std::sqrt(a * a + b * b);
    // The first draw feeds y and the second x: 200 and 100 give a = 1 and b = 0, hence the
    // direction (0, 1, 0). When both come to 0 there is no direction and the shot lands on the
    // aimed point, though the length is still drawn.
    const tVec3<float> direction = length > 0.0f ? tVec3<float>{b / length, a / length, 0.0f} : tVec3<float>{0, 0, 0};
    MultiLog.Print("cWeapon::eShootResult cWeapon::ShootAtPos2, cRandom::eSelvorthWeapon");
    const int r3 = random.RandomLogged(cRandom::eSelvorthWeapon, 0, kScatterLengthDraw);
    const float miss = float(r3) * scale * 0.01f;
    const tVec3<float> offset = {direction.x * miss, direction.y * miss, direction.z * miss};
    const tVec3<float> hit = {aimed.x + offset.x, aimed.y + offset.y, aimed.z + offset.z};
    MultiLog.Printf("cWeapon::eShootResult cWeapon::ShootAtPos randomvector: %.10f %.10f %.10f", double(offset.x),
                    double(offset.y), double(offset.z));
    MultiLog.Printf("cWeapon::eShootResult cWeapon::ShootAtPos targetpos: %.10f %.10f %.10f", double(hit.x),
                    double(hit.y), double(hit.z));
    scattered.SetPosition(hit);
    StartEffect(shot, scattered);
    return eFired;
}

float cWeapon::GetAccuracy(const cUnit& shooter, float distance)
{
    const cWeaponType* type = GetWeaponType();
    return type ? GetAccuracy(*type, shooter, distance) : 0.0f;
}

float cWeapon::GetAccuracy(const cWeaponType& type, const cUnit& shooter, float distance)
{
    // AccMin and AccMax are the values at MinRange and at MaxRange, not the smallest and greatest,
    // so AccMin may well be the higher of the two.
    const float curve = LerpByDistance(float(type.GetAccMin()), float(type.GetAccMax()), float(type.GetMinRange()),
                                       float(type.GetMaxRange()), distance);
    const cUnitXPTable* table = GetEntityHost().GetXPTable();
    const cUnitXP* row = table ? table->FindByXP(shooter.GetXP()) : nullptr;
    // Without a table or a matching row the factor is 1. A curve value of 80 with a modifier of
    // 1.5 would be 120 and is cut to 100; the lower bound is left to ShootAtPos.
    return std::min(curve * (row ? row->GetAccuracyModifier() : 1.0f), 100.0f);
}

int cWeapon::ShootAtUnit(const cShot& shot, const cCommandTarget& target)
{
    cUnit* victim = ObjectCast<cUnit>(target.GetEntity());
    // Returns before StartEffect, so no projectile effect starts and the unit's fire-completed
    // flag is not cleared.
    if (!victim)
        return eNotAUnit;
    // Damage is dealt before the effect is started and does not wait for a triggered one.
    ApplyDirectDamage(shot, *victim);
    StartEffect(shot, target);
    return eFired;
}

void cWeapon::ApplyDirectDamage(const cShot& shot, cUnit& victim)
{
    const float damage = ComputeDamage(shot.type, victim, shot.shooter, shot.unit);
    // The float is saturated because converting one beyond the range of int is undefined behaviour
    // in C++.
    victim.Damage(&shot.shooter, 0, shot.type.GetLevel(), SaturateToInt(damage), shot.shooter.GetPos());
}

float cWeapon::ComputeDamage(cUnit& victim, cDamagerEntity& shooter)
{
    const cWeaponType* type = GetWeaponType();
    return type ? ComputeDamage(*type, victim, shooter, ObjectCast<cUnit>(&shooter)) : 0.0f;
}

float cWeapon::ComputeDamage(const cWeaponType& type, cUnit& victim, cDamagerEntity& shooter, cUnit* shooterUnit)
{
    const float distance = Distance(victim.GetPos(), shooter.GetPos());
    const float power = LerpByDistance(float(type.GetFirePowerMin()), float(type.GetFirePowerMax()),
                                       float(type.GetMinRange()), float(type.GetMaxRange()), distance);
    // For example a power of 40 with a multiplier of 1.5 is 60, and a defence of 2 leaves 30. A
    // shooter that is no unit has a multiplier of 1.
    float damage = power * (shooterUnit ? shooterUnit->GetFirePowerMultiplier(victim) : 1.0f);
    // The difficulty factor applies to this one side, and only outside multiplayer.
    if (shooter.GetOwner() == cEntityOwnerEnum::eInsurgent && !GetEntityHost().IsMultiplayer())
        damage *= cGlobalParameters::GetEnemyFpMul();
    return damage / UsableDefence(victim.GetDefence(distance), victim);
}

int cWeapon::ShootSelfExplode(const cShot& shot)
{
    // The target given to the shot plays no part. The temporary may end with this call, since a
    // triggered starter keeps its own copy of the target.
    StartEffect(shot, cCommandTarget(shot.shooter.GetPos()));
    return eFired;
}

int cWeapon::ShootAtMass(const cShot& shot, const cCommandTarget& target)
{
    const cDamagerEntity& shooter = shot.shooter;
    const tVec3<float> from = shooter.GetPos();
    const tVec3<float> aimed = target.GetPosition();
    const tVec3<float> v = {aimed.x - from.x, aimed.y - from.y, aimed.z - from.z};
    // Compared with squared distances: a target 100 away gives 14400, a reach of 120. A target on
    // the shooter's own position gives 0, and then nobody is found.
    const float reach = kMassSearchFactor * (v.x * v.x + v.y * v.y + v.z * v.z);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const tVec3<float> u = length > 0.0f ? tVec3<float>{v.x / length, v.y / length, v.z / length} : tVec3<float>{0, 0, 0};
    // Angle is in degrees and measured from the axis to one side, so 30 opens a cone 60 degrees
    // wide.
    const float cone = float(shot.type.GetAngle()) * std::numbers::pi_v<float> / 180.0f;
    const iSquad* ownSquad = shot.unit ? shot.unit->GetSquad() : nullptr;

    // Filled in the host's order of squads and members. The draw below picks by index, so peers
    // must meet the same units in the same order to hit the same one.
    tArray<cUnit*> candidates;
    const cEntityHost& host = GetEntityHost();
    for (int s = 0; s < host.GetSquadCount(); ++s)
    {
        iSquad* squad = host.GetSquad(s);
        if (!squad || squad == ownSquad)
            continue;
        const cOwnedEntity& squadEntity = squad->GetOwnedEntity();
        // Only units listed in an enabled squad of another owner can be hit; a unit without a
        // squad is not found even when it is the target.
        if (!squadEntity.IsEnabled() || squadEntity.GetOwner() == shooter.GetOwner())
            continue;
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            cUnit* member = squad->GetMember(m);
            if (!member || !member->IsEnabled())
                continue;
            const tVec3<float> p = member->GetPos();
            const tVec3<float> w = {p.x - from.x, p.y - from.y, p.z - from.z};
            const float squared = w.x * w.x + w.y * w.y + w.z * w.z;
            // Written as a negation so that a distance that is NaN is dropped as well.
            if (!(squared < reach))
                continue;
            // A member standing on the shooter has no direction: it counts as in the cone.
            const float wl = std::sqrt(squared);
            // Rounding can push the cosine of a member straight ahead slightly above 1, where acos
            // gives NaN; the comparison with the cone would then fail and lose that member.
            const float angle = wl > 0.0f ? std::acos(std::clamp((w.x * u.x + w.y * u.y + w.z * u.z) / wl, -1.0f, 1.0f))
                                          : 0.0f;
            if (angle < cone)
                candidates.Add(member);
        }
    }
    // An empty list makes no draw, so the eShot stream moves on only when somebody can be hit. A
    // single candidate still costs one.
    if (candidates.count > 0)
    {
        MultiLog.Print("cRandom::eShot --- cWeapon::ShootAtMass");
        const int k = cRandom::Instance()->RandomLogged(cRandom::eShot, 0, candidates.count - 1);
        ApplyDirectDamage(shot, *candidates[k]);
    }
    StartEffect(shot, target);
    return eFired;
}

void cWeapon::StartEffect(const cShot& shot, const cCommandTarget& target)
{
    // Cleared before the effect starts: an instant start sets the flag again before it returns,
    // and the other order would leave it false.
    if (shot.unit)
        shot.unit->SetFireCompleted(false);
    // The starter holds the shooter by reference, so the shooter must outlive it; the type
    // reference and the target are copied.
    if (shot.type.GetEffectType() == cEffectTypeEnum::eTriggered)
        shot.shooter.SetTriggerEvent(new cWeaponEffectStarter(m_WeaponType, shot.shooter, target, eProjectileEffect));
    else
        cWeaponEffectStarter::StartNow(&shot.type, m_WeaponType.GetName(), shot.shooter, shot.unit, target,
                                       eProjectileEffect);
}

void cWeapon::SetEffectParameters(const cWeaponType* type, cDamagerEntity& shooter, const cCommandTarget& target,
                                  cEffectServer& server)
{
    cEntityHost& host = GetEntityHost();
    // The parameter names are made once: every shot publishes them.
    static const CString weaponTypeName("WeaponType"), ownerName("Owner"), sourceName("SourcePos"),
        targetName("TargetPos");
    host.SetEffectNameParameter(server, weaponTypeName, type ? type->GetName() : CString());
    host.SetEffectNameParameter(server, ownerName, shooter.GetName());

    cModel* model = shooter.GetModel();
    static const CString none;
    const CString& nodeName = type ? type->GetEffectStartNodeName() : none;
    c3dRoot* node = model && !nodeName.IsEmpty() ? model->FindNode(nodeName) : nullptr;
    tVec3<float> source;
    // The model's own orientation is the fallback when no start node is found, and identity when
    // there is no model either.
    Matrix4 orientation = model ? Orientation(model->GetWorldMatrix()) : IdentityMatrix4;
    if (node)
    {
        const cUnit* unit = ObjectCast<cUnit>(&shooter);
        // The pose is applied before the node's position and matrix are read, so both are taken
        // from the model as the mover leaves it.
        if (iUnitMover* mover = unit ? unit->GetMoverOperations() : nullptr)
            mover->ApplyPose();
        source = node->GetWorldPosition();
        orientation = Orientation(node->GetWorldMatrix());
    }
    else
        source = shooter.GetShootPos();
    // Every shot passes here twice: the line is formatted only when read.
    if (MultiLog.HasReader())
        MultiLog.Printf("cWeapon::SetEffectParameters SourcePos: %.10f %.10f %.10f", double(source.x),
                        double(source.y), double(source.z));
    host.SetEffectTransform(server, sourceName, source, &orientation.m[0][0]);
    // The target's transform carries the orientation found at the shooter, not one of the target's
    // own.
    host.SetEffectTransform(server, targetName, target.GetPosition(), &orientation.m[0][0]);
}
