// Builds the tag lists of the model tree's classes at start-up, before the
// first kind test (the roots and the scene build theirs alike).
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/PlanetModel.h"
#include "Common/System/Startup.h"

namespace
{
// The calls in the braces do the work: evaluating the list runs GetTagList for each class named,
// and the loop body merely discards the pointers. The table is kept by hand, so a class that is
// not named here gets no early call.
void BuildModelTreeTagLists()
{
    for (const cTagList* list :
         {&cBaseDummy::GetTagList(), &cBaseBone::GetTagList(), &cDummy::GetTagList(), &cBone::GetTagList(),
          &cBase3dObject::GetTagList(), &cBaseStatic3dObject::GetTagList(), &cBaseDynamic3dObject::GetTagList(),
          &cBaseMorphed3dObject::GetTagList(), &cBaseSkined3dObject::GetTagList(), &c3dObject::GetTagList(),
          &cStatic3dObject::GetTagList(), &cDynamic3dObject::GetTagList(), &cMorphed3dObject::GetTagList(),
          &cSkined3dObject::GetTagList(), &cBaseStaticModel::GetTagList(), &cBaseMobileModel::GetTagList(),
          &cBaseDynamicModel::GetTagList(), &cStaticModel::GetTagList(), &cSkyBox::GetTagList(),
          &cMobileModel::GetTagList(), &cDynamicModel::GetTagList(), &cPlanetModel::GetTagList()})
        (void)list;
}
} // namespace

// Hooks the function into the scene stage of start-up; nothing else in this file calls it, as it
// is local to the file.
STARTUP_STEP(kStartupScene, "model tree tag lists", &BuildModelTreeTagLists, nullptr);
