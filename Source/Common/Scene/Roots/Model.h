// The model definition cBaseModel and the model instance cModel, declared by
// their bases and kinds: a model definition is a node definition that is
// never filed as a plain node, and a model instance is what FindOwnerModel
// looks for. The model definitions leave their hull out of their kind list.
//
// Here the model also carries what its nodes tell it when they move
// (3dNode.h): a moved node marks the model's hulls stale and calls its moved
// notification, or, while the model gathers changes in a batch, only marks
// it changed.
#pragma once

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"

#include <cstdint>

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

    // A node of the model moved: the model queues itself for a new place in
    // its scene's sectors.
    virtual void OnMoved() {}

    // Both hulls (the model-space one and the world one) are computed anew
    // when next asked.
    void InvalidateHulls()
    {
        cBaseBoundingHull::SetValid(false);
        cBoundingHull::SetValid(false);
    }

    bool IsBatching() const { return m_Batching != 0; }
    void SetBatching(bool batching) { m_Batching = batching ? 1 : 0; }
    bool IsChanged() const { return m_Changed != 0; }
    void SetChanged(bool changed) { m_Changed = changed ? 1 : 0; }

private:
    uint8_t m_Batching = 0;
    uint8_t m_Changed = 0;
};
