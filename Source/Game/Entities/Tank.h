// cTank: the tracked vehicle with a rotating turret. Everything a vehicle
// does, plus a turret controller that aims, fires and shows the destroyed
// turret; the hull turns only toward targets the turret cannot reach, and a
// shot kicks the body dynamics with the turret's recoil. The turret is
// reached through iTurretController (VehicleServices.h).
#pragma once

#include "Game/Entities/Vehicle.h"

class cEntityCompanion;
class iTurretController;

// The tanks' settings: the vehicle's, with the tank's drop shadow.
class cTankProps : public cVehicleProps
{
    DECLARE_CLASS(cTankProps, cVehicleProps);

public:
    // The props hold the kind's own shade.
    explicit cTankProps(cEntity* owner);
};

class cTank : public cVehicle
{
    DECLARE_CLASS(cTank, cVehicle);

public:
    ~cTank() override;

    // The turret's settings, shared with the prototype like a companion.
    virtual cEntityCompanion* GetTurretControllerProps() const { return m_TurretControllerProps; }
    virtual void SetTurretControllerProps(cEntityCompanion* props);
    // The turret controller (owned); one given in place of another takes its
    // place among the controllers.
    virtual cEntityController* GetTurretController() const { return m_TurretController; }
    virtual void SetTurretController(cEntityController* controller);
    virtual void CreateTurretController();
    iTurretController* GetTurret() const;

    void CreateProps() override;
    void Freeze(int ticks) override;
    void ShowIntactModel() override;
    void ShowDestroyedModel() override;
    void CreateControllers() override;
    void CreateMover() override;
    CString GetCommandList() const override;
    // The turret aims; the hull turns only when the turret cannot reach.
    void AimAt(const cCommandTarget& target) override;
    void StopAim() override;
    bool IsInShootAngle() override;
    bool IsTargetReachable(const tVec3<float>& position, int movementStyle) override;
    // The recoil pushes the body away from the target, then the turret fires.
    void BeginFire(int style, const cCommandTarget& target) override;
    // The mover turns the hull; the tank only gives it the heading.
    void TurnTo(float angle) override;

    static void DeclareClass(cClass1& c);

private:
    void SelectTurretNode(int which);

    cEntityCompanion* m_TurretControllerProps = nullptr; // one reference
    cEntityController* m_TurretController = nullptr;     // owned
};
