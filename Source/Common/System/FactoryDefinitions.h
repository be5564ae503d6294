// The shared definitions that the program's three factories make: fonts
// (Part 0.4), cameras and lights (Part 0.5), and the factories themselves.
//
// Stand-ins: they carry only what the factories rely on, a name and, for
// lights, the kind. The graphics layer (subsystem 4) and the scene engine
// (subsystem 5) replace them with their real classes and take this file over.
#pragma once

#include "Common/System/Factory.h"
#include "Platform/Framework/String.h"

// The shared font description of a name.
class cBaseFont
{
public:
    explicit cBaseFont(const CString& name) : m_Name(name) {}
    virtual ~cBaseFont() = default;
    const CString& GetName() const { return m_Name; }

private:
    CString m_Name;
};

// The shared camera definition of a name.
class cBaseCamera
{
public:
    explicit cBaseCamera(const CString& name) : m_Name(name) {}
    virtual ~cBaseCamera() = default;
    const CString& GetName() const { return m_Name; }

private:
    CString m_Name;
};

// Light kinds, the light factory's type argument.
enum eLightType : int
{
    eLightDirectional = 0,
    eLightPoint = 1,
    eLightSpot = 2,
    eLightSimulatedPoint = 3,
};

// The shared light definition; one class per kind.
class cBaseLight
{
public:
    explicit cBaseLight(const CString& name) : m_Name(name) {}
    virtual ~cBaseLight() = default;
    const CString& GetName() const { return m_Name; }
    virtual int GetLightType() const = 0;

private:
    CString m_Name;
};

class cBaseDirectionalLight : public cBaseLight
{
public:
    using cBaseLight::cBaseLight;
    int GetLightType() const override { return eLightDirectional; }
};

class cBasePointLight : public cBaseLight
{
public:
    using cBaseLight::cBaseLight;
    int GetLightType() const override { return eLightPoint; }
};

class cBaseSpotLight : public cBaseLight
{
public:
    using cBaseLight::cBaseLight;
    int GetLightType() const override { return eLightSpot; }
};

class cBaseSimulatedPointLight : public cBaseLight
{
public:
    using cBaseLight::cBaseLight;
    int GetLightType() const override { return eLightSimulatedPoint; }
};

// Makes a camera definition from the name.
class cBaseCameraFactory : public tFactory<cBaseCamera, CString>
{
public:
    cBaseCamera* Create(const CString& name, int type) override;
};

// Only makes definitions, of the kind the type names (0 to 3); null otherwise.
class cBaseLightFactory : public tFactory<cBaseLight, CString>
{
public:
    cBaseLight* Create(const CString& name, int type) override;
};

// The program's factories, built on first use.
tFactory<cBaseFont, CString>& FontFactory();
cBaseCameraFactory& CameraFactory();
cBaseLightFactory& LightFactory();
