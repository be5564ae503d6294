// cWeaponType: one named row of the game's weapon table
// (Inf\Gamelogic\WeaponTypes.inf, WeaponTypeCollection.h): every number that
// decides how a weapon fires, how far it reaches, how much damage it does,
// which projectile effect it starts and how loud it is. A unit's weapon
// (Weapon.h) names its type; the effect side looks rows up by name too.
//
// Distances are world units; delays are ticks of the unit's 100 ms weapon
// countdown; accuracies are percent.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"
#include "Game/Entities/EffectEnum.h"

// What a weapon may do before firing: "#0;0 - Instant|#1;1 - Triggered|".
class cEffectTypeEnum : public cEnumAttribute
{
public:
    enum eEffectType : int
    {
        eInstant,   // the shot's effect starts at once
        eTriggered, // it starts when the shooter triggers its trigger events
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// How a shot finds what it hits.
class cTargetTypeEnum : public cEnumAttribute
{
public:
    enum eTargetType : int
    {
        ePosition,    // scatters around a point by the shooter's accuracy
        eUnit,        // damages the target unit at once
        eSelfExplode, // the effect starts at the shooter
        eMassUnit,    // hits a random enemy inside a cone
        ePlace,       // the effect starts at the target
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The weapon's role; each value is the number of the command type that uses
// the weapon, so code looks a unit's weapon up by a command type.
class cWeaponStyleEnum : public cEnumAttribute
{
public:
    enum eWeaponStyle : int
    {
        ePrimary = 7,
        eSecondary = 8,
        eClaymore = 9,
        eSmoke = 13,
        eIllumination = 14,
        eAirStrike = 15,
        eArtillery = 16,
        eGrenade = 18,
        eSmokeGrenade = 19,
        eSatchel = 20,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// What the shooter must do before firing.
class cAimTypeEnum : public cEnumAttribute
{
public:
    enum eAimType : int
    {
        eNone,
        eAim,  // aim at the target
        eTurn, // turn towards it
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The effects of the server a weapon type names; empty without a weapon type.
class cWeaponEffectEnum : public cEffectEnum
{
public:
    using cEffectEnum::GetText;
    CString GetText(const cObject* object) const override;
};

// The value of a distance curve at distance d: a below lo, b from hi on,
// linear between (as floats). Where lo equals hi, the first two rules decide.
float LerpByDistance(float a, float b, float lo, float hi, float d);

class cWeaponType : public cNamedObject
{
    DECLARE_CLASS(cWeaponType, cNamedObject);

public:
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, Description, CString());
    VANTREL_ROW_FIELD(CString, Details, CString());
    VANTREL_ROW_FIELD(int, AimRequired, cAimTypeEnum::eAim);
    VANTREL_ROW_FIELD(int, TargetType, cTargetTypeEnum::ePosition);
    VANTREL_ROW_FIELD(int, Style, cWeaponStyleEnum::ePrimary);
    // Passed to the victim's damage rule as the attacker's level.
    VANTREL_ROW_FIELD(int, Level, 0);
    // Rounds carried in a single-player and in a network game; 0 unlimited.
    VANTREL_ROW_FIELD(int, Ammo, 0);
    VANTREL_ROW_FIELD(int, MultiAmmo, 0);
    // The pause between shots of a clip, drawn from this range.
    VANTREL_ROW_FIELD(int, FiringDelay, 1);
    VANTREL_ROW_FIELD(int, FiringDelay2, 1);
    // Shots per clip; 0: every shot is followed by the reloading pause.
    VANTREL_ROW_FIELD(int, ClipSize, 0);
    VANTREL_ROW_FIELD(int, ReloadingDelay, 0);
    VANTREL_ROW_FIELD(int, ReloadingDelay2, 0);
    // Repeated shots handed to the shooter after each shot, and their pause.
    VANTREL_ROW_FIELD(int, Repeat, 0);
    VANTREL_ROW_FIELD(int, RepeatDelay, 0);
    VANTREL_ROW_FIELD(int, MinRange, 0);
    VANTREL_ROW_FIELD(int, MaxRange, 0);
    // The assault band and the firing accuracy bounds the scripts read.
    VANTREL_ROW_FIELD(int, AssaultRangeMin, 10);
    VANTREL_ROW_FIELD(int, AssaultRangeMax, 20);
    // Accuracy at MinRange and at MaxRange.
    VANTREL_ROW_FIELD(int, AccMin, 0);
    VANTREL_ROW_FIELD(int, AccMax, 0);
    // Damage at MinRange (MinBlastRange) and at MaxRange (MaxBlastRange).
    VANTREL_ROW_FIELD(int, FirePowerMin, 0);
    VANTREL_ROW_FIELD(int, FirePowerMax, 0);
    VANTREL_ROW_FIELD(int, MinFiringAcc, 0);
    VANTREL_ROW_FIELD(int, MaxFiringAcc, 100);
    // Half-angle in degrees of the cone a mass-unit shot searches.
    VANTREL_ROW_FIELD(int, Angle, 0);
    // The largest miss of a shot at a position at 100 % accuracy.
    VANTREL_ROW_FIELD(int, BallisticThrow, 5);
    // The blast curve's ends; MaxBlastRange is also the blast radius.
    VANTREL_ROW_FIELD(int, MinBlastRange, 0);
    VANTREL_ROW_FIELD(int, MaxBlastRange, 0);
    // The projectile's flight, for the effect side.
    VANTREL_ROW_FIELD(float, ShotInitSpeed, 0.0f);
    VANTREL_ROW_FIELD(float, ShotAcceleration, 0.0f);
    VANTREL_ROW_FIELD(float, ShotMaxSpeed, 0.0f);
    // Hearing radii of the firing and of a blast's impact.
    VANTREL_ROW_FIELD(int, SoundSourceRadius, 10);
    VANTREL_ROW_FIELD(int, SoundDestRadius, 15);
    VANTREL_ROW_FIELD(int, EffectType, cEffectTypeEnum::eInstant);
    // Projectiles per shot (a shot starts at most cWeapon::kMaxProjectiles).
    VANTREL_ROW_FIELD(int, EffectInstances, 1);
    // The shooter's model node where the effect starts.
    VANTREL_ROW_FIELD(CString, EffectStartNodeName, CString());
    VANTREL_ROW_FIELD(CString, EffectServerName, CString());
    // Started for each projectile, once after them all, and at the impact.
    VANTREL_ROW_FIELD(CString, EffectName, CString());
    VANTREL_ROW_FIELD(CString, EffectName2, CString());
    VANTREL_ROW_FIELD(CString, EffectNameImpact, CString());
};
