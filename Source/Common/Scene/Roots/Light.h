// Light definitions (cBaseLight and its four kinds, made by the light
// factory) and the light instance cLight, declared by their bases and
// kinds; the light records and their drawing come with the lights
// themselves.
#pragma once

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/System/Factory.h"

// Light kinds, the light factory's type argument.
enum eLightType : int
{
    eLightDirectional = 0,
    eLightPoint = 1,
    eLightSpot = 2,
    eLightSimulatedPoint = 3,
};

class cBaseLight : public cBase3dRoot
{
    DECLARE_TAGS(cBaseLight, cBase3dRoot);

public:
    using cBase3dRoot::cBase3dRoot;
    virtual int GetLightType() const = 0;
};

// One definition class per kind.
template <int tKind>
class tBaseLightKind : public cBaseLight
{
public:
    using cBaseLight::cBaseLight;
    int GetLightType() const override { return tKind; }
};

class cBaseDirectionalLight : public tBaseLightKind<eLightDirectional>
{
    DECLARE_TAGS(cBaseDirectionalLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
};

class cBasePointLight : public tBaseLightKind<eLightPoint>
{
    DECLARE_TAGS(cBasePointLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
};

class cBaseSpotLight : public tBaseLightKind<eLightSpot>
{
    DECLARE_TAGS(cBaseSpotLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
};

class cBaseSimulatedPointLight : public tBaseLightKind<eLightSimulatedPoint>
{
    DECLARE_TAGS(cBaseSimulatedPointLight, cBaseLight);

public:
    using tBaseLightKind::tBaseLightKind;
};

class cLight : public cSceneDepender3dRoot
{
    DECLARE_TAGS(cLight, cSceneDepender3dRoot);
};

// Makes a light definition of the kind the type names (0 to 3), nothing for
// other types. Nothing is cached.
class cBaseLightFactory : public tFactory<cBaseLight, CString>
{
public:
    cBaseLight* Create(const CString& name, int type) override;
};

cBaseLightFactory& LightFactory();
