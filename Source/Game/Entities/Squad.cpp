/*
 * Runs a group of units as one entity: orders such as show, freeze or a new owner go out to the
 * members, while position, status and knowledge are gathered back from them. A squad that is no
 * prototype gets its formation and AI parts in Reinit and its units in CreateMembers; Activate
 * then starts the script machine, managers and timer. m_Members is the shared state, and each
 * change to it goes with a NoteSquadSightChanged call. The formation turns a member's place among
 * the living into an offset from the squad's position, which Update keeps at the living members'
 * mean.
 */
#include "Game/Entities/Squad.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/Formation.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

IMPLEMENT_CLASS(cSquad);

namespace
{
// What each combat mode stands for: aggression level and guard mode.
struct cAIModeMeaning
{
    int mode;
    int aggression;
    bool guard;
};
// The style commands a squad must be able to carry out to keep that style.
constexpr int eSquadRunCommand = 3;
constexpr int eSquadCrawlCommand = 4;
constexpr int eSquadHealCommand = 21;
// SetAIMode looks a mode up here. Both Hold modes set the guard flag and both Chase modes clear
// it; assault is aggressive and does not guard. A mode added to cAIModeEnum needs a row, or
// choosing it leaves the former aggression and guard in place.
constexpr cAIModeMeaning kAIModeMeanings[] = {
    {cAIModeEnum::eAssault, cAggressionLevelEnum::eAggressive, false},
    {cAIModeEnum::eFireAtWillHold, cAggressionLevelEnum::eDefensive, true},
    {cAIModeEnum::eFireAtWillChase, cAggressionLevelEnum::eDefensive, false},
    {cAIModeEnum::eReturnFireHold, cAggressionLevelEnum::eCautious, true},
    {cAIModeEnum::eReturnFireChase, cAggressionLevelEnum::eCautious, false},
};

// The heading (radians about Z) a rotation turns the X axis to, less a
// quarter turn: units face along their model's Y axis.
float SquadMemberHeading(const Quaternion& rot)
{
    Matrix4 m;
    QuaternionToMatrix(m, rot);
    const float x = m.m[0][0] + m.m[3][0];
    const float y = m.m[0][1] + m.m[3][1];
    const float length = std::sqrt(x * x + y * y);
    // An X axis with no horizontal part has no heading; acos(0) is a quarter turn, which the last
    // line takes off again, so the result is 0.
    float angle = length > 0 ? std::acos(std::clamp(-x / length, -1.0f, 1.0f)) : std::acos(0.0f);
    if (length > 0 && y / length < 0)
        angle = -angle;
    return angle - std::numbers::pi_v<float> / 2;
}

// The side an object that is no squad helps: none of the four.
constexpr int kNoSquadSide = -1;
cHelpingSquadsDesc g_HelpingSquadsDesc;
} // namespace

void cHelpingSquadsDesc::Refresh(const cObject* object)
{
    // The list is rebuilt on each call, since squads and their owners can change between two
    // openings of the choice.
    ClearEntries();
    const cSquad* edited = ObjectCast<cSquad>(object);
    const int side = edited ? edited->GetOwner() : kNoSquadSide;
    const cEntityHost& host = GetEntityHost();
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        if (!squad)
            continue;
        const cOwnedEntity& other = squad->GetOwnedEntity();
        // Offers the other squads of the same side and leaves out the edited squad itself, which
        // cannot be its own helper.
        if (&other != edited && other.GetOwner() == side)
            AddEntry(other.GetName());
    }
}

// Knowledge exists from construction, for prototypes too; the other AI parts wait for
// MakeMissingParts.
cSquad::cSquad() : m_Knowledge(new cKnowledge(this))
{
    ProgLog.Printf("Created Squad");
    NoteSquadSightChanged(); // it may stand where an ended squad stood
}

namespace
{
// Ends an owned part, leaving the slot empty.
template <class tPart>
void EndSquadPart(tPart*& part)
{
    // The slot is taken by reference so that the member itself becomes null and cannot be ended
    // twice.
    if (part)
        part->Destruct();
    part = nullptr;
}

// Makes the slot hold the part, ending the one it held.
template <class tPart>
void ReplaceSquadPart(tPart*& slot, tPart* part)
{
    // Handing a slot the part it already holds must do nothing: otherwise the part would be ended
    // and then kept as a dangling pointer.
    if (part != slot)
    {
        EndSquadPart(slot);
        slot = part;
    }
}
} // namespace

cSquad::~cSquad()
{
    ProgLog.Printf("Deleting Squad: %s", GetName().GetString());
    NoteSquadSightChanged();
    GetEntityHost().ForgetSquad(*this);
    EndSquadPart(m_GoalManager);
    EndSquadPart(m_CommandManager);
    EndSquadPart(m_EventRegistry);
    EndSquadPart(m_AttackTargetManager);
    EndSquadPart(m_DamageTable);
    // A plain structure rather than an object, hence delete and not Destruct; a null pointer is
    // harmless here.
    delete m_Claymores;
    EndSquadPart(m_Machine);
    EndSquadPart(m_Knowledge);
    // The members outlive their squad: they must not reach it any more.
    for (cUnit* member : m_Members)
        if (member->GetSquad() == this)
            member->SetSquad(nullptr);
}

void cSquad::DeclareClass(cClass1& c)
{
    using T = cSquad;
    const int entityList = kEditEntityWindow;
    const int bothLists = kEditEntityWindow | kEditPrototypeWindow;
    const int levelAndSave = kStoreLevel | kStoreSaveGame;
    SetTypeBits(c.AddProperty("MemberPrototypes", &T::GetMemberPrototypeCount, &T::GetMemberPrototypeAt,
                              &T::InsertMemberPrototype, &T::RemoveMemberPrototype, &T::SwapMemberPrototypes),
                kEditPrototypeWindow, kStorePrototype)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cSquadMember::GetStaticClass()));
    SetTypeBits(c.AddProperty("EventNames", &T::GetEventNames, &T::SetEventNames), entityList, kStoreLevel)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(GetScriptEventNamesChoice(), true));
    SetTypeBits(c.AddProperty("Order", &T::GetOrder, &T::SetOrder), entityList, kStoreLevel);
    SetTypeBits(c.AddProperty("Status", &T::GetStatus, &T::SetStatus), entityList, levelAndSave)
        .SetAttribute(kAttrEnum, new cSquadStatusEnum);
    SetTypeBits(c.AddProperty("MovementStyle", &T::GetMovementStyle, &T::SetMovementStyle), entityList, levelAndSave)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
    SetTypeBits(c.AddProperty("ActualFormation", &T::GetActualFormation, &T::SetActualFormation), entityList,
                levelAndSave)
        .SetAttribute(kAttrEnum, new cFormationsEnum);
    SetTypeBits(c.AddProperty("PlayerControlEnabled", &T::GetPlayerControlEnabled, &T::SetPlayerControlEnabled), 0,
                kStoreSaveGame);
    SetTypeBits(
        c.AddProperty("AutoEnablePlayerControl", &T::GetAutoEnablePlayerControl, &T::SetAutoEnablePlayerControl), 0,
        kStoreSaveGame);
    SetTypeBits(c.AddProperty("Rotation", &T::GetRotation, &T::SetRotation), 0, levelAndSave);
    SetTypeBits(c.AddProperty("AIMode", &T::GetAIMode, &T::SetAIMode), bothLists,
                kStoreLevel | kStorePrototype | kStoreSaveGame)
        .SetAttribute(kAttrEnum, new cAIModeEnum);
    // Neither edited nor stored, like GuardMode below: SetAIMode derives both from AIMode, and
    // Reinit calls it again after loading.
    SetTypeBits(c.AddProperty("AggressionLevel", &T::GetAggressionLevel, &T::SetAggressionLevel), 0, 0)
        .SetAttribute(kAttrEnum, new cAggressionLevelEnum);
    SetTypeBits(c.AddProperty("GuardMode", &T::GetGuardMode, &T::SetGuardMode), 0, 0);
    SetTypeBits(c.AddProperty("IdleTurnEnabled", &T::GetIdleTurnEnabled, &T::SetIdleTurnEnabled), bothLists,
                kStoreLevel | kStorePrototype);
    SetTypeBits(c.AddProperty("CanShootInvisible", &T::GetCanShootInvisible, &T::SetCanShootInvisible),
                kEditPrototypeWindow, kStorePrototype);
    SetTypeBits(c.AddProperty("AptitudeForPanic", &T::GetAptitudeForPanic, &T::SetAptitudeForPanic), bothLists,
                kStoreLevel | kStorePrototype);
    SetTypeBits(c.AddProperty("LimitForPanic", &T::GetLimitForPanic, &T::SetLimitForPanic), bothLists,
                kStoreLevel | kStorePrototype);
    SetTypeBits(c.AddProperty("ForceTaskExec", &T::GetForceTaskExec, &T::SetForceTaskExec), bothLists,
                kStoreLevel | kStorePrototype);
    SetTypeBits(c.AddProperty("StopBeforeFireCommand", &T::GetStopBeforeFireCommand, &T::SetStopBeforeFireCommand),
                entityList, kStoreLevel);
    // The AI objects come back from a save game into the squad's own objects.
    const auto part = [](cProperty& property) {
        // Saved with a game but hidden from both editor windows. The setters behind these
        // properties go through ReplaceSquadPart, which leaves a part alone when it is given back
        // to its own slot.
        SetTypeBits(property, 0, kStoreSaveGame)
            .SetAttribute(kAttrEmbedded, new cAttribute)
            .SetAttribute(kAttrCopyByReference, new cTypeAttribute(3));
    };
    part(c.AddProperty("EventRegistry", &T::GetEventRegistry, &T::SetEventRegistry));
    part(c.AddProperty("CommandManager", &T::GetCommandManagerObject, &T::SetCommandManager));
    part(c.AddProperty("GoalManager", &T::GetGoalManagerObject, &T::SetGoalManager));
    part(c.AddProperty("AttackTargetManager", &T::GetAttackTargetManager, &T::SetAttackTargetManager));
    SetTypeBits(c.AddProperty("MayHelpTo", &T::GetMayHelpTo, &T::SetMayHelpTo), entityList, kStoreLevel)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&g_HelpingSquadsDesc, true));
    SetTypeBits(c.AddProperty("HelpingTo", &T::GetHelpingTo, &T::SetHelpingTo), 0, 0);
    SetTypeBits(c.AddProperty("HelpReason", &T::GetHelpReason, &T::SetHelpReason), entityList, levelAndSave)
        .SetAttribute(kAttrEnum, new cHelpReasonEnum);
    SetTypeBits(c.AddProperty("BattleSongHasAttack", &T::GetBattleSongHasAttack, &T::SetBattleSongHasAttack),
                entityList, kStoreLevel);
}

// ---------------------------------------------------------------- entity

// A squad placed from a prototype has its parts before a level or save game
// is read into it: the saved parts are read into them, not dropped.
void cSquad::CopyTo(const uint32_t* flags, cObject* target) const
{
    cOwnedEntity::CopyTo(flags, target);
    if (auto* squad = ObjectCast<cSquad>(target); squad && !squad->IsPrototype())
        squad->MakeMissingParts();
}

void cSquad::Reinit()
{
    // A prototype only serves as a pattern: it gets no formation and no AI parts.
    if (!IsPrototype())
    {
        SetAIMode(m_AIMode); // what the mode means is stored nowhere
        // A formation already applied outranks the stored name; the default name from the props
        // serves only when both are missing.
        if (m_Formation)
            m_ActualFormation = m_Formation->GetName();
        CString name = m_ActualFormation;
        if (name.IsEmpty())
            if (const auto* props = dynamic_cast<const cSquadProps*>(GetProps()))
                name = props->GetDefaultFormationName();
        // An unknown name gives null. The squad then has no formation, but m_ActualFormation keeps
        // the text it had.
        ApplyFormation(GetEntityHost().FindFormation(name));
        MakeMissingParts();
    }
    cOwnedEntity::Reinit();
}

void cSquad::MakeMissingParts()
{
    // Each slot is filled only while empty, so the method may run repeatedly: CopyTo calls it
    // before saved data is read in, Reinit afterwards, and parts already there survive.
    cEntityHost& host = GetEntityHost();
    if (!m_Claymores)
        m_Claymores = new cSquadClaymores{{}, this, false};
    if (!m_EventRegistry)
        m_EventRegistry = host.CreateSquadEventRegistry();
    if (!m_Machine)
        m_Machine = new cSquadVM(this);
    if (!m_AttackTargetManager)
        m_AttackTargetManager = host.CreateSquadAttackTargetManager(*this);
    if (!m_CommandManager)
        m_CommandManager = new cSquadCommandManager(this);
    if (!m_GoalManager)
        m_GoalManager = new cSquadGoalManager(this);
    if (!m_DamageTable)
        m_DamageTable = host.CreateSquadDamageTable();
}

void cSquad::Activate()
{
    // Registers this squad with those it may help. They are found by name among the host's squads,
    // so a squad the host does not list yet is missed.
    JoinHelpedSquads();
    cOwnedEntity::Activate();
    GameLogicTimerServer.AddTimer(kControllerSlot, this, &cSquad::Update);
    if (m_Machine)
        m_Machine->Start();
    if (m_CommandManager)
        m_CommandManager->Start();
    if (m_EventRegistry)
        GetEntityHost().SetEventRegistryAging(*m_EventRegistry, true);
    if (m_GoalManager)
        m_GoalManager->Start();
}

void cSquad::Deactivate()
{
    // Only an active squad has anything to stop; a second call returns before touching the parts.
    if (!GetActivatedFlag())
        return;
    // Drops the squads that registered to help this one; they come back only when their own
    // Activate runs JoinHelpedSquads again.
    m_SupportSquads.Clear();
    if (m_GoalManager)
        m_GoalManager->Stop();
    if (m_CommandManager)
        m_CommandManager->Stop();
    if (m_EventRegistry)
        GetEntityHost().SetEventRegistryAging(*m_EventRegistry, false);
    if (m_Machine)
    {
        // The machine is stopped before its events are detached, so no script is left running on
        // events that are being taken away.
        m_Machine->Stop();
        m_Machine->DetachEvents();
    }
    cOwnedEntity::Deactivate();
}

// Each squad this one may help counts it among its supporters, once.
void cSquad::JoinHelpedSquads()
{
    const cEntityHost& host = GetEntityHost();
    for (const CString& name : SplitNames(m_MayHelpTo))
        for (int i = 0; i < host.GetSquadCount(); ++i)
        {
            iSquad* other = host.GetSquad(i);
            auto* helped = other ? ObjectCast<cSquad>(&other->GetOwnedEntity()) : nullptr;
            if (!helped || helped->GetName() != name)
                continue;
            // Guards against a double entry when a squad is activated again or a name stands twice
            // in m_MayHelpTo.
            if (std::find(helped->m_SupportSquads.begin(), helped->m_SupportSquads.end(), this) ==
                helped->m_SupportSquads.end())
                helped->m_SupportSquads.Add(this);
            // The first squad of that name is the one helped; later ones with the same name are
            // passed over.
            break;
        }
}

void cSquad::CreateProps()
{
    auto* props = new cSquadProps(this);
    SetProps(props);
    props->DropReference();
}

void cSquad::SetEnabled(bool enabled)
{
    // Changes the members' status bits only. IsEnabled reads m_Status, which this loop does not
    // write itself; RefreshMemberStatus derives it from the members.
    for (cUnit* member : m_Members)
        member->ModifyStatus(enabled ? cUnit::eEnabled : 0, enabled ? 0 : cUnit::eEnabled);
}

bool cSquad::IsEnabled() const { return (m_Status & cSquadStatusEnum::eSomeMemberEnabled) != 0; }

void cSquad::Show()
{
    cOwnedEntity::Show();
    for (cUnit* member : m_Members)
        member->Show();
}

void cSquad::Hide()
{
    cOwnedEntity::Hide();
    for (cUnit* member : m_Members)
        member->Hide();
}

void cSquad::Freeze(int ticks)
{
    for (cUnit* member : m_Members)
        member->Freeze(ticks);
}

void cSquad::Unfreeze()
{
    for (cUnit* member : m_Members)
        member->Unfreeze();
}

bool cSquad::RayIntersect(const Ray3& ray, float& distance)
{
    // With no members to pick, the squad is picked as an entity of its own.
    if (m_Members.count == 0)
        return cOwnedEntity::RayIntersect(ray, distance);
    // Stops at the first member hit in join order, not the nearest, and distance is that member's
    // value. After a false answer distance may hold a leftover from a miss and must not be used.
    return std::any_of(m_Members.begin(), m_Members.end(),
                       [&](cUnit* member) { return member->RayIntersect(ray, distance); });
}

void cSquad::SetPos(const tVec3<float>& pos)
{
    cOwnedEntity::SetPos(pos);
    // Moving the squad drags its members back into formation around the new point. Update
    // therefore stores the mean position with StorePos, not with this method.
    if (!IsPrototype() && m_Formation)
        PlaceMembers();
}

void cSquad::SetRot(const Quaternion& rot)
{
    if (!IsPrototype())
    {
        const float heading = SquadMemberHeading(rot);
        // A rotation about Z alone, built from half the heading: pi/2 gives roughly (0, 0, 0.707,
        // 0.707). Any tilt of the squad's rotation is thus kept away from the members.
        const Quaternion turn = {0, 0, std::sin(heading / 2), std::cos(heading / 2)};
        for (cUnit* member : m_Members)
        {
            member->SetRot(turn);
            // The member's heading is kept apart from its rotation and has to be brought in line
            // after SetRot.
            member->SyncHeading();
        }
    }
    cOwnedEntity::SetRot(rot);
}

// A squad without an enabled member leaves its controllers idle.
uint32_t cSquad::UpdateControllers(int slot) { return IsEnabled() ? cOwnedEntity::UpdateControllers(slot) : 0; }

// A squad cannot be hurt as such; damage goes to its units, so the answer is always that nothing
// was hit.
bool cSquad::Damage(cEntity*, int, int, int, const tVec3<float>&) { return false; }

int cSquad::GetMaxHP()
{
    int64_t sum = 0;
    for (cUnit* member : m_Members)
        sum += member->GetMaxHP();
    // The sum is built in 64 bits so that large values cannot overflow, and is at least 1, which
    // lets ChooseCommandForTarget divide by it even for an empty squad.
    return int(std::clamp<int64_t>(sum, 1, INT_MAX));
}

void cSquad::SetOwner(int side)
{
    cOwnedEntity::SetOwner(side);
    for (cUnit* member : m_Members)
        member->SetOwner(side);
}

// ---------------------------------------------------------------- members

cUnit* cSquad::GetMember(int index) const
{
    return index >= 0 && index < m_Members.count ? m_Members[index] : nullptr;
}

void cSquad::InsertMember(cUnit* unit, int index)
{
    NoteSquadSightChanged();
    // An index outside the list, such as the -1 from JoinMember, appends the unit. Duplicates are
    // not looked for here; JoinMember does that before it calls.
    if (index < 0 || index >= m_Members.count)
        m_Members.Add(unit);
    else
        m_Members.InsertAt(index, unit, true);
}

void cSquad::RemoveMember(int index)
{
    cUnit* unit = GetMember(index);
    if (!unit)
        return;
    // Out of the list first: the unit's end must not find itself among the members.
    m_Members.RemoveAt(index, true);
    NoteSquadSightChanged();
    // The link back is cut before the unit ends, so its destruction cannot reach into this squad.
    unit->SetSquad(nullptr);
    unit->Destruct();
}

void cSquad::JoinMember(cUnit& unit)
{
    // Joining twice leaves a single entry, but the squad pointer and owner are set each time, so a
    // repeated call also refreshes them.
    if (std::find(m_Members.begin(), m_Members.end(), &unit) == m_Members.end())
        InsertMember(&unit, -1);
    unit.SetSquad(this);
    unit.SetOwner(GetOwner());
}

void cSquad::CreateMembers()
{
    if (IsPrototype())
        return;
    cEntityHost& host = GetEntityHost();
    const uint32_t copyFlags = 1;
    for (int i = 0; i < m_MemberPrototypes.GetCount(); ++i)
    {
        const CString prototypeName = m_MemberPrototypes.GetAt(i)->GetMemberPrototype();
        const cUnit* prototype = ObjectCast<cUnit>(host.FindPrototype(prototypeName));
        if (!prototype)
        {
            // A squad short of a member would play on in silence. The
            // editor tells it once, however many squads of the kind meet
            // it, and leaves the member out.
            cDataErrors::Raise(cItemNotFoundException::WithMessage("Prototype " + prototypeName + " not found"));
            ProgLog.Printf("Squad %s: member prototype '%s' not found; the member is left out", GetName().GetString(),
                           prototypeName.GetString());
            continue;
        }
        auto* unit = static_cast<cUnit*>(prototype->Clone(&copyFlags));
        CString name;
        // The number is the prototype's index, not a running count: when entry 1 of squad "Alpha"
        // is missing, the units are Alpha_0 and Alpha_2.
        name.Format("%s_%d", GetName().GetString(), i);
        unit->SetName(name);
        unit->SetSquadName(GetName());
        // Name, squad name and owner are in place before OnLinked and Reinit run. This loop does
        // not add the unit to m_Members itself.
        unit->SetOwner(GetOwner());
        unit->OnLinked();
        unit->Reinit();
        unit->SetRot(GetRot());
        unit->SetDirection(m_Rotation);
    }
    // Runs once after the loop, so that the places are given out with the whole squad present.
    PlaceMembers();
    // One step of each mover settles the new members where their movers
    // keep them: vehicles on the ground under their own place, not at the
    // squad's height.
    for (cUnit* member : m_Members)
        if (cEntityController* mover = member->GetMover())
            mover->Update();
}

void cSquad::DeleteMembers()
{
    if (IsPrototype())
        return;
    // Emptied first: a member's end must not find itself among the members.
    const tArray<cUnit*> members = m_Members;
    m_Members.Clear();
    NoteSquadSightChanged();
    // Walks the copy, so a unit's end may change m_Members without upsetting the loop.
    for (cUnit* member : members)
    {
        member->SetSquad(nullptr);
        member->Destruct();
    }
}

void cSquad::ForgetMember(const cUnit& unit)
{
    // Only takes the unit off the list; it is neither ended nor told, unlike in RemoveMember. A
    // unit that is not a member changes nothing.
    for (int i = 0; i < m_Members.count; ++i)
        if (m_Members[i] == &unit)
        {
            m_Members.RemoveAt(i, true);
            NoteSquadSightChanged();
            return;
        }
}

void cSquad::SetKnowledge(cKnowledge* knowledge)
{
    // The squad owns its knowledge: the old one is ended unless the same object is handed in,
    // which must survive. Null is allowed, and the methods here that use the knowledge test for
    // it.
    if (knowledge == m_Knowledge)
        return;
    if (m_Knowledge)
        m_Knowledge->Destruct();
    m_Knowledge = knowledge;
}

// ---------------------------------------------------------------- fields

void cSquad::SetMovementStyle(int style)
{
    // The value eSquad is no style a squad can have itself, so it is ignored and the present style
    // stays.
    if (style != cMovementStyleEnum::eSquad)
        m_MovementStyle = style;
}

void cSquad::SetActualFormation(const CString& name)
{
    m_ActualFormation = name;
    if (IsPrototype())
        return;
    // A found formation replaces the name just stored with its own. With an unknown name the
    // offsets are zero, and PlaceMembers puts the living members on the squad's own position.
    ApplyFormation(GetEntityHost().FindFormation(name));
    PlaceMembers();
}

void cSquad::ApplyFormation(const iFormation* formation)
{
    m_Formation = formation;
    // Without formations the name stays as the level gave it, to be saved back so.
    if (formation)
        m_ActualFormation = formation->GetName();
}

void cSquad::SetAIMode(int mode)
{
    m_AIMode = mode;
    // Overwrites aggression and guard even if they were set one by one before. A mode missing from
    // the table is stored but leaves both unchanged.
    for (const cAIModeMeaning& meaning : kAIModeMeanings)
        if (meaning.mode == mode)
        {
            m_AggressionLevel = meaning.aggression;
            m_GuardMode = meaning.guard;
        }
}

bool cSquad::GetCanShootInvisible() const
{
    // The prototype's value rules for the squads placed from it, so changing the prototype changes
    // them all at once.
    const auto* prototype = static_cast<const cSquad*>(ObjectCast<cSquad>(GetPrototype()));
    return prototype ? prototype->m_CanShootInvisible : m_CanShootInvisible;
}

void cSquad::SetCanShootInvisible(bool canShoot)
{
    // On a squad with a prototype the call has no effect, matching the getter, which would not
    // read the squad's own flag anyway.
    if (!GetPrototype())
        m_CanShootInvisible = canShoot;
}

void cSquad::SetEventRegistry(cObject* registry) { ReplaceSquadPart(m_EventRegistry, registry); }

cObject* cSquad::GetCommandManagerObject() const { return m_CommandManager; }

void cSquad::SetCommandManager(cObject* manager)
{
    // Null or an object of another class ends the present manager and leaves the slot empty; the
    // goal manager's setter works likewise.
    ReplaceSquadPart(m_CommandManager, ObjectCast<cSquadCommandManager>(manager));
}

cObject* cSquad::GetGoalManagerObject() const { return m_GoalManager; }

void cSquad::SetGoalManager(cObject* manager)
{
    ReplaceSquadPart(m_GoalManager, ObjectCast<cSquadGoalManager>(manager));
}

void cSquad::SetAttackTargetManager(cObject* manager) { ReplaceSquadPart(m_AttackTargetManager, manager); }

// ---------------------------------------------------------------- AI and scripts

bool cSquad::IsSeenBySide(int side) const
{
    const iSight* sight = GetEntityHost().GetSight();
    // One enabled member in sight is enough. Without a sight service, or without an enabled
    // member, the squad counts as unseen.
    return sight && std::any_of(m_Members.begin(), m_Members.end(), [&](cUnit* member) {
               return member->IsEnabled() && sight->IsSeenBySide(*member, side);
           });
}

cAIUnit* cSquad::GetAIMember(int index) const { return AsAIUnit(GetMember(index)); }

void cSquad::HandCommandToMembers(const cAICommand& command)
{
    // Taking a command changes no squad's membership.
    for (cUnit* member : m_Members)
        if (member)
            member->SetCommandToExecute(command);
}

cESVirtualMachine* cSquad::GetScriptMachine() { return m_Machine; }

bool cSquad::HasFlaggedMember() const
{
    // The flag asked for is the dying state: true while at least one member is dying.
    return std::any_of(m_Members.begin(), m_Members.end(), [](cUnit* member) { return member->IsDying(); });
}

CString cSquad::GetEntityEventSetName() const
{
    const auto* props = dynamic_cast<const cSquadProps*>(GetProps());
    return props ? props->GetEntityEventName() : CString();
}

// ---------------------------------------------------------------- status

void cSquad::RefreshMemberStatus()
{
    // Clears just the bits worked out below; the mount state shares m_Status and must survive.
    m_Status &= ~(cSquadStatusEnum::eSomeMemberEnabled | cSquadStatusEnum::eAllMembersDead |
                  cSquadStatusEnum::eSomeMemberDying);
    bool allDead = true;
    for (cUnit* member : m_Members)
    {
        if (member->IsDying())
            m_Status |= cSquadStatusEnum::eSomeMemberDying;
        if (!member->HasDeadStatus())
            allDead = false;
    }
    // An enabled member rules out the all-dead bit. Members that are disabled but not dead leave
    // both bits clear, while a squad with no members counts as all dead, since nothing contradicts
    // the starting value.
    if (std::any_of(m_Members.begin(), m_Members.end(), [](cUnit* member) { return member->IsEnabled(); }))
        m_Status |= cSquadStatusEnum::eSomeMemberEnabled;
    else if (allDead)
        m_Status |= cSquadStatusEnum::eAllMembersDead;
}

void cSquad::RefreshHided()
{
    // One visible member makes the squad visible; a squad without members counts as hidden.
    // cSquad's own Hide and Show would pass the change on to the members, so the base versions are
    // called below.
    const bool hidden =
        std::all_of(m_Members.begin(), m_Members.end(), [](cUnit* member) { return member->GetHided(); });
    // Straight into the flag: the members are already as they are.
    if (hidden != GetHided())
        hidden ? cEntity::Hide() : cEntity::Show();
}

void cSquad::ClearMemberWaypoints()
{
    for (cUnit* member : m_Members)
        member->ClearWaypoints();
}

void cSquad::RefreshMountStatus(bool mounting)
{
    // With four members, three of them mounted, mounting gives eMounting, and the fourth makes it
    // eMounted. On the way out the state is eUnmounting until none is mounted, then eIdle.
    const auto mounted = int(std::count_if(m_Members.begin(), m_Members.end(), [](cUnit* m) { return m->IsMounted(); }));
    int state = cSquadStatusEnum::eIdle;
    if (mounting)
        state = mounted == m_Members.count ? cSquadStatusEnum::eMounted : cSquadStatusEnum::eMounting;
    else if (mounted != 0)
        state = cSquadStatusEnum::eUnmounting;
    // Replaces only the bits under the mount mask; the enabled, dying and dead bits stay as
    // RefreshMemberStatus left them.
    m_Status = (m_Status & ~cSquadStatusEnum::eMountMask) | state;
}

int cSquad::CountActiveMembers() const
{
    return int(std::count_if(m_Members.begin(), m_Members.end(), [](cUnit* member) { return member->IsEnabled(); }));
}

int cSquad::GetTotalHP() const
{
    int64_t sum = 0;
    for (cUnit* member : m_Members)
        sum += member->GetHP();
    return int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

namespace
{
// The command types that fire or throw a weapon of their own style.
bool IsWeaponCommand(int commandType)
{
    return (commandType >= 7 && commandType <= 9) || (commandType >= 13 && commandType <= 16) ||
           (commandType >= 18 && commandType <= 20);
}

bool IsLivingEnabledMember(cUnit* member) { return member->IsEnabled() && !member->HasDeadStatus(); }

// The largest value of the members' Primary weapon types; 0 without any.
template <class tField>
int LargestPrimaryValue(const tArray<cUnit*>& members, tField field)
{
    // Starting from 0 covers members without a primary weapon and also means that a negative value
    // never comes out.
    int largest = 0;
    for (cUnit* member : members)
    {
        cWeapon* primary = member->GetWeaponByStyle(cWeaponStyleEnum::ePrimary);
        const cWeaponType* type = primary ? primary->GetWeaponType() : nullptr;
        largest = std::max(largest, type ? (type->*field)() : 0);
    }
    return largest;
}
} // namespace

namespace
{
// The command types a click may mean.
enum eClickCommand : int
{
    eClickEmpty = 0,
    eClickMove = 1,
    eClickFire = 7,
    eClickRemoveTrap = 17,
    eClickHeal = 21,
    eClickMount = 22,
    eClickUnmount = 23,
    eClickFireMultiple = 28,
};
} // namespace

int cSquad::ChooseCommandForTarget(cEntity* target)
{
    const cEntityHost& host = GetEntityHost();
    const auto available = [&](int type) { return host.IsCommandAvailable(*this, type); };
    const auto moveOr = [&](int otherwise) { return available(eClickMove) ? int(eClickMove) : otherwise; };
    if (auto* unit = ObjectCast<cUnit>(target))
    {
        // A dead unit is mere ground to walk to. A living one stands for its whole squad, and one
        // without a squad leaves no target, so the general choice at the end applies.
        if (unit->HasDeadStatus())
            return moveOr(eClickEmpty);
        iSquad* squad = unit->GetSquad();
        target = squad ? &squad->GetOwnedEntity() : nullptr;
    }
    if (cSquad* other = ObjectCast<cSquad>(target))
    {
        if (other->AreAllMembersDead())
            return moveOr(eClickEmpty);
        if (other->GetOwner() == GetOwner())
        {
            // Integer division: only a squad at full strength gives 1.
            const int health = other->GetTotalHP() / other->GetMaxHP();
            // With 150 of 200 HP the division gives 0 and healing is offered; with 200 of 200 it
            // gives 1 and it is not. Squads with a vehicle are left out.
            if (available(eClickHeal) && health != 1 && !other->HasVehicle())
                return eClickHeal;
            // A friendly squad can be boarded when its knowledge includes the unmount command;
            // healing, tested above, goes first.
            if (available(eClickMount) && other->m_Knowledge && other->m_Knowledge->CanDo(eClickUnmount))
                return eClickMount;
            // Given without asking whether moving is available, unlike the other paths to this
            // command.
            return eClickMove;
        }
        // Civilian squads are no target for a click: they fall through to the general choice at
        // the end.
        if (other->GetOwner() != cEntityOwnerEnum::eCivilian && available(eClickFire))
        {
            // The first member's primary weapon speaks for the whole squad: only with unlimited
            // ammunition is multiple fire chosen over plain fire.
            cUnit* first = GetMember(0);
            cWeapon* primary = first ? first->GetWeaponByStyle(cWeaponStyleEnum::ePrimary) : nullptr;
            const bool unlimited = primary && !primary->HasLimitedAmmo();
            return available(eClickFireMultiple) && unlimited ? eClickFireMultiple : eClickFire;
        }
    }
    else if (const auto* trap = ObjectCast<cOwnedEntity>(target); trap && IsKindNamed(*trap, "cTrap") &&
                                                                  trap->GetOwner() != GetOwner() &&
                                                                  available(eClickRemoveTrap))
        return eClickRemoveTrap;
    // Reached for bare ground, civilians, and targets for which no special command was available:
    // move if possible, else fire, else nothing.
    if (available(eClickMove))
        return eClickMove;
    return available(eClickFire) ? eClickFire : eClickEmpty;
}

void cSquad::RunScriptEvent(const CString& name)
{
    if (m_Machine)
        m_Machine->RunEventByName(name, false);
}

void cSquad::OnSoundEvent(cSoundEvent& event)
{
    auto* source = ObjectCast<cOwnedEntity>(event.GetEntity());
    if (source && m_Machine)
    {
        // True for this squad itself as well as for one of its members, so scripts can tell their
        // own noise from another's.
        const bool ours = source == this || std::find(m_Members.begin(), m_Members.end(), source) != m_Members.end();
        m_Machine->SetVariable("SoundEvent", &event, kVarTemporary);
        m_Machine->SetVariable("SoundEventEntity", source, kVarTemporary);
        // The two constants are created here and handed over with kVarOwned; the event and its
        // source belong to others and are passed without that flag.
        m_Machine->SetVariable("SoundOwner", new cESFIntConst(source->GetOwner()), kVarOwned | kVarTemporary);
        m_Machine->SetVariable("SoundMySquad", new cESFIntConst(ours ? 1 : 0), kVarOwned | kVarTemporary);
    }
    // Runs after the variables are set, because the script may read them. It also runs when the
    // source is no owned entity, and then none of them is set here.
    RunScriptEvent("Squad.Event.SoundEvent");
}

bool cSquad::SeesSquad(const cSquad& other) const
{
    const iSight* sight = GetEntityHost().GetSight();
    if (!sight)
        return false;
    // Sight is tested from this squad's members to the other's, so the answer need not hold the
    // other way round. The first pair that sees ends the search.
    for (cUnit* observer : m_Members)
        if (observer->IsEnabled())
            for (cUnit* seen : other.m_Members)
                if (seen->IsEnabled() && sight->Sees(*observer, *seen))
                    return true;
    return false;
}

bool cSquad::HasVehicle() const
{
    return std::any_of(m_Members.begin(), m_Members.end(), [](cUnit* member) { return IsVehicleKind(*member); });
}

bool cSquad::HasPositionTargetWeapon(int style) const
{
    // One member suffices whose weapon of that style is aimed at a place rather than at a unit.
    return std::any_of(m_Members.begin(), m_Members.end(), [&](cUnit* member) {
        cWeapon* weapon = member->GetWeaponByStyle(style);
        const cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
        return type && type->GetTargetType() == cTargetTypeEnum::ePosition;
    });
}

bool cSquad::CanUseCommandWeapon(int commandType) const
{
    // Keeps apart "no weapon of this style at all" from "a weapon, but none available"; the latter
    // always means no.
    bool armed = false;
    for (cUnit* member : m_Members)
        if (cWeapon* weapon = member->GetWeaponByStyle(commandType))
        {
            if (weapon->GetAvailable())
                return true;
            armed = true;
        }
    // Commands that need no weapon pass when nobody carries one of that style, so moving is
    // allowed; a throw of type 18 without a grenade is not.
    return !armed && !IsWeaponCommand(commandType);
}

int cSquad::GetTotalMaxStamina() const
{
    int total = 0;
    for (cUnit* member : m_Members)
        if (IsLivingEnabledMember(member))
            total = SaturateToInt(float(total) + float(member->GetMaxStamina()));
    // At least 1, so that a caller can divide by it even when nobody is left.
    return std::max(total, 1);
}

int cSquad::GetStaminaReserve() const
{
    int count = 0;
    float least = 0.0f;
    for (cUnit* member : m_Members)
        if (IsLivingEnabledMember(member))
        {
            const float stamina = member->GetStamina();
            // The first counted member sets the minimum; starting from the 0 above would make
            // every result 0.
            least = count == 0 ? stamina : std::min(least, stamina);
            ++count;
        }
    // The weakest member sets the pace for all: stamina 40, 55 and 30 give 30 times 3, that is 90,
    // not the sum of 125.
    return count == 0 ? 0 : SaturateToInt(float(SaturateToInt(least)) * float(count));
}

int cSquad::GetMaxPrimaryMinRange() const { return LargestPrimaryValue(m_Members, &cWeaponType::GetMinRange); }

int cSquad::GetMaxPrimaryMaxRange() const { return LargestPrimaryValue(m_Members, &cWeaponType::GetMaxRange); }

int cSquad::CountCommandSupply(int commandType) const
{
    int64_t sum = 0;
    for (cUnit* member : m_Members)
    {
        // Healings are no weapon's ammunition but a property of the soldier, so members whose
        // class lacks it, such as vehicles, add nothing.
        if (commandType == eSquadHealCommand)
        {
            // Only soldiers carry healings; their class comes with the unit kinds.
            if (const cProperty* healings = member->GetClass()->FindProperty("Healings"))
                sum += healings->GetInt(member);
        }
        else if (cWeapon* weapon = member->GetWeaponByStyle(commandType))
            sum += weapon->GetAmmo();
    }
    return int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void cSquad::ResetControllers()
{
    if (m_Knowledge)
        m_Knowledge->ForgetAll();
}

void cSquad::RefreshKnowledge()
{
    if (!m_Knowledge)
        return;
    // Rebuilt from nothing each time, since a command all members knew before may be lost when the
    // membership changes.
    m_Knowledge->ForgetAll();
    for (int type = 0; type < cKnowledge::kFlagCount; ++type)
    {
        // The squad can do only what each member can do; a member without knowledge rules out
        // every type. With no members at all the test holds and each type is learned.
        const bool all = std::all_of(m_Members.begin(), m_Members.end(), [type](const cUnit* member) {
            const cKnowledge* knowledge = member->GetKnowledge();
            return knowledge && knowledge->CanDo(type);
        });
        if (all)
            m_Knowledge->Learn(type);
    }
    // The fresh knowledge may no longer cover the present style. A squad that crawls or runs
    // without the matching command falls back to the normal style.
    const auto allowed = [this](int type) { return m_Knowledge->CanDo(type); };
    if (m_MovementStyle == cMovementStyleEnum::eCrawl && !allowed(eSquadCrawlCommand))
        m_MovementStyle = cMovementStyleEnum::eNormal;
    if (m_MovementStyle == cMovementStyleEnum::eFast && !allowed(eSquadRunCommand))
        m_MovementStyle = cMovementStyleEnum::eNormal;
}

// ---------------------------------------------------------------- formation

void cSquad::SetRotationTowards(const tVec3<float>& point)
{
    const tVec3<float> d = point - GetPos();
    const float length = Length(d);
    const tVec3<float> unit = length > 0 ? d * (1.0f / length) : tVec3<float>{0, 0, 0};
    // Same measure as cSoldier::AimAt: from +Y, positive towards +X, so a level point due -X gives
    // -pi/2. A point at the squad's own position leaves the zero vector and gives pi/2.
    const float angle = std::acos(std::clamp(unit.y, -1.0f, 1.0f));
    m_Rotation = unit.x < 0 ? -angle : angle;
}

// Places go to the living members in join order: a dead member's place
// passes to the next living one.
int cSquad::GetMemberIndex(const cUnit& unit) const
{
    // With members A, dead B and C, A has place 0, C has place 1 and B gets -1. A unit that is no
    // member gets -1 as well, so callers test the result before using it as a place.
    int place = 0;
    for (cUnit* member : m_Members)
    {
        const bool dead = member->HasDeadStatus();
        if (member == &unit)
            return dead ? -1 : place;
        if (!dead)
            ++place;
    }
    return -1;
}

tVec3<float> cSquad::GetMemberFormationOffset(int index) const
{
    // Without a formation the living members share the squad's own point.
    if (!m_Formation)
        return {0, 0, 0};
    const tVec2 offset = m_Formation->GetMemberOffset(index, m_Rotation);
    return {offset.x, offset.y, 0};
}

float cSquad::GetMemberFormationAngle(const cUnit& unit) const
{
    const int index = GetMemberIndex(unit);
    return m_Formation && index >= 0 ? m_Formation->GetPositionDirection(index) : 0.0f;
}

void cSquad::SetFormationByIndex(int index)
{
    const iFormation* formation = GetEntityHost().GetFormationAt(index);
    // An index without a formation, or the formation already in use, changes nothing and raises no
    // event.
    if (!formation || formation == m_Formation)
        return;
    ApplyFormation(formation);
    // Members are not moved here, unlike in SetActualFormation; their scripts are told and may
    // react.
    for (cUnit* member : m_Members)
        if (cESVirtualMachine* machine = member->GetMachine())
            machine->RunEventByName("Unit.Event.FormationChanged", false);
}

void cSquad::PlaceMembers()
{
    const tVec3<float> at = GetPos();
    for (cUnit* member : m_Members)
    {
        const int index = GetMemberIndex(*member);
        // Dead members stay where they fell.
        if (index < 0)
            continue;
        const tVec3<float> offset = GetMemberFormationOffset(index);
        // The formation is flat: each member gets the squad's height, whatever the ground under
        // its own place.
        member->SetPos({at.x + offset.x, at.y + offset.y, at.z});
    }
}

uint32_t cSquad::Update(int)
{
    // Without an enabled member the position stays where it was last.
    if (!IsEnabled())
        return 0;
    tVec3<float> sum = {0, 0, 0};
    int living = 0;
    for (cUnit* member : m_Members)
        if (!member->HasDeadStatus())
        {
            sum += member->GetPos();
            ++living;
        }
    // Living members at x 0, 10 and 20 put the squad at 10. With none alive the position is left
    // alone, which also avoids dividing by zero.
    if (living > 0)
        StorePos(sum * (1.0f / float(living)));
    return 0;
}
