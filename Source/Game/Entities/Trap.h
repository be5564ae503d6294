// cTrap: a mine or booby trap. An owned damager entity with a weapon it
// fires at itself when it explodes. It stays hidden from a side until that
// side detects it (its own side knows it from activation); armed traps that
// explode by themselves watch the enemy units that come within their range
// and go off when such a unit, having come close, moves away again, unless
// its squad is busy removing this very trap. Detection and explosion warn
// the enemy squads near it.
//
// The units watched are kept by identifier, in the order they came close;
// one that leaves range without setting the trap off is forgotten, so it
// cannot set the trap off from afar later.
#pragma once

#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/OwnedEntity.h"

#include <cstdint>
#include <vector>

class cUnit;
class cWeapon;

// The traps' settings.
class cTrapProps : public cEntityProps
{
    DECLARE_CLASS(cTrapProps, cEntityProps);

public:
    explicit cTrapProps(cEntity* owner) : cEntityProps(owner) {}

    // Enemy units within this distance are watched.
    virtual float GetRange() const { return m_Range; }
    virtual void SetRange(float range) { m_Range = range; }
    // Otherwise the trap goes off only when told (Explode).
    virtual bool GetExplodesAutomatically() const { return m_ExplodesAutomatically; }
    virtual void SetExplodesAutomatically(bool value) { m_ExplodesAutomatically = value; }
    // Detection by the local player's side marks the trap on the screen.
    virtual bool GetMarkOnDetect() const { return m_MarkOnDetect; }
    virtual void SetMarkOnDetect(bool value) { m_MarkOnDetect = value; }

    static void DeclareClass(cClass1& c);

private:
    float m_Range = 5.0f;
    bool m_ExplodesAutomatically = true;
    bool m_MarkOnDetect = true;
};

class cTrap : public cDamagerEntity
{
    DECLARE_CLASS(cTrap, cDamagerEntity);

public:
    enum eStatus : int
    {
        eDisabled = 0,
        eArmed = 1,
        eExploded = 2,
    };
    // Sides a trap tells apart (owner values).
    static constexpr int kSides = 4;
    // The global events of a detection near a squad and of an explosion.
    static constexpr int kTrapDetectedEvent = 10;
    static constexpr int kTrapExplodedEvent = 11;
    // The command type of removing a trap.
    static constexpr int kRemoveTrapCommand = 17;

    cTrap();
    ~cTrap() override;

    virtual int GetStatus() const { return m_Status; }
    virtual void SetStatus(int status) { m_Status = status; }
    virtual cWeapon* GetWeapon() const { return m_Weapon; }
    // Another weapon deletes the one held.
    virtual void SetWeapon(cWeapon* weapon);
    // The weapon fires at the trap itself; the trap is spent and the enemy
    // squads near it are warned.
    virtual void Explode();
    // Game-logic slot 14; acts on every fifth call.
    virtual uint32_t Tick(int slot);

    // The side knows the trap now; the local player's screen marks an
    // enemy's trap, and the enemy squads near it are warned.
    void MarkDetected(int side);
    bool IsDetectedBy(int side) const;
    // The enemy squads within "trap_detection_squad_stopper_range" run
    // "Squad.TrapDetected" and a global event 10 names trap and squad.
    void WarnSquads();
    // "Trap_<n>" with the next number of the world that no entity bears.
    static CString NextName();
    // A new world numbers its traps from 1 again.
    static void ResetNames();
    // The units watched, by identifier, in the order they came close.
    std::vector<uint32_t> GetTrackedUnits() const;

    // ---------------------------------------------------------------- overrides
    // Whether the trap is hidden differs between sides by design: it is no
    // state the peers compare.
    bool AcceptsProperty(const CString& name) const override;
    bool IsCombatEntity() const override { return true; }
    void CreateProps() override;
    void Activate() override;
    // A deactivated trap is shown (the editor draws it).
    void Deactivate() override;
    void SetEnabled(bool enabled) override { m_Status = enabled ? eArmed : eDisabled; }
    bool IsEnabled() const override { return m_Status == eArmed; }
    // The local player sees a fading marker on a detected enemy trap.
    void Draw() override;
    bool Damage(cEntity*, int, int, int, const tVec3<float>&) override { return false; }
    // Picked on the screen, near the projection of the model's bounding sphere.
    bool RayIntersect(const Ray3& ray, float& distance) override;

    static void DeclareClass(cClass1& c);

protected:
    // The lists of world traps read their packed positions again.
    void OnPosStored() override;

private:
    struct cTrackedUnit
    {
        uint32_t unit;
        float distance2;
    };

    const cTrapProps& GetTrapProps() const;
    void TrackUnitsInRange(float range2);
    // True when a watched unit set the trap off.
    bool CheckTrackedUnits();
    bool IsBeingRemovedBy(const cUnit& unit) const;

    std::vector<cTrackedUnit> m_TrackedUnits;
    bool m_DetectedBy[kSides] = {};
    int m_Status = eArmed;
    cWeapon* m_Weapon; // owned
    int m_TickCounter = 0;
};
