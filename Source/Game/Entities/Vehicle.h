// cVehicle: the unit kind that carries squads of soldiers as passengers.
// Passenger squads are named in a "|"-separated text and carried along
// hidden; soldiers getting on or off wait in a container ordered by their
// distance from the vehicle. The vehicle keeps identifiers, never pointers,
// of the units and squads it lists: they may leave the world before it.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"

#include <vector>

// The vehicles' settings: how many soldiers fit in.
class cVehicleProps : public cUnitProps
{
    DECLARE_CLASS(cVehicleProps, cUnitProps);

public:
    // The props hold the vehicles' shade.
    explicit cVehicleProps(cEntity* owner);

    virtual int GetMaxPassengersNum() const { return m_MaxPassengersNum; }
    virtual void SetMaxPassengersNum(int count) { m_MaxPassengersNum = count; }

    static void DeclareClass(cClass1& c);

private:
    int m_MaxPassengersNum = 8;
};

// The vehicles' motor sounds: four files, the pitch at full speed (in
// hundredths of an octave) and how far they carry. Choosing another effect
// template resets them with the unit's effect names.
class cVehicleEffects : public cUnitEffects
{
    DECLARE_CLASS(cVehicleEffects, cUnitEffects);

public:
    explicit cVehicleEffects(cEntity* owner);

    virtual CString GetStartSoundFileName() const { return m_StartSoundFileName; }
    virtual void SetStartSoundFileName(const CString& name) { m_StartSoundFileName = name; }
    virtual CString GetStopSoundFileName() const { return m_StopSoundFileName; }
    virtual void SetStopSoundFileName(const CString& name) { m_StopSoundFileName = name; }
    virtual CString GetMotorSoundFileName() const { return m_MotorSoundFileName; }
    virtual void SetMotorSoundFileName(const CString& name) { m_MotorSoundFileName = name; }
    virtual CString GetMotorIdleSoundFileName() const { return m_MotorIdleSoundFileName; }
    virtual void SetMotorIdleSoundFileName(const CString& name) { m_MotorIdleSoundFileName = name; }
    virtual int GetPitch() const { return m_Pitch; }
    virtual void SetPitch(int pitch) { m_Pitch = pitch; }
    virtual float GetSoundRange() const { return m_SoundRange; }
    virtual void SetSoundRange(float range) { m_SoundRange = range; }
    void ClearEffectNames() override;

    static void DeclareClass(cClass1& c);

private:
    CString m_StartSoundFileName;
    CString m_StopSoundFileName;
    CString m_MotorSoundFileName;
    CString m_MotorIdleSoundFileName;
    int m_Pitch = 100;
    float m_SoundRange = 70.0f;
};

// The "Passengers" editor's choices: the squads of the world, in its order.
class cPassengersDesc : public cMultiStringDescription
{
public:
    void Refresh(const cObject* object) override;
};

class cVehicle : public cUnit
{
    DECLARE_CLASS(cVehicle, cUnit);

public:
    // ---------------------------------------------------------------- properties
    virtual CString GetPassengers() const { return m_Passengers; }
    virtual void SetPassengers(const CString& names) { m_Passengers = names; }
    virtual int GetPassengersNum() const { return m_PassengersNum; }
    virtual void SetPassengersNum(int count) { m_PassengersNum = count; }
    virtual tVec3<float> GetPassengerSyncPos() const { return m_PassengerSyncPos; }
    virtual void SetPassengerSyncPos(const tVec3<float>& pos) { m_PassengerSyncPos = pos; }

    // ---------------------------------------------------------------- passengers
    // Every passenger squad's soldiers into a fresh container, each squad
    // ordered to "UNMOUNT" from this vehicle; the passengers are gone. A
    // frozen or empty vehicle only drops its own command.
    virtual void Unmount();
    // A squad not yet aboard is named and its enabled members counted in.
    virtual void AddPassenger(iSquad& squad);
    virtual void ClearPassengers();
    // A queued squad always fits; another one when the queued squads'
    // enabled members, the passengers and its own fit the capacity.
    virtual bool CanMount(iSquad& squad);
    // A container of another identifier starts empty.
    virtual void ClearPassengerContainer(int id);
    // The unit takes its place by squared distance, before those as near.
    virtual void AddToPassengerContainer(cUnit& unit);
    // The unit's place in the container; 0 when it is not there.
    virtual int GetMountOrder(const cUnit& unit) const;
    int GetContainerId() const { return m_ContainerId; }
    // The passenger squads named that are in the world, in the text's order.
    std::vector<iSquad*> ReadPassengers() const;

    // ---------------------------------------------------------------- overrides
    void CreateProps() override;
    void CreateEffects() override;
    // The unit's, then the motor and idle sounds start (a placed vehicle's).
    void Activate() override;
    // The unit's, then the four sounds are stopped and let go.
    void Deactivate() override;
    // A move of more than one unit takes the passengers along, hidden.
    void SetPos(const tVec3<float>& pos) override;
    CString GetCommandList() const override;
    bool HasTerrainDefence() override { return false; }
    bool HasActivityDefence() override { return false; }
    // Passengers aboard die with the vehicle, soldiers on their way stop,
    // soldiers getting off die as by a blast; in a network game the wreck
    // hides ten seconds later.
    void OnDeath() override;
    uint32_t WreckTick(int slot);
    int GetWreckCounter() const { return m_WreckCounter; }

    // ---------------------------------------------------------------- motor sounds
    // The volumes at a speed of s full-speed steps: the motor's grows from
    // 50 with the speed, past 100 once s is above 1, the idle sound's fades
    // out by s = 0.3; without an idle sound the motor plays at 100.
    struct cMotorVolumes
    {
        int motor;
        int idle;
    };
    static cMotorVolumes MotorVolumes(float s, bool idleSound);
    // Visual slot 12: pitch, volumes and positions follow the speed; the
    // start and stop sounds play while the vehicle speeds up or slows down.
    uint32_t MotorUpdate(int slot);
    int GetMotorSoundId() const { return m_MotorSoundId; }
    int GetIdleSoundId() const { return m_IdleSoundId; }
    virtual float GetMotorFullSpeedStep() const { return m_MotorFullSpeedStep; }
    virtual void SetMotorFullSpeedStep(float step) { m_MotorFullSpeedStep = step; }
    virtual float GetLastSpeedChange() const { return m_LastSpeedChange; }
    virtual void SetLastSpeedChange(float change) { m_LastSpeedChange = change; }

    static void DeclareClass(cClass1& c);

private:
    struct cMountEntry
    {
        uint32_t unit;
        float distance2;
    };

    void OpenDoor();
    void StartMotorSounds();
    // Plays the one-shot sound while `playing` and nothing plays yet.
    void StartOneShot(int& id, const CString& fileName, bool playing) const;
    // A one-shot sound that has ended is let go.
    void FollowOneShot(int& id) const;
    void SilenceMotor();
    void KillPassengers();
    void KillUnitsGettingOff();

    CString m_Passengers;
    int m_PassengersNum = 0;
    tVec3<float> m_PassengerSyncPos{0.0f, 0.0f, 0.0f};
    std::vector<cMountEntry> m_MountOrder;
    std::vector<uint32_t> m_ContainerSquads;
    int m_ContainerId = 0;
    int m_WreckCounter = 0;
    bool m_WreckPending = false;
    float m_MotorFullSpeedStep = 0.3f;
    float m_LastSpeedChange = 0.0f;
    tVec3<float> m_MotorSoundPos{0.0f, 0.0f, 0.0f};
    int m_MotorSoundId = -1;
    int m_IdleSoundId = -1;
    int m_StartSoundId = -1;
    int m_StopSoundId = -1;
};
