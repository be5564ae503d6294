// Builds the tag lists of the scene's own classes at start-up, before the
// first kind test (the roots build theirs in Roots/RootTags.cpp).
#include "Common/Scene/Area.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/LightContainer.h"
#include "Common/Scene/LightKeyframer.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Startup.h"

namespace
{
template <class... tClasses>
void BuildSceneTagLists()
{
    (tClasses::GetTagList(), ...);
}
} // namespace

STARTUP_STEP(kStartupScene, "scene tag lists",
             (&BuildSceneTagLists<cArea, cSector, cScene, cBaseKeyframer, cBase3dNodeKeyframer, cKeyframer,
                                  c3dNodeKeyframer, cLightKeyframer, cDirectionalLightKeyframer, cPointLightKeyframer,
                                  cSpotLightKeyframer, cBaseLightMotivator, cLightMotivator, cBaseDirectionalLight,
                                  cBasePointLight, cBaseSpotLight, cBaseSimulatedPointLight, cDirectionalLight,
                                  cPointLight, cSpotLight, cSimulatedPointLight, cLightContainer, cEffectiveLights>),
             nullptr);
