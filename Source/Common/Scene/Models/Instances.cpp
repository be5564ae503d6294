// The instance kinds of the model tree, as the scene library's instance
// making (cBase3dRoot::CreateInstance, CreateWithNewBase) learns them.
#include "Common/Scene/Instances.h"

#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/System/Startup.h"

namespace
{
// A new instance of tInstance when the definition is a tDefinition.
template <class tDefinition, class tInstance>
bool TryKind(cBase3dRoot& definition, c3dRoot*& instance)
{
    // IsKindOf also accepts a definition derived from tDefinition. The null check keeps a later
    // pair from replacing, and leaking, an instance that an earlier one made.
    if (!instance && definition.IsKindOf(tDefinition::GetTag()))
        instance = new tInstance;
    return instance != nullptr;
}

// Meshes, then models, then bones and dummies: the first kind that matches
// decides.
c3dRoot* NewModelTreeInstance(cBase3dRoot& definition)
{
    c3dRoot* instance = nullptr;
    // Each || stops the chain at the first pair that made an instance, so a more derived
    // definition kind has to stand before the kind it derives from. A definition that matches no
    // pair leaves the pointer null, and null is returned.
    TryKind<cBaseStatic3dObject, cStatic3dObject>(definition, instance) ||
        TryKind<cBaseSkined3dObject, cSkined3dObject>(definition, instance) ||
        TryKind<cBaseMorphed3dObject, cMorphed3dObject>(definition, instance) ||
        TryKind<cBaseDynamic3dObject, cDynamic3dObject>(definition, instance) ||
        TryKind<cBaseStaticModel, cStaticModel>(definition, instance) ||
        TryKind<cBaseMobileModel, cMobileModel>(definition, instance) ||
        TryKind<cBaseDynamicModel, cDynamicModel>(definition, instance) ||
        TryKind<cBaseBone, cBone>(definition, instance) || TryKind<cBaseDummy, cDummy>(definition, instance);
    return instance;
}

template <class tDefinition>
cBase3dNode* NewDefinition(const CString& name)
{
    return new tDefinition(name);
}

void RegisterModelTreeKinds()
{
    AddInstanceMaker(&NewModelTreeInstance);
    // The position in this array is the kind code under which the maker is registered: 0 makes a
    // cBaseStatic3dObject, 4 a cBaseBone, 8 a cBaseDynamicModel. Reordering the entries changes
    // what a code creates, and a new kind needs its place here and a matching kNewBaseKindCount.
    const tNewBaseMaker makers[kNewBaseKindCount] = {
        &NewDefinition<cBaseStatic3dObject>, &NewDefinition<cBaseDynamic3dObject>,
        &NewDefinition<cBaseSkined3dObject>, &NewDefinition<cBaseMorphed3dObject>,
        &NewDefinition<cBaseBone>,           &NewDefinition<cBaseDummy>,
        &NewDefinition<cBaseStaticModel>,    &NewDefinition<cBaseMobileModel>,
        &NewDefinition<cBaseDynamicModel>,
    };
    for (int code = 0; code < kNewBaseKindCount; ++code)
        SetNewBaseMaker(code, makers[code]);
}
} // namespace

STARTUP_STEP(kStartupScene, "model tree instance kinds", &RegisterModelTreeKinds, nullptr);
