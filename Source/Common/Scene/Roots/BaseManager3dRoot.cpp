/*
 * Sorts child definitions into lists by kind and passes hierarchy changes down to them. Adding and
 * removing share one route: WithList asks ElementKind for the kind, picks the matching list and
 * runs the caller's action on it. An unfit kind throws inside ElementKind, before a list is
 * touched. cBase3dRoot::SetManager calls CheckElementKind first, then RemoveElement on the old
 * manager and AddElement on the new.
 */
#include "Common/Scene/Roots/BaseManager3dRoot.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/Exception.h"

// The texts a refused filing throws.
struct cFilingMessages
{
    const char* model;
    const char* badType;
};

namespace
{
constexpr cFilingMessages kAddMessages = {
    "cBaseManager3dRoot.AddElement() - BaseModel not useable as cBase3dNode in BaseManager3dRoot",
    "cBaseManager3dRoot.AddElement() - Bad Type!"};
constexpr cFilingMessages kRemoveMessages = {
    "cBaseManager3dRoot.RemoveElement() - BaseModel not useable as cBase3dNode in BaseManager3dRoot",
    "cBaseManager3dRoot.RemoveElement() - Bad Type!"};

[[noreturn]] void Refuse(const char* message) { throw cException(message, kSimpleExceptionKind); }

enum class eElementKind
{
    eSpriteGroup,
    eNode,
    eLight,
    eCamera,
    eFlare,
};

// The list an element is filed in: the first kind that matches decides.
eElementKind ElementKind(const cBase3dRoot& element, const cFilingMessages& messages)
{
    if (element.IsKindOf(cBaseSpriteGroup::GetTag()))
        return eElementKind::eSpriteGroup;
    if (element.IsKindOf(cBase3dNode::GetTag()))
    {
        // A model also passes the node test above, so it must be caught here or it would be filed
        // as a plain node.
        if (element.IsKindOf(cBaseModel::GetTag()))
            Refuse(messages.model);
        return eElementKind::eNode;
    }
    if (element.IsKindOf(cBaseLightKind::GetTag()))
        return eElementKind::eLight;
    if (element.IsKindOf(cBaseCamera::GetTag()))
        return eElementKind::eCamera;
    if (element.IsKindOf(cBaseFlare::GetTag()))
        return eElementKind::eFlare;
    // Refuse never returns, so this path needs no return value.
    Refuse(messages.badType);
}
} // namespace

// Calls `action` with the list of `element`'s kind and the element as that
// list's type.
template <class tAction>
void cBaseManager3dRoot::WithList(cBase3dRoot& element, const cFilingMessages& messages, tAction action)
{
    switch (ElementKind(element, messages))
    {
    case eElementKind::eSpriteGroup:
        // static_cast checks nothing at run time; the casts in this switch rely on ElementKind
        // having just matched the same kind.
        return action(m_SpriteGroups, static_cast<cBaseSpriteGroup*>(&element));
    case eElementKind::eNode:
        return action(m_Nodes, static_cast<cBase3dNode*>(&element));
    case eElementKind::eLight:
        return action(m_Lights, &element);
    case eElementKind::eCamera:
        return action(m_Cameras, static_cast<cBaseCamera*>(&element));
    case eElementKind::eFlare:
        return action(m_Flares, static_cast<cBaseFlare*>(&element));
    }
}

cBaseManager3dRoot::cBaseManager3dRoot() : m_ChildrenAnimate(1) {}

cBaseManager3dRoot::cBaseManager3dRoot(const CString& name) : cBase3dRoot(name) {}

void cBaseManager3dRoot::OnHierarchyChanged()
{
    // GetWorldMatrix sets this flag again, so several changes between two requests walk the
    // children once.
    if (!m_WorldValid)
        return;
    m_WorldValid = 0;
    for (cBase3dNode* node : m_Nodes)
        node->OnHierarchyChanged();
    for (cBase3dRoot* light : m_Lights)
        light->OnHierarchyChanged();
    for (cBaseCamera* camera : m_Cameras)
        camera->OnHierarchyChanged();
}

// Only the possible throw matters here; the kind found is discarded.
void cBaseManager3dRoot::CheckElementKind(const cBase3dRoot& element) const { ElementKind(element, kAddMessages); }

void cBaseManager3dRoot::AddElement(cBase3dRoot& element)
{
    // The generic lambda is instantiated for each list type, so typed has the pointer type that
    // list stores.
    WithList(element, kAddMessages, [](auto& list, auto* typed) { list.Add(typed); });
}

void cBaseManager3dRoot::RemoveElement(cBase3dRoot& element)
{
    WithList(element, kRemoveMessages, [](auto& list, auto* typed) { list.RemoveFirst(typed); });
}
