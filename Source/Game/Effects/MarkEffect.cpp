/*
 * Turns the start of a mark sub-effect into one call of the mark server, and lists the settings of
 * marks and water marks as named properties. The templates hold the settings and make the running
 * sub-effects. A started mark joins two sources: the unit transform published to the effect
 * server, for place, heading and fade time, and its own template, for the look. It hands both on
 * by AddMark and keeps no link to the decal, which then lives by the mark server's clock alone.
 */
#include "Game/Effects/MarkEffect.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Entities/Unit.h"
#include "Game/Effects/UnitEffectTransform.h"

namespace
{
constexpr float kMaxTransparencyTop = 255.0f;
constexpr float kRotationRndTop = 360.0f;

// Takes the property that AddProperty has just made and hands it back, so the call can be wrapped
// around the declaration. Each call makes a fresh attribute; no two properties share one.
cProperty& FileSelected(cProperty& property)
{
    return property.SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}
} // namespace

IMPLEMENT_CLASS(cMarkEffectTemplate);
IMPLEMENT_CLASS(cMarkEffect);
IMPLEMENT_CLASS(cMarkSubEffectTemplate);
IMPLEMENT_CLASS(cMarkSubEffect);
IMPLEMENT_CLASS(cWaterMarkSubEffectTemplate);
IMPLEMENT_CLASS(cWaterMarkSubEffect);

cEffect* cMarkEffectTemplate::CreateEffect(cEffectServer& server) { return new cMarkEffect(server, *this); }

void cMarkSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cMarkSubEffectTemplate;
    c.AddProperty("Radius", &T::GetRadius, &T::SetRadius);
    c.AddProperty("Resolution", &T::GetResolution, &T::SetResolution);
    c.AddProperty("DistanceFromPlane", &T::GetDistanceFromPlane, &T::SetDistanceFromPlane);
    FileSelected(c.AddProperty("TextureName", &T::GetTextureName, &T::SetTextureName));
}

cSubEffect* cMarkSubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cMarkSubEffect(*this, effect); }

void cMarkSubEffect::Start()
{
    // The parameter is found by name and then checked by class: an object of another class fails
    // the cast and leaves no mark.
    auto* transform = ObjectCast<cUnitEffectTransform>(GetServer().GetParameter("UnitTransform"));
    if (!transform)
        return;
    const auto& definition = GetTemplateAs<cMarkSubEffectTemplate>();
    // A transform whose unit is gone leaves its mark unturned.
    const cUnit* unit = transform->GetOwner();
    // The sign is turned because drawing turns the patch by minus the stored angle: a heading of
    // 0.5 is stored as -0.5 and drawn at 0.5.
    const float rotation = unit ? -unit->GetDirection() : 0.0f;
    // The fade time is not in ticks yet, as the server multiplies it by 24. A value of 10 gives
    // 240 ticks, or 4.8 seconds at 20 ms each.
    cMarkEffectServer::Instance().AddMark(transform->GetMarkFadeTime(), transform->GetVec(), rotation,
                                          definition.GetRadius(), definition.GetTextureName(),
                                          definition.GetResolution(), definition.GetDistanceFromPlane());
}

void cWaterMarkSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cWaterMarkSubEffectTemplate;
    c.AddProperty("LifeTimeInSec", &T::GetLifeTimeInSec, &T::SetLifeTimeInSec);
    c.AddProperty("FadeInTimeInSec", &T::GetFadeInTimeInSec, &T::SetFadeInTimeInSec);
    c.AddProperty("FadeOutTimeInSec", &T::GetFadeOutTimeInSec, &T::SetFadeOutTimeInSec);
    // The range is an attribute of the property only; the setter stores what it is given without
    // limiting it.
    c.AddProperty("MaxTransparency", &T::GetMaxTransparency, &T::SetMaxTransparency)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, kMaxTransparencyTop));
    c.AddProperty("Speed", &T::GetSpeed, &T::SetSpeed);
    c.AddProperty("SpeedRnd", &T::GetSpeedRnd, &T::SetSpeedRnd);
    c.AddProperty("MinRadius", &T::GetMinRadius, &T::SetMinRadius);
    c.AddProperty("MaxRadius", &T::GetMaxRadius, &T::SetMaxRadius);
    c.AddProperty("RotationRnd", &T::GetRotationRnd, &T::SetRotationRnd)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, kRotationRndTop));
    c.AddProperty("RotateTexture", &T::GetRotateTexture, &T::SetRotateTexture);
    FileSelected(c.AddProperty("TextureName", &T::GetTextureName, &T::SetTextureName));
    FileSelected(c.AddProperty("TextureName2", &T::GetTextureName2, &T::SetTextureName2));
    FileSelected(c.AddProperty("TextureName3", &T::GetTextureName3, &T::SetTextureName3));
}

cSubEffect* cWaterMarkSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cWaterMarkSubEffect(*this, effect);
}
