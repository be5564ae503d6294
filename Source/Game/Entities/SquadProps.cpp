/*
 * Publishes a squad kind's data as reflected properties and caps its range of vision. Every
 * property passes through MarkCompanionProperty; those that hold a file name also get a file
 * selector, and two that hold names get an enumeration.
 */
#include "Game/Entities/SquadProps.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Game/AI/Formation.h"

IMPLEMENT_CLASS(cSquadProps);

void cSquadProps::SetRangeOfVision(float range)
{
    // The test is false for NaN, which therefore falls to the cap: 90 and NaN both give 70, while
    // 45 stays 45. There is no lower limit, so a negative range is kept.
    m_RangeOfVision = range <= kMaxRangeOfVision ? range : kMaxRangeOfVision;
}

void cSquadProps::DeclareClass(cClass1& c)
{
    using T = cSquadProps;
    const auto file = [](cProperty& property) {
        MarkCompanionProperty(property).SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    };
    file(c.AddProperty("Icon", &T::GetIcon, &T::SetIcon));
    file(c.AddProperty("EnemyIcon", &T::GetEnemyIcon, &T::SetEnemyIcon));
    MarkCompanionProperty(c.AddProperty("EntityEventName", &T::GetEntityEventName, &T::SetEntityEventName))
        .SetAttribute(kAttrEnum, new EntityEventCollectionEnum);
    MarkCompanionProperty(c.AddProperty("RangeOfVision", &T::GetRangeOfVision, &T::SetRangeOfVision));
    MarkCompanionProperty(c.AddProperty("SixthSenseRange", &T::GetSixthSenseRange, &T::SetSixthSenseRange));
    MarkCompanionProperty(c.AddProperty("FOWFade", &T::GetFOWFade, &T::SetFOWFade));
    MarkCompanionProperty(
        c.AddProperty("DefaultFormationName", &T::GetDefaultFormationName, &T::SetDefaultFormationName))
        .SetAttribute(kAttrEnum, new cFormationsEnum);
    MarkCompanionProperty(c.AddProperty("EnemyIconVisible", &T::GetEnemyIconVisible, &T::SetEnemyIconVisible));
    file(c.AddProperty("HeadModel", &T::GetHeadModel, &T::SetHeadModel));
    MarkCompanionProperty(c.AddProperty("MultiplayerCost", &T::GetMultiplayerCost, &T::SetMultiplayerCost));
    file(c.AddProperty("MultiIcon", &T::GetMultiIcon, &T::SetMultiIcon));
}
