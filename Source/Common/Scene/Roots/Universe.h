// cUniverse: the numbered light groups through which lights reach nodes.
//
// A light group lists the lights and the nodes that belong to it; a mesh is
// lit only by the lights of its node's group that share its scene. Every new
// node and light joins group 0, which exists from the start; the world moves
// its specular light and the models that take it into group 1.
//
// One universe serves the program (cUniverse::Instance). It holds plain
// pointers: a light or node leaves its groups when it goes.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"

#include <cstdint>

class c3dNode;
class cLight;

struct cLightGroup
{
    int32_t id = 0;
    tArray<cLight*> lights;
    tArray<c3dNode*> nodes;
};

class cUniverse : public cRoot
{
    DECLARE_TAGS(cUniverse, cRoot);

public:
    // The message of a look-up of a group that does not exist.
    static constexpr const char* kNoSuchGroup = "Nincs ilyen LightGroup";

    // Group 0, empty.
    cUniverse();
    cUniverse(const cUniverse&) = delete;
    cUniverse& operator=(const cUniverse&) = delete;
    ~cUniverse() override;

    // The program's universe, made on first use (and by the start-up pass);
    // deleted by the exit clean-up list.
    static cUniverse& Instance();
    // The program's universe when it exists, null before and after.
    static cUniverse* Find();

    // The first group of that id, or null.
    cLightGroup* FindGroup(int32_t id) const;
    // A new empty group of that id, appended.
    cLightGroup& CreateGroup(int32_t id);
    cLightGroup& FindOrCreateGroup(int32_t id);
    // The lists of a group; an id without a group throws kNoSuchGroup.
    const tArray<cLight*>& GetGroupLights(int32_t id) const;
    const tArray<c3dNode*>& GetGroupNodes(int32_t id) const;

    // Find or create the group, append (no duplicate test); the group.
    cLightGroup& AddLightToGroup(int32_t id, cLight* light);
    cLightGroup& AddNodeToGroup(int32_t id, c3dNode* node);
    // Take the first entry out, the last one filling its place; nothing
    // happens without the group or the entry. A group left with neither
    // nodes nor lights by a node leaving it is deleted.
    void RemoveLightFromGroup(int32_t id, cLight* light);
    void RemoveNodeFromGroup(int32_t id, c3dNode* node);

    const tArray<cLightGroup*>& GetGroups() const { return m_Groups; }

private:
    static void DeleteInstance();
    const cLightGroup& ExistingGroup(int32_t id) const;

    tArray<cLightGroup*> m_Groups;
};
