/*
 * Publishes the settings of a unit's companions as named properties and holds the few methods too
 * long for the header. Each DeclareClass ties a property name to a getter and setter, so code that
 * knows only the name can read and write the field behind it. Besides this, cUnitProps manages the
 * lifetime of its shade, and cUnitEffects restores its intervals and empties names both on
 * construction and on request. A free function at the end looks up the terrain under a point in a
 * "|"-separated list.
 */
#include "Game/Entities/UnitCompanions.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/TerrainTable.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/EntityHost.h"

// Each class that has DECLARE_CLASS in the header needs its matching line here.
IMPLEMENT_CLASS(cUnitProps);
IMPLEMENT_CLASS(cUnitStats);
IMPLEMENT_CLASS(cUnitEffects);
IMPLEMENT_CLASS(cEntityDynamicsProps);

namespace
{
// The intervals of the dust, track and water effects (visual ticks).
constexpr int kDustSpeedMin = 4;
constexpr int kDustSpeedMul = 12;
constexpr int kMarkSpeed = 5;
constexpr int kMarkFadeMinTime = 5;
constexpr int kMarkFadeRndTime = 5;
constexpr int kWaterMarkSpeed = 3;
} // namespace

// ---------------------------------------------------------------- cUnitProps

cUnitProps::~cUnitProps()
{
    // The shade belongs to this object and goes with it; a unit kind that never set one leaves the
    // pointer null.
    if (m_Shade)
        m_Shade->Destruct();
}

// Takes ownership of the new shade and destructs the one it replaces. Passing null just drops the
// current shade.
void cUnitProps::SetShade(cObject* shade)
{
    // Setting the same shade again must do nothing: going on would destruct it and then store the
    // pointer to the destructed object.
    if (shade == m_Shade)
        return;
    if (m_Shade)
        m_Shade->Destruct();
    m_Shade = shade;
}

void cUnitProps::DeclareClass(cClass1& c)
{
    // The enum attribute links this string property to the collection of entity event names.
    MarkCompanionProperty(
        c.AddProperty("EntityEventName", &cUnitProps::GetEntityEventName, &cUnitProps::SetEntityEventName))
        .SetAttribute(kAttrEnum, new EntityEventCollectionEnum);
    MarkCompanionProperty(c.AddProperty("Actor", &cUnitProps::GetActor, &cUnitProps::SetActor));
    MarkCompanionProperty(
        c.AddProperty("SpeechProbability", &cUnitProps::GetSpeechProbability, &cUnitProps::SetSpeechProbability));
    MarkCompanionProperty(c.AddProperty("TrapDetectionDistance", &cUnitProps::GetTrapDetectionDistance,
                                        &cUnitProps::SetTrapDetectionDistance));
    MarkCompanionProperty(c.AddProperty("LOSAngle", &cUnitProps::GetLOSAngle, &cUnitProps::SetLOSAngle));
    MarkCompanionProperty(c.AddProperty("LOSVisibility", &cUnitProps::GetLOSVisibility, &cUnitProps::SetLOSVisibility));
    MarkCompanionProperty(
        c.AddProperty("DetectingModifier", &cUnitProps::GetDetectingModifier, &cUnitProps::SetDetectingModifier));
    MarkCompanionProperty(
        c.AddProperty("DefenceModifier", &cUnitProps::GetDefenceModifier, &cUnitProps::SetDefenceModifier));
    MarkCompanionProperty(c.AddProperty("SelectionSizeMultiplier", &cUnitProps::GetSelectionSizeMultiplier,
                                        &cUnitProps::SetSelectionSizeMultiplier));
    // The setter is registered even though the property is marked read-only. A call through it
    // replaces the owned shade, so the caller must not keep using the old one.
    MarkCompanionProperty(c.AddProperty("Shade", &cUnitProps::GetShade, &cUnitProps::SetShade))
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrReadOnly, new cAttribute);
    MarkCompanionProperty(c.AddProperty("FixedName", &cUnitProps::GetFixedName, &cUnitProps::SetFixedName));
}

// ---------------------------------------------------------------- cUnitStats

void cUnitStats::DeclareClass(cClass1& c)
{
    // An array property is registered with count, get, insert, remove and swap instead of a getter
    // and setter pair. The position of an element is its experience level, so swapping elements 0
    // and 2 exchanges the multipliers of those two levels. The required class attribute names cInt
    // as the element type.
    MarkCompanionProperty(c.AddProperty("MaxStamina", &cUnitStats::GetMaxStaminaCount, &cUnitStats::GetMaxStaminaAt,
                                        &cUnitStats::InsertMaxStamina, &cUnitStats::RemoveMaxStamina,
                                        &cUnitStats::SwapMaxStamina))
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cInt::GetStaticClass()));
}

// ---------------------------------------------------------------- cUnitEffects

cUnitEffects::cUnitEffects(cEntity* owner) : cVulnerableEntityEffects(owner) { cUnitEffects::ClearEffectNames(); }

// The constructor relies on this method too: the header starts the intervals at 0, and only this
// call gives a new object its working values. A DustSpeedMin set to 9, for example, goes back to
// 4.
void cUnitEffects::ClearEffectNames()
{
    m_DustSpeedMin = kDustSpeedMin;
    m_DustSpeedMul = kDustSpeedMul;
    m_MarkSpeed = kMarkSpeed;
    m_MarkFadeMinTime = kMarkFadeMinTime;
    m_MarkFadeRndTime = kMarkFadeRndTime;
    m_WaterMarkSpeed = kWaterMarkSpeed;
    // m_MarkEffect is left out on purpose of this group, so a track effect set earlier outlives
    // the call while its intervals are reset.
    m_DustEffect.Empty();
    m_WaterSplashEffect.Empty();
    m_WaterFootMarkEffect.Empty();
}

void cUnitEffects::DeclareClass(cClass1& c)
{
    // Used for the properties that hold an effect name; each gets its own new enum attribute. The
    // tick counts are plain integers and go through MarkCompanionProperty alone.
    const auto effect = [](cProperty& property) { MarkCompanionProperty(property).SetAttribute(kAttrEnum, new cEntityEffectEnum); };
    effect(c.AddProperty("DustEffect", &cUnitEffects::GetDustEffect, &cUnitEffects::SetDustEffect));
    MarkCompanionProperty(c.AddProperty("DustSpeedMin", &cUnitEffects::GetDustSpeedMin, &cUnitEffects::SetDustSpeedMin));
    MarkCompanionProperty(c.AddProperty("DustSpeedMul", &cUnitEffects::GetDustSpeedMul, &cUnitEffects::SetDustSpeedMul));
    effect(c.AddProperty("MarkEffect", &cUnitEffects::GetMarkEffect, &cUnitEffects::SetMarkEffect));
    MarkCompanionProperty(c.AddProperty("MarkSpeed", &cUnitEffects::GetMarkSpeed, &cUnitEffects::SetMarkSpeed));
    MarkCompanionProperty(
        c.AddProperty("MarkFadeMinTime", &cUnitEffects::GetMarkFadeMinTime, &cUnitEffects::SetMarkFadeMinTime));
    MarkCompanionProperty(
        c.AddProperty("MarkFadeRndTime", &cUnitEffects::GetMarkFadeRndTime, &cUnitEffects::SetMarkFadeRndTime));
    effect(c.AddProperty("WaterSplashEffect", &cUnitEffects::GetWaterSplashEffect, &cUnitEffects::SetWaterSplashEffect));
    effect(c.AddProperty("WaterFootMarkEffect", &cUnitEffects::GetWaterFootMarkEffect,
                         &cUnitEffects::SetWaterFootMarkEffect));
    MarkCompanionProperty(
        c.AddProperty("WaterMarkSpeed", &cUnitEffects::GetWaterMarkSpeed, &cUnitEffects::SetWaterMarkSpeed));
}

// ---------------------------------------------------------------- the rest

void cEntityDynamicsProps::DeclareClass(cClass1& c)
{
    // The accessors and default values come from the VANTREL_ROW_FIELD rows in the header, so a
    // new setting needs a row there and a registration here.
    MarkCompanionProperty(c.AddProperty("SuspensionMass", &cEntityDynamicsProps::GetSuspensionMass,
                                        &cEntityDynamicsProps::SetSuspensionMass));
    MarkCompanionProperty(c.AddProperty("SuspensionPosX", &cEntityDynamicsProps::GetSuspensionPosX,
                                        &cEntityDynamicsProps::SetSuspensionPosX));
    MarkCompanionProperty(c.AddProperty("SuspensionPosY", &cEntityDynamicsProps::GetSuspensionPosY,
                                        &cEntityDynamicsProps::SetSuspensionPosY));
    MarkCompanionProperty(c.AddProperty("SuspensionHardnessX", &cEntityDynamicsProps::GetSuspensionHardnessX,
                                        &cEntityDynamicsProps::SetSuspensionHardnessX));
    MarkCompanionProperty(c.AddProperty("SuspensionHardnessY", &cEntityDynamicsProps::GetSuspensionHardnessY,
                                        &cEntityDynamicsProps::SetSuspensionHardnessY));
    MarkCompanionProperty(c.AddProperty("SuspensionDamping", &cEntityDynamicsProps::GetSuspensionDamping,
                                        &cEntityDynamicsProps::SetSuspensionDamping));
    MarkCompanionProperty(c.AddProperty("SuspensionHeightMultiplier",
                                        &cEntityDynamicsProps::GetSuspensionHeightMultiplier,
                                        &cEntityDynamicsProps::SetSuspensionHeightMultiplier));
}

// Walks the list one name at a time, counting the names passed over. With "Grass|Sand|Rock" and
// the terrain "Sand", "Grass" fails and raises index to 1, then "Sand" matches and index stays 1.
// For "Mud" the result is false with index 3.
bool FindTerrainInList(float x, float y, float z, const CString& names, int& index)
{
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    // Without a terrain table the text is empty, and it can then equal only an empty name in the
    // list.
    const CString terrain = table ? table->GetTerrainTextAt({x, y, z}) : CString();
    index = 0;
    int start = 0;
    for (;;)
    {
        // A negative result means no separator is left, so the last name runs to the end of the
        // string.
        const int bar = names.Find('|', start);
        const int end = bar < 0 ? names.GetLength() : bar;
        // Comparing lengths first spares cutting out a substring that cannot match. The whole name
        // has to match, so "Sand" is not found in "Sandstone".
        if (end - start == terrain.GetLength() && names.Mid(start, end - start) == terrain)
            return true;
        // Counted before the end test, so that a failed search has included the last name as well.
        ++index;
        if (bar < 0)
            return false;
        start = bar + 1;
    }
}
