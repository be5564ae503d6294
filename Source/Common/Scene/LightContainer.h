// cLightContainer and cEffectiveLights: sets of lights an area can own, apart
// from the light groups (Universe.h). A scene makes a cLightContainer for
// itself, a sector a cEffectiveLights. The sets hold plain pointers.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"

class cLight;

class cLightContainer : public cRoot
{
    DECLARE_TAGS(cLightContainer, cRoot);

public:
    // Appends the light, also when it is already listed.
    virtual void AddLight(cLight* light);
    // Takes out the first entry of the light, the last entry filling its
    // place; a light not listed changes nothing.
    virtual void RemoveLight(cLight* light);

    const tArray<cLight*>& GetLights() const { return m_Lights; }

private:
    tArray<cLight*> m_Lights;
};

class cEffectiveLights : public cLightContainer
{
    DECLARE_TAGS(cEffectiveLights, cLightContainer);
};
