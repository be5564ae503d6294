// The local matrix of a node definition that stands where its model file
// put it: scale, then rotation, then translation of its rest pose. Plain
// node definitions keep the identity; meshes, dummies, bones and models
// are placed so.
#pragma once

#include "Common/Math/Matrix.h"

class cBase3dNode;

Matrix4 RestMatrix(const cBase3dNode& node);
