// cSoldier: the infantry unit. It walks, crawls and runs through its soldier
// mover, tires through a stamina tracker while active, fires, throws,
// places claymores, heals, disarms traps and rides in vehicles. cSniper and
// cHeavySoldier differ from it only in fire power and in the commands they
// offer. The mover and the stamina tracker are reached through the narrow
// interfaces of SoldierServices.h.
#pragma once

#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"

class iSoldierMover;
class iStaminator;

// The soldiers' settings; nothing of their own yet beyond the unit's.
class cSoldierProps : public cUnitProps
{
    DECLARE_CLASS(cSoldierProps, cUnitProps);

public:
    // The props hold the kind's own shade.
    explicit cSoldierProps(cEntity* owner);

};

class cSoldier : public cUnit
{
    DECLARE_CLASS(cSoldier, cUnit);

public:
    cSoldier() = default;
    ~cSoldier() override;

    // ---------------------------------------------------------------- properties
    virtual int GetHealings() const { return m_Healings; }
    virtual void SetHealings(int count) { m_Healings = count; }
    // Set when the mounting movement starts, and once placed at a vehicle's
    // exit; neither is ever cleared.
    virtual bool GetMounted() const { return m_Mounted; }
    virtual void SetMounted(bool value) { m_Mounted = value; }
    virtual bool GetUnmounted() const { return m_Unmounted; }
    virtual void SetUnmounted(bool value) { m_Unmounted = value; }
    // Placed at the vehicle's "_MOUNTPOS" node facing away from it, sent six
    // units further on; stamina full in any case.
    virtual void Unmount(cEntity& vehicle);

    // ---------------------------------------------------------------- overrides
    void CreateProps() override;
    // The grey level only while never mounted; the mover's fade in any case.
    void SetModelLight(float level, cModel* model) override;
    // The stamina tracker lives exactly while the soldier is active.
    void Activate() override;
    void Deactivate() override;
    void Freeze(int ticks) override;
    void Unfreeze() override;
    // One heard event per squad per tick, then the mover's hit, blast or
    // death reaction and the stamina loss.
    bool Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position) override;
    // Picked on the screen, near the projection of the model's bounding sphere.
    bool RayIntersect(const Ray3& ray, float& distance) override;
    void CreateMover() override;
    CString GetCommandList() const override;
    void OnShot() override;
    void AimAt(const cCommandTarget& target) override;
    void StopAim() override;
    bool IsInShootAngle() override;
    bool IsTargetReachable(const tVec3<float>& position, int movementStyle) override;
    void StartAction(int style, const cCommandTarget& target) override;
    void BeginFire(int style, const cCommandTarget& target) override;
    float GetViewDirection() override;
    bool MoveTo(const cCommandTarget& target) override;
    void Stop() override;
    // The mover turns the soldier; the soldier only gives it the heading.
    void TurnTo(float angle) override;

    // ---------------------------------------------------------------- script calls
    // The healer's side: one healing used (while any are left), then its
    // movement; a heal of no one in particular looks like healing another.
    void Heal(const cUnit* patient);
    // One step of healing the patient, or the end of the healer's command
    // when the patient cannot be healed (nothing to end without a healer).
    static void HealingStep(cUnit& patient, cUnit* healer);
    void Disarm();

    // What the soldier's mover offers; null without one.
    iSoldierMover* GetSoldierMover() const;
    iStaminator* GetStaminator() const { return m_Staminator; }

    static void DeclareClass(cClass1& c);

private:
    iStaminator* m_Staminator = nullptr; // owned, while active
    int m_Healings = 5;
    bool m_Mounted = false;
    bool m_Unmounted = false;
};

// A soldier whose fire power has no bonus of any kind.
class cSniper : public cSoldier
{
    DECLARE_CLASS(cSniper, cSoldier);

public:
    float GetFirePowerMultiplier(cUnit&) override { return 1.0f; }

};

// A soldier with fewer commands.
class cHeavySoldier : public cSoldier
{
    DECLARE_CLASS(cHeavySoldier, cSoldier);

public:
    CString GetCommandList() const override;

};
