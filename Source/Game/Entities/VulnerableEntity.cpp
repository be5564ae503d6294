/*
 * Keeps an entity's hit points as a fraction of the maximum in its stats, turns hits into lost
 * points and shows the model version that suits what is left. A hit passes through armour into
 * ChangeHP, where SetHP ends too; from there RefreshDamageLevel picks one of three child nodes of
 * the model. Reinit finds those nodes by name before it picks, since a version whose node is null
 * is never switched to. Prototypes carry the values but take no damage and hold no nodes.
 */
#include "Game/Entities/VulnerableEntity.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/LogChannel.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/VulnerableEntityCompanions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_CLASS(cVulnerableEntity);
IMPLEMENT_CLASS(cVulnerableEntityStats);
IMPLEMENT_CLASS(cVulnerableEntityEffects);

namespace
{
constexpr const char* kDamageTypeLabels[] = {"BULLET", "BLAST", "ALL"};
// Child names (lower case) that mark the model's versions; the damaged
// mark is tested first, and footprint nodes never show as the intact one.
constexpr const char* kDamagedMark = "_dam";
constexpr const char* kDestroyedMark = "_dest";
constexpr const char* kFootprintMark = "pf_object";
// Armour one level above the attack, and two or more.
constexpr const char* kOneLevelHigher = "damage_higherlevel_multiplier";
constexpr const char* kLevelsHigher = "damage_higherlevel_multiplier2";

// The node and every node below it.
void SetTreeHidden(c3dNode* node, bool hidden)
{
    // ShowOnly passes in all three version nodes, and a model may lack some of them.
    if (!node)
        return;
    node->SetHidden(hidden);
    for (c3dNode* child : node->GetChildNodes())
        SetTreeHidden(child, hidden);
}

CString LowerNodeName(const c3dNode& node)
{
    // A node without a definition gets an empty name; that matches no mark, so such a node can
    // become the intact version.
    const cBase3dRoot* definition = node.GetDefinition();
    CString name = definition ? definition->GetName() : CString();
    name.MakeLower();
    return name;
}
} // namespace

CString DamageTypeEnum::GetText() const
{
    return MakeNumberedEnumText(kDamageTypeLabels, int(std::size(kDamageTypeLabels)), true);
}

// ---------------------------------------------------------------- companions

void cVulnerableEntityStats::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(c.AddProperty("DamageLevel", &cVulnerableEntityStats::GetDamageLevel,
                                        &cVulnerableEntityStats::SetDamageLevel));
    // A list of cInt objects, of which GetMaxHP reads only the first.
    MarkCompanionProperty(c.AddProperty("MaxHP", &cVulnerableEntityStats::GetMaxHPCount,
                                        &cVulnerableEntityStats::GetMaxHPAt, &cVulnerableEntityStats::InsertMaxHP,
                                        &cVulnerableEntityStats::RemoveMaxHP, &cVulnerableEntityStats::SwapMaxHP))
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cInt::GetStaticClass()));
    MarkCompanionProperty(
        c.AddProperty("AutoCrush", &cVulnerableEntityStats::GetAutoCrush, &cVulnerableEntityStats::SetAutoCrush));
}

void cVulnerableEntityEffects::SetEffectName(const CString& name)
{
    // Only names chosen from another template are stale: those a file lists
    // before its EffectName stay.
    const CString old = GetEffectName();
    // Going from "A" to "B" clears the names, while going from none to "A", or setting "A" again,
    // keeps them.
    if (!old.IsEmpty() && old != name)
        ClearEffectNames();
    cEntityEffects::SetEffectName(name);
}

void cVulnerableEntityEffects::ClearEffectNames()
{
    m_DestroyEffect.Empty();
    m_HitEffect.Empty();
}

void cVulnerableEntityEffects::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(c.AddProperty("DestroyEffect", &cVulnerableEntityEffects::GetDestroyEffect,
                                        &cVulnerableEntityEffects::SetDestroyEffect))
        .SetAttribute(kAttrEnum, new cEntityEffectEnum);
    MarkCompanionProperty(
        c.AddProperty("HitEffect", &cVulnerableEntityEffects::GetHitEffect, &cVulnerableEntityEffects::SetHitEffect))
        .SetAttribute(kAttrEnum, new cEntityEffectEnum);
}

// ---------------------------------------------------------------- the entity

cVulnerableEntity::~cVulnerableEntity() { ReplaceCompanion<cVulnerableEntityStats>(m_Stats, nullptr, this); }

void cVulnerableEntity::DeclareClass(cClass1& c)
{
    const int both = kEditEntityWindow | kEditPrototypeWindow;
    // Saved games keep it too: without it a game loaded from a save would
    // bring every wounded or fallen unit back whole.
    SetTypeBits(c.AddProperty("HPMultiplier", &cVulnerableEntity::GetHPMultiplier, &cVulnerableEntity::SetHPMultiplier),
                both, kStoreLevel | kStorePrototype | kStoreSaveGame);
    // Stats are stored with the prototype alone, while the multiplier also goes into levels and
    // saved games. A unit saved at 0.5 therefore has half of whatever maximum its stats give after
    // loading.
    SetTypeBits(c.AddProperty("Stats", &cVulnerableEntity::GetStats, &cVulnerableEntity::SetStats),
                kEditPrototypeWindow, kStorePrototype)
        .SetAttribute(kAttrCopyByReference, new cTypeAttribute(int(kShareCompanions)))
        .SetAttribute(kAttrEmbedded, new cAttribute);
}

// Derived classes put in their own companions by overriding the single steps, as cVehicle does
// with its props and effects.
void cVulnerableEntity::CreateCompanions()
{
    CreateProps();
    CreateEffects();
    CreateStats();
}

void cVulnerableEntity::CreateEffects()
{
    // The creator's reference is dropped only after SetEffects has taken the object; dropped
    // sooner, it could leave nothing to hand over. CreateStats keeps the same order.
    auto* effects = new cVulnerableEntityEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

void cVulnerableEntity::CreateStats()
{
    auto* stats = new cVulnerableEntityStats(this);
    SetStats(stats);
    stats->DropReference();
}

void cVulnerableEntity::SetStats(cVulnerableEntityStats* stats) { ReplaceCompanion(m_Stats, stats, this); }

// Null when the effects are of another class, so callers test the result before using it.
cVulnerableEntityEffects* cVulnerableEntity::GetVulnerableEffects() const
{
    return ObjectCast<cVulnerableEntityEffects>(GetEffects());
}

// The nodes must be looked up before the refresh, which would otherwise switch those held from
// before. The refresh here does not depend on AutoCrush.
void cVulnerableEntity::Reinit()
{
    cControlledEntity::Reinit();
    LoadDamageModels();
    RefreshDamageLevel(GetHP());
}

// ---------------------------------------------------------------- hit points

int cVulnerableEntity::GetMaxHP()
{
    const cInt* first = m_Stats ? m_Stats->GetMaxHPAt(0) : nullptr;
    // At least 1, also without stats or a first entry, because ChangeHP divides by it.
    return std::max(first ? first->GetValue() : 1, 1);
}

// With a maximum of 80 and a multiplier of 0.5 this gives 40. The multiplier has no upper bound,
// so the product can exceed what an int holds and is saturated.
int cVulnerableEntity::HPOf(int maxHP) const { return SaturateToInt(float(maxHP) * m_HPMultiplier); }

int cVulnerableEntity::GetHP() { return HPOf(GetMaxHP()); }

void cVulnerableEntity::SetHP(int hp)
{
    const int maxHP = GetMaxHP();
    ChangeHP(hp, HPOf(maxHP), maxHP);
}

// The caller passes the points held before, as the multiplier is overwritten at once. The result
// is read back from the new multiplier, so it is what GetHP will report: 30 of 120 stores 0.25 and
// returns 30. The model is refreshed only if the points changed and AutoCrush is on; prototypes
// just store the value.
int cVulnerableEntity::ChangeHP(int hp, int before, int maxHP)
{
    m_HPMultiplier = float(hp) / float(maxHP);
    const int after = HPOf(maxHP);
    if (!IsPrototype() && after != before && m_Stats && m_Stats->GetAutoCrush())
        RefreshDamageLevel(after);
    return after;
}

void cVulnerableEntity::SetHPMultiplier(float multiplier)
{
    if (!std::isfinite(multiplier))
    {
        // A hand-edited value met by every unit that holds it: one fault.
        WarningLog.Printf(cLogCause("HPMultiplier is not a number"), "%s: HPMultiplier is not a number; 0 is taken",
                          GetName().GetString());
        multiplier = 0.0f;
    }
    m_HPMultiplier = multiplier;
    // Outside a running game the model follows the value at once, whatever AutoCrush says; during
    // a game only the multiplier changes here.
    if (!IsPrototype() && !GetEntityHost().IsGameRunning())
        RefreshDamageLevel(GetHP());
}

// Armour up to the attack's level lets the full amount through. Against level 2, armour 3 takes
// the first multiplier and armour 4 or more the second; a multiplier of 0.5 would turn 40 into 20.
int cVulnerableEntity::ApplyArmour(int level, int amount) const
{
    const int armour = m_Stats ? m_Stats->GetDamageLevel() : 0;
    if (!(float(armour) > float(level)))
        return amount;
    const float multiplier = GetGlobalParameter(armour - level == 1 ? kOneLevelHigher : kLevelsHigher);
    return SaturateToInt(float(amount) * multiplier);
}

// True means the hit was processed, even if armour left nothing of it; false means it was ignored.
bool cVulnerableEntity::Damage(cEntity*, int, int level, int amount, const tVec3<float>&)
{
    cEntityHost& host = GetEntityHost();
    // Every hit passes here: the line is formatted only when read.
    if (MultiLog.HasReader())
        MultiLog.Printf("%d cVulnerableEntity::Damage %d", int(host.GetGameTime()), amount);
    if (IsPrototype() || !host.IsGameRunning())
        return false;
    // A negative amount would heal.
    const int armoured = std::max(ApplyArmour(level, amount), 0);
    if (host.GetNoDamage())
        return false;
    // The maximum is asked once: a hit reads the hit points three times.
    const int maxHP = GetMaxHP();
    const int old = HPOf(maxHP);
    // The loss is capped at the points left, so 50 against 30 ends at 0 and not at -20.
    const int now = ChangeHP(old - std::min(armoured, old), old, maxHP);
    // Only the hit that takes the last points plays the destroy effect. Later hits on a wreck
    // leave 0 at 0 and play nothing, as does a hit wholly absorbed.
    if (old > 0 && now <= 0)
        PlayDestroyEffect();
    else if (now != old)
        PlayHitEffect();
    return true;
}

void cVulnerableEntity::PlayDestroyEffect()
{
    if (const cVulnerableEntityEffects* effects = GetVulnerableEffects(); effects && !effects->GetDestroyEffect().IsEmpty())
        StartEffect(effects->GetDestroyEffect());
}

void cVulnerableEntity::PlayHitEffect()
{
    if (const cVulnerableEntityEffects* effects = GetVulnerableEffects(); effects && !effects->GetHitEffect().IsEmpty())
        StartEffect(effects->GetHitEffect());
}

// ---------------------------------------------------------------- model versions

void cVulnerableEntity::LoadDamageModels()
{
    // Cleared before the early return, so an entity without a model keeps no nodes of an earlier
    // one.
    m_IntactNode = m_DamagedNode = m_DestroyedNode = nullptr;
    cModel* model = GetModel();
    if (!model || IsPrototype())
        return;
    // Only direct children are tested. The first match of each kind is kept, and the first child
    // without any mark becomes the intact version.
    for (c3dNode* child : model->GetChildNodes())
    {
        const CString name = LowerNodeName(*child);
        if (name.Find(kDamagedMark) >= 0)
        {
            // Further damaged nodes are hidden as well but not remembered, so ShowOnly never
            // brings them back.
            SetTreeHidden(child, true);
            if (!m_DamagedNode)
                m_DamagedNode = child;
        }
        else if (name.Find(kDestroyedMark) >= 0)
        {
            SetTreeHidden(child, true);
            if (!m_DestroyedNode)
                m_DestroyedNode = child;
        }
        else if (!m_IntactNode && name.Find(kFootprintMark) < 0)
            m_IntactNode = child;
    }
}

// With a maximum of 100, 51 and more shows intact, 50 down to 1 damaged and 0 destroyed. The half
// is an integer division: of 5 points, 3 is still intact and 2 is damaged. A maximum of 1 has no
// damaged stage.
void cVulnerableEntity::RefreshDamageLevel(int hp)
{
    const int max = GetMaxHP();
    if (hp >= max)
        ShowIntactModel();
    else if (hp < 1)
        ShowDestroyedModel();
    else if (hp > max / 2)
        ShowIntactModel();
    else
        ShowDamagedModel();
}

// Callers pass a node that exists; null would hide every version.
void cVulnerableEntity::ShowOnly(c3dNode* shown)
{
    for (c3dNode* node : {m_IntactNode, m_DamagedNode, m_DestroyedNode})
        SetTreeHidden(node, node != shown);
}

void cVulnerableEntity::ShowIntactModel()
{
    if (m_IntactNode)
        ShowOnly(m_IntactNode);
}

void cVulnerableEntity::ShowDamagedModel()
{
    // A model without this version keeps showing the one it had, rather than vanishing; the intact
    // and destroyed versions follow the same rule.
    if (m_DamagedNode)
        ShowOnly(m_DamagedNode);
}

void cVulnerableEntity::ShowDestroyedModel()
{
    if (m_DestroyedNode)
        ShowOnly(m_DestroyedNode);
}
