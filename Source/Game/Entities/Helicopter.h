// cHelicopter: the flying vehicle. Passengers and motor sounds as every
// vehicle; its mover flies straight to the target without path finding.
// Every 50 shared ticks one helicopter of the world makes a heard noise, and
// its rotor raises dust (over marsh a splash) from the ground below it,
// chosen by the terrain type there.
#pragma once

#include "Game/Entities/Vehicle.h"

#include <array>

class iUnitParticleSystem;

// The helicopters' settings: the vehicle's, with the helicopter's shadow.
class cHelicopterProps : public cVehicleProps
{
    DECLARE_CLASS(cHelicopterProps, cVehicleProps);

public:
    // The props hold the kind's own shade.
    explicit cHelicopterProps(cEntity* owner);
};

class cHelicopter : public cVehicle
{
    DECLARE_CLASS(cHelicopter, cVehicle);

public:
    // Terrain texts under the rotor, by index, and above this height no dust.
    static constexpr const char* kRotorTerrains =
        "#iOpen#|#iRoad#|#iElephantGrass#|#iRicePaddy#|#iBushes#|#iRough#|#iMarsh#";
    static constexpr int kRotorTerrainCount = 7;
    static constexpr float kDustCutOff = 4.0f;
    // A heard noise every this many shared rotor ticks, heard this far.
    static constexpr int kNoiseEvery = 50;
    static constexpr float kNoiseRange = 50.0f;
    static constexpr int kRotorSlot = 24;

    ~cHelicopter() override;

    // Flight values the helicopter mover keeps.
    virtual float GetAltitude() const { return m_Altitude; }
    virtual void SetAltitude(float value) { m_Altitude = value; }
    virtual float GetVerticalSpeed() const { return m_VerticalSpeed; }
    virtual void SetVerticalSpeed(float value) { m_VerticalSpeed = value; }
    virtual float GetRotationSpeed() const { return m_RotationSpeed; }
    virtual void SetRotationSpeed(float value) { m_RotationSpeed = value; }
    virtual float GetAcceleration() const { return m_Acceleration; }
    virtual void SetAcceleration(float value) { m_Acceleration = value; }

    // Game-logic slot 24: the heard noise, then the rotor dust.
    uint32_t RotorTick(int slot);
    // A new world counts its rotor ticks from 0 again.
    static void ResetNoiseCounter();
    float GetLastGroundDistance() const { return m_LastGroundDistance; }
    // The dust system raised over the terrain of that index; null while inactive.
    const iUnitParticleSystem* GetDustSystem(int index) const { return m_DustSystems[size_t(index)]; }

    void CreateProps() override;
    void Activate() override;
    void Deactivate() override;
    void Draw() override;
    void CreateControllers() override;
    // Body dynamics that no controller step drives.
    void CreateDynamics() override;
    void CreateMover() override;
    CString GetCommandList() const override;
    // Straight to the point: no path finding.
    void RefreshMovementPath(const tVec3<float>& point) override;

    static void DeclareClass(cClass1& c);

private:
    // The terrain's height under a point, without the floors of static objects.
    static float GroundHeightAt(float x, float y);
    void MakeHeardNoise();
    void RaiseDust();
    void DeleteDustSystems();
    // Each system once, the main one first.
    template <class tOperation>
    void ForEachDustSystem(tOperation operation);

    float m_Altitude = 0.0f;
    float m_VerticalSpeed = 0.0f;
    float m_RotationSpeed = 0.0f;
    float m_Acceleration = 0.0f;
    std::array<iUnitParticleSystem*, kRotorTerrainCount> m_DustSystems{}; // owned once each
    float m_LastGroundDistance = 0.0f;
    bool m_DustActive = false;
    // The spray as this helicopter last set it; the definition is shared by
    // every helicopter, so it is set again before each of its ticks.
    bool m_SprayEnabled = true;
    float m_SprayAngle = 0.0f;
    bool m_SprayAngleSet = false;
};
