// The twenty passes built at start-up, against the table they are made from.
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/Startup.h"
#include "Platform/Direct3D/D3D8.h"

#include <gtest/gtest.h>

namespace
{
// Short names keep a table row on one line. U marks a setting that the pass leaves unset.
constexpr int32_t U = kMaterialUnset;
constexpr int32_t D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, T = D3DTA_TEXTURE, F = D3DTA_TFACTOR;
constexpr int32_t DIS = D3DTOP_DISABLE, S1 = D3DTOP_SELECTARG1, MOD = D3DTOP_MODULATE;
constexpr int32_t CL = D3DTADDRESS_CLAMP;

// The expected settings of one layer, in the order the braces below fill them. The last two have
// defaults, so most rows leave them out. One address value stands for both U and V.
struct cLayerRow
{
    int32_t arg1, arg2, op, alphaArg1, alphaArg2, alphaOp, address, texCoordIndex = -1, filter = 9;
};

// Lighting: 0 unlit, 1 lit (the defaults), 2 the mesh default's own.
struct cPassRow
{
    // Rows are filled by position, so a field added or moved here shifts the meaning of the values
    // in kRows. Members with defaults come last and can be left off.
    ePredefinedPass pass;
    std::vector<cLayerRow> layers;
    int lighting;
    int32_t colourVertex, blend, src, dest, zWrite, zFunc;
    // The colour write value is a mask: the rows use 1 for red, 2 for green and 4 for blue, so red
    // and green together make 3, red and blue 5.
    int32_t alphaTest = 0, alphaFunc = U, alphaRef = 128, colourWrite = 15, dither = 1;
    uint32_t factor = 0;
};

// A disabled layer still has its first colour argument set, and ExpectLayer compares that too.
const cLayerRow kDisabledColour = {D, U, DIS, U, U, DIS, U};
const cLayerRow kDiffuse = {D, U, S1, D, U, S1, U};

// To reach a late field a row must spell out those before it. The red-only row ends in 0, U, 128,
// 1: the first three repeat the alpha test defaults and the 1 is its colour mask. The order of the
// rows does not matter, as each names its pass.
const cPassRow kRows[] = {
    {ePredefinedDefaultMaterial, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8},
    {ePredefinedRedOnly, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8, 0, U, 128, 1},
    {ePredefinedGreenOnly, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8, 0, U, 128, 2},
    {ePredefinedBlueOnly, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8, 0, U, 128, 4},
    {ePredefinedRedGreen, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8, 0, U, 128, 3},
    {ePredefinedRedBlue, {kDisabledColour}, 0, 0, 0, 2, 1, 1, 8, 0, U, 128, 5},
    {ePredefinedMeshDefault, {kDisabledColour}, 2, 1, 0, 2, 1, 1, 4},
    {ePredefinedTextureFactorLine, {{F, U, S1, F, U, S1, U}}, 0, 0, 1, 5, 6, 1, 2},
    {ePredefinedFadedTexture, {{T, F | D3DTA_ALPHAREPLICATE, MOD, T, F, MOD, CL, 0}}, 0, 0, 1, 2, 6, 0, 4, 0, U, 128,
     15, 1, 0x80FFFFFF},
    {ePredefinedScreen, {kDiffuse}, 0, 0, 1, 5, 6, 0, 8},
    {ePredefinedLine, {{D, U, S1, U, U, DIS, U}}, 0, 0, 0, 2, 1, 1, 4},
    {ePredefinedBlendedDiffuse, {kDiffuse}, 0, 0, 1, 5, 6, 0, 4},
    {ePredefinedDepthOnly, {kDisabledColour}, 0, 0, 1, 1, 2, 1, 8, 0, U, 128, 15, 0},
    {ePredefinedTwoLayerAlphaTest,
     {{T, D, MOD, T, D, MOD, CL}, {C, D | D3DTA_ALPHAREPLICATE, MOD, U, U, DIS, U}}, 0, 1, 1, 2, 6, 0, 2, 1, 5, 4},
    {ePredefinedAdditiveAlphaTest, {{T, D, MOD, T, U, S1, CL}}, 0, 1, 1, 2, 2, 0, 2, 1, 5, 4},
    {ePredefinedInverting, {{T | D3DTA_COMPLEMENT, D | D3DTA_ALPHAREPLICATE, MOD, U, U, DIS, CL}}, 0, 1, 1, 1, 4, 0,
     8},
    {ePredefinedAdditiveTexture, {{T, U, S1, U, U, DIS, CL}}, 0, 1, 1, 2, 2, 0, 8},
    {ePredefinedAlphaTestedDiffuse, {kDiffuse}, 0, 1, 1, 5, 6, 0, 2, 1, 5, 0},
    {ePredefinedAlphaTestedScreen, {kDiffuse}, 0, 1, 1, 5, 6, 0, 8, 1, 5, 0},
    {ePredefinedTextureFactorTexture, {{T, F, MOD, U, U, DIS, CL, 0, 3}}, 0, 1, 0, 2, 1, 0, 8},
};

// Compares one layer with its row. The settings without a column are the same in all the layers:
// no third colour argument, no W address, the result in D3DTA_CURRENT and no texture, even where
// an argument reads T.
void ExpectLayer(const cMaterialLayer& layer, const cLayerRow& row, const std::string& where)
{
    EXPECT_EQ(layer.ColorArg1, row.arg1) << where;
    EXPECT_EQ(layer.ColorArg2, row.arg2) << where;
    EXPECT_EQ(layer.ColorArg0, U) << where;
    EXPECT_EQ(layer.ColorOp, row.op) << where;
    EXPECT_EQ(layer.AlphaArg1, row.alphaArg1) << where;
    EXPECT_EQ(layer.AlphaArg2, row.alphaArg2) << where;
    EXPECT_EQ(layer.AlphaOp, row.alphaOp) << where;
    EXPECT_EQ(layer.TextureAddressU, row.address) << where;
    EXPECT_EQ(layer.TextureAddressV, row.address) << where;
    EXPECT_EQ(layer.TextureAddressW, U) << where;
    EXPECT_EQ(layer.TexCoordIndex, row.texCoordIndex) << where;
    EXPECT_EQ(layer.Filter, row.filter) << where;
    EXPECT_EQ(layer.ResultArg, D3DTA_CURRENT) << where;
    EXPECT_EQ(layer.GetTexture(), nullptr) << where;
}

TEST(PredefinedPasses, AreBuiltAtStartUpAsTheirTableSays)
{
    // The passes are made by the start-up registration, so it has to run before the first lookup.
    RunStartupRegistration();
    // A pass added to the enumeration without a row here stops the build.
    static_assert(std::size(kRows) == kPredefinedPassCount);
    for (const cPassRow& row : kRows)
    {
        const cMaterialPass& pass = PredefinedPass(row.pass);
        const std::string where = "pass " + std::to_string(row.pass);
        // Ends the test on a wrong layer count, so the loop below does not ask for a layer that is
        // not there.
        ASSERT_EQ(pass.GetLayerCount(), int(row.layers.size())) << where;
        for (size_t i = 0; i < row.layers.size(); ++i)
            ExpectLayer(pass.GetLayer(int(i)), row.layers[i], where + " layer " + std::to_string(i));
        // The code expands into three switches: 1 turns on lighting and normalised normals, 2
        // turns on normalised normals and the local viewer but no lighting, and 0 leaves the three
        // off.
        const bool lit = row.lighting == 1, meshDefault = row.lighting == 2;
        EXPECT_EQ(pass.LightingEnable, lit ? 1 : 0) << where;
        EXPECT_EQ(pass.SpecularEnable, 0) << where;
        EXPECT_EQ(pass.NormalizeNormals, lit || meshDefault ? 1 : 0) << where;
        EXPECT_EQ(pass.LocalViewer, meshDefault ? 1 : 0) << where;
        EXPECT_EQ(pass.ColorVertexEnable, row.colourVertex) << where;
        EXPECT_EQ(pass.AlphaBlendEnable, row.blend) << where;
        EXPECT_EQ(pass.SrcBlend, row.src) << where;
        EXPECT_EQ(pass.DestBlend, row.dest) << where;
        EXPECT_EQ(pass.ZWriteEnable, row.zWrite) << where;
        EXPECT_EQ(pass.ZFunc, row.zFunc) << where;
        EXPECT_EQ(pass.AlphaTestEnable, row.alphaTest) << where;
        EXPECT_EQ(pass.AlphaFunc, row.alphaFunc) << where;
        EXPECT_EQ(pass.AlphaRef, row.alphaRef) << where;
        EXPECT_EQ(pass.ColorWrite, row.colourWrite) << where;
        EXPECT_EQ(pass.DitherEnable, row.dither) << where;
        EXPECT_EQ(pass.TextureFactor, row.factor) << where;
        // From here on the values are the same for all twenty passes and so have no column in the
        // table.
        EXPECT_EQ(pass.Cull, D3DCULL_NONE) << where;
        EXPECT_TRUE(pass.Changed) << where;
        EXPECT_EQ(pass.GetVertexShader(), nullptr) << where;
        EXPECT_EQ(pass.RenderEffect, 1) << where;
    }
    // Two lookups give the same object, not equal copies, so a change made through one reference
    // is seen through the other.
    EXPECT_EQ(&PredefinedPass(ePredefinedScreen), &PredefinedPass(ePredefinedScreen));
}
} // namespace
