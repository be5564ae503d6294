#include "Common/Scene/Roots/3dNode.h"

#include "Common/Scene/Roots/Camera.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Light.h"
#include "Common/Scene/Roots/SpriteGroup.h"

#include <vector>

bool c3dNode::ChildrenAnimate() const
{
    cBase3dRoot* definition = GetDefinition();
    if (!definition || !definition->IsKindOf(cBaseManager3dRoot::GetTag()))
        return false;
    return static_cast<cBaseManager3dRoot*>(definition)->GetChildrenAnimate();
}

void c3dNode::InstantiateChildren(cBaseManager3dRoot& definition, const tInstanceCreator& createInstance)
{
    std::vector<cBase3dRoot*> children;
    AppendElements(children, definition.GetNodes());
    AppendElements(children, definition.GetLights());
    AppendElements(children, definition.GetFlares());
    AppendElements(children, definition.GetSpriteGroups());
    AppendElements(children, definition.GetCameras());
    for (cBase3dRoot* child : children)
    {
        c3dRoot* instance = createInstance(*child);
        instance->InitFromBase(child);
        instance->SetManager(this);
        instance->SetParent(this);
    }
}
