/*
 * Turns definitions into scene objects. Registered makers are asked first, then the light, camera
 * and flare kinds handled here, and a definition that none of them claims throws. CreateInstance
 * attaches the definition to the new object, and InitNodeFromBase copies a node's settings and
 * passes CreateInstance on for its children. A separate table, indexed by kind code, supplies the
 * fresh definitions for CreateWithNewBase.
 */
#include "Common/Scene/Instances.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/System/Exception.h"

#include <utility>

namespace
{
tNewBaseMaker s_NewBaseMakers[kNewBaseKindCount] = {};

// Being local to the function, the list exists from the first call on, so makers can register
// during static initialisation in any order.
tArray<tInstanceMaker>& InstanceMakers()
{
    static tArray<tInstanceMaker> s_Makers;
    return s_Makers;
}

[[noreturn]] void BadObjectId() { throw cException(kBadObjectId, kSimpleExceptionKind); }

// Lights made for a definition are named by their kind number.
template <class tLight>
c3dRoot* NewLight(int kind)
{
    CString name;
    name.Format("%d", kind);
    return new tLight(name);
}

// The instance kind of a definition: the first kind that matches decides.
c3dRoot* NewInstanceOf(cBase3dRoot& definition)
{
    // Makers are asked in the order they registered, and the first instance returned wins.
    for (tInstanceMaker maker : InstanceMakers())
    {
        if (c3dRoot* instance = maker(definition))
            return instance;
    }
    if (definition.IsKindOf(cBaseDirectionalLight::GetTag()))
        return NewLight<cDirectionalLight>(eLightDirectional);
    if (definition.IsKindOf(cBasePointLight::GetTag()))
        return NewLight<cPointLight>(eLightPoint);
    if (definition.IsKindOf(cBaseSpotLight::GetTag()))
        return NewLight<cSpotLight>(eLightSpot);
    if (definition.IsKindOf(cBaseCamera::GetTag()))
        return new cCamera;
    if (definition.IsKindOf(cBaseFlare::GetTag()))
        return new cFlare;
    BadObjectId();
}
} // namespace

c3dRoot* cBase3dRoot::CreateInstance(cBase3dRoot& definition)
{
    c3dRoot* instance = NewInstanceOf(definition);
    instance->SetDefinition(&definition);
    return instance;
}

void InitNodeFromBase(c3dNode& node, cBase3dNode& definition)
{
    if (cKeyframer* keyframer = cKeyframer::CreateFor(definition.GetBaseKeyframer()))
    {
        // A definition without a node keyframer leaves the node's present one in place.
        delete node.GetKeyframer();
        keyframer->SetTarget(&node);
        node.SetKeyframer(keyframer);
    }
    node.SetHidden(definition.cBaseMotivator::IsHidden());
    node.InstantiateChildren(definition, &cBase3dRoot::CreateInstance);
    node.SetPosition(definition.GetPosition());
    node.SetRotation(definition.GetRotation());
    node.SetScale(definition.GetScale());
    node.SetNeverCulled(definition.IsFlareOnly());
}

void AddInstanceMaker(tInstanceMaker maker) { InstanceMakers().Add(maker); }

tNewBaseMaker SetNewBaseMaker(int code, tNewBaseMaker maker)
{
    if (code < 0 || code >= kNewBaseKindCount)
        return nullptr;
    return std::exchange(s_NewBaseMakers[code], maker);
}

void CreateWithNewBase(c3dNode& node, int code, const CString& name)
{
    if (code < 0 || code >= kNewBaseKindCount || !s_NewBaseMakers[code])
        BadObjectId();
    cBase3dNode* definition = s_NewBaseMakers[code](name);
    node.SetDefinition(definition);
    // SetDefinition must come first: dropping the creation reference before the node holds its own
    // would leave the definition with none.
    definition->DropReference(); // the node keeps the only reference
    node.InitFromBase(definition);
}
