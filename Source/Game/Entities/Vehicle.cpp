/*
 * Runs a vehicle's passengers, its death and its motor sounds. Squads aboard are kept as a string
 * of names, which is resolved to live squads at each use; squads getting on or off are queued in a
 * separate container ordered by distance. Unmount moves the squads from the string to that
 * container and gives them their order to get off. Death strikes both the squads aboard and the
 * units still getting off. The sounds start on activation, and a visual timer then sets their
 * position, pitch and volume from the distance moved since its last call.
 */
#include "Game/Entities/Vehicle.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityCompanions.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Shade.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/UnitServices.h"

#include <algorithm>

IMPLEMENT_CLASS(cVehicleProps);
IMPLEMENT_CLASS(cVehicleEffects);
IMPLEMENT_CLASS(cVehicle);

cVehicleProps::cVehicleProps(cEntity* owner) : cUnitProps(owner) { SetShade(new cVehicleShade); }

namespace
{
constexpr int kUnmountCommand = 23;
// Passengers follow a vehicle once it has moved this far (squared).
constexpr float kPassengerFollow2 = 1.0f;
constexpr int kDefaultMotorPitch = 100;
constexpr float kDefaultSoundRange = 70.0f;
// The wreck of a network game hides after this many 100 ms ticks.
constexpr int kWreckSlot = 12;
constexpr int kWreckTicks = 100;
// The squad status of a squad destroyed with its vehicle.
constexpr int kSquadLostStatus = 16;
// What kills a soldier getting off: a blast above any armour.
constexpr int kBlastHit = 1;
constexpr int kUnstoppableLevel = 255;

cPassengersDesc g_PassengersDesc;

// The motor update's visual slot (100 ms), and the sound settings.
constexpr int kMotorSlot = 12;
constexpr float kMotorMinDistance = 1.0f;
constexpr int kFullVolume = 100;
// Below this many full-speed steps the idle sound is heard.
constexpr float kIdleFade = 0.3f;
// The inverse of kIdleFade, so that the idle volume reaches 0 just where the fade ends.
constexpr float kIdleFadeRate = 3.3333333f;
// Standing, the motor beside an idle sound plays at half volume, and each
// full-speed step adds half as much again.
constexpr float kMotorVolumePerStep = 50.0f;

// Disabled members take no seat in the count, and empty member places are passed over.
int CountEnabledMembers(const iSquad& squad)
{
    int count = 0;
    for (int i = 0; i < squad.GetMemberCount(); ++i)
        if (const cUnit* member = squad.GetMember(i); member && member->IsEnabled())
            ++count;
    return count;
}

// The world's squad of that identifier; null once it has left.
iSquad* FindSquadById(uint32_t id)
{
    // The entity is cast across to the squad interface, so an identifier that now names something
    // other than a squad also gives null.
    const cEntityIdentity* identity = GetEntityIdentity();
    return identity ? dynamic_cast<iSquad*>(identity->FindEntityById(id)) : nullptr;
}

uint32_t SquadIdOf(iSquad& squad) { return squad.GetOwnedEntity().GetID(); }
} // namespace

// ---------------------------------------------------------------- reflection

void cVehicleProps::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(
        c.AddProperty("MaxPassengersNum", &cVehicleProps::GetMaxPassengersNum, &cVehicleProps::SetMaxPassengersNum));
}

// The qualified call names this class's own version, since a constructor does not reach overrides
// of derived classes. It gives the pitch and sound range their defaults.
cVehicleEffects::cVehicleEffects(cEntity* owner) : cUnitEffects(owner) { cVehicleEffects::ClearEffectNames(); }

void cVehicleEffects::ClearEffectNames()
{
    cUnitEffects::ClearEffectNames();
    m_Pitch = kDefaultMotorPitch;
    m_SoundRange = kDefaultSoundRange;
    m_StartSoundFileName.Empty();
    m_StopSoundFileName.Empty();
    m_MotorSoundFileName.Empty();
    m_MotorIdleSoundFileName.Empty();
}

void cVehicleEffects::DeclareClass(cClass1& c)
{
    using tFileName = CString (cVehicleEffects::*)() const;
    using tSetFileName = void (cVehicleEffects::*)(const CString&);
    // The four file names differ just in name and accessors; the table makes sure each gets the
    // same marking and file selector.
    const struct
    {
        const char* name;
        tFileName get;
        tSetFileName set;
    } files[] = {
        {"MotorSoundFileName", &cVehicleEffects::GetMotorSoundFileName, &cVehicleEffects::SetMotorSoundFileName},
        {"MotorIdleSoundFileName", &cVehicleEffects::GetMotorIdleSoundFileName,
         &cVehicleEffects::SetMotorIdleSoundFileName},
        {"StartSoundFileName", &cVehicleEffects::GetStartSoundFileName, &cVehicleEffects::SetStartSoundFileName},
        {"StopSoundFileName", &cVehicleEffects::GetStopSoundFileName, &cVehicleEffects::SetStopSoundFileName},
    };
    for (const auto& file : files)
        MarkCompanionProperty(c.AddProperty(file.name, file.get, file.set))
            .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    MarkCompanionProperty(c.AddProperty("Pitch", &cVehicleEffects::GetPitch, &cVehicleEffects::SetPitch));
    MarkCompanionProperty(
        c.AddProperty("SoundRange", &cVehicleEffects::GetSoundRange, &cVehicleEffects::SetSoundRange));
}

void cPassengersDesc::Refresh(const cObject*)
{
    // Rebuilt from the world at each refresh, so squads that were renamed or have left do not
    // linger in the list.
    ClearEntries();
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    for (cEntity* entity : entities)
        if (dynamic_cast<iSquad*>(entity))
            AddEntry(entity->GetName());
}

void cVehicle::DeclareClass(cClass1& c)
{
    // Stored as one string of squad names joined by '|', so a renamed squad is no longer found by
    // ReadPassengers.
    SetTypeBits(c.AddProperty("Passengers", &cVehicle::GetPassengers, &cVehicle::SetPassengers), kEditEntityWindow,
                kStoreLevel | kStoreSaveGame)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&g_PassengersDesc, true));
    SetTypeBits(c.AddProperty("PassengersNum", &cVehicle::GetPassengersNum, &cVehicle::SetPassengersNum),
                kEditEntityWindow, kStoreLevel | kStoreSaveGame);
}

void cVehicle::CreateProps()
{
    auto* props = new cVehicleProps(this);
    SetProps(props);
    props->DropReference();
}

void cVehicle::CreateEffects()
{
    auto* effects = new cVehicleEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

CString cVehicle::GetCommandList() const
{
    return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|GUARD|FIRE|FIRE_SECONDARY|RETURN_FIRE|ASSAULT|UNMOUNT|STOP|"
           "FIRE_MULTIPLE";
}

// ---------------------------------------------------------------- passengers

std::vector<iSquad*> cVehicle::ReadPassengers() const
{
    // The squads come in the order of the string. Names without a squad in the world are dropped
    // silently, so the result can be shorter than the list of names.
    std::vector<iSquad*> squads;
    if (m_Passengers.IsEmpty())
        return squads;
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    const std::string text = m_Passengers.GetString();
    size_t start = 0;
    while (start <= text.size())
    {
        // For "Alpha|Bravo" the first find gives 5 and the name "Alpha"; from 6 on none is found,
        // the min makes the end 11 and the name "Bravo"; start becomes 12, past the size, and the
        // loop ends.
        const size_t end = std::min(text.find('|', start), text.size());
        const std::string name = text.substr(start, end - start);
        for (cEntity* entity : entities)
            if (auto* squad = dynamic_cast<iSquad*>(entity); squad && name == entity->GetName().GetString())
            {
                squads.push_back(squad);
                // The first squad of that name is taken, so one name adds at most one squad.
                break;
            }
        start = end + 1;
    }
    return squads;
}

void cVehicle::OpenDoor()
{
    if (iUnitMover* mover = GetMoverOperations())
        mover->OpenDoor();
}

void cVehicle::AddPassenger(iSquad& squad)
{
    const std::vector<iSquad*> aboard = ReadPassengers();
    // A squad already aboard is neither named nor counted twice, but the door still opens for it.
    if (std::find(aboard.begin(), aboard.end(), &squad) == aboard.end())
    {
        if (!m_Passengers.IsEmpty())
            m_Passengers += "|";
        m_Passengers += squad.GetOwnedEntity().GetName();
        // Counts the members enabled at this moment; the number is not adjusted here when they
        // change later.
        m_PassengersNum += CountEnabledMembers(squad);
    }
    OpenDoor();
}

void cVehicle::ClearPassengers()
{
    m_Passengers = "";
    m_PassengersNum = 0;
}

bool cVehicle::CanMount(iSquad& squad)
{
    const uint32_t id = SquadIdOf(squad);
    // A squad in the queue has its seats counted already; going on would count them a second time
    // and could refuse it.
    if (std::find(m_ContainerSquads.begin(), m_ContainerSquads.end(), id) != m_ContainerSquads.end())
        return true;
    int queued = 0;
    for (uint32_t squadId : m_ContainerSquads)
        if (const iSquad* queuedSquad = FindSquadById(squadId))
            queued += CountEnabledMembers(*queuedSquad);
    const auto* props = ObjectCast<cVehicleProps>(GetProps());
    const int capacity = props ? props->GetMaxPassengersNum() : 0;
    // With 10 seats, 4 soldiers queued and 3 aboard, a squad of 3 fits exactly and one of 4 is
    // refused. Without vehicle props the capacity is 0.
    return capacity >= queued + m_PassengersNum + CountEnabledMembers(squad);
}

void cVehicle::ClearPassengerContainer(int id)
{
    // The id names one round of mounting or unmounting. Repeated calls with the same id leave the
    // queue alone, so units of one round can each call this without wiping out those before them.
    if (id == m_ContainerId)
        return;
    m_ContainerId = id;
    m_MountOrder.clear();
    m_ContainerSquads.clear();
}

void cVehicle::AddToPassengerContainer(cUnit& unit)
{
    const float d2 = LengthSquared(GetPos() - unit.GetPos());
    // Keeps the entries sorted from nearest to farthest. With 4 and 9 queued, a new 9 goes before
    // the old one, as the search stops at the first entry not nearer. The distance is the one at
    // the time of joining and is not measured again.
    const auto place = std::find_if(m_MountOrder.begin(), m_MountOrder.end(),
                                    [d2](const cMountEntry& entry) { return entry.distance2 >= d2; });
    m_MountOrder.insert(place, {unit.GetID(), d2});
    if (iSquad* squad = unit.GetSquad())
    {
        const uint32_t id = SquadIdOf(*squad);
        // Each squad is listed once however many of its members join, so CanMount counts its seats
        // once.
        if (std::find(m_ContainerSquads.begin(), m_ContainerSquads.end(), id) == m_ContainerSquads.end())
            m_ContainerSquads.push_back(id);
    }
}

int cVehicle::GetMountOrder(const cUnit& unit) const
{
    for (size_t i = 0; i < m_MountOrder.size(); ++i)
        if (m_MountOrder[i].unit == unit.GetID())
            return int(i);
    // A unit that is not queued gets 0, the same answer as the first in line.
    return 0;
}

void cVehicle::Unmount()
{
    if (m_Passengers.IsEmpty() || IsFrozen())
    {
        // With nobody aboard or the vehicle frozen the order cannot be carried out, so it is
        // dropped at once instead of staying current.
        GetCommand().Clear();
        return;
    }
    // Must be read before ClearPassengers empties the string below.
    const std::vector<iSquad*> squads = ReadPassengers();
    // An id different from the current one is needed, or the call would return without emptying
    // the queue.
    ClearPassengerContainer(m_ContainerId + 1);
    for (iSquad* squad : squads)
    {
        for (int i = 0; i < squad->GetMemberCount(); ++i)
        {
            cUnit* member = squad->GetMember(i);
            // Members that are not soldiers are neither queued nor enabled here.
            if (!member || !ObjectCast<cSoldier>(member))
                continue;
            AddToPassengerContainer(*member);
            member->SetEnabled(true);
            member->SetCommandUpdateDelay(1);
        }
        if (cSquadCommandManager* manager = squad->GetCommandManager())
        {
            // Old tasks go first, so the squad gets off before anything else. The order names this
            // vehicle as its target, which is also what KillUnitsGettingOff looks for in a unit's
            // command.
            manager->ClearTasks();
            manager->AddTask(cAICommand(kUnmountCommand, cCommandTarget(this)));
        }
    }
    ClearPassengers();
    OpenDoor();
}

void cVehicle::SetPos(const tVec3<float>& pos)
{
    cUnit::SetPos(pos);
    // Measured from the last place the passengers were brought to, not from the last step, so
    // small steps add up: at 0.3 a step, the fourth gives 1.2, squared 1.44, and the squads
    // follow. This spares most calls the search through the world's entities.
    if (!(LengthSquared(pos - m_PassengerSyncPos) > kPassengerFollow2))
        return;
    m_PassengerSyncPos = pos;
    for (iSquad* squad : ReadPassengers())
    {
        squad->GetOwnedEntity().SetPos(pos);
        squad->GetOwnedEntity().Hide();
    }
}

// ---------------------------------------------------------------- death

void cVehicle::OnDeath()
{
    cUnit::OnDeath();
    // The flag keeps a second death call from adding the timer again or restarting the count.
    if (GetEntityHost().IsMultiplayer() && !m_WreckPending)
    {
        m_WreckPending = true;
        m_WreckCounter = 0;
        GameLogicTimerServer.AddTimer(kWreckSlot, this, &cVehicle::WreckTick);
    }
    KillPassengers();
    KillUnitsGettingOff();
}

uint32_t cVehicle::WreckTick(int)
{
    // The first 100 calls return here and the 101st hides the wreck, after which the timer removes
    // itself.
    if (++m_WreckCounter <= kWreckTicks)
        return 0;
    Hide();
    return kTimerRemove;
}

void cVehicle::KillPassengers()
{
    for (iSquad* squad : ReadPassengers())
    {
        // Added to the status the squad already has, so its other bits stay.
        if (auto* real = dynamic_cast<cSquad*>(&squad->GetOwnedEntity()))
            real->SetStatus(real->GetStatus() | kSquadLostStatus);
        for (int i = 0; i < squad->GetMemberCount(); ++i)
        {
            cUnit* member = squad->GetMember(i);
            if (!member)
                continue;
            // Read before Stop, which may change what the unit's command says. Disabled members
            // count as inside the vehicle, and those that have reached their target die with them.
            const bool arrived = !member->IsEnabled() || member->IsCommandTargetReached();
            member->Stop();
            if (arrived)
            {
                member->SetHPMultiplier(0.0f);
                member->OnDeath();
                member->ModifyStatus(eDead, 0);
                continue;
            }
            // Members still on their way stay alive: they lose their order and soldiers have their
            // mover put back to rest.
            member->GetCommand().Clear();
            const auto* soldier = ObjectCast<cSoldier>(member);
            if (iSoldierMover* mover = soldier ? soldier->GetSoldierMover() : nullptr)
                mover->ResetToRest();
        }
    }
}

void cVehicle::KillUnitsGettingOff()
{
    // Units getting off are no longer in the passenger string, since Unmount clears it, so they
    // are found by their command among all entities of the world.
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    for (cEntity* entity : entities)
    {
        auto* unit = ObjectCast<cUnit>(entity);
        if (!unit || unit->GetCommand().GetType() != kUnmountCommand)
            continue;
        // A reference into the unit's command, so the command may be cleared only after the tests
        // on it.
        const cCommandTarget& target = unit->GetCommand().GetTarget();
        if (target.GetType() != cCommandTarget::eEntity || target.GetEntity() != this)
            continue;
        unit->GetCommand().Clear();
        // One point more than the unit has left, at the vehicle's position and with the vehicle as
        // the source.
        unit->Damage(this, kBlastHit, kUnstoppableLevel, unit->GetHP() + 1, GetPos());
    }
}

// ---------------------------------------------------------------- motor sounds

cVehicle::cMotorVolumes cVehicle::MotorVolumes(float s, bool idleSound)
{
    // Without an idle sound the motor plays at full volume at every speed, and pitch alone tells
    // the speed.
    if (!idleSound)
        return {kFullVolume, 0};
    // No ceiling: at speed the motor asks for more than full volume, which
    // the sound's distance fall-off and a master volume below full bring
    // back down.
    const int motor = std::max(0, SaturateToInt((s + 1.0f) * kMotorVolumePerStep));
    // At s = 0 the motor has 50 and the idle 100; at 0.15 the idle is down to about 50; from 0.3
    // on it is 0. At s = 1 the motor has 100, and at 2 it asks for 150.
    const int idle = s < kIdleFade ? ClampToInt((1.0f - kIdleFadeRate * s) * 100.0f, 0, kFullVolume) : 0;
    return {motor, idle};
}

void cVehicle::Activate()
{
    // A second call must not start the loops again, as the ids of those already running would be
    // overwritten.
    if (GetActivatedFlag())
        return;
    cUnit::Activate();
    StartMotorSounds();
}

void cVehicle::StartMotorSounds()
{
    if (IsPrototype())
        return;
    // An id of -1 means no sound; the functions below test for it before they start, follow or
    // stop one.
    m_MotorSoundId = m_IdleSoundId = m_StartSoundId = m_StopSoundId = -1;
    const auto* effects = ObjectCast<cVehicleEffects>(GetEffects());
    if (!effects)
        return;
    const float range = effects->GetSoundRange();
    // Both loops start where the vehicle stands, also when only the idle one exists.
    m_MotorSoundPos = GetPos();
    const auto loop = [&](const CString& fileName, int volume) {
        return fileName.IsEmpty() ? -1
                                  : cSoundWrapper::Instance()->Play(fileName, m_MotorSoundPos, volume, true, true,
                                                                    kMotorMinDistance, range);
    };
    // The motor loop starts silent and is raised by the first MotorUpdate, while the idle loop is
    // heard from the start.
    m_MotorSoundId = loop(effects->GetMotorSoundFileName(), 0);
    m_IdleSoundId = loop(effects->GetMotorIdleSoundFileName(), kFullVolume);
    // Without either loop there is no update, and so no start or stop sound either, since
    // MotorUpdate is what plays them.
    if (m_MotorSoundId != -1 || m_IdleSoundId != -1)
        VisualTimerServer.AddTimer(kMotorSlot, this, &cVehicle::MotorUpdate);
}

void cVehicle::Deactivate()
{
    if (!GetActivatedFlag())
        return;
    cUnit::Deactivate();
    cSoundWrapper* wrapper = cSoundWrapper::Existing();
    for (int* id : {&m_MotorSoundId, &m_IdleSoundId, &m_StartSoundId, &m_StopSoundId})
    {
        // There may be no sound wrapper left at this point; the ids are reset all the same, so
        // that a later activation starts afresh.
        if (*id != -1 && wrapper)
        {
            wrapper->RequestStop(*id);
            wrapper->SetEntryFlag(*id, false);
        }
        *id = -1;
    }
}

void cVehicle::StartOneShot(int& id, const CString& fileName, bool playing) const
{
    // An id still set means the last shot has not been found finished, so a sound does not overlap
    // itself.
    if (!playing || id != -1 || fileName.IsEmpty())
        return;
    const auto* effects = ObjectCast<cVehicleEffects>(GetEffects());
    id = cSoundWrapper::Instance()->Play(fileName, m_MotorSoundPos, kFullVolume, false, true, kMotorMinDistance,
                                         effects ? effects->GetSoundRange() : 0.0f);
}

void cVehicle::FollowOneShot(int& id) const
{
    cSoundWrapper* wrapper = cSoundWrapper::Instance();
    if (id == -1)
        return;
    if (wrapper->IsPlaying(id))
    {
        wrapper->SetEntryPosition(id, m_MotorSoundPos);
        return;
    }
    // Once the sound has ended its id is given up, which lets StartOneShot play it again.
    wrapper->RequestStop(id);
    wrapper->SetEntryFlag(id, false);
    id = -1;
}

void cVehicle::SilenceMotor()
{
    cSoundWrapper* wrapper = cSoundWrapper::Instance();
    // The loops keep running at volume 0, so they can be raised again when the vehicle is shown;
    // the one-shots are stopped for good.
    wrapper->SetEntryVolume(m_MotorSoundId, 0);
    wrapper->SetEntryVolume(m_IdleSoundId, 0);
    for (int* id : {&m_StartSoundId, &m_StopSoundId})
    {
        wrapper->RequestStop(*id);
        *id = -1;
    }
}

uint32_t cVehicle::MotorUpdate(int)
{
    const auto* effects = ObjectCast<cVehicleEffects>(GetEffects());
    if (!effects)
        return 0;
    const tVec3<float> pos = GetPos();
    // The distance since the last update as a share of the full-speed step: 0.5 moved with a step
    // of 2 gives 0.25. It has to be taken before the stored position is replaced below.
    const float s = m_MotorFullSpeedStep > 0.0f ? Length(pos - m_MotorSoundPos) / m_MotorFullSpeedStep : 0.0f;
    m_MotorSoundPos = pos;
    const iUnitMover* mover = GetMoverOperations();
    const float a = mover ? mover->GetSpeedChange() : 0.0f;
    // The speed must rise, or for the stop sound fall, in two updates running, so a single uneven
    // step sets off neither sound.
    StartOneShot(m_StartSoundId, effects->GetStartSoundFileName(), a > 0.0f && m_LastSpeedChange > 0.0f);
    StartOneShot(m_StopSoundId, effects->GetStopSoundFileName(), a < 0.0f && m_LastSpeedChange < 0.0f);
    // Kept before the early return, so the comparison stays current while the vehicle is hidden or
    // disabled.
    m_LastSpeedChange = a;
    if (GetHided() || !IsEnabled() || HasDeadStatus())
    {
        // Comes after the one-shots, so one started in this same call for a hidden, disabled or
        // dead vehicle is stopped at once.
        SilenceMotor();
        return 0;
    }
    cSoundWrapper* wrapper = cSoundWrapper::Instance();
    if (m_MotorSoundId != -1)
    {
        wrapper->SetEntryPosition(m_MotorSoundId, m_MotorSoundPos);
        // Pitch grows in step with speed: a setting of 100 gives 50 at half speed and 0 at a
        // standstill.
        wrapper->SetEntryPitch(m_MotorSoundId, float(effects->GetPitch()) * s);
        const cMotorVolumes volumes = MotorVolumes(s, m_IdleSoundId != -1);
        if (m_IdleSoundId != -1)
        {
            wrapper->SetEntryPosition(m_IdleSoundId, m_MotorSoundPos);
            wrapper->SetEntryVolume(m_IdleSoundId, volumes.idle);
        }
        wrapper->SetEntryVolume(m_MotorSoundId, volumes.motor);
    }
    FollowOneShot(m_StartSoundId);
    FollowOneShot(m_StopSoundId);
    return 0;
}
