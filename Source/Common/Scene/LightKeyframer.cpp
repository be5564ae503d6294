/*
 * Picks the player class that matches a light's kind for a keyframer definition.
 */
#include "Common/Scene/LightKeyframer.h"

#include "Common/Scene/Light.h"

cLightKeyframer* cLightKeyframer::CreateFor(cBaseMover* definition, int lightType)
{
    // The tag check makes the cast below valid: a mover that is not a keyframer gives null, like
    // no definition.
    if (!definition || !definition->IsKindOf(cBaseKeyframer::GetTag()))
        return nullptr;
    cBaseKeyframer* keyframer = static_cast<cBaseKeyframer*>(definition);
    switch (lightType)
    {
    case eLightDirectional:
        return new cDirectionalLightKeyframer(keyframer);
    case eLightPoint:
        return new cPointLightKeyframer(keyframer);
    case eLightSpot:
        return new cSpotLightKeyframer(keyframer);
    default:
        return nullptr;
    }
}
