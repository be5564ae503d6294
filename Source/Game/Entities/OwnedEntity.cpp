/*
 * Adds a side to vulnerable entities and a shooting position to damagers. The side decides whether
 * damage is passed on to the base class and whether the maximum hit points are scaled, both with
 * the entity host's game state. The shooting position comes from a model node that is looked up
 * once per model generation.
 */
#include "Game/Entities/OwnedEntity.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/EntityHost.h"

#include <algorithm>

IMPLEMENT_CLASS(cOwnedEntity);
IMPLEMENT_CLASS(cDamagerEntity);

namespace
{
constexpr cEnumEntry kSides[] = {
    {cEntityOwnerEnum::eInsurgent, "Insurgent"},
    {cEntityOwnerEnum::eAllied, "Allied"},
    {cEntityOwnerEnum::eCivilian, "Civilian"},
};
// The model node shots leave from.
constexpr const char* kShootPosNode = "shootpos";
} // namespace

CString cEntityOwnerEnum::GetText() const { return MakeValuedEnumText(kSides); }

void cOwnedEntity::DeclareClass(cClass1& c)
{
    const int both = kEditEntityWindow | kEditPrototypeWindow;
    const int files = kStoreLevel | kStorePrototype;
    SetTypeBits(c.AddProperty("Owner", &cOwnedEntity::GetOwner, &cOwnedEntity::SetOwner), both, files)
        .SetAttribute(kAttrEnum, new cEntityOwnerEnum);
    SetTypeBits(c.AddProperty("DisplayedName", &cOwnedEntity::GetDisplayedName, &cOwnedEntity::SetDisplayedName), both,
                files);
}

// Returns false without reaching the base class for a prototype, while the game is not running,
// and for the allied side in god mode.
bool cOwnedEntity::Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position)
{
    const cEntityHost& host = GetEntityHost();
    if (IsPrototype() || !host.IsGameRunning())
        return false;
    if (m_Owner == cEntityOwnerEnum::eAllied && host.GetGodMode())
        return false;
    return cVulnerableEntity::Damage(attacker, kind, level, amount, position);
}

// Only insurgents outside multiplayer are scaled: a base of 100 with a multiplier of 0.5 gives 50,
// and with 0 it gives 1.
int cOwnedEntity::GetMaxHP()
{
    const int base = cVulnerableEntity::GetMaxHP();
    if (m_Owner != cEntityOwnerEnum::eInsurgent || GetEntityHost().IsMultiplayer())
        return base;
    // A multiplier of 0 from the table would make SetHP divide by zero.
    return std::max(SaturateToInt(float(base) * cGlobalParameters::GetEnemyHpMul()), 1);
}

// A model without the node still yields a position, the entity's own, along with a warning.
tVec3<float> cDamagerEntity::GetShootPos()
{
    if (c3dRoot* node = FindShootPosNode())
        return node->GetWorldPosition();
    MessageLog.PostFormat(kMessageDataWarning, "'shootpos' dummy not found in object: %s. Using Pos instead.",
                          GetName().GetString());
    return GetPos();
}

c3dRoot* cDamagerEntity::FindShootPosNode()
{
    // Every shot asks, and a search by name walks the whole tree; a model
    // generation is never given twice, so the node found stays right until
    // the model changes.
    if (m_ShootPosGeneration != GetModelGeneration())
    {
        cModel* model = GetModel();
        c3dRoot* node = model ? model->FindNode(kShootPosNode) : nullptr;
        // A node of the right name but another kind counts as missing. The null is remembered as
        // well, so a model without the node is searched only once per generation.
        m_ShootPosNode = node && node->IsKindOf(c3dNode::GetTag()) ? node : nullptr;
        m_ShootPosGeneration = GetModelGeneration();
    }
    return m_ShootPosNode;
}
