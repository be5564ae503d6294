// The frame's lens flares as their owners hand them on: every node that
// carries flares (meshes, dummies, models) has them project, fade and
// register their markers once it is drawn. The flare classes themselves
// live in Common/Scene/Roots/Flare.h.
#pragma once

class c3dNode;
class cCamera;

// Every flare directly below `node`, in order: Project with the matrix of
// its parent (the identity without one), BuildQuads, RegisterMarker.
void SubmitNodeFlares(c3dNode& node, cCamera& camera);
