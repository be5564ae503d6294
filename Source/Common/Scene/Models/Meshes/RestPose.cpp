/*
 * Composes the matrix afresh from the definition's stored values on every call; nothing is cached.
 */
#include "Common/Scene/Models/Meshes/RestPose.h"

#include "Common/Scene/Roots/3dNode.h"

Matrix4 RestMatrix(const cBase3dNode& node)
{
    Matrix4 local;
    MatrixFromScaleRotationTranslation(local, node.GetScale(), node.GetRotation(), node.GetPosition());
    return local;
}
