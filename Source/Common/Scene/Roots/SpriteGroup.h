// The sprite-group definition and instance, declared by their bases and
// kinds: both are filed in lists of their own before the node lists.
#pragma once

#include "Common/Scene/Roots/3dNode.h"

class cBaseSpriteGroup : public cBase3dNode
{
    DECLARE_TAGS(cBaseSpriteGroup, cBase3dNode);

public:
    using cBase3dNode::cBase3dNode;
};

class cSpriteGroup : public c3dNode
{
    DECLARE_TAGS(cSpriteGroup, c3dNode);
};
