// cWeapon: one weapon carried by a unit or a trap: the name of its weapon
// type (WeaponType.h), its remaining ammunition, the countdown until it may
// fire again and its place in the current clip.
//
// Firing settles ammunition, clip and the next pause, tells the AI that a
// shot was heard, hands burst repeats to the shooter, then resolves each
// projectile by the type's TargetType: shots at a position scatter by the
// shooter's accuracy, unit shots damage the target at once, mass-unit shots
// hit a random enemy inside a cone, self-exploding and placed weapons start
// their effect at the shooter or at the target. What is seen is an effect
// started by a cWeaponEffectStarter. Every draw comes from the synchronised
// streams 2 and 14 and is traced to MultiLog, so every peer fires alike.
#pragma once

#include "Common/Reflection/Object.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/Entity.h"

#include <cstdint>

class cDamagerEntity;
class cEffectServer;
class cUnit;
class cWeaponType;

// A weapon type held by name: the row found is kept until the game's table
// is loaded again, then looked up anew (a row of an older load is gone).
class cWeaponTypeRef
{
public:
    void SetName(const CString& name);
    const CString& GetName() const { return m_Name; }
    // The row of the game's table, or null when it has none of that name.
    cWeaponType* Get();

private:
    CString m_Name;
    cWeaponType* m_Row = nullptr; // the table's
    uint32_t m_Generation = 0;
};

// Starts a shot's effect with its named parameters: which 0 the type's
// EffectName (once per projectile), 1 its EffectName2 (once per shot). A
// triggered effect keeps a starter on its shooter until the animation
// reaches it; an instant one starts through StartNow without a copy.
class cWeaponEffectStarter : public cTriggerEvent
{
public:
    // The weapon's own reference: a row it has found is not looked up again.
    cWeaponEffectStarter(const cWeaponTypeRef& weaponType, cDamagerEntity& shooter, const cCommandTarget& target,
                         int which);

    void Run() override { Start(); }
    bool IsDone() override { return true; }
    void Start() { StartNow(m_WeaponType, m_Shooter, m_Target, m_Which); }
    static void StartNow(cWeaponTypeRef& weaponType, cDamagerEntity& shooter, const cCommandTarget& target,
                         int which);
    // The same with the row already found (null: none of that name) and the
    // shooter as a unit (null: it is none).
    static void StartNow(const cWeaponType* type, const CString& typeName, cDamagerEntity& shooter, cUnit* unit,
                         const cCommandTarget& target, int which);

private:
    cWeaponTypeRef m_WeaponType;
    cDamagerEntity& m_Shooter;
    cCommandTarget m_Target;
    int m_Which;
};

class cWeapon : public cObject
{
    DECLARE_CLASS(cWeapon, cObject);

public:
    enum eShootResult : int
    {
        eFired = 1,        // fired, or may fire
        eNotReady = 2,     // DelayCounter above 0
        eNoProjectile = 16, // no weapon type, or a shot without projectile
        eNotAUnit = 32,    // a unit shot at something that is no unit
        eTooFar = 64,      // beyond MaxRange
        eNoAmmo = 128,     // out of ammunition
        eTooNear = 512,    // nearer than MinRange
    };
    // The most projectiles one shot starts, ten times a shotgun's hundred.
    // Each costs its effect: a live server, its sounds and particles, and
    // for a shell or a mine a blast with its victims, tens of milliseconds
    // at the dearest. A thousand of those hold the game for seconds; a
    // typo's billion would hold it for days.
    static constexpr int kMaxProjectiles = 1000;
    // The effects a shot starts.
    enum eEffect : int
    {
        eProjectileEffect = 0,
        eClosingEffect = 1,
    };

    virtual CString GetWeaponTypeName() const { return m_WeaponType.GetName(); }
    virtual void SetWeaponTypeName(const CString& name) { m_WeaponType.SetName(name); }
    virtual float GetAmmoMultiplier() const { return m_AmmoMultiplier; }
    // Not a number counts as 0 (with a warning).
    virtual void SetAmmoMultiplier(float multiplier);
    virtual int GetDelayCounter() const { return m_DelayCounter; }
    virtual void SetDelayCounter(int ticks) { m_DelayCounter = ticks; }
    virtual int GetClipChangeCounter() const { return m_ClipChangeCounter; }
    virtual void SetClipChangeCounter(int shots) { m_ClipChangeCounter = shots; }
    // The weapon still has ammunition (its unit keeps it up to date).
    virtual void SetAvailable(bool available) { m_Available = available; }
    virtual bool& GetAvailable() { return m_Available; }

    // The row of the game's table named by WeaponType; null when none.
    cWeaponType* GetWeaponType() { return m_WeaponType.Get(); }
    // The type's ammunition for this game (MultiAmmo in a network game); 0 unlimited.
    int GetEffectiveAmmo();
    bool HasLimitedAmmo() { return GetEffectiveAmmo() != 0; }
    // Rounds left; 0 for an unlimited weapon.
    int GetAmmo();
    void SetAmmo(int count);
    float GetMaxRange();

    // Whether the weapon may fire at the target now (eShootResult).
    int CanShoot(cDamagerEntity& shooter, const cCommandTarget& target);
    // CanShoot, and when it allows, Shoot.
    int TryShoot(cDamagerEntity& shooter, const cCommandTarget& target);
    // Fires (traps call it directly); the result of the last projectile.
    int Shoot(cDamagerEntity& shooter, const cCommandTarget& target);

    // One shot's parties, found once at its start and handed to its steps.
    struct cShot
    {
        cDamagerEntity& shooter;
        cUnit* unit; // the shooter when it is a unit (a trap is not)
        cWeaponType& type;
    };
    // The projectile paths.
    int ShootAtPos(const cShot& shot, const cCommandTarget& target);
    int ShootAtUnit(const cShot& shot, const cCommandTarget& target);
    int ShootSelfExplode(const cShot& shot);
    int ShootAtMass(const cShot& shot, const cCommandTarget& target);
    // The projectile's effect: at once, or when the shooter triggers it.
    void StartEffect(const cShot& shot, const cCommandTarget& target);

    // The victim takes the damage of a hit of the shot at once.
    static void ApplyDirectDamage(const cShot& shot, cUnit& victim);
    // The type's fire power at the distance, times the shooter's fire-power
    // multiplier (and the difficulty's for side 1), over the victim's defence.
    float ComputeDamage(cUnit& victim, cDamagerEntity& shooter);
    static float ComputeDamage(const cWeaponType& type, cUnit& victim, cDamagerEntity& shooter, cUnit* shooterUnit);
    // The type's accuracy at the distance times the shooter's experience
    // factor, at most 100.
    float GetAccuracy(const cUnit& shooter, float distance);
    static float GetAccuracy(const cWeaponType& type, const cUnit& shooter, float distance);
    // Publishes "WeaponType", "Owner", "SourcePos" and "TargetPos" for an effect of the shot.
    static void SetEffectParameters(const cWeaponType* type, cDamagerEntity& shooter, const cCommandTarget& target,
                                    cEffectServer& server);

    static void DeclareClass(cClass1& c);

private:
    // A shot's first steps are handed the row found once at its start.
    int CanShoot(cDamagerEntity& shooter, const cWeaponType* type, const cCommandTarget& target);
    int Shoot(cDamagerEntity& shooter, cWeaponType& type, const cCommandTarget& target);
    // The type's ammunition for this game, and the rounds that leaves.
    static int EffectiveAmmoOf(const cWeaponType& type);
    int RoundsOf(int effectiveAmmo) const;
    void SetRounds(int count, int effectiveAmmo);
    // Settles ammunition, clip and the next pause; false when no round was left.
    bool TakeRound(const cShot& shot);
    int ShootProjectile(const cShot& shot, const cCommandTarget& target);
    // The type's EffectInstances, the projectiles of one of its shots; a
    // negative count fires none. A count above kMaxProjectiles is raised
    // once (told once in the editor form), then fires kMaxProjectiles; the
    // row keeps the count its file gives, so the table is written back as
    // it came.
    static int ProjectilesOf(const cWeaponType& type);

    cWeaponTypeRef m_WeaponType;
    float m_AmmoMultiplier = 1.0f;
    int m_DelayCounter = 0;
    int m_ClipChangeCounter = 0;
    bool m_Available = true;
};
