// The end of a node instance of the model tree (meshes, dummies, bones,
// models): the node's own parts go first (its dependents and cameras, its
// keyframer), then its links (scene, definition, manager, parent and the
// children still filed with it), then the object.
#pragma once

class c3dNode;
class cBase3dNode;

void DestroyNode(c3dNode& node);

// The end of a node definition of the model tree: its keyframer is given
// back, its children go with it (cBase3dNode's destructor).
void DestroyNodeDefinition(cBase3dNode& node);
