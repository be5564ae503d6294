// Terrain-following quads: their grids on the ground, the texture's place
// in them, the draw bands and the texture factor.
#include "Game/Terrain/TerrainQuads.h"

#include "Common/Win32/RecordingFixture.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/InfoDiscMaterial.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Common/Scene/Material.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Startup.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The indices count from the first vertex of the same band, so the two vectors belong together.
struct cBuilt
{
    std::vector<cTerrainQuadVertex> vertices;
    std::vector<uint16_t> indices;
};

// Builds all rows as one band; the last row is inclusive, hence rows - 1. Meant for grids small
// enough to fit a single band.
cBuilt Whole(const cTerrainGrid& grid)
{
    cBuilt built;
    grid.BuildBand(0, grid.rows - 1, built.vertices, built.indices);
    return built;
}

// Ground at height x + 2y, with a floor of height 50 over x, y in [20, 22].
const cGroundHeights kHeights([](float x, float y) {
    return x >= 20 && x <= 22 && y >= 20 && y <= 22 ? 50.0f : x + 2 * y;
});
} // namespace

TEST(TerrainQuads, AQuadCoversTheWholeUnitsAroundItsSquare)
{
    // The size is half an edge here: the square runs from 9.5 to 11.5 and is widened to whole
    // units 9 to 12. That makes 4 × 4 vertices and 3 × 3 cells of two triangles.
    const cTerrainGrid grid = MakeTerrainQuadGrid(kHeights, 10.5f, 10.5f, 1, 0, 1, 1);
    ASSERT_EQ(grid.VertexCount(), 16);
    EXPECT_EQ(grid.TriangleCount(), 18);
    const cBuilt built = Whole(grid);
    const cTerrainQuadVertex& first = built.vertices.front();
    // The ground at (9, 9) is 9 + 2 * 9 = 27, and the quad floats 0.02 above it.
    EXPECT_EQ(first.position, (tVec3<float>{9, 9, 27.02f}));
    EXPECT_EQ(first.colour, 0xFFFFFFFFu);
    // The texture covers the exact square, not the widened grid, so outer vertices leave the 0 to
    // 1 range: 0.5 + (9 - 10.5) / 2 = -0.25.
    EXPECT_FLOAT_EQ(first.u, -0.25f);
    EXPECT_FLOAT_EQ(built.vertices.back().v, 1.25f);
    EXPECT_EQ(built.vertices.back().position.x, 12.0f);
    // The first cell: (TL, BR, BL), (TL, TR, BR).
    EXPECT_EQ(std::vector<uint16_t>(built.indices.begin(), built.indices.begin() + 6),
              (std::vector<uint16_t>{0, 5, 4, 0, 1, 5}));

    // Turned a quarter: u follows y.
    const cBuilt turned = Whole(MakeTerrainQuadGrid(kHeights, 10.5f, 10.5f, 1, float(M_PI / 2), 1, 1));
    // The corner lies -0.75 from the centre on both axes; the turn makes that +0.75 for u and
    // leaves -0.75 for v. The tolerance absorbs the rounding of the float angle.
    EXPECT_NEAR(turned.vertices.front().u, 0.5f + 0.75f, 1e-5f);
    EXPECT_NEAR(turned.vertices.front().v, 0.5f - 0.75f, 1e-5f);

    // On a floor the quad follows it.
    EXPECT_FLOAT_EQ(Whole(MakeTerrainQuadGrid(kHeights, 21, 21, 0.5f, 0, 1, 1)).vertices.front().position.z, 50.02f);
}

TEST(TerrainQuads, DecalsDrapeAStepGridAndLevelDecalsHoldTheirHeight)
{
    // Unlike the quad above, a decal takes its full edge: size 2 around 5 runs from 4 to 6. The
    // corner's ground is 4 + 8 = 12, plus the lift of 0.5.
    const cTerrainGrid one = MakeTerrainDecalGrid(kHeights, 5, 5, 2, 0, 10, 0.5f);
    EXPECT_EQ(one.columns, 1) << "a step above the size gives one cell";
    const cBuilt cell = Whole(one);
    EXPECT_EQ(cell.vertices[0].position, (tVec3<float>{4, 4, 12.5f}));
    EXPECT_EQ(cell.vertices[3].u, 1.0f);
    // Vertices run row by row, and the cell is split along the diagonal from 1 to 2, the opposite
    // of the quad grid's split.
    EXPECT_EQ(cell.indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));

    const cBuilt flat = Whole(MakeLevelDecalGrid(kHeights, 5, 5, 3, 2, 0, false, 1));
    for (const cTerrainQuadVertex& v : flat.vertices)
        EXPECT_EQ(v.position.z, 3.0f) << "flat at the base height above higher ground";
    // With the flag set a vertex rises to the ground: at (6, 6) that is 6 + 12 = 18, plus 0.03.
    const cBuilt raised = Whole(MakeLevelDecalGrid(kHeights, 5, 5, 3, 2, 0, true, 1));
    EXPECT_FLOAT_EQ(raised.vertices.back().position.z, 18.03f);
}

TEST(TerrainQuads, UnusableSizesDrawNothingAndLargeGridsComeInBands)
{
    struct cCase
    {
        float size, step;
    };
    // The quad grid takes no step, so rows with a positive size are excused from its check; for
    // them only the decal grid has to come out empty.
    for (const cCase& c : {cCase{-1, 1}, {NAN, 1}, {INFINITY, 1}, {2, 0}, {2, -1}, {0, 1}})
    {
        EXPECT_TRUE(MakeTerrainDecalGrid(kHeights, 0, 0, c.size, 0, c.step, 0).IsEmpty()) << c.size << " " << c.step;
        EXPECT_TRUE(MakeTerrainQuadGrid(kHeights, 0, 0, c.size, 0, 1, 1).IsEmpty() || c.size > 0) << c.size;
    }
    // Bands divide a grid by rows only. A single row already needs two full lines of vertices, so
    // excessive width cannot be split away.
    EXPECT_TRUE(MakeTerrainQuadGrid(kHeights, 0, 0, 1e9f, 0, 1, 1).IsEmpty()) << "too wide for any band";

    // 300 units at step 1 need 301 × 301 = 90601 vertices, more than the 65536 that 16-bit indices
    // can address.
    const cTerrainGrid big = MakeTerrainDecalGrid(kHeights, 0, 0, 300, 0, 1, 0);
    ASSERT_GT(big.VertexCount(), cTerrainGrid::kMaxBandVertices);
    std::vector<cTerrainQuadVertex> vertices;
    std::vector<uint16_t> indices;
    big.BuildBand(0, big.RowsPerBand() - 1, vertices, indices);
    EXPECT_LE(int(vertices.size()), cTerrainGrid::kMaxBandVertices);
    // Indices restart with each band: the highest one must be the band's last vertex, neither
    // beyond the buffer nor short of it.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), vertices.size() - 1);
}

// The fraction is dropped (128.9 becomes 0x80), the result is held to 0 to 255, and NaN counts as
// 0. This has to happen before the conversion, since casting NaN or an out-of-range float to an
// integer is undefined in C++.
TEST(TerrainQuads, OpacityBecomesTheAlphaOfTheTextureFactor)
{
    struct cCase
    {
        float opacity;
        uint32_t factor;
    };
    for (const cCase& c : {cCase{128, 0x80FFFFFF}, {255, 0xFFFFFFFF}, {0, 0x00FFFFFF}, {128.9f, 0x80FFFFFF},
                           {300, 0xFFFFFFFF}, {-4, 0x00FFFFFF}, {NAN, 0x00FFFFFF}})
        EXPECT_EQ(TerrainQuadFactor(c.opacity), c.factor) << c.opacity;
}

class TerrainQuadDraw : public cRecordingGfx
{
};

TEST_F(TerrainQuadDraw, OneDrawWithTheInfoDiscMaterialAtTheOpacityCountedOnce)
{
    const cDataRootGuard data{VANTREL_DATA_DIR};
    StartDevice();
    // Only the difference is compared, so primitives counted earlier do not matter.
    const int primitives = cGfxApi::GetFrameCounters().primitives;
    DrawTerrainQuad({kHeights, nullptr}, 10.5f, 10.5f, 1, 0, nullptr, 128, nullptr, 1, 1);
    // The 16 vertices and 18 triangles are those of the 3 × 3 cell grid; 24 is the vertex size in
    // bytes: position 12, colour 4, texture coordinates 8.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"), tCallLog{"DrawIndexedPrimitiveUP 4 0 16 18 101 24"});
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives - primitives, 18) << "the debug overlay counts each triangle once";
    const tCallLog factors = Calls("SetRenderState 60 ");
    ASSERT_FALSE(factors.empty());
    // States are logged as signed numbers, so the expected factor goes through int32_t and reads
    // -2130706433. It must be the last one set, or the pass's own value would be used for the
    // draw.
    EXPECT_EQ(factors.back(), "SetRenderState 60 " + std::to_string(int32_t(0x80FFFFFF))) << "after the pass's own";
    EXPECT_FALSE(cInfoDiscMaterial::IsLoaded()) << "let go with the draw";
}

// Draws one after another reuse the band's buffers: each draw gets its own
// grid's vertices and indices, whatever shape the draw before had.
class TerrainQuadDrawKept : public cRecordingGfx
{
protected:
    // Set in the constructor, so the option is in place before a test calls StartDevice. It makes
    // the recording device keep each draw's vertices and indices.
    TerrainQuadDrawKept() { setup.keepUserDraws = true; }
};

TEST_F(TerrainQuadDrawKept, EachDrawGetsItsOwnGridWhateverTheDrawBefore)
{
    const cDataRootGuard data{VANTREL_DATA_DIR};
    StartDevice();
    // Passing a material keeps the shared one out of this test.
    cMaterial own;
    const std::vector<cTerrainGrid> grids = {
        MakeTerrainQuadGrid(kHeights, 10.5f, 10.5f, 1, 0, 1, 1),        // 3 x 3 cells, split down-right
        MakeTerrainQuadGrid(kHeights, 10.5f, 10.5f, 1, 0.3f, 1, 1),     // the same shape, other vertices
        MakeTerrainDecalGrid(kHeights, 10.5f, 10.5f, 3, 0, 1, 0.01f),   // the same cells split the other way
        MakeTerrainQuadGrid(kHeights, 30.25f, 5.5f, 2.5f, 0, 1, 1),     // 6 x 6
        MakeTerrainQuadGrid(kHeights, 10.5f, 10.5f, 1, 0, 1, 1),        // back to the first
    };
    for (const cTerrainGrid& grid : grids)
        DrawTerrainGrid(grid, nullptr, nullptr, 255, &own);
    const std::vector<cRecordedUserDraw>& draws = Device().GetUserDraws();
    // One draw per grid, so each of these fits in a single band.
    ASSERT_EQ(draws.size(), grids.size());
    for (size_t d = 0; d < grids.size(); ++d)
    {
        // Built into new vectors, so the expected data cannot carry leftovers from an earlier
        // grid.
        const cBuilt fresh = Whole(grids[d]);
        // The recorder keeps 32-bit indices, so the 16-bit ones are widened for the comparison.
        const std::vector<uint32_t> indices(fresh.indices.begin(), fresh.indices.end());
        EXPECT_EQ(draws[d].indices, indices) << "draw " << d;
        const auto* bytes = reinterpret_cast<const uint8_t*>(fresh.vertices.data());
        EXPECT_EQ(draws[d].vertices,
                  std::vector<uint8_t>(bytes, bytes + fresh.vertices.size() * sizeof(cTerrainQuadVertex)))
            << "draw " << d;
    }
}

// A decal that brings its own material (a mark's) leaves the shared one
// unread: in a tree without that file only the draw without a material
// meets it. Played, the reader's error leaves that draw, and no holder is
// left behind: the next draw reads the file again.
TEST_F(TerrainQuadDraw, OnlyADrawWithoutAMaterialOfItsOwnReadsTheSharedOne)
{
    const cTempTree tree;
    // The folder exists but holds no file, so any attempt to read the shared material fails.
    tree.MakeFolder("shaders/materials");
    const cDataRootGuard data{tree.Root()};
    // Without this a copy cached by an earlier test could satisfy the read, and the expected error
    // would not appear.
    cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, cInfoDiscMaterial::kFileName); // an earlier tree's
    StartDevice();
    cMaterial own;
    EXPECT_EQ(ThrownMessage([&] {
                  DrawTerrainDecal({kHeights, nullptr}, 10.5f, 10.5f, 2, 0, nullptr, 128, 1, &own, 0.01f);
                  DrawTerrainDecal({kHeights, nullptr}, 10.5f, 10.5f, 2, 0, nullptr, 128, 1, &own, 0.01f);
              }),
              "")
        << "two draws with their own material";
    // The second round matters: a holder left behind by the first failure would let this draw go
    // ahead without reading the file.
    for (int draw = 0; draw < 2; ++draw)
    {
        const std::string raised = ThrownMessage(
            [&] { DrawTerrainDecal({kHeights, nullptr}, 10.5f, 10.5f, 2, 0, nullptr, 128, 1, nullptr, 0.01f); });
        EXPECT_NE(raised.find("INFODISC.MAT"), std::string::npos) << "draw " << draw << ": " << raised;
        EXPECT_FALSE(cInfoDiscMaterial::IsLoaded());
    }
    // Only the two draws with their own material reached the device; the others were stopped
    // before drawing.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP").size(), 2u);
}

// The landscape overlay on the device: one flat-shaded draw per coloured mesh.
TEST_F(TerrainQuadDraw, TheLandscapeOverlayDrawsFlatVertexColoursPerMesh)
{
    RunStartupRegistration();
    StartDevice();
    // 81 vertices are a 9 × 9 grid, whose 8 × 8 cells give the 128 triangles. Positions and
    // indices can stay zero because only the call's arguments are checked.
    const std::vector<cLandscapeColorVertex> vertices(81, cLandscapeColorVertex{{0, 0, 0}, 0x80FF0000});
    std::vector<uint16_t> indices(128 * 3, 0);
    cGfxLandscapeOverlayDrawer drawer;
    drawer.DrawOverlay({32, 64}, vertices, indices, 128);
    // The vertex size is 16 bytes here, position and colour without texture coordinates.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"), tCallLog{"DrawIndexedPrimitiveUP 4 0 81 128 101 16"});
    // The space after the 9 keeps longer state numbers that begin with the same digit out of the
    // result.
    ASSERT_FALSE(Calls("SetRenderState 9 ").empty());
    EXPECT_EQ(Calls("SetRenderState 9 ").back(), "SetRenderState 9 1") << "flat shading after the pass";
    EXPECT_EQ(Calls("SetVertexShader"), tCallLog{"SetVertexShader 66"});
}
