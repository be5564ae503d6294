/*
 * Keeps the light groups in one list of heap objects that the universe owns, and finds them by a
 * linear search on the id. Adding a light or node makes a missing group on the way, asking for a
 * group's lists throws without one, and removing ignores it. Lights and nodes are plain pointers
 * that are not deleted here.
 */
#include "Common/Scene/Roots/Universe.h"

#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/Startup.h"

namespace
{
cUniverse* s_Instance = nullptr;
} // namespace

STARTUP_STEP(kStartupScene, "light groups", [] { cUniverse::Instance(); }, nullptr);

cUniverse::cUniverse() { CreateGroup(0); }

cUniverse::~cUniverse() { m_Groups.DeleteAll(); }

cUniverse& cUniverse::Instance()
{
    if (!s_Instance)
    {
        s_Instance = new cUniverse;
        AddExitCleanup(&cUniverse::DeleteInstance);
    }
    return *s_Instance;
}

cUniverse* cUniverse::Find() { return s_Instance; }

void cUniverse::DeleteInstance()
{
    delete s_Instance;
    // Cleared so that Find returns null after the clean-up, not a dangling pointer.
    s_Instance = nullptr;
}

cLightGroup* cUniverse::FindGroup(int32_t id) const
{
    for (cLightGroup* group : m_Groups)
    {
        if (group->id == id)
            return group;
    }
    return nullptr;
}

// Does not test for an existing id: FindGroup stops at the first match, so a second group of that
// id would be passed over. FindOrCreateGroup searches first.
cLightGroup& cUniverse::CreateGroup(int32_t id)
{
    cLightGroup* group = new cLightGroup;
    group->id = id;
    m_Groups.Add(group);
    return *group;
}

cLightGroup& cUniverse::FindOrCreateGroup(int32_t id)
{
    cLightGroup* group = FindGroup(id);
    return group ? *group : CreateGroup(id);
}

const cLightGroup& cUniverse::ExistingGroup(int32_t id) const
{
    const cLightGroup* group = FindGroup(id);
    if (!group)
        throw cException(kNoSuchGroup, kSimpleExceptionKind);
    return *group;
}

const tArray<cLight*>& cUniverse::GetGroupLights(int32_t id) const { return ExistingGroup(id).lights; }

const tArray<c3dNode*>& cUniverse::GetGroupNodes(int32_t id) const { return ExistingGroup(id).nodes; }

cLightGroup& cUniverse::AddLightToGroup(int32_t id, cLight* light)
{
    cLightGroup& group = FindOrCreateGroup(id);
    group.lights.Add(light);
    return group;
}

cLightGroup& cUniverse::AddNodeToGroup(int32_t id, c3dNode* node)
{
    cLightGroup& group = FindOrCreateGroup(id);
    group.nodes.Add(node);
    return group;
}

void cUniverse::RemoveLightFromGroup(int32_t id, cLight* light)
{
    if (cLightGroup* group = FindGroup(id))
        group->lights.RemoveFirst(light);
}

void cUniverse::RemoveNodeFromGroup(int32_t id, c3dNode* node)
{
    cLightGroup* group = FindGroup(id);
    if (!group)
        return;
    group->nodes.RemoveFirst(node);
    // Group 0 is treated like the others. The group is unlinked before its deletion, and
    // references to it from earlier calls end here; a later add with that id makes a new group.
    if (group->nodes.count == 0 && group->lights.count == 0)
    {
        m_Groups.RemoveFirst(group);
        delete group;
    }
}
