// The model definition cBaseModel and the model instance cModel, declared by
// their bases and kinds: a model definition is a node definition that is
// never filed as a plain node, and a model instance is what FindOwnerModel
// looks for. The model definitions leave their hull out of their kind list.
#pragma once

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"

class cBaseModel : public cBase3dNode, public cBaseBoundingHull
{
    DECLARE_TAGS(cBaseModel, cBase3dNode);

public:
    using cBase3dNode::cBase3dNode;
    void Destruct() override {}
};

class cModel : public c3dNode, public cBaseBoundingHull, public cBoundingHull
{
    DECLARE_TAGS(cModel, c3dNode, cBaseBoundingHull, cBoundingHull);

public:
    void Destruct() override = 0;
};
