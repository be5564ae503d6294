/*
 * Holds the state that unit kinds share and answers the questions squads, weapons and movers ask
 * of it. The world, its tables, the sight server and the markers are reached through the entity
 * host, and where one of them is absent a default row or a plain false is the answer. ModifyStatus
 * is the way to change status so that the squad learns of it. Changes of place, rotation or status
 * clear the position and orientation flags, which marks the unit for a new sight test. The
 * formulas combine modifiers from the props, the XP row and the activity row.
 */
#include "Game/Entities/Unit.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Heading.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EmbeddedProperty.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/AI/Knowledge.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/SavedFields.h"
#include "Game/Entities/SavedPoints.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cUnit);

namespace
{
// The stagger of the command and fire steps spreads units over ten calls.
constexpr uint32_t kStaggerCalls = 10;
// Line-of-sight test masks: what a unit's sight, a tank's, a look at a
// vehicle or a civilian, and a shot test.
constexpr int kUnitSightMask = 63;
// 63 sets the six lowest bits and 31 the five lowest, so a tank's test differs from another unit's
// by the bit of value 32.
constexpr int kTankSightMask = 31;
constexpr int kPlainSightMask = 1;
constexpr int kShotMask = 15;
// Passed as the range where the question is sight alone; the shot tests pass the primary weapon's
// range in its place.
constexpr float kNoRange = -1.0f;
// The command type "MOVE".
constexpr int kMoveCommand = 1;
// The unit kinds the sight tests tell apart (their classes come with the kinds).
constexpr const char* kTankClass = "cTank";
} // namespace

cMultiStringDescription* GetScriptEventNamesChoice() { return GetGlobalEventsStrDesc(); }

// The kind is found by its name, so its header is not needed here. A name the registry does not
// know gives false, because && stops before the kind is used.
bool IsKindNamed(const cObject& object, const char* className)
{
    cClass* kind = nullptr;
    return GetClassRegistry()->Lookup(className, kind) && object.IsDerivedFrom(kind);
}

bool IsVehicleKind(const cObject& object) { return IsKindNamed(object, "cVehicle"); }

// ---------------------------------------------------------------- reflection

void cUnit::DeclareClass(cClass1& c)
{
    // SetTypeBits takes the editor windows first and the stores second; a 0 in the first place
    // names no window.
    const int both = kEditEntityWindow | kEditPrototypeWindow;
    const int saved = kStoreSaveGame;
    const int everywhere = kStoreLevel | kStorePrototype | kStoreSaveGame;
    const int levelAndSave = kStoreLevel | kStoreSaveGame;
    // Used for the props companions and the knowledge. Each call makes new attribute objects, so
    // no two properties hold the same one.
    const auto shared = [](cProperty& property) {
        property.SetAttribute(kAttrCopyByReference, new cTypeAttribute(int(kShareCompanions)));
        property.SetAttribute(kAttrEmbedded, new cAttribute);
    };
    c.SetAttribute(kAttrNotPlaceable, new cAttribute);
    // Goes to the level but not to a saved game. JoinNamedSquad finds the squad by this name.
    SetTypeBits(c.AddProperty("SquadName", &cUnit::GetSquadName, &cUnit::SetSquadName), 0, kStoreLevel);
    SetTypeBits(c.AddProperty("EventNames", &cUnit::GetEventNames, &cUnit::SetEventNames), kEditEntityWindow,
                kStoreLevel)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(GetScriptEventNamesChoice(), true));
    SetTypeBits(c.AddProperty("VisibleInMapFOW", &cUnit::GetVisibleInMapFOW, &cUnit::SetVisibleInMapFOW), both,
                everywhere);
    SetTypeBits(c.AddProperty("Activity", &cUnit::GetActivity, &cUnit::SetActivity), 0, saved)
        .SetAttribute(kAttrReadOnly, new cAttribute)
        .SetAttribute(kAttrEnum, new cUnitActivityEnum);
    SetTypeBits(c.AddProperty("UnitStatus", &cUnit::GetUnitStatus, &cUnit::SetUnitStatus), 0, saved);
    SetTypeBits(c.AddProperty("MovementStyle", &cUnit::GetMovementStyle, &cUnit::SetMovementStyle), 0, saved)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
    SetTypeBits(c.AddProperty("ActualMovementStyle", &cUnit::GetActualMovementStyle, &cUnit::SetActualMovementStyle),
                0, saved)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
    SetTypeBits(c.AddProperty("MovementStyleSwitchDelay", &cUnit::GetMovementStyleSwitchDelay,
                              &cUnit::SetMovementStyleSwitchDelay),
                0, saved);
    SetTypeBits(c.AddProperty("Speed", &cUnit::GetSpeed, &cUnit::SetSpeed), 0, saved);
    SetTypeBits(c.AddProperty("DyingDelay", &cUnit::GetDyingDelay, &cUnit::SetDyingDelay), 0, saved);
    SetTypeBits(c.AddProperty("Direction", &cUnit::GetDirection, &cUnit::SetDirection), 0, levelAndSave);
    c.AddProperty("AccurateMoving", &cUnit::GetAccurateMoving, &cUnit::SetAccurateMoving);
    SetTypeBits(c.AddProperty("XP", &cUnit::GetXP, &cUnit::SetXP), both, everywhere);
    SetTypeBits(c.AddProperty("StaminaMultiplier", &cUnit::GetStaminaMultiplier, &cUnit::SetStaminaMultiplier), both,
                everywhere);
    shared(SetTypeBits(c.AddProperty("EntityMoverProps", &cUnit::GetEntityMoverProps, &cUnit::SetEntityMoverProps),
                       kEditPrototypeWindow, kStorePrototype));
    SetTypeBits(c.AddProperty("EntityMover", &cUnit::GetMover, &cUnit::SetMover), kEditEntityWindow, levelAndSave)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    shared(SetTypeBits(
        c.AddProperty("EntityDynamicsProps", &cUnit::GetEntityDynamicsProps, &cUnit::SetEntityDynamicsProps),
        kEditPrototypeWindow, kStorePrototype));
    SetTypeBits(c.AddProperty("EntityDynamics", &cUnit::GetEntityDynamics, &cUnit::SetEntityDynamics),
                kEditEntityWindow, saved)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    SetTypeBits(c.AddProperty("Gadgets", &cUnit::GetGadgets, &cUnit::SetGadgets), 0, saved)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    // The five accessors make this a list that is read by index and changed item by item, with
    // cWeapon named as the class of its items.
    SetTypeBits(c.AddProperty("Weapons", &cUnit::GetWeaponCount, &cUnit::GetWeapon, &cUnit::InsertWeapon,
                              &cUnit::RemoveWeapon, &cUnit::SwapWeapons),
                both, everywhere)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cWeapon::GetStaticClass()));
    SetTypeBits(c.AddProperty("FireCompleted", &cUnit::GetFireCompleted, &cUnit::SetFireCompleted), 0, saved);
    SetTypeBits(c.AddProperty("WantFire", &cUnit::GetWantFire, &cUnit::SetWantFire), 0, saved);
    SetTypeBits(c.AddProperty("LastShootTime", &cUnit::GetLastShootTime, &cUnit::SetLastShootTime), 0, saved);
    SetTypeBits(c.AddProperty("SelectedWeapon", &cUnit::GetSelectedWeapon, &cUnit::SetSelectedWeapon), 0, saved);
    SetTypeBits(c.AddProperty("FPTimeBonus", &cUnit::GetFPTimeBonus, &cUnit::SetFPTimeBonus), 0, saved);
    SetTypeBits(c.AddProperty("TargetReached", &cUnit::GetTargetReached, &cUnit::SetTargetReached), 0, saved);
    SetTypeBits(c.AddProperty("PanicMode", &cUnit::GetPanicMode, &cUnit::SetPanicMode), kEditEntityWindow,
                levelAndSave);
    SetTypeBits(c.AddProperty("Triggered", &cUnit::GetTriggered, &cUnit::SetTriggered), 0, saved);
    SetTypeBits(c.AddProperty("FreezeCounter", &cUnit::GetFreezeCounter, &cUnit::SetFreezeCounter), 0, saved);
    shared(SetTypeBits(c.AddProperty("Knowledge", &cUnit::GetKnowledge, &cUnit::SetKnowledge), kEditPrototypeWindow,
                       kStorePrototype));
    SetTypeBits(c.AddProperty("CommandState", &cUnit::GetCommandState, &cUnit::SetCommandState), 0, saved);
    SetTypeBits(c.AddProperty("CommandSubState", &cUnit::GetCommandSubState, &cUnit::SetCommandSubState), 0, saved);
    SetTypeBits(c.AddProperty("CommandUpdateDelay", &cUnit::GetCommandUpdateDelay, &cUnit::SetCommandUpdateDelay), 0,
                saved);
    // Differs from the shared helper in that it sets the type bits itself, for saved games alone,
    // and leaves out the embedded attribute; AddEmbeddedProperty makes the properties it is given.
    const auto record = [&](cProperty& property) {
        SetTypeBits(property, 0, saved).SetAttribute(kAttrCopyByReference, new cTypeAttribute(int(kShareCompanions)));
    };
    record(AddEmbeddedProperty(c, "Command", &cUnit::GetCommand, &cUnit::SetCommand));
    record(AddEmbeddedProperty(c, "PendingCommand", &cUnit::GetPendingCommand, &cUnit::SetPendingCommand));
    record(AddEmbeddedProperty(c, "AttackTarget", &cUnit::GetAttackTarget, &cUnit::SetAttackTarget));
    record(AddEmbeddedProperty(c, "MovementTarget", &cUnit::GetMovementTarget, &cUnit::SetMovementTarget));
    SetTypeBits(c.AddProperty("InPlay", &cUnit::GetInPlay, &cUnit::SetInPlay), 0, saved);
    // The constructor starts both countdowns at ID % 10 + 1, so from 1 to 10: ID 27 starts at 8.
    // Saving them lets a loaded unit keep its place in the stagger.
    SetTypeBits(
        c.AddProperty("CommandCountdown", &cUnit::GetSavedCommandCountdown, &cUnit::SetSavedCommandCountdown), 0,
        saved);
    SetTypeBits(c.AddProperty("FireCountdown", &cUnit::GetSavedFireCountdown, &cUnit::SetSavedFireCountdown), 0,
                saved);
    SetTypeBits(c.AddProperty("HitReactionTime", &cUnit::GetHitReactionTime, &cUnit::SetHitReactionTime), 0, saved);
    // The path, the waypoints and the sight record are stored as text. ReadSavedPoints parses the
    // two point lists and turns a faulty text into an empty list.
    SetTypeBits(c.AddProperty("Path", &cUnit::GetSavedPath, &cUnit::SetSavedPath), 0, saved);
    SetTypeBits(c.AddProperty("Waypoints", &cUnit::GetSavedWaypoints, &cUnit::SetSavedWaypoints), 0, saved);
    SetTypeBits(c.AddProperty("Sight", &cUnit::GetSavedSight, &cUnit::SetSavedSight), 0, saved);
}

// ---------------------------------------------------------------- life

cUnit::cUnit()
    : m_SelectedWeapon(cWeaponStyleEnum::ePrimary), m_Knowledge(new cKnowledge(this)), m_CommandCountdown(int(GetID() % kStaggerCalls) + 1),
      m_FireCountdown(int(GetID() % kStaggerCalls) + 1)
{
}

// A prototype gets a fog-of-war manager and a trap detector, but no squad, machine or health disc.
// The test of m_Squad keeps a unit that already has a squad from joining again when Reinit is
// repeated.
void cUnit::Reinit()
{
    if (!IsPrototype() && !m_Squad)
        JoinNamedSquad();
    cDamagerEntity::Reinit();
    // On a repeated Reinit the assignment deletes the manager made before.
    m_FOWManager = std::make_unique<cUnitFOWManager>(*this);
    MakeTrapDetector();
    if (IsPrototype())
        return;
    MakeMachine();
    if (GetOwner() != cEntityOwnerEnum::eCivilian)
        GetEntityHost().AddHealthDisc(*this);
    // Told last, when the machine and the disc are made. A unit whose squad name was not found has
    // no squad here and is passed over.
    if (m_Squad)
        m_Squad->RefreshMemberStatus();
}

// Walks the host's squads in order and skips empty slots. If two squads bear the same name, the
// first one gets the unit.
void cUnit::JoinNamedSquad()
{
    const cEntityHost& host = GetEntityHost();
    for (int i = 0; i < host.GetSquadCount(); ++i)
        if (iSquad* squad = host.GetSquad(i); squad && squad->GetOwnedEntity().GetName() == m_SquadName)
        {
            squad->JoinMember(*this);
            return;
        }
    // A unit plays only as a member of its squad: a name that finds no
    // squad, the empty one of a unit placed on its own among them, is a
    // fault of the level. The editor tells it once per name, keeps the
    // unit out of play and saves it back as it was.
    cDataErrors::Raise(cItemNotFoundException::WithMessage("Squad '" + m_SquadName + "' not found"));
    ProgLog.Printf("Unit %s: squad '%s' not found; the unit stays out of play", GetName().GetString(),
                   m_SquadName.GetString());
    // With eEnabled cleared, IsSeenBySide answers false, GetMovementActivity reports idle and no
    // footprint is drawn.
    ModifyStatus(0, eEnabled);
}

// Ties to the outside, such as timers, the health disc, the roster and the squad, are cut before
// the owned parts are freed, so that none of them can reach a unit that is half taken apart.
cUnit::~cUnit()
{
    DropTrapDetector();
    GameLogicTimerServer.RemoveCallbacks(this);
    VisualTimerServer.RemoveCallbacks(this);
    // Asked for civilians too, though Reinit gives them no disc, so the host must accept a unit
    // that has none.
    if (!IsPrototype())
        GetEntityHost().RemoveHealthDisc(*this);
    ReleaseRosterEntry();
    // A squad must not keep a unit that is gone.
    if (m_Squad)
        m_Squad->ForgetMember(*this);
    delete m_Machine;
    SetEntityDynamics(nullptr);
    // Going through the setter also clears m_MoverOperations, which points into the same mover and
    // would otherwise be left dangling.
    SetMover(nullptr);
    SetGadgets(nullptr);
    // The type is written out because nullptr gives the template nothing to deduce it from.
    ReplaceCompanion<cEntityCompanion>(m_EntityMoverProps, nullptr, this);
    ReplaceCompanion<cEntityDynamicsProps>(m_EntityDynamicsProps, nullptr, this);
    ReplaceCompanion<cKnowledge>(m_Knowledge, nullptr, this);
}

// The parts are made here and not in the constructor, where a virtual call such as CreateMover
// would not reach the override of a kind like cTruck.
void cUnit::OnCreated()
{
    CreateCompanions();
    CreateControllers();
}

// The maker's reference is dropped only after SetProps has the object; dropped earlier, the object
// could be gone before it is stored. CreateEffects and CreateStats keep the same order.
void cUnit::CreateProps()
{
    auto* props = new cUnitProps(this);
    SetProps(props);
    props->DropReference();
}

void cUnit::CreateEffects()
{
    auto* effects = new cUnitEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

void cUnit::CreateStats()
{
    auto* stats = new cUnitStats(this);
    SetStats(stats);
    stats->DropReference();
}

// CreateMover is the step a kind overrides to choose its mover; cTruck passes it on to
// CreateKindMover.
void cUnit::CreateControllers()
{
    CreateMover();
    CreateDynamics();
}

// The host may return null for the props, for the mover or for both, and what is null is left
// unset. Without a mover m_MoverOperations stays null, and the methods that use it must test it.
void cUnit::CreateKindMover()
{
    cEntityHost& host = GetEntityHost();
    if (cEntityCompanion* props = host.CreateMoverProps(*this))
    {
        // Set before the host is asked for the mover, so that the mover can find its props on the
        // unit it is made for.
        SetEntityMoverProps(props);
        props->DropReference();
    }
    if (cEntityController* mover = host.CreateMover(*this))
    {
        SetMover(mover);
        AddController(kMoverName, mover);
    }
}

// The props are made here whatever the host does; only the controller comes from the host and may
// be missing.
void cUnit::CreateDynamics()
{
    auto* props = new cEntityDynamicsProps(this);
    SetEntityDynamicsProps(props);
    props->DropReference();
    if (cEntityController* dynamics = GetEntityHost().CreateDynamics(*this))
    {
        SetEntityDynamics(dynamics);
        AddController(kDynamicsName, dynamics);
    }
}

// ---------------------------------------------------------------- owned parts

void cUnit::SetEntityMoverProps(cEntityCompanion* props) { ReplaceCompanion(m_EntityMoverProps, props, this); }

void cUnit::SetEntityDynamicsProps(cEntityDynamicsProps* props)
{
    ReplaceCompanion(m_EntityDynamicsProps, props, this);
}

void cUnit::SetKnowledge(cKnowledge* knowledge) { ReplaceCompanion(m_Knowledge, knowledge, this); }

// The unit owns its mover, and the one replaced is destructed here. Setting the same mover again
// must return early, or the unit would destruct the object it goes on using.
void cUnit::SetMover(cEntityController* mover)
{
    if (mover == m_EntityMover)
        return;
    // Called while the old mover is still alive, since it is given both the old and the new one.
    ReplaceController(m_EntityMover, mover);
    if (m_EntityMover)
        m_EntityMover->Destruct();
    m_EntityMover = mover;
    // Null when there is no mover, and also when the mover does not implement iUnitMover.
    // IsTurnedToTarget and SyncHeading rely on that.
    m_MoverOperations = dynamic_cast<iUnitMover*>(mover);
}

// Keeps the same order as SetMover: the exchange first, then the end of the old controller, then
// the new pointer.
void cUnit::SetEntityDynamics(cEntityController* dynamics)
{
    if (dynamics == m_EntityDynamics)
        return;
    ReplaceController(m_EntityDynamics, dynamics);
    if (m_EntityDynamics)
        m_EntityDynamics->Destruct();
    m_EntityDynamics = dynamics;
}

// The unit owns the list and destructs the one it replaces. An object that is not an iGadgets is
// still kept, but it is given no owner and Draw passes over it.
void cUnit::SetGadgets(cObject* gadgets)
{
    if (gadgets == m_Gadgets)
        return;
    if (m_Gadgets)
        m_Gadgets->Destruct();
    m_Gadgets = gadgets;
    if (auto* icons = dynamic_cast<iGadgets*>(m_Gadgets))
        icons->SetOwnerUnit(this);
}

// ---------------------------------------------------------------- entity overrides

void cUnit::SetEnabled(bool enabled)
{
    // This does not wake a dead unit: ModifyStatus takes eEnabled off again while eDead is set.
    // Revive is the way back.
    if (enabled)
        ModifyStatus(eEnabled, 0);
    else
        ModifyStatus(0, eEnabled);
}

// The early return keeps the sight test and the squad's refresh for real changes.
void cUnit::Show()
{
    if (!GetHided())
        return;
    cDamagerEntity::Show();
    m_PositionFlag = false; // who sees it is to be tested again
    // Comes after the base call, so that the squad counts this member in its new state.
    if (m_Squad)
        m_Squad->RefreshHided();
}

void cUnit::Hide()
{
    if (GetHided())
        return;
    cDamagerEntity::Hide();
    // Hiding, like showing, changes who can see the unit, so the old sight result no longer holds.
    m_PositionFlag = false;
    if (m_Squad)
        m_Squad->RefreshHided();
}

// The coordinates are compared exactly, so even the smallest step asks for a new sight test, while
// setting the same place again costs none. The comparison must come before the base call stores
// the new place.
void cUnit::SetPos(const tVec3<float>& pos)
{
    const tVec3<float> old = GetPos();
    if (pos.x != old.x || pos.y != old.y || pos.z != old.z)
        m_PositionFlag = false;
    cDamagerEntity::SetPos(pos);
}

// A quaternion and its negative turn alike but compare as different; that clears the flag once
// more than needed and does no harm to the result.
void cUnit::SetRot(const Quaternion& rot)
{
    const Quaternion old = GetRot();
    if (rot.x != old.x || rot.y != old.y || rot.z != old.z || rot.w != old.w)
        m_OrientationFlag = false;
    cDamagerEntity::SetRot(rot);
}

// Only a rise from zero resets the mover: 0 to 0.5 does, 0.5 to 1 does not. The multiplier is read
// back after the base call, so the value actually stored decides.
void cUnit::SetHPMultiplier(float multiplier)
{
    const bool wasZero = GetHPMultiplier() == 0.0f;
    cDamagerEntity::SetHPMultiplier(multiplier);
    if (wasZero && GetHPMultiplier() != 0.0f && m_EntityMover)
        m_EntityMover->Reset();
}

// A member keeps no style of its own: it hands the style to the squad and stores eSquad. Setting
// eSquad itself means following the squad and is not handed on. Code that needs the style in use
// reads m_ActualMovementStyle instead.
void cUnit::SetMovementStyle(int style)
{
    if (!m_Squad)
    {
        m_MovementStyle = style;
        return;
    }
    if (style != cMovementStyleEnum::eSquad)
        m_Squad->SetMovementStyle(style);
    m_MovementStyle = cMovementStyleEnum::eSquad;
}

// The time bonus survives a switch from one member of a squad to another member of it, and falls
// back to 1 for a different target. The same target again changes nothing.
void cUnit::SetAttackTarget(const cCommandTarget& target)
{
    if (target.IsSame(m_AttackTarget))
        return;
    if (target.GetType() == cCommandTarget::eEmpty)
        m_WantFire = false;
    // Read before the assignment below, which overwrites the old target.
    const cUnit* oldUnit = ObjectCast<cUnit>(m_AttackTarget.GetEntity());
    const cUnit* newUnit = ObjectCast<cUnit>(target.GetEntity());
    // The test of the old unit's squad matters: two units without a squad would otherwise match,
    // null against null, and keep the bonus.
    const bool sameSquad = oldUnit && newUnit && oldUnit->m_Squad && oldUnit->m_Squad == newUnit->m_Squad;
    m_AttackTarget = target;
    if (!sameSquad)
        m_FPTimeBonus = 1.0f;
}

void cUnit::SetStaminaMultiplier(float multiplier)
{
    // Catches infinities as well as NaN. Stored, either would pass through the product in
    // GetStamina to whatever reads it.
    if (!std::isfinite(multiplier))
    {
        // A stamina parameter out of range reaches every soldier at every hit: one fault.
        WarningLog.Printf(cLogCause("StaminaMultiplier is not a number"),
                          "%s: StaminaMultiplier is not a number; 0 is taken", GetName().GetString());
        multiplier = 0.0f;
    }
    m_StaminaMultiplier = multiplier;
}

// ---------------------------------------------------------------- status

void cUnit::SetUnitStatus(int status)
{
    // Squads see through their enabled members only.
    if ((m_UnitStatus ^ status) & eEnabled)
        NoteSquadSightChanged();
    // Stored as given. The rule that a dead unit is not enabled, the clearing of the sight flags
    // and the squad's refresh belong to ModifyStatus.
    m_UnitStatus = status;
}

// Bits are set first and cleared after, so a bit named in both arguments ends up cleared. The
// squad and the flags are touched only if the final status differs from the old one.
void cUnit::ModifyStatus(int set, int clear)
{
    const int old = m_UnitStatus;
    m_UnitStatus = (m_UnitStatus | set) & ~clear;
    // Must follow the clearing above. Revive clears eDead and sets eEnabled in one call, and so
    // keeps eEnabled; a call that only sets eEnabled on a dead unit loses it here and ends as no
    // change.
    if (m_UnitStatus & eDead)
        m_UnitStatus &= ~eEnabled;
    if (m_UnitStatus == old)
        return;
    // The exclusive or leaves the bits that changed, so the squads' sight is noted only when
    // eEnabled itself flips.
    if ((m_UnitStatus ^ old) & eEnabled)
        NoteSquadSightChanged();
    // A unit that dies, wakes or falls asleep is seen (and sees) anew.
    m_PositionFlag = false;
    m_OrientationFlag = false;
    if (m_Squad)
        m_Squad->RefreshMemberStatus();
}

// The list is made with the first gadget, from a class found by name. If the registry does not
// know that class, there is no list and the gadget is dropped.
void cUnit::AddGadget(const CString& fileName, float time, int kind)
{
    cClass* kindOfList = nullptr;
    if (!m_Gadgets && GetClassRegistry()->Lookup("cGadgets", kindOfList))
        SetGadgets(kindOfList->CreateObject());
    if (auto* gadgets = dynamic_cast<iGadgets*>(m_Gadgets))
        gadgets->AddGadget(fileName, time, kind);
}

// A unit has its own overlay in place of the entity's: no name label, and
// of its controllers only the body dynamics draw, after the icons.
void cUnit::Draw()
{
    // Each of these three tests its own conditions, so they are called here without any.
    DrawShade();
    DrawDebugLines();
    DrawFootPrint();
    if (auto* gadgets = dynamic_cast<iGadgets*>(m_Gadgets))
        gadgets->Draw();
    if (m_EntityDynamics)
        m_EntityDynamics->OnDraw();
}

// Only a unit whose model the camera sees casts its shadow; a hidden model
// casts none (the editor would show a shadow under nothing).
void cUnit::DrawShade()
{
    // Null when the props hold no shade or an object of another class; then nothing is cast.
    auto* shade = ObjectCast<cShade>(GetUnitProps().GetShade());
    cModel* model = GetModel();
    cCamera* camera = GetEntityHost().GetCamera();
    // The null tests must stand before the uses of model and camera. Only eOutside stops the
    // shade, so a model cut by the edge of the view still casts one.
    if (shade && model && camera && !model->IsHidden() &&
        model->ClassifyInFrustum(*model, *model, *camera) != cBoundingHull::eOutside)
        shade->Draw(*this);
}

// In the world's debug mode a unit shows the path it follows (white, from
// where it stands, lifted off the ground) and where it faces (green).
void cUnit::DrawDebugLines()
{
    cEntityHost& host = GetEntityHost();
    cCamera* camera = host.GetCamera();
    if (!camera || !host.GetWorldDebugMode())
        return;
    const tVec3<float> lift = {0, 0, kDebugLineLift};
    tVec3<float> from = GetPos() + lift;
    // Each line starts where the last one ended; an empty path draws none.
    for (const tVec3<float>& point : m_Path)
    {
        const tVec3<float> to = point + lift;
        cGfxApi::DrawCameraLine(*camera, from, to, kDebugPathColour);
        from = to;
    }
    // Along the Direction as the movers walk it, from +x.
    const float direction = GetDirection();
    // Direction is an angle in radians with 0 along +x: 0 gives (1, 0, 0), and half of pi gives
    // (0, 1, 0).
    const tVec3<float> ahead = {std::cos(direction), std::sin(direction), 0};
    cGfxApi::DrawCameraLine(*camera, GetPos(), GetPos() + ahead * kDebugHeadingLength, kDebugHeadingColour);
}

// The player sees where each member of a selected squad is going: a
// footprint at its path's end, its toes pointing the way it walks there.
void cUnit::DrawFootPrint()
{
    if (GetHided() || HasDeadStatus() || !IsEnabled() || m_Path.empty() || !m_Squad)
        return;
    cEntityHost& host = GetEntityHost();
    // The selection is asked of the squad's entity, not of the unit, so the members of a selected
    // squad are marked together.
    if (!host.IsSelected(m_Squad->GetOwnedEntity()))
        return;
    // The empty path was turned away above; back() on an empty deque would be undefined.
    const tVec3<float> last = m_Path.back();
    const float x = last.x - GetPos().x, y = last.y - GetPos().y;
    // A unit standing at the end of its path has no direction left for the toes to point in.
    if (x == 0.0f && y == 0.0f)
        return;
    // With x as the first argument the angle is measured from +y, unlike Direction. A way along +y
    // gives 0 and so pi for the marker; a way along +x gives half of pi and so one and a half pi.
    host.AddMarker(kFootPrintMarker, last, false, std::atan2(x, y) + std::numbers::pi_v<float>);
}

// A pending command counts as work, and so does an update delay that still runs while both
// commands are empty.
bool cUnit::IsIdle() const
{
    return m_Command.GetType() == cAICommand::kEmptyType && m_PendingCommand.GetType() == cAICommand::kEmptyType &&
           m_CommandUpdateDelay == 0;
}

// The mover is reset whatever the health was before, while SetHPMultiplier does it only on a rise
// from zero.
void cUnit::Revive()
{
    ModifyStatus(eEnabled, eDead | eDying);
    SetHP(GetMaxHP());
    if (m_EntityMover)
        m_EntityMover->Reset();
}

// ---------------------------------------------------------------- tables and companions

const cUnitProps& cUnit::GetUnitProps() const
{
    // One set of defaults, made on first use and shared, stands in when the props are missing or
    // of another class. Callers therefore get a valid reference and need no test.
    static const cUnitProps defaults(nullptr);
    const auto* props = ObjectCast<cUnitProps>(GetProps());
    return props ? *props : defaults;
}

CString cUnit::GetEntityEventSetName() const { return GetUnitProps().GetEntityEventName(); }

// Unlike GetUnitProps this can return null, and the caller must test it.
const cUnitStats* cUnit::GetUnitStats() const { return ObjectCast<cUnitStats>(GetStats()); }

// Without a table, or without a row for this XP, the default row is returned, so the formulas can
// use the result directly.
const cUnitXP& cUnit::GetXPRow() const
{
    static const cUnitXP defaults;
    const cUnitXPTable* table = GetEntityHost().GetXPTable();
    const cUnitXP* row = table ? table->FindByXP(m_XP) : nullptr;
    return row ? *row : defaults;
}

const cUnitActivity& cUnit::GetActivityRow() const
{
    static const cUnitActivity defaults;
    const cUnitActivityTable* table = GetEntityHost().GetActivityTable();
    if (!table)
        return defaults;
    try
    {
        // Get can fail in two ways, by returning null or by throwing for an activity without a
        // row; both end at the default row.
        const cUnitActivity* row = m_ActivityRow.Get(*table, m_Activity);
        return row ? *row : defaults;
    }
    catch (const cItemNotFoundException& missing)
    {
        // An activity the table has no row for: every unit meets it on
        // every tick, so it is raised once; then the factors are 1.
        cDataErrors::PassOnOnce(missing);
        return defaults;
    }
}

// ---------------------------------------------------------------- formulas

float cUnit::GetTerrainDefence()
{
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    return table ? table->GetDefenceModifierAt(GetPos()) : cTerrainTableEntry().GetDefenceModifier();
}

int cUnit::GetLevel() { return GetXPRow().GetLevel(); }

// The XP row's maximum times the multiplier the stats hold for the level. With a row maximum of 50
// and a multiplier of 3 the result is 150; without stats the multiplier is 1.
int cUnit::GetMaxStamina()
{
    const cUnitXP& row = GetXPRow();
    int multiplier = 1;
    if (const cUnitStats* stats = GetUnitStats(); stats && stats->GetMaxStaminaCount() > 0)
    {
        const cInt* level = stats->GetMaxStaminaAt(row.GetLevel());
        // A level the list has no entry for takes the last entry. The count was tested above, so
        // there is a last one to take.
        const cInt* chosen = level ? level : stats->GetMaxStaminaAt(stats->GetMaxStaminaCount() - 1);
        // An entry below 1 counts as 1, so the stats can raise the row's maximum but not lower it.
        multiplier = std::max(chosen->GetValue(), 1);
    }
    // Multiplied as floats and saturated, so that a large product ends at the limit of int and
    // does not overflow.
    return SaturateToInt(float(row.GetMaxStamina()) * float(multiplier));
}

void cUnit::SetStamina(float stamina)
{
    // Without any stamina to have the fraction is 0, not a division by zero.
    const int max = GetMaxStamina();
    // Stamina is kept as a fraction of the maximum: 30 of 120 is stored as 0.25. If the maximum
    // later becomes 200, GetStamina gives 50.
    SetStaminaMultiplier(max != 0 ? stamina / float(max) : 0.0f);
}

float cUnit::GetStamina() { return float(GetMaxStamina()) * m_StaminaMultiplier; }

// The parts are added, not multiplied: an activity modifier of 1, a time bonus of 1 and an unseen
// bonus of 0.5 give 2.5. The last part counts only while the target does not see this unit.
float cUnit::GetFirePowerMultiplier(cUnit& target)
{
    static cCachedGlobalParameter unseenBonus("fpbonus_invisible_attacker"); // every shot asks
    const float unseen = target.Sees(*this) ? 0.0f : unseenBonus.Get();
    return GetActivityRow().GetFirePowerModifier() + m_FPTimeBonus + unseen;
}

// A sum of four parts, of which the XP row's and the props' do not depend on distance.
float cUnit::GetDefence(float distance)
{
    // Every shot asks.
    static cCachedGlobalParameter terrainRange("terraindefence_lose_range"), terrainValue("terraindefence_lose_value"),
        activityRange("activitydefence_lose_range");
    float terrain = 0.0f, activity = 0.0f;
    if (HasTerrainDefence())
        terrain = distance > terrainRange.Get() ? GetTerrainDefence() : terrainValue.Get();
    if (HasActivityDefence() && distance > activityRange.Get())
        activity = GetActivityRow().GetDefenceModifier();
    return GetXPRow().GetDefenceModifier() + activity + terrain + GetUnitProps().GetDefenceModifier();
}

// A product, so a single factor of 0 leaves the unit detecting nothing, whereas in GetDefence a
// part of 0 merely adds nothing.
float cUnit::GetDetecting()
{
    return GetUnitProps().GetDetectingModifier() * GetXPRow().GetDetectingModifier() *
           GetActivityRow().GetDetectingModifier();
}

// Starts from the ground's figure for a crawling or an upright unit and scales it. A figure of 40
// with an activity modifier of 0.5 gives 20; if a side already sees the unit and unit_seen is 1.5,
// it becomes 30.
float cUnit::GetVisibility()
{
    const cEntityHost& host = GetEntityHost();
    const cTerrainTable* table = host.GetTerrainTable();
    // The style in use is read, because m_MovementStyle of a squad member says only eSquad.
    const bool crawling = m_ActualMovementStyle == cMovementStyleEnum::eCrawl;
    float visibility;
    if (!table)
        visibility = crawling ? cTerrainTableEntry().GetVisibleInRangeLaying() : cTerrainTableEntry().GetVisibleInRangeStanding();
    else
        visibility = crawling ? table->GetVisibleInRangeLayingAt(GetPos()) : table->GetVisibleInRangeStandingAt(GetPos());
    visibility *= GetActivityRow().GetVisibilityModifier();
    const iSight* sight = host.GetSight();
    if (sight && sight->IsSeenByAnySide(*this))
        visibility *= GetGlobalParameter("unit_seen");
    return visibility;
}

float cUnit::GetLOSAngle() { return GetUnitProps().GetLOSAngle() * GetActivityRow().GetLOSAngleChange(); }

// Adds the member's formation offset to the target's point: (100, 50, 0) with an offset of (-2, 3,
// 0) gives (98, 53, 0). A unit without a squad, or without an index in it, gets the zero point.
cCommandTarget cUnit::GetFormationTarget(const cCommandTarget& target)
{
    const int index = m_Squad ? m_Squad->GetMemberIndex(*this) : -1;
    if (index < 0)
        return cCommandTarget(tVec3<float>{0.0f, 0.0f, 0.0f});
    const tVec3<float> point = target.GetPosition();
    const tVec3<float> offset = m_Squad->GetMemberFormationOffset(index);
    return cCommandTarget(tVec3<float>{point.x + offset.x, point.y + offset.y, point.z + offset.z});
}

// A move command can carry a distance in its second float parameter. The goal then counts as
// reached once the squad is nearer than that, even if this unit is still walking.
bool cUnit::IsCommandTargetReached()
{
    const float distance = m_Command.GetFloatParam2();
    // Written as a negated comparison so that NaN, like zero and negative values, means no
    // distance was given.
    if (m_Command.GetType() != kMoveCommand || !(distance > 0.0f) || !m_Squad)
        return m_TargetReached;
    // Measured from the squad's entity, not from this unit. With a distance of 5, a squad 3 away
    // has arrived and one exactly 5 away has not.
    const tVec3<float> squad = m_Squad->GetOwnedEntity().GetPos();
    const tVec3<float> goal = m_Command.GetTarget().GetPosition();
    const float x = squad.x - goal.x, y = squad.y - goal.y, z = squad.z - goal.z;
    return std::sqrt(x * x + y * y + z * z) < distance || m_TargetReached;
}

// ---------------------------------------------------------------- sight

bool cUnit::SeesSquad(iSquad& squad)
{
    // One visible member is enough; empty member slots are skipped.
    for (int i = 0; i < squad.GetMemberCount(); ++i)
        if (cUnit* member = squad.GetMember(i); member && Sees(*member))
            return true;
    return false;
}

// A unit out of play is seen by no side, whatever the sight server holds about it.
bool cUnit::IsSeenBySide(int side)
{
    const iSight* sight = GetEntityHost().GetSight();
    return IsEnabled() && sight && sight->IsSeenBySide(*this, side);
}

bool cUnit::Sees(cUnit& unit)
{
    const iSight* sight = GetEntityHost().GetSight();
    return sight && sight->Sees(*this, unit);
}

int cUnit::GetSightMask() const { return IsKindNamed(*this, kTankClass) ? kTankSightMask : kUnitSightMask; }

// The entity decides when there is one, and the point is then ignored; callers with an entity pass
// an empty point. Without a sight server nothing is in sight.
bool cUnit::HasLineOfSight(const cEntity* other, const tVec3<float>& point, int mask, float range) const
{
    const iSight* sight = GetEntityHost().GetSight();
    if (!sight)
        return false;
    return other ? sight->HasLineOfSightBetween(*this, *other, mask, range)
                 : sight->HasLineOfSightToPoint(*this, point.x, point.y, point.z, mask, range);
}

bool cUnit::SeesPoint(float x, float y, float z) { return HasLineOfSight(nullptr, {x, y, z}, GetSightMask(), kNoRange); }

bool cUnit::SeesEntity(cEntity& entity)
{
    const auto* owned = ObjectCast<cOwnedEntity>(&entity);
    // A vehicle or a civilian is looked at with the plain mask whoever looks, so the tank's own
    // mask plays no part there.
    const bool plain = IsVehicleKind(entity) || (owned && owned->GetOwner() == cEntityOwnerEnum::eCivilian);
    return HasLineOfSight(&entity, {}, plain ? kPlainSightMask : GetSightMask(), kNoRange);
}

// A squad allowed to shoot at what it does not see gets its yes before weapon, range and line are
// asked. Otherwise a unit without a primary weapon cannot shoot.
bool cUnit::CanShootAtPoint(float x, float y, float z)
{
    if (m_Squad && m_Squad->GetCanShootInvisible())
        return true;
    cWeapon* primary = GetWeaponByStyle(cWeaponStyleEnum::ePrimary);
    return primary && HasLineOfSight(nullptr, {x, y, z}, kShotMask, primary->GetMaxRange());
}

// The same rules as for a point, but the line is tested to the entity itself.
bool cUnit::CanShootAt(cEntity& entity)
{
    if (m_Squad && m_Squad->GetCanShootInvisible())
        return true;
    cWeapon* primary = GetWeaponByStyle(cWeaponStyleEnum::ePrimary);
    return primary && HasLineOfSight(&entity, {}, kShotMask, primary->GetMaxRange());
}

// ---------------------------------------------------------------- weapons

void cUnit::RemoveWeapon(int index) { m_Weapons.RemoveAt(index); }

// Returns the first match in list order, or null. A weapon without a type is passed over, so a
// weapon returned from here has one.
cWeapon* cUnit::GetWeaponByStyle(int style) const
{
    for (cWeapon* weapon : m_Weapons)
    {
        const cWeaponType* type = weapon->GetWeaponType();
        if (type && type->GetStyle() == style)
            return weapon;
    }
    return nullptr;
}

bool cUnit::CanDamage(cVulnerableEntity& entity)
{
    cWeapon* primary = GetWeaponByStyle(cWeaponStyleEnum::ePrimary);
    const cVulnerableEntityStats* armour = entity.GetStats();
    // The type needs no test, because GetWeaponByStyle returns only weapons that have one. A level
    // equal to the armour's is enough, and an entity without stats counts as level 0.
    return primary && primary->GetWeaponType()->GetLevel() >= (armour ? armour->GetDamageLevel() : 0);
}

bool cUnit::IsTurnedToTarget()
{
    // A unit whose mover cannot be asked counts as turned, so that its fire does not wait for a
    // turn that will not come.
    if (!m_MoverOperations)
        return true;
    // The difference is wrapped again because headings on the two sides of the seam look far
    // apart: 3.1 and -3.1 differ by 6.2 as numbers but by about 0.08 as angles.
    const float turn = WrapHeading(WrapHeading(m_MoverOperations->GetTargetDirection()) - WrapHeading(m_Direction));
    return std::fabs(turn) < m_MoverOperations->GetMinTurnAngle();
}

// Goes through the virtual TurnToPoint, so a kind that overrides it with nothing, as cTruck does,
// stays as it stands.
void cUnit::AimAt(const cCommandTarget& target)
{
    const tVec3<float> point = target.GetPosition();
    TurnToPoint(point.x, point.y, point.z);
}

// Neither argument is used here. The flag is for TakeFiredFlag and the time for IsRecentlyFired.
void cUnit::BeginFire(int, const cCommandTarget&)
{
    m_FiredFlag = true;
    m_LastShootTime = GetEntityHost().GetWorldGameTime();
}

// Reading clears the flag, so a shot is reported once and a second caller would miss it. Several
// shots between two calls count as one.
bool cUnit::TakeFiredFlag()
{
    const bool fired = m_FiredFlag;
    m_FiredFlag = false;
    return fired;
}

bool cUnit::IsRecentlyFired()
{
    // Zero stands for never having fired; without this test a unit would seem to have fired at the
    // start of the world's time.
    if (m_LastShootTime == 0)
        return false;
    static cCachedGlobalParameter firingInterval("firing_time_interval"); // every unit asks every tick
    // A tenth of the parameter is compared with world game time. A parameter of 50 gives 5, so a
    // shot at time 100 still counts at 104 and no longer at 105.
    const int interval = SaturateToInt(firingInterval.Get() * 0.1f);
    return GetEntityHost().GetWorldGameTime() - m_LastShootTime < interval;
}

// ---------------------------------------------------------------- movement

void cUnit::ClearPath()
{
    m_Path.clear();
    // A unit without a path counts as arrived; otherwise GetMovementActivity would go on reporting
    // it as moving.
    SetTargetReached(true);
}

CString cUnit::GetSavedPath() const { return FormatSavedPoints(m_Path); }

CString cUnit::GetSavedSight() const
{
    // Read from a save and not yet taken by the sight server: still the
    // unit's record.
    if (!m_SavedSight.IsEmpty())
        return m_SavedSight;
    const iSight* sight = GetEntityHost().GetSight();
    return sight ? sight->GetSavedSight(*this) : CString();
}

void cUnit::SetSavedPath(const CString& text) { ReadSavedPoints("Path", text, m_Path); }

CString cUnit::GetSavedWaypoints() const { return FormatSavedPoints(m_Waypoints); }

void cUnit::SetSavedWaypoints(const CString& text) { ReadSavedPoints("Waypoints", text, m_Waypoints); }

// A text that cannot be parsed is logged and gives an empty list; the points held before are not
// kept.
void cUnit::ReadSavedPoints(const char* what, const CString& text, std::deque<tVec3<float>>& points)
{
    CString fault;
    std::optional<std::deque<tVec3<float>>> read = ParseSavedPoints(text, fault);
    if (!read)
    {
        WarnSavedFieldNotRead(GetName(), what, fault);
        // Puts an empty list into the optional, which the move below needs to hold a value.
        read.emplace();
    }
    points = std::move(*read);
}

// The waypoints go first, so that neither ClearPath nor Stop finds one left to walk to.
void cUnit::ClearWaypoints()
{
    m_Waypoints.clear();
    ClearPath();
    Stop();
}

// The height is ignored, as the turn is made in the ground plane only.
void cUnit::TurnToPoint(float x, float y, float)
{
    if (IsFrozen())
        return;
    const tVec3<float> from = GetPos();
    const float dx = x - from.x, dy = y - from.y;
    // The unit's own position gives no direction, so the present heading stays.
    if (dx == 0.0f && dy == 0.0f)
        return;
    TurnTo(HeadingOf(dx, dy));
}

void cUnit::TurnTo(float heading)
{
    // Tested here as well, since TurnTo can be called without going through TurnToPoint.
    if (IsFrozen())
        return;
    SetRot(HeadingRotation(heading));
    // SetRot clears the flag only if the rotation differs; this clears it also when the unit is
    // turned to the heading it already has.
    m_OrientationFlag = false;
}

// The events are updated while m_Triggered still holds its former value. The flag then waits for
// TakeTriggered.
void cUnit::Trigger()
{
    UpdateTriggerEvents();
    m_Triggered = true;
}

// Taking clears the flag, so several triggers between two calls are answered as one.
bool cUnit::TakeTriggered()
{
    if (!m_Triggered)
        return false;
    m_Triggered = false;
    return true;
}

void cUnit::SyncHeading()
{
    if (m_MoverOperations)
        m_MoverOperations->SyncDirection();
}

// The order of the tests decides: being out of play comes before arrival, and arrival before
// style. A crawling unit that has arrived is laying, any other is idle; on the way, crawling and
// fast have their own answers and the remaining styles give eMoving.
int cUnit::GetMovementActivity() const
{
    if (!IsEnabled())
        return eIdle;
    if (m_TargetReached)
        return m_ActualMovementStyle == cMovementStyleEnum::eCrawl ? eLaying : eIdle;
    if (m_ActualMovementStyle == cMovementStyleEnum::eCrawl)
        return eCrawling;
    return m_ActualMovementStyle == cMovementStyleEnum::eFast ? eRunning : eMoving;
}
