#include "Game/Entities/Squad.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"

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
    float angle = length > 0 ? std::acos(std::clamp(-x / length, -1.0f, 1.0f)) : std::acos(0.0f);
    if (length > 0 && y / length < 0)
        angle = -angle;
    return angle - std::numbers::pi_v<float> / 2;
}
} // namespace

cSquad::cSquad() : m_Knowledge(new cKnowledge(this)) { ProgLog.Printf("Created Squad"); }

cSquad::~cSquad()
{
    ProgLog.Printf("Deleting Squad: %s", GetName().GetString());
    delete m_Claymores;
    if (m_Knowledge)
        m_Knowledge->Destruct();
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
                levelAndSave);
    SetTypeBits(c.AddProperty("PlayerControlEnabled", &T::GetPlayerControlEnabled, &T::SetPlayerControlEnabled), 0,
                kStoreSaveGame);
    SetTypeBits(
        c.AddProperty("AutoEnablePlayerControl", &T::GetAutoEnablePlayerControl, &T::SetAutoEnablePlayerControl), 0,
        kStoreSaveGame);
    SetTypeBits(c.AddProperty("Rotation", &T::GetRotation, &T::SetRotation), 0, levelAndSave);
    SetTypeBits(c.AddProperty("AIMode", &T::GetAIMode, &T::SetAIMode), bothLists,
                kStoreLevel | kStorePrototype | kStoreSaveGame)
        .SetAttribute(kAttrEnum, new cAIModeEnum);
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
    SetTypeBits(c.AddProperty("MayHelpTo", &T::GetMayHelpTo, &T::SetMayHelpTo), entityList, kStoreLevel);
    SetTypeBits(c.AddProperty("HelpingTo", &T::GetHelpingTo, &T::SetHelpingTo), 0, 0);
    SetTypeBits(c.AddProperty("HelpReason", &T::GetHelpReason, &T::SetHelpReason), entityList, levelAndSave)
        .SetAttribute(kAttrEnum, new cHelpReasonEnum);
    SetTypeBits(c.AddProperty("BattleSongHasAttack", &T::GetBattleSongHasAttack, &T::SetBattleSongHasAttack),
                entityList, kStoreLevel);
}

// ---------------------------------------------------------------- entity

void cSquad::CreateProps()
{
    auto* props = new cSquadProps(this);
    SetProps(props);
    props->DropReference();
}

void cSquad::SetEnabled(bool enabled)
{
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
    if (m_Members.count == 0)
        return cOwnedEntity::RayIntersect(ray, distance);
    return std::any_of(m_Members.begin(), m_Members.end(),
                       [&](cUnit* member) { return member->RayIntersect(ray, distance); });
}

void cSquad::SetPos(const tVec3<float>& pos)
{
    cOwnedEntity::SetPos(pos);
    if (!IsPrototype() && m_Formation)
        PlaceMembers();
}

void cSquad::SetRot(const Quaternion& rot)
{
    if (!IsPrototype())
    {
        const float heading = SquadMemberHeading(rot);
        const Quaternion turn = {0, 0, std::sin(heading / 2), std::cos(heading / 2)};
        for (cUnit* member : m_Members)
        {
            member->SetRot(turn);
            member->SyncHeading();
        }
    }
    cOwnedEntity::SetRot(rot);
}

uint32_t cSquad::UpdateControllers(int slot) { return IsEnabled() ? cOwnedEntity::UpdateControllers(slot) : 0; }

bool cSquad::Damage(cEntity*, int, int, int, const tVec3<float>&) { return false; }

int cSquad::GetMaxHP()
{
    int64_t sum = 0;
    for (cUnit* member : m_Members)
        sum += member->GetMaxHP();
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
    unit->SetSquad(nullptr);
    unit->Destruct();
}

void cSquad::DeleteMembers()
{
    if (IsPrototype())
        return;
    // Emptied first: a member's end must not find itself among the members.
    const tArray<cUnit*> members = m_Members;
    m_Members.Clear();
    for (cUnit* member : members)
    {
        member->SetSquad(nullptr);
        member->Destruct();
    }
}

void cSquad::ForgetMember(const cUnit& unit)
{
    for (int i = 0; i < m_Members.count; ++i)
        if (m_Members[i] == &unit)
        {
            m_Members.RemoveAt(i, true);
            return;
        }
}

void cSquad::SetKnowledge(cKnowledge* knowledge)
{
    if (knowledge == m_Knowledge)
        return;
    if (m_Knowledge)
        m_Knowledge->Destruct();
    m_Knowledge = knowledge;
}

// ---------------------------------------------------------------- fields

void cSquad::SetMovementStyle(int style)
{
    if (style != cMovementStyleEnum::eSquad)
        m_MovementStyle = style;
}

void cSquad::SetActualFormation(const CString& name)
{
    m_ActualFormation = name;
    if (IsPrototype())
        return;
    ApplyFormation(GetEntityHost().FindFormation(name));
    PlaceMembers();
}

void cSquad::ApplyFormation(const iFormation* formation)
{
    m_Formation = formation;
    m_ActualFormation = formation ? formation->GetName() : CString();
}

void cSquad::SetAIMode(int mode)
{
    m_AIMode = mode;
    for (const cAIModeMeaning& meaning : kAIModeMeanings)
        if (meaning.mode == mode)
        {
            m_AggressionLevel = meaning.aggression;
            m_GuardMode = meaning.guard;
        }
}

bool cSquad::GetCanShootInvisible() const
{
    const auto* prototype = static_cast<const cSquad*>(ObjectCast<cSquad>(GetPrototype()));
    return prototype ? prototype->m_CanShootInvisible : m_CanShootInvisible;
}

void cSquad::SetCanShootInvisible(bool canShoot)
{
    if (!GetPrototype())
        m_CanShootInvisible = canShoot;
}

// ---------------------------------------------------------------- status

void cSquad::RefreshMemberStatus()
{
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
    if (std::any_of(m_Members.begin(), m_Members.end(), [](cUnit* member) { return member->IsEnabled(); }))
        m_Status |= cSquadStatusEnum::eSomeMemberEnabled;
    else if (allDead)
        m_Status |= cSquadStatusEnum::eAllMembersDead;
}

void cSquad::RefreshHided()
{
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

// ---------------------------------------------------------------- formation

// Places go to the living members in join order: a dead member's place
// passes to the next living one.
int cSquad::GetMemberIndex(const cUnit& unit) const
{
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
    if (!m_Formation)
        return {0, 0, 0};
    const tVec2 offset = m_Formation->GetMemberOffset(index, m_Rotation);
    return {offset.x, offset.y, 0};
}

void cSquad::PlaceMembers()
{
    const tVec3<float> at = GetPos();
    for (cUnit* member : m_Members)
    {
        const int index = GetMemberIndex(*member);
        if (index < 0)
            continue;
        const tVec3<float> offset = GetMemberFormationOffset(index);
        member->SetPos({at.x + offset.x, at.y + offset.y, at.z});
    }
}

uint32_t cSquad::Update(int)
{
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
    if (living > 0)
        StorePos(sum * (1.0f / float(living)));
    return 0;
}
