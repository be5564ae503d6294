// cLightmapQuadNode: the quadtree over the shadow triangles of a lightmap
// run. Each node keeps the triangles whose ground rectangle overlaps its
// own, and a box around them; a node splits into quarters while it holds
// more than one triangle and is larger than about one height-map cell.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

struct cLightmapObject;

struct cLightmapTriangleRef
{
    int32_t object = 0;
    int32_t triangle = 0;
};

class cLightmapQuadNode
{
public:
    // Builds the node on the rectangle from its parent's candidates, and its
    // children. `nodeCount` numbers the nodes as they are made.
    cLightmapQuadNode(float x0, float y0, float x1, float y1, const std::vector<cLightmapTriangleRef>& parentCandidates,
                      const std::vector<cLightmapObject>& objects, float cellDiagonal, int& nodeCount);

    tVec3<float> centre = {0, 0, 0};
    float radius = 0;
    tVec3<float> boxMin = {0, 0, 0};
    tVec3<float> boxMax = {0, 0, 0};
    float x0, y0, x1, y1;
    int index = 0;
    std::vector<std::unique_ptr<cLightmapQuadNode>> children;
    std::vector<cLightmapTriangleRef> candidates;
};
