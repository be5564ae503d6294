/*
 * Turns a light type number into a new definition of the matching class, through one shared
 * factory.
 */
#include "Common/Scene/Roots/Light.h"

cBaseLight* cBaseLightFactory::Create(const CString& name, int type)
{
    switch (type)
    {
    case eLightDirectional:
        return new cBaseDirectionalLight(name);
    case eLightPoint:
        return new cBasePointLight(name);
    case eLightSpot:
        return new cBaseSpotLight(name);
    case eLightSimulatedPoint:
        return new cBaseSimulatedPointLight(name);
    // A type outside 0 to 3, such as 4, yields null, so callers must check.
    default:
        return nullptr;
    }
}

cBaseLightFactory& LightFactory()
{
    static cBaseLightFactory s_Factory;
    return s_Factory;
}
