/*
 * Deforms the landscape when the sub-effect starts. The template holds the crater's values and the
 * name of a transform; AfterStart looks that transform up on the effect server and passes crater
 * and position to the effect host.
 */
#include "Game/Effects/LandscapeDeformSubEffect.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Terrain/LandscapeDeformation.h"

IMPLEMENT_CLASS(cLandscapeDeformSubEffectTemplate);
IMPLEMENT_CLASS(cLandscapeDeformSubEffect);

void cLandscapeDeformSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cLandscapeDeformSubEffectTemplate;
    c.AddProperty("TransformName", &T::GetTransformName, &T::SetTransformName);
    c.AddProperty("Strength", &T::GetStrength, &T::SetStrength);
    c.AddProperty("Hardness", &T::GetHardness, &T::SetHardness);
    c.AddProperty("Radius", &T::GetRadius, &T::SetRadius);
}

cSubEffect* cLandscapeDeformSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cLandscapeDeformSubEffect(*this, effect);
}

void cLandscapeDeformSubEffect::AfterStart()
{
    const auto& definition = GetTemplateAs<cLandscapeDeformSubEffectTemplate>();
    // Looked up at the start itself, so the crater lands where the owner's transform is at that
    // moment. An object of another kind under the name also gives null and ends in the warning
    // below.
    const cEffectTransform* place = cEffectTransform::Find(GetServer(), definition.GetTransformName());
    if (!place)
    {
        CString text;
        text.Format("cLandscapeDeformSubEffect: Parameter '%s' not found", definition.GetTransformName().GetString());
        MessageLog.Post(text, kMessageDataWarning);
        return;
    }
    cLandscapeDeformation crater;
    crater.SetStrength(definition.GetStrength());
    crater.SetHardness(definition.GetHardness());
    crater.SetRadius(definition.GetRadius());
    // Only the position is passed on, not the orientation.
    GetEffectHost().Deform(crater, place->GetVec());
}
