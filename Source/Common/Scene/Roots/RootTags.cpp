// Builds every scene root's tag list at start-up, before the first kind test.
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/Scene/Roots/Sectorizer.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/System/Startup.h"

namespace
{
// The comma fold calls GetTagList on the classes from left to right and drops the results; an
// empty pack does nothing.
template <class... tClasses>
void BuildTagLists()
{
    (tClasses::GetTagList(), ...);
}

void BuildSceneRootTags()
{
    // A class missing from this list gets no tag list from this step, so a new scene root has to
    // be added here.
    BuildTagLists<cBase, cBase3dRoot, cBaseManager3dRoot, cBaseMotivator, cBase3dNode, cBaseModel, cBaseSpriteGroup,
                  cBaseLightKind, cBaseCamera, cBaseFlare, cBaseBoundingHull, cBoundingHull, cBaseMover, cMover,
                  cManagedRoot, cBaseOwnerRoot, cParentedRoot, c3dRoot, cSceneDepender3dRoot, cManager,
                  cSceneDependentManager, cManager3dRoot, cParent, cMotivator, c3dNode, cModel, cSpriteGroup,
                  cLightKind, cCameraKind, cFlare, cSectorizer, cUniverse>();
}
} // namespace

// Nothing here calls the builder directly; it runs as a step of the scene start-up stage.
STARTUP_STEP(kStartupScene, "scene root tag lists", &BuildSceneRootTags, nullptr);
