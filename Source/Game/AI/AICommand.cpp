#include "Game/AI/AICommand.h"

#include "Common/Reflection/NamedObject.h"

namespace
{
// Where a cleared target's stored point is put.
constexpr tVec3<float> kClearedPos{1.0f, 1.0f, 1.0f};
} // namespace

cCommandTarget::cCommandTarget(const tVec3<float>& position) { SetPosition(position); }

cCommandTarget::cCommandTarget(cNamedObject* entity) { SetEntity(entity); }

void cCommandTarget::SetPosition(const tVec3<float>& position)
{
    m_Pos = position;
    m_Type = ePosition;
    m_Entity = nullptr;
    m_EntityName.Empty();
}

void cCommandTarget::SetEntity(cNamedObject* entity)
{
    m_Entity = entity;
    m_Type = entity ? eEntity : eEmpty;
    m_EntityName = entity ? entity->GetName() : CString();
}

void cCommandTarget::Clear()
{
    m_Type = eEmpty;
    m_Entity = nullptr;
    m_EntityName.Empty();
    m_Pos = kClearedPos;
}

void cAICommand::Clear()
{
    m_Type = kEmptyType;
    m_Target.Clear();
}
