/*
 * Sorts shadow triangles into a tree of ground rectangles. The constructor does the whole build:
 * it filters the parent's list, sizes the box and sphere from what is left, then makes four
 * quarters that repeat this on the shorter list. One counter, passed by reference, runs through
 * the recursion and numbers the nodes.
 */
#include "Editor/Tools/LightmapQuadNode.h"

#include "Editor/Tools/LightmapScene.h"

#include <algorithm>
#include <cmath>

namespace
{
// Leaves stop a little above one cell's diagonal.
constexpr float kLeafDiagonalFactor = 1.01f;

void TriangleBounds(const cLightmapObject& object, const cLightmapTriangle& triangle, tVec3<float>& low,
                    tVec3<float>& high)
{
    low = high = object.vertices[size_t(triangle.corners[0])];
    for (int k = 1; k < 3; ++k)
    {
        const tVec3<float>& p = object.vertices[size_t(triangle.corners[k])];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
}
} // namespace

cLightmapQuadNode::cLightmapQuadNode(float left, float top, float right, float bottom,
                                     const std::vector<cLightmapTriangleRef>& parentCandidates,
                                     const std::vector<cLightmapObject>& objects, float cellDiagonal, int& nodeCount)
    : x0(left), y0(top), x1(right), y1(bottom), index(nodeCount++)
{
    bool first = true;
    float lowZ = 0, highZ = 0;
    for (const cLightmapTriangleRef& ref : parentCandidates)
    {
        const cLightmapObject& object = objects[size_t(ref.object)];
        tVec3<float> low, high;
        TriangleBounds(object, object.triangles[size_t(ref.triangle)], low, high);
        // Touching edges count as overlap, so a triangle on a shared border is kept by the nodes
        // on both sides of it.
        if (high.x < x0 || low.x > x1 || high.y < y0 || low.y > y1)
            continue;
        candidates.push_back(ref);
        lowZ = first ? low.z : std::min(lowZ, low.z);
        highZ = first ? high.z : std::max(highZ, high.z);
        first = false;
    }
    boxMin = {x0, y0, lowZ};
    boxMax = {x1, y1, highZ};
    centre = (boxMin + boxMax) * 0.5f;
    radius = Length(boxMax - boxMin) * 0.5f;
    const float diagonal = std::hypot(x1 - x0, y1 - y0);
    // With square cells of side 1 the limit is about 1.428: a node of side 2 (diagonal 2.83) may
    // still split, one of side 1 (1.414) stays a leaf.
    if (candidates.size() <= 1 || !(diagonal > kLeafDiagonalFactor * cellDiagonal))
        return;
    const float midX = (x0 + x1) * 0.5f, midY = (y0 + y1) * 0.5f;
    const float quarters[4][4] = {{x0, y0, midX, midY}, {midX, y0, x1, midY}, {x0, midY, midX, y1}, {midX, midY, x1, y1}};
    for (const auto& q : quarters)
    {
        auto child = std::make_unique<cLightmapQuadNode>(q[0], q[1], q[2], q[3], candidates, objects, cellDiagonal,
                                                         nodeCount);
        // An empty quarter is dropped after it took its number, so the kept indices can have gaps
        // but stay below the final count.
        if (!child->candidates.empty())
            children.push_back(std::move(child));
    }
}
