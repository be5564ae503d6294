// Vertex blending and lighting on the CPU, value by value, and reading
// declared vertex types.
#include "Platform/Direct3D/FixedFunctionVertices.h"
#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/VertexInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Feeds small hand-made vertices to the CPU vertex stage and compares its output arrays with
// values worked out beforehand. The fixture's state refers to the fixture's own matrices, lights
// and switches, so a test changes those arrays and then calls Process. Lighting tests go through
// Light, which wraps one vertex in a layout and an input and returns its colour; blending tests
// build their own vertices and read positions and normals. The last test needs no state and reads
// declared types straight from input registers.
constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The fields must keep the order and sizes of XYZ, NORMAL and DIFFUSE in a vertex format, because
// Light reads the struct through such a layout.
struct cLitVertex
{
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse;
};

class cFixedFunction : public ::testing::Test
{
protected:
    cFixedFunction()
    {
        // The array has no initialiser, so every matrix is set here and a test need only change
        // the ones it uses.
        std::fill(std::begin(world), std::end(world), kIdentity);
        state.worldMatrices = world;
        // With world and view both identity, vertex positions and light positions share one space.
        state.view = kIdentity;
        state.lights = lights;
        state.lightEnabled = enabled;
        state.lightCount = 8;
        state.material.Diffuse = {1, 1, 1, 1};
        // The vertex colour stands in for the material's diffuse colour, which lets the colour
        // given to Light decide the result.
        state.colourVertex = true;
        state.diffuseSource = D3DMCS_COLOR1;
    }

    // The lit diffuse colour of one vertex at `position` facing -z.
    std::vector<float> Light(float x, float y, float z, D3DCOLOR diffuse = 0xFFFFFFFF)
    {
        // The normal points at the origin for a vertex on the +z axis, where the lights of these
        // tests stand.
        const cLitVertex vertex = {x, y, z, 0, 0, -1, diffuse};
        const cFvfLayout layout(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        const cVertexInput input =
            cVertexInput::FromFvf(layout, {reinterpret_cast<const uint8_t*>(&vertex), sizeof vertex, sizeof vertex});
        // Switched on here and not in the constructor, so the blending tests do not ask for
        // lighting.
        state.lighting = true;
        cFixedFunctionVertices vertices;
        vertices.Process(state, input, 0, 1);
        // Four floats, R, G, B, A, copied out before the local object goes.
        return vertices.Diffuse();
    }

    D3DMATRIX world[kD3DWorldMatrixCount];
    D3DLIGHT8 lights[8] = {};
    bool enabled[8] = {};
    cFixedFunctionState state;
};

// A white light at the origin. With only the constant attenuation set to 1 it does not fade with
// distance until a test sets another term.
D3DLIGHT8 PointLight(float range)
{
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Range = range;
    light.Attenuation0 = 1;
    return light;
}

TEST_F(cFixedFunction, PointLightsReachNoFurtherThanTheirRange)
{
    lights[0] = PointLight(5);
    lights[0].Attenuation1 = 0.5f;
    enabled[0] = true;
    // At distance 4 straight ahead: N.L 1, attenuation 1 / (1 + 0.5 * 4).
    EXPECT_NEAR(Light(0, 0, 4)[0], 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Light(0, 0, 5)[0], 1.0 / 3.5, 1e-6) << "on the range itself";
    // Exactly zero, not merely small: past the range the light is dropped, where attenuation alone
    // would still leave about 0.29.
    EXPECT_EQ(Light(0, 0, 5.01f)[0], 0.0f);
    // The vertex colour is the material's diffuse colour, alpha from it too.
    const std::vector<float> tinted = Light(0, 0, 4, 0x80FF8000);
    EXPECT_NEAR(tinted[1], 128.0 / 255.0 / 3.0, 1e-6);
    EXPECT_NEAR(tinted[3], 128.0 / 255.0, 1e-6);
}

TEST_F(cFixedFunction, SpotLightsFadeBetweenTheirTwoCones)
{
    D3DLIGHT8 spot = PointLight(100);
    spot.Type = D3DLIGHT_SPOT;
    spot.Direction = {0, 0, 1};
    // Theta and Phi are the full angles of the cones, so the limits measured from the axis are 0.2
    // and 0.4.
    spot.Theta = 0.4f;
    spot.Phi = 0.8f;
    spot.Falloff = 3;
    // Slots 0 and 1 stay off, so the light is found only if the switches are looked at one by one.
    lights[2] = spot;
    enabled[2] = true;
    const double inner = std::cos(0.2), outer = std::cos(0.4);
    struct cCase
    {
        double angle, spotFactor;
    };
    // Between the cones the factor is the cosine's share of the way from outer to inner, raised to
    // Falloff: at 0.3 about 0.581 cubed, or 0.196.
    const cCase cases[] = {{0.0, 1.0}, {0.19, 1.0}, {0.3, std::pow((std::cos(0.3) - outer) / (inner - outer), 3)},
                           {0.41, 0.0}};
    for (const cCase& c : cases)
    {
        // Puts the vertex at this angle from the light's axis. The normal is parallel to the axis,
        // so N.L is the cosine of the same angle.
        const float x = 10 * float(std::tan(c.angle));
        EXPECT_NEAR(Light(x, 0, 10)[0], std::cos(c.angle) * c.spotFactor, 1e-5) << "at " << c.angle << " radians";
    }
}

TEST_F(cFixedFunction, MaterialSourcesAmbientAndEmissive)
{
    struct cCase
    {
        const char* name;
        uint32_t ambientSource, emissiveSource;
        double expectedRed;
    };
    // No light: global ambient (0.25 red) times the ambient colour, plus
    // the emissive colour; the vertex colour is red 1.
    const cCase cases[] = {
        {"ambient from the material", D3DMCS_MATERIAL, D3DMCS_MATERIAL, 0.25 * 0.5 + 0.125},
        {"ambient from the vertex", D3DMCS_COLOR1, D3DMCS_MATERIAL, 0.25 + 0.125},
        {"emissive from the vertex", D3DMCS_MATERIAL, D3DMCS_COLOR1, 1.0},
        {"a specular source the vertex lacks", D3DMCS_COLOR2, D3DMCS_MATERIAL, 0.25 * 0.5 + 0.125},
    };
    // Red 0x40 is 64 / 255, a little over 0.25, hence the wide tolerance below. The emissive case
    // would reach 1.125 and is clamped to 1.
    state.ambient = 0x00400000;
    state.material.Ambient = {0.5f, 0, 0, 1};
    state.material.Emissive = {0.125f, 0, 0, 0};
    for (const cCase& c : cases)
    {
        state.ambientSource = c.ambientSource;
        state.emissiveSource = c.emissiveSource;
        EXPECT_NEAR(Light(0, 0, 1, 0xFFFF0000)[0], c.expectedRed, 1e-2) << c.name;
    }
}

TEST_F(cFixedFunction, BlendingWeighsTheWorldMatrices)
{
    // Matches XYZB3 with LASTBETA_UBYTE4: two float weights, then four index bytes in place of the
    // third, then the normal.
    struct cBlended
    {
        float x, y, z, w0, w1;
        uint8_t indices[4];
        float nx, ny, nz;
    };
    const cBlended vertex = {1, 0, 0, 0.5f, 0.25f, {3, 250, 9, 0}, 1, 0, 0};
    world[3]._41 = 4;          // a move along x
    world[250]._42 = 8;        // along y
    world[9] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // a quarter turn about z
    const cFvfLayout layout(D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL);
    const cVertexInput input =
        cVertexInput::FromFvf(layout, {reinterpret_cast<const uint8_t*>(&vertex), sizeof vertex, sizeof vertex});
    // Two stored weights blend three matrices; the third weight is what is left to 1, here 0.25.
    // The fourth index is not used.
    state.vertexBlend = D3DVBF_2WEIGHTS;
    state.indexedBlend = true;
    cFixedFunctionVertices vertices;
    vertices.Process(state, input, 0, 1);
    // 0.5 (5, 0, 0) + 0.25 (1, 8, 0) + 0.25 (0, 1, 0); the normal turns by
    // a quarter of the way only.
    const std::vector<float>& p = vertices.Positions();
    EXPECT_FLOAT_EQ(p[0], 2.75f);
    EXPECT_FLOAT_EQ(p[1], 2.25f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    // Moves do not affect normals, and the blended normal is not brought back to unit length: 0.5
    // + 0.25 along x, 0.25 along y.
    EXPECT_FLOAT_EQ(vertices.Normals()[0], 0.75f);
    EXPECT_FLOAT_EQ(vertices.Normals()[1], 0.25f);
}

TEST_F(cFixedFunction, OneWeightWithoutIndicesBlendsMatricesZeroAndOneAndLeavesAbsentNormalsZero)
{
    // A grass vertex: position, one weight, colour; no normal.
    struct cGrassLike
    {
        float x, y, z, w0;
        D3DCOLOR diffuse;
    };
    // A weight of 1 leaves only matrix 0. A weight of 0.25 gives 0.25 (4, 0, 2) + 0.75 (0, 8, 2) =
    // (1, 6, 2).
    const cGrassLike vertices[] = {{0, 0, 2, 1.0f, 0xFFFFFFFF}, {0, 0, 2, 0.25f, 0xFFFFFFFF}};
    world[0]._41 = 4; // the mesh's own transform: along x
    world[1]._42 = 8; // the bend record: along y
    world[2]._43 = 100; // never used without indices and with one weight
    const cFvfLayout layout(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    const cVertexInput input =
        cVertexInput::FromFvf(layout, {reinterpret_cast<const uint8_t*>(vertices), sizeof vertices[0], sizeof vertices});
    state.vertexBlend = D3DVBF_1WEIGHTS;
    cFixedFunctionVertices blended;
    blended.Process(state, input, 0, 2);
    const std::vector<float>& p = blended.Positions();
    const float expected[2][3] = {{4, 0, 2}, {1, 6, 2}};
    for (int v = 0; v < 2; ++v)
        for (int c = 0; c < 3; ++c)
        {
            // Positions take four floats a vertex, normals three; the normals are there even
            // though the format has none.
            EXPECT_FLOAT_EQ(p[size_t(v) * 4 + size_t(c)], expected[v][c]) << "vertex " << v << " axis " << c;
            EXPECT_EQ(blended.Normals()[size_t(v) * 3 + size_t(c)], 0.0f);
        }
}

TEST(cVertexInput, DeclaredTypesReadAsFloats)
{
    struct cPacked
    {
        uint8_t colour[4];
        uint8_t bytes[4];
        int16_t shorts[4];
        float one;
    };
    const cPacked vertex = {{0x10, 0x80, 0xFF, 0x40}, {1, 2, 250, 255}, {-3, 7, 300, -32768}, 2.5f};
    const auto* data = reinterpret_cast<const uint8_t*>(&vertex);
    cVertexInput input;
    // Each register gets its data, the stride, the type and the bytes left from that data to the
    // end of the buffer, so the last value shrinks by the field's offset.
    input.registers[0] = {data, sizeof vertex, D3DVSDT_D3DCOLOR, sizeof vertex};
    input.registers[1] = {data + 4, sizeof vertex, D3DVSDT_UBYTE4, sizeof vertex - 4};
    input.registers[2] = {data + 8, sizeof vertex, D3DVSDT_SHORT2, sizeof vertex - 8};
    input.registers[3] = {data + 8, sizeof vertex, D3DVSDT_SHORT4, sizeof vertex - 8};
    input.registers[4] = {data + 16, sizeof vertex, D3DVSDT_FLOAT1, sizeof vertex - 16};
    struct cCase
    {
        int reg;
        float expected[4];
    };
    // Only D3DCOLOR is scaled to 0..1 and reordered to R, G, B, A; bytes and shorts keep their
    // values. Lanes a type lacks read as 0, and the fourth as 1.
    const cCase cases[] = {
        {0, {255 / 255.0f, 128 / 255.0f, 16 / 255.0f, 64 / 255.0f}}, // bytes B, G, R, A
        {1, {1, 2, 250, 255}},
        {2, {-3, 7, 0, 1}},
        {3, {-3, 7, 300, -32768}},
        {4, {2.5f, 0, 0, 1}},
        {5, {0, 0, 0, 1}}, // not fed
    };
    for (const cCase& c : cases)
    {
        float value[4];
        input.Read(c.reg, 0, value);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(value[i], c.expected[i]) << "register " << c.reg << " lane " << i;
    }
    EXPECT_TRUE(input.Fits(0));
    EXPECT_FALSE(input.Fits(1)) << "a second vertex is not there";
}
} // namespace
