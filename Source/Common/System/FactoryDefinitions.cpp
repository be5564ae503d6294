#include "Common/System/FactoryDefinitions.h"

cBaseCamera* cBaseCameraFactory::Create(const CString& name, int) { return new cBaseCamera(name); }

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
    default:
        return nullptr;
    }
}

tFactory<cBaseFont, CString>& FontFactory()
{
    static tFactory<cBaseFont, CString> s_Factory;
    return s_Factory;
}

cBaseCameraFactory& CameraFactory()
{
    static cBaseCameraFactory s_Factory;
    return s_Factory;
}

cBaseLightFactory& LightFactory()
{
    static cBaseLightFactory s_Factory;
    return s_Factory;
}
