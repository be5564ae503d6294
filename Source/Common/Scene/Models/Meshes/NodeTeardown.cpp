/*
 * Unlinks and deletes the nodes and node definitions of a model tree, giving up the keyframer
 * first in both cases.
 */
#include "Common/Scene/Models/Meshes/NodeTeardown.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Mover.h"

void DestroyNode(c3dNode& node)
{
    node.DestroyDependents();
    node.DestroyCameras();
    if (cMover* keyframer = node.GetKeyframer())
    {
        // Unhooked before the delete, so that the node never holds a pointer to a dead keyframer.
        node.SetKeyframer(nullptr);
        delete keyframer;
    }
    node.SetScene(nullptr);
    node.SetDefinition(nullptr);
    node.SetManager(nullptr);
    node.SetParent(nullptr);
    node.DetachChildren();
    delete &node;
}

void DestroyNodeDefinition(cBase3dNode& node)
{
    if (cBaseMover* keyframer = node.GetBaseKeyframer())
        keyframer->DropReference();
    node.SetBaseKeyframer(nullptr);
    delete &node;
}
