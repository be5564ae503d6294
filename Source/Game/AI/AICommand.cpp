#include "Game/AI/AICommand.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EmbeddedProperty.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Game/AI/CommandType.h"

#include <iterator>

IMPLEMENT_CLASS(cCommandTarget);
IMPLEMENT_CLASS(cAICommand);

namespace
{
// Where a cleared target's stored point is put.
constexpr tVec3<float> kClearedTargetPos{1.0f, 1.0f, 1.0f};
// The key of a target's kind in object files.
const char* const kTypeKey = "Type";
// The texts of the target kinds, by value.
const char* const kTargetTypeNames[] = {"EMPTY", "POS", "ENTITY"};

cAttribute* ReadOnlyMarker() { return new cAttribute; }

double SquaredDistance(const tVec3<float>& a, const tVec3<float>& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    const double dz = double(a.z) - double(b.z);
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

// ---------------------------------------------------------------- cCommandTarget

cCommandTarget::cCommandTarget(const tVec3<float>& position) { SetPosition(position); }

cCommandTarget::cCommandTarget(cNamedObject* entity) { SetEntity(entity); }

void cCommandTarget::SetPosition(const tVec3<float>& position)
{
    m_Pos = position;
    m_Type = ePosition;
    m_EntityId = kNoEntityId;
    m_EntityName.Empty();
}

void cCommandTarget::SetEntity(cNamedObject* entity)
{
    if (!IsEntityObject(entity))
    {
        m_Type = eEmpty;
        m_EntityId = kNoEntityId;
        m_EntityName.Empty();
        return;
    }
    m_Type = eEntity;
    m_EntityId = GetEntityIdentity()->GetIdentifier(entity);
    m_EntityName = entity->GetName();
}

void cCommandTarget::Clear()
{
    m_Type = eEmpty;
    m_EntityId = kNoEntityId;
    m_EntityName.Empty();
    m_Pos = kClearedTargetPos;
}

cNamedObject* cCommandTarget::GetEntity() const
{
    if (m_Type != eEntity || m_EntityId == kNoEntityId)
        return nullptr;
    const cEntityIdentity* identity = GetEntityIdentity();
    return identity ? identity->FindEntityById(uint32_t(m_EntityId)) : nullptr;
}

tVec3<float> cCommandTarget::GetPosition() const
{
    switch (m_Type)
    {
    case ePosition: return m_Pos;
    case eEntity:
    {
        const cNamedObject* entity = GetEntity();
        return entity ? GetEntityIdentity()->GetEntityPosition(entity) : m_Pos;
    }
    default: return {};
    }
}

bool cCommandTarget::IsSame(const cCommandTarget& other) const
{
    if (m_Type != other.m_Type)
        return false;
    switch (m_Type)
    {
    case eEmpty: return true;
    case ePosition: return SquaredDistance(m_Pos, other.m_Pos) < kSamePositionSquared;
    case eEntity: return m_EntityId != kNoEntityId && m_EntityId == other.m_EntityId;
    default: return false;
    }
}

bool cCommandTarget::IsUnlinked() const
{
    return !m_EntityName.IsEmpty() && !(m_Type == eEntity && HasEntityId());
}

bool cCommandTarget::RelinkEntity(const tEntityFinder& findByName)
{
    if (!IsUnlinked())
        return false;
    cNamedObject* entity = findByName(m_EntityName);
    if (!IsEntityObject(entity))
        return false;
    SetEntity(entity);
    return true;
}

void cCommandTarget::CopyTo(const uint32_t*, cObject* target) const
{
    if (auto* other = ObjectCast<cCommandTarget>(target))
        *other = *this;
}

void cCommandTarget::Serialize(cSerializeContext* context)
{
    cObject::Serialize(context);
    if (context->writing)
        return;
    const cIAItem* type = context->section->GetItem(kTypeKey);
    if (!type || type->GetValueCount() == 0)
        return;
    if (TruncateToInt32(type->GetNumber(0)) == eEmpty)
    {
        SetType(eEmpty);
        return;
    }
    // A file never holds an entity, only its name: any other kind the "Type"
    // key gives (an entity, an unknown one) is a point target once read, also
    // when the "Pos" key that makes it one is missing. Otherwise a damaged
    // section would leave an entity kind without an entity, which a save game
    // then reads back as a point target.
    m_Type = ePosition;
    m_EntityId = kNoEntityId;
}

void cCommandTarget::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.AddProperty(kTypeKey, &cCommandTarget::GetType, &cCommandTarget::SetType)
        .SetAttribute(kAttrEnum, new eTargetTypeEnum)
        .SetAttribute(kAttrReadOnly, ReadOnlyMarker());
    c.AddProperty("Pos", &cCommandTarget::GetPos, &cCommandTarget::SetPos)
        .SetAttribute(kAttrReadOnly, ReadOnlyMarker());
    c.AddProperty("EntityName", &cCommandTarget::GetEntityName, &cCommandTarget::SetEntityName)
        .SetAttribute(kAttrReadOnly, ReadOnlyMarker());
}

CString eTargetTypeEnum::GetText() const
{
    return MakeNumberedEnumText(kTargetTypeNames, int(std::size(kTargetTypeNames)), true);
}

// ---------------------------------------------------------------- cAICommand

void cAICommand::Clear()
{
    m_Type = kEmptyType;
    m_Target.Clear();
}

cObject* cAICommand::Clone(const uint32_t*) const { return new cAICommand(*this); }

void cAICommand::CopyTo(const uint32_t*, cObject* target) const
{
    if (auto* other = ObjectCast<cAICommand>(target))
        *other = *this;
}

void cAICommand::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.AddProperty("Type", &cAICommand::GetType, &cAICommand::SetType)
        .SetAttribute(kAttrEnum, new cCommandTypeEnum)
        .SetAttribute(kAttrReadOnly, ReadOnlyMarker());
    AddEmbeddedProperty(c, "Target", &cAICommand::GetTarget, &cAICommand::SetTarget)
        .SetAttribute(kAttrReadOnly, ReadOnlyMarker());
    c.AddProperty("IssuedByUser", &cAICommand::GetIssuedByUser, &cAICommand::SetIssuedByUser);
    c.AddProperty("IntParam", &cAICommand::GetIntParam, &cAICommand::SetIntParam);
    c.AddProperty("FloatParam", &cAICommand::GetFloatParam, &cAICommand::SetFloatParam);
    c.AddProperty("FloatParam2", &cAICommand::GetFloatParam2, &cAICommand::SetFloatParam2);
    c.AddProperty("StringParam", &cAICommand::GetStringParam, &cAICommand::SetStringParam);
    c.AddProperty("CommandDelay", &cAICommand::GetCommandDelay, &cAICommand::SetCommandDelay);
}
