// Where each component of a flexible-vertex-format vertex lies.
//
// Components follow one another in a fixed order: position (3 floats, 4 for
// pre-transformed vertices, plus blend weights), normal, point size,
// diffuse colour, specular colour, then the texture-coordinate sets with
// their own sizes. Absent components have offset -1.
#pragma once

#include <cstdint>

struct cFvfLayout
{
    static constexpr int kMaxTexCoordSets = 8;

    explicit cFvfLayout(uint32_t fvf);

    bool IsPreTransformed() const { return (fvf & 0x00E) == 0x004; }

    uint32_t fvf;
    int stride = 0;
    int position = -1;
    int normal = -1;
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoordSets = 0;
    int texCoord[kMaxTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int texCoordSize[kMaxTexCoordSets] = {};
};
