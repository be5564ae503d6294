/*
 * Activation makes a dust and a splash particle system, spreads them over the slots of the rotor
 * terrains and starts a timer on kRotorSlot. Each tick first counts toward the noise that all
 * helicopters share, then moves the system for the terrain below to the ground and updates the
 * spray. Draw shows the systems while m_DustActive holds, and Deactivate or the destructor deletes
 * them and removes the timer. The rest sets up props, dynamics and mover, and reduces a movement
 * path to its end point.
 */
#include "Game/Entities/Helicopter.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/VehicleServices.h"

#include <cmath>

IMPLEMENT_CLASS(cHelicopterProps);
IMPLEMENT_CLASS(cHelicopter);

cHelicopterProps::cHelicopterProps(cEntity* owner) : cVehicleProps(owner) { SetShade(new cHelicopterShade); }

namespace
{
constexpr const char* kParticleFolder = "Inf\\Effects\\Particles\\";
constexpr const char* kDustName = "helicopter_dust";
constexpr const char* kSplashName = "helicopter_splash";
// The rotor blows on the bare ground: the terrain's own heights, not the
// floors of static objects the height server adds.
constexpr const char* kGroundMapName = "HeightMap";
// The place of #iMarsh# in kRotorTerrains, counted from 0; the two must change together, or the
// splash rises over another terrain.
constexpr int kSplashIndex = 6;
// The spray's "Angle" grows with the height: 1.5 a unit, from 4.
constexpr float kSprayAnglePerUnit = 1.5f;
constexpr float kSprayAngleBase = 4.0f;
// Rotor ticks of the world so far (every helicopter counts on).
int g_RotorTicks = 0;
} // namespace

void cHelicopter::DeclareClass(cClass1& c)
{
    // The four flight values go into levels and saved games; the 0 passed for the edit windows
    // keeps them out of the editor's lists.
    const int stored = kStoreLevel | kStoreSaveGame;
    SetTypeBits(c.AddProperty("Altitude", &cHelicopter::GetAltitude, &cHelicopter::SetAltitude), 0, stored);
    SetTypeBits(c.AddProperty("VerticalSpeed", &cHelicopter::GetVerticalSpeed, &cHelicopter::SetVerticalSpeed), 0,
                stored);
    SetTypeBits(c.AddProperty("RotationSpeed", &cHelicopter::GetRotationSpeed, &cHelicopter::SetRotationSpeed), 0,
                stored);
    SetTypeBits(c.AddProperty("Acceleration", &cHelicopter::GetAcceleration, &cHelicopter::SetAcceleration), 0,
                stored);
}

// Covers a helicopter destroyed while still active: the timer goes first, so no tick can reach a
// deleted system.
cHelicopter::~cHelicopter()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    DeleteDustSystems();
}

void cHelicopter::ResetNoiseCounter() { g_RotorTicks = 0; }

// Without the map the ground counts as height 0, so the distances taken from it become the plain
// height of the helicopter.
float cHelicopter::GroundHeightAt(float x, float y)
{
    const cWorldTerrainMap* ground = GetEntityHost().FindTerrainMap(kGroundMapName);
    return ground ? ground->GetInterpolatedValue(x, y) : 0.0f;
}

void cHelicopter::CreateProps()
{
    auto* props = new cHelicopterProps(this);
    SetProps(props);
    props->DropReference();
}

void cHelicopter::CreateControllers()
{
    CreateMover();
    CreateDynamics();
}

void cHelicopter::CreateDynamics()
{
    auto* props = new cEntityDynamicsProps(this);
    SetEntityDynamicsProps(props);
    props->DropReference();
    if (cEntityController* dynamics = GetEntityHost().CreateDynamics(*this))
        SetEntityDynamics(dynamics);
}

void cHelicopter::CreateMover() { CreateKindMover(); }

CString cHelicopter::GetCommandList() const { return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|FIRE|RETURN_FIRE|UNMOUNT|STOP"; }

// The path holds just this point, and the reached flag is cleared so that the new order is not
// taken as done. Without a mover the path is still replaced.
void cHelicopter::RefreshMovementPath(const tVec3<float>& point)
{
    ClearPath();
    EditPath().push_back(point);
    SetTargetReached(false);
    if (iUnitMover* mover = GetMoverOperations())
        mover->SetMoveTargetPos(point);
}

// ---------------------------------------------------------------- rotor dust

template <class tOperation>
void cHelicopter::ForEachDustSystem(tOperation operation)
{
    // Slots 1 to 5 repeat the pointer of slot 0, so a slot is skipped when an earlier one holds
    // the same system. DeleteDustSystems depends on this to delete the shared system once.
    for (size_t i = 0; i < m_DustSystems.size(); ++i)
    {
        iUnitParticleSystem* system = m_DustSystems[i];
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = m_DustSystems[j] == system;
        if (system && !seen)
            operation(*system);
    }
}

void cHelicopter::Activate()
{
    // A second pass would overwrite the owning pointers and lose the first systems.
    if (GetActivatedFlag())
        return;
    cVehicle::Activate();
    cEntityHost& host = GetEntityHost();
    m_DustSystems[0] = host.CreateUnitParticleSystem(CString(kParticleFolder) + kDustName);
    for (int i = 1; i < kRotorTerrainCount; ++i)
        m_DustSystems[size_t(i)] = i == kSplashIndex
                                       ? host.CreateUnitParticleSystem(CString(kParticleFolder) + kSplashName)
                                       : m_DustSystems[0];
    ForEachDustSystem([](iUnitParticleSystem& system) {
        system.SetAutoRemove(false);
        system.SetUserValue(1.0f);
    });
    // Gives the first tick a distance to compare with. Starting at 2 above the ground and staying
    // there, RaiseDust finds 2 <= 2 and sets the angle to 1.5 * 2 + 4 = 7.
    const tVec3<float> pos = GetPos();
    m_LastGroundDistance = std::fabs(GroundHeightAt(pos.x, pos.y) - pos.z);
    m_DustActive = true;
    GameLogicTimerServer.AddTimer(kRotorSlot, this, &cHelicopter::RotorTick);
}

void cHelicopter::Deactivate()
{
    if (m_DustActive)
    {
        DeleteDustSystems();
        GameLogicTimerServer.RemoveCallbacks(this);
        m_DustActive = false;
    }
    cVehicle::Deactivate();
}

void cHelicopter::DeleteDustSystems()
{
    ForEachDustSystem([](iUnitParticleSystem& system) { delete &system; });
    // Cleared slots let the destructor run after Deactivate without deleting anything twice.
    m_DustSystems.fill(nullptr);
}

void cHelicopter::Draw()
{
    cVehicle::Draw();
    if (m_DustActive)
        ForEachDustSystem([](iUnitParticleSystem& system) { system.Draw(); });
}

uint32_t cHelicopter::RotorTick(int)
{
    MakeHeardNoise();
    RaiseDust();
    return 0;
}

// A hidden helicopter neither sounds nor counts. With two visible ones the shared count advances
// by 50 in 25 ticks of each. Without a squad the source is null.
void cHelicopter::MakeHeardNoise()
{
    if (GetHided())
        return;
    // Counting starts at 0, so the first visible tick after a reset is already due. The count
    // advances even when the noise is dropped because the queue still holds one from this squad;
    // the next chance is 50 counts later.
    const int tick = g_RotorTicks++;
    iSoundEventQueue* heard = GetEntityHost().GetSoundEventQueue();
    iSquad* squad = GetSquad();
    cEntity* source = squad ? &squad->GetOwnedEntity() : nullptr;
    if (tick % kNoiseEvery == 0 && heard && !heard->Contains(source, iSoundEventQueue::eMovement))
        heard->Add(GetPos(), kNoiseRange, iSoundEventQueue::eMovement, source);
}

void cHelicopter::RaiseDust()
{
    const tVec3<float> pos = GetPos();
    int index = -1;
    if (!FindTerrainInList(pos.x, pos.y, pos.z, kRotorTerrains, index))
        index = -1;
    // Switching off must come before switching on, because slots share a system. Over a road
    // (index 1) slot 0 disables the common dust system, and the block below enables it again; in
    // the other order the dust would stay off.
    for (int i = 0; i < kRotorTerrainCount; ++i)
        if (i != index && m_DustSystems[size_t(i)])
            m_DustSystems[size_t(i)]->SetDisableEmitters(true);
    if (index != -1 && m_DustSystems[size_t(index)])
    {
        iUnitParticleSystem& system = *m_DustSystems[size_t(index)];
        system.SetDisableEmitters(false);
        const float ground = GroundHeightAt(pos.x, pos.y);
        const float d = std::fabs(ground - pos.z);
        system.SetPosition({pos.x, pos.y, ground});
        // A distance of exactly kDustCutOff still sprays.
        m_SprayEnabled = !(d > kDustCutOff) && !GetHided();
        // The angle follows a climb or level flight and is kept during a descent. Rising from 2 to
        // 3 sets 8.5; dropping back to 2 leaves 8.5, and the next level tick gives 7.
        if (m_LastGroundDistance <= d)
        {
            m_SprayAngle = kSprayAnglePerUnit * d + kSprayAngleBase;
            m_SprayAngleSet = true;
        }
        m_LastGroundDistance = d;
    }
    // Runs over unlisted terrain too, with the spray state last found. Until an angle has been
    // computed, none is set on the systems.
    ForEachDustSystem([this](iUnitParticleSystem& system) {
        system.SetSprayEnabled(m_SprayEnabled);
        if (m_SprayAngleSet)
            system.SetSprayAngle(m_SprayAngle);
        system.Update();
    });
}
