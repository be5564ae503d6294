// Vertex layouts of flexible vertex formats.
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Direct3D/FvfLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Compares the offsets that cFvfLayout works out from a vertex format with a table of expected
// ones. Each row names a format, its stride and the byte offset of every component, -1 standing
// for one that is absent, while an absent weight count is 0. The test builds a layout for each row
// and checks the single components first, then the texture sets.
struct cLayoutCase
{
    const char* name;
    uint32_t fvf;
    int stride, position, blendWeight, blendWeightCount, matrixIndices, normal, pointSize, diffuse, specular;
    std::vector<std::pair<int, int>> texCoords; // offset, floats
};

TEST(cFvfLayout, ComponentOffsetsFollowTheFixedOrder)
{
    // The offsets add up in order. For sets of 2 and 3: position 12, three weights 12, indices 4,
    // normal 12, then 8 and 12 for the sets, 60 in all. A set without a size flag has two floats.
    const cLayoutCase cases[] = {
        {"lit, coloured, one set", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36, 0, -1, 0, -1, 12,
         -1, 24, -1, {{28, 2}}},
        {"pre-transformed screen vertex", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, 0, -1, 0, -1, -1, -1, 16,
         -1, {{20, 2}}},
        {"point size and specular", D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 24, 0, -1, 0, -1,
         -1, 12, 16, 20, {}},
        {"two weights", D3DFVF_XYZB2 | D3DFVF_NORMAL, 32, 0, 12, 2, -1, 20, -1, -1, -1, {}},
        {"five weights", D3DFVF_XYZB5, 32, 0, 12, 5, -1, -1, -1, -1, -1, {}},
        {"one matrix index and no weight", D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, 16, 0, -1, 0, 12, -1, -1, -1, -1,
         {}},
        {"three weights and indices, sets of 2 and 3",
         D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 60, 0, 12, 3,
         24, 28, -1, -1, -1, {{40, 2}, {48, 3}}},
        {"three weights and indices, sets of 1 and 4",
         D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) |
             D3DFVF_TEXCOORDSIZE4(1),
         60, 0, 12, 3, 24, 28, -1, -1, -1, {{40, 1}, {44, 4}}},
        {"no position", D3DFVF_NORMAL | D3DFVF_TEX1, 20, -1, -1, 0, -1, 0, -1, -1, -1, {{12, 2}}},
    };
    for (const cLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const cFvfLayout layout(c.fvf);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(layout.position, c.position);
        EXPECT_EQ(layout.blendWeight, c.blendWeight);
        EXPECT_EQ(layout.blendWeightCount, c.blendWeightCount);
        EXPECT_EQ(layout.matrixIndices, c.matrixIndices);
        EXPECT_EQ(layout.normal, c.normal);
        EXPECT_EQ(layout.pointSize, c.pointSize);
        EXPECT_EQ(layout.diffuse, c.diffuse);
        EXPECT_EQ(layout.specular, c.specular);
        // Must hold before the loop below compares set by set.
        ASSERT_EQ(layout.texCoordSets, int(c.texCoords.size()));
        for (size_t set = 0; set < c.texCoords.size(); ++set)
        {
            EXPECT_EQ(layout.texCoord[set], c.texCoords[set].first) << "set " << set;
            EXPECT_EQ(layout.texCoordSize[set], c.texCoords[set].second) << "set " << set;
        }
        // Sets the format does not have must read as absent, up to the end of the array.
        for (size_t set = c.texCoords.size(); set < size_t(cFvfLayout::kMaxTexCoordSets); ++set)
            EXPECT_EQ(layout.texCoord[set], -1) << "set " << set;
    }
}
} // namespace
