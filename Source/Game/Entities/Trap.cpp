/*
 * Runs a trap that hides from the local player until detected and goes off when an enemy unit that
 * came close starts to move away. Activation registers Tick with the game-logic timer; on one call
 * in five it updates visibility, adds enemy units in range to the tracked list and compares their
 * distances with those of the previous check. A growing distance leads through MarkDetected to
 * Explode, which fires the weapon and ends the armed state. The timer holds a pointer to the trap,
 * so the callback is removed on deactivation and on destruction.
 */
#include "Game/Entities/Trap.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/ScreenPick.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WorldTraps.h"

#include <algorithm>

IMPLEMENT_CLASS(cTrapProps);
IMPLEMENT_CLASS(cTrap);

namespace
{
constexpr int kTrapSlot = 14;
constexpr int kTrapCheckEvery = 5;
constexpr const char* kDetectedMarker = "Marker";
constexpr const char* kTrapMarker = "TrapMarker";
// The screen pick reaches this far beyond the model's radius.
constexpr float kPickMargin = 0.5f;
// The number the last trap name of the world ended in.
int g_LastTrapNumber = 0;
} // namespace

void cTrapProps::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    MarkCompanionProperty(c.AddProperty("Range", &cTrapProps::GetRange, &cTrapProps::SetRange));
    MarkCompanionProperty(c.AddProperty("ExplodesAutomatically", &cTrapProps::GetExplodesAutomatically,
                                        &cTrapProps::SetExplodesAutomatically));
    MarkCompanionProperty(c.AddProperty("MarkOnDetect", &cTrapProps::GetMarkOnDetect, &cTrapProps::SetMarkOnDetect));
}

void cTrap::DeclareClass(cClass1& c)
{
    // The status has no edit bits and is stored only in saved games, while the weapon goes into
    // levels and prototypes.
    SetTypeBits(c.AddProperty("Status", &cTrap::GetStatus, &cTrap::SetStatus), 0, kStoreSaveGame);
    SetTypeBits(c.AddProperty("Weapon", &cTrap::GetWeapon, &cTrap::SetWeapon), kEditPrototypeWindow,
                kStoreLevel | kStorePrototype)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cWeapon::GetStaticClass()));
}

cTrap::cTrap() : m_Weapon(new cWeapon) {}

cTrap::~cTrap()
{
    // Must come before the trap is gone, or the timer would call a dead object.
    GameLogicTimerServer.RemoveCallbacks(this);
    SetWeapon(nullptr);
}

void cTrap::OnPosStored() { cWorldTraps::NoteTrapMoved(); }

void cTrap::SetWeapon(cWeapon* weapon)
{
    // Without this test, setting the weapon already held would destroy it and keep its pointer.
    if (weapon == m_Weapon)
        return;
    if (m_Weapon)
        m_Weapon->Destruct();
    m_Weapon = weapon;
}

void cTrap::CreateProps()
{
    auto* props = new cTrapProps(this);
    SetProps(props);
    props->DropReference();
}

const cTrapProps& cTrap::GetTrapProps() const
{
    // One shared set of defaults (range 5, explodes by itself, marks on detection) serves traps
    // whose props are missing or of another class, so callers need no null test.
    static const cTrapProps defaults(nullptr);
    const auto* props = ObjectCast<cTrapProps>(GetProps());
    return props ? *props : defaults;
}

bool cTrap::AcceptsProperty(const CString& name) const { return name != "Hided"; }

// ---------------------------------------------------------------- names

CString cTrap::NextName()
{
    const cEntityHost& host = GetEntityHost();
    CString name;
    // Numbers already borne by entities are skipped: after a reset, with Trap_1 and Trap_2 in the
    // world, the result is Trap_3.
    do
        name.Format("Trap_%d", ++g_LastTrapNumber);
    while (host.FindWorldEntity(name));
    return name;
}

void cTrap::ResetNames() { g_LastTrapNumber = 0; }

// ---------------------------------------------------------------- life

void cTrap::Activate()
{
    cEntity::Activate();
    // The owner's side knows its trap from the start. The screen marker is left out for the owner,
    // but nearby enemy squads are warned already here.
    MarkDetected(GetOwner());
    // A repeated activation must not register a second callback, which would make the checks run
    // twice as often.
    if (!GameLogicTimerServer.HasCallback(this, &cTrap::Tick))
        GameLogicTimerServer.AddTimer(kTrapSlot, this, &cTrap::Tick);
    // Starting from the identifier spreads the traps' checks over different ticks: identifier 7
    // starts at 2, so the third call acts, and then each fifth.
    m_TickCounter = int(GetID() % kTrapCheckEvery);
}

void cTrap::Deactivate()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    cEntity::Deactivate();
    Show();
}

void cTrap::Draw()
{
    cDamagerEntity::Draw();
    const int side = GetEntityHost().GetLocalSide();
    // The owner's side counts as detecting too, hence the separate test that the trap belongs to
    // another side.
    if (IsDetectedBy(side) && m_Status == eArmed && GetOwner() != side)
        GetEntityHost().AddMarker(kTrapMarker, GetPos(), false, 0.0f);
}

// ---------------------------------------------------------------- detection

bool cTrap::IsDetectedBy(int side) const { return side >= 0 && side < kSides && m_DetectedBy[side]; }

void cTrap::MarkDetected(int side)
{
    cEntityHost& host = GetEntityHost();
    // A side outside 0 to 3 has no entry and is not recorded, yet the squads are still warned
    // below.
    if (side >= 0 && side < kSides)
        m_DetectedBy[side] = true;
    if (GetTrapProps().GetMarkOnDetect() && side == host.GetLocalSide() && GetOwner() != side)
        host.AddMarker(kDetectedMarker, GetPos(), true, 0.0f);
    WarnSquads();
}

void cTrap::WarnSquads()
{
    cEntityHost& host = GetEntityHost();
    const float range = GetGlobalParameter("trap_detection_squad_stopper_range");
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        if (!squad)
            continue;
        cOwnedEntity& entity = squad->GetOwnedEntity();
        // The negated comparison also skips a squad exactly at the range.
        if (entity.GetOwner() == GetOwner() || !(Length(entity.GetPos() - GetPos()) < range))
            continue;
        squad->RunScriptEvent("Squad.TrapDetected");
        host.PostEntityEvent(kTrapDetectedEvent, *this, &entity);
    }
}

// ---------------------------------------------------------------- the check

uint32_t cTrap::Tick(int)
{
    if (++m_TickCounter < kTrapCheckEvery)
        return 0;
    m_TickCounter = 0;
    // Visibility follows the local side alone, so it can differ between machines; a disabled or
    // exploded trap is hidden even from its owner.
    if (IsDetectedBy(GetEntityHost().GetLocalSide()) && m_Status == eArmed)
        Show();
    else
        Hide();
    if (m_Status != eArmed || !GetTrapProps().GetExplodesAutomatically())
        return 0;
    const float range = GetTrapProps().GetRange();
    // Tracking comes before checking. A unit added now is compared with the distance just stored,
    // so it cannot set the trap off in the same pass unless it was tracked before.
    TrackUnitsInRange(range * range);
    CheckTrackedUnits();
    return 0;
}

void cTrap::TrackUnitsInRange(float range2)
{
    cEntityHost& host = GetEntityHost();
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        if (!squad || squad->GetOwnedEntity().GetOwner() == GetOwner() || !squad->GetOwnedEntity().IsEnabled())
            continue;
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            const cUnit* member = squad->GetMember(m);
            if (!member)
                continue;
            const float d2 = LengthSquared(member->GetPos() - GetPos());
            // The identifier is kept instead of the pointer, since the unit may be gone by the
            // next check.
            const uint32_t id = member->GetID();
            const bool tracked = std::any_of(m_TrackedUnits.begin(), m_TrackedUnits.end(),
                                             [id](const cTrackedUnit& entry) { return entry.unit == id; });
            // Only units not yet listed are added; their stored distance is renewed in
            // CheckTrackedUnits. Both values are squares, so range 5 admits a unit at distance 4
            // as 16 < 25.
            if (d2 < range2 && !tracked)
                m_TrackedUnits.push_back({id, d2});
        }
    }
}

bool cTrap::CheckTrackedUnits()
{
    for (size_t i = 0; i < m_TrackedUnits.size();)
    {
        cTrackedUnit& entry = m_TrackedUnits[i];
        auto* unit = dynamic_cast<cUnit*>(GetEntityIdentity()->FindEntityById(entry.unit));
        if (!unit)
        {
            // The next entry slides into this index, so i stays as it is.
            m_TrackedUnits.erase(m_TrackedUnits.begin() + std::ptrdiff_t(i));
            continue;
        }
        const float d2 = LengthSquared(unit->GetPos() - GetPos());
        // Any growth since the last check suffices: a unit seen at distance 4, then 3, then 3.5
        // stores 16 and 9, and 12.25 > 9 sets the trap off. Standing still does not.
        if (d2 > entry.distance2 && !IsBeingRemovedBy(*unit))
        {
            MarkDetected(unit->GetOwner());
            Explode();
            return true;
        }
        // Out of range a unit stays tracked: moving away sets the trap off
        // whenever that happens.
        entry.distance2 = d2;
        ++i;
    }
    return false;
}

bool cTrap::IsBeingRemovedBy(const cUnit& unit) const
{
    iSquad* squad = unit.GetSquad();
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    // Only the squad's first task counts; a removal order waiting behind another gives no
    // protection.
    if (!manager || manager->GetTaskCount() == 0)
        return false;
    const cAICommand* task = manager->GetTask(0);
    return task && task->GetType() == kRemoveTrapCommand &&
           task->GetTarget().GetType() == cCommandTarget::eEntity && task->GetTarget().GetEntity() == this;
}

std::vector<uint32_t> cTrap::GetTrackedUnits() const
{
    std::vector<uint32_t> units;
    for (const cTrackedUnit& entry : m_TrackedUnits)
        units.push_back(entry.unit);
    return units;
}

// ---------------------------------------------------------------- explosion

void cTrap::Explode()
{
    if (m_Weapon)
    {
        cCommandTarget none;
        // The weapon may decline the shot; the trap is spent all the same.
        if (m_Weapon->CanShoot(*this, none) == cWeapon::eFired)
            m_Weapon->Shoot(*this, none);
    }
    // Set before the warning and the event, so that listeners reading the status find the trap
    // exploded. It also stops the automatic checks in Tick.
    m_Status = eExploded;
    WarnSquads();
    GetEntityHost().PostEntityEvent(kTrapExplodedEvent, *this, nullptr);
}

bool cTrap::RayIntersect(const Ray3& ray, float& distance)
{
    cScreenPick pick;
    if (!PickOnScreen(*this, ray, GetModelRadius() + kPickMargin, pick))
        return false;
    // Written even when the hit is then rejected for lying beyond the pick radius, so the distance
    // counts only if the result is true.
    distance = pick.distance;
    return distance <= pick.radius;
}
