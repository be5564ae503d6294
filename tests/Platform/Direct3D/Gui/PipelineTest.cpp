// Pictures of the vertex pipeline: depth in texture targets, several
// streams, vertex blending, an assembled vertex shader, and Direct3D's
// light range and spot cones. Expected colours and places are worked out
// here from the Direct3D rules.
#include "GLPictures.h"

#include "VertexShaderAssembler/Assembler.h"

#include <cmath>
#include <vector>

namespace
{
constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = kIdentity;
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// Where LookDownZ's camera shows a point: pixel column and row.
std::array<int, 2> Projected(float x, float y, float z)
{
    const float xScale = float(H) / float(W); // a quarter turn across the height
    const float ndcX = x * xScale / z, ndcY = y / z;
    return {int((ndcX + 1) * 0.5f * W), int((1 - ndcY) * 0.5f * H)};
}

// A square of two triangles around (x, y) at depth z, as a list.
template <class tVertex>
std::vector<tVertex> Square(float x, float y, float z, float half, tVertex pattern)
{
    const float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, -1}};
    std::vector<tVertex> vertices;
    for (const auto& corner : corners)
    {
        tVertex v = pattern;
        v.x = x + corner[0] * half, v.y = y + corner[1] * half, v.z = z;
        vertices.push_back(v);
    }
    return vertices;
}

class cPipeline : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
    }
};

TEST_F(cPipeline, TextureTargetWithADepthTextureKeepsTheNearerTriangle)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    constexpr int kSize = 64;
    IDirect3DTexture8* colour = nullptr;
    IDirect3DTexture8* depth = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &colour),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, &depth),
              D3D_OK);
    cTestTexture* colourBuffer = new cTestTexture(colour);
    cTestTexture* depthBuffer = new cTestTexture(depth);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    cGfxApi::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    cGfxApi::SetRenderState(D3DRS_ZWRITEENABLE, 1);

    // A near red square (z 0.2) and a far green one (z 0.8) overlapping in
    // the middle, drawn in either order; without a depth buffer the later
    // one covers the earlier.
    auto square = [](float left, float z, D3DCOLOR colour) {
        const float right = left + 40;
        return std::vector<cScreenVertex>{{left, 12, z, 1, colour}, {right, 12, z, 1, colour},
                                          {left, 52, z, 1, colour}, {right, 52, z, 1, colour}};
    };
    const std::vector<cScreenVertex> nearSquare = square(4, 0.2f, 0xFFFF0000), farSquare = square(20, 0.8f, 0xFF00FF00);
    struct cCase
    {
        const char* name;
        bool depthTexture;
        bool nearFirst;
        cRgb overlap;
    };
    const cCase cases[] = {
        {"near first", true, true, {255, 0, 0}},
        {"far first", true, false, {255, 0, 0}},
        {"no depth texture", false, true, {0, 255, 0}},
    };
    int x = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGfxApi::SetRenderTargetTextures(colourBuffer, c.depthTexture ? depthBuffer : nullptr);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        cGfxApi::SetVertexShader(kScreenFvf);
        for (bool nearNow : {c.nearFirst, !c.nearFirst})
            cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, (nearNow ? nearSquare : farSquare).data(),
                                     sizeof(cScreenVertex));
        cGfxApi::RestoreRenderTarget();
        cGfxApi::RestoreViewport();

        // The texture shown on the back buffer, texel for pixel.
        cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        cGfxApi::SetTexture(0, colourBuffer);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        DrawTexturedRect(float(x) - 0.5f, -0.5f, float(x + kSize) - 0.5f, float(kSize) - 0.5f);
        cGfxApi::SetTexture(0, nullptr);
        SelectDiffuse();
        cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        ExpectPixel(x + 10, 30, {255, 0, 0}, 0.0);
        ExpectPixel(x + 50, 30, {0, 255, 0}, 0.0);
        ExpectPixel(x + 34, 30, c.overlap, 0.0);
        x = x == 0 ? W - kSize : 0;
        if (x == 0)
            cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    }
    delete colourBuffer;
    delete depthBuffer;
}

TEST_F(cPipeline, TwoStreamsFeedTheRegistersTheirDeclarationNames)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    LookDownZ();
    struct cPosition
    {
        float x, y, z;
    };
    // Stream 1 holds a word to skip before each colour.
    struct cColour
    {
        uint32_t skipped;
        D3DCOLOR colour;
    };
    const std::vector<cPosition> positions = Square<cPosition>(-1, 0, 5, 0.6f, {});
    std::vector<cColour> colours(positions.size(), {0xDEADBEEF, 0xFF30C060});
    const uint32_t declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                                    D3DVSD_STREAM(1), D3DVSD_SKIP(1),
                                    D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR), D3DVSD_END};
    uint32_t handle = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, nullptr, &handle, 0, 0), D3D_OK);
    IDirect3DVertexBuffer8* positionBuffer = nullptr;
    IDirect3DVertexBuffer8* colourBuffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(uint32_t(positions.size() * sizeof(cPosition)), 0, 0, D3DPOOL_MANAGED,
                                         &positionBuffer),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(uint32_t(colours.size() * sizeof(cColour)), 0, 0, D3DPOOL_MANAGED,
                                         &colourBuffer),
              D3D_OK);
    Fill(positionBuffer, positions.data(), positions.size() * sizeof(cPosition));
    Fill(colourBuffer, colours.data(), colours.size() * sizeof(cColour));

    cGfxApi::SetVertexShader(handle);
    cGfxApi::SetStreamSource(0, positionBuffer, sizeof(cPosition), 0);
    cGfxApi::SetStreamSource(1, colourBuffer, sizeof(cColour), 0);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    const auto at = Projected(-1, 0, 5);
    ExpectPixel(at[0], at[1], RgbOf(0xFF30C060), 0.0);
    ExpectPixel(W - 10, at[1], RgbOf(kBackground), 0.0);

    // A stream too short for the vertices is refused.
    cGfxApi::SetStreamSource(1, nullptr, 0, 0);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);

    cGfxApi::SetStreamSource(0, nullptr, 0, 0);
    cGfxApi::SetVertexShader(D3DFVF_XYZ);
    device->DeleteVertexShader(handle);
    positionBuffer->Release();
    colourBuffer->Release();
}

TEST_F(cPipeline, VertexBlendingByWeightsAndByMatrixIndices)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    LookDownZ();
    const D3DMATRIX left = Translation(-2, 0, 0), right = Translation(2, 0, 0), up = Translation(0, 1.5f, 0);
    struct cWeighted
    {
        float x, y, z, weight;
        D3DCOLOR colour;
    };
    struct cIndexed
    {
        float x, y, z, weight;
        uint8_t indices[4];
        D3DCOLOR colour;
    };
    struct cSingle
    {
        float x, y, z;
        uint8_t indices[4];
        D3DCOLOR colour;
    };
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // 0.25 of world 0 (2 to the left) and 0.75 of world 1 (2 to the
    // right): one to the right of where the square is given.
    device->SetTransform(D3DTS_WORLDMATRIX(0), &left);
    device->SetTransform(D3DTS_WORLDMATRIX(1), &right);
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    const auto weighted = Square<cWeighted>(0, 0, 5, 0.5f, {0, 0, 0, 0.25f, 0xFFFF0000});
    cGfxApi::SetVertexShader(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, weighted.data(), sizeof(cWeighted));
    ExpectPixel(Projected(1, 0, 5)[0], Projected(1, 0, 5)[1], {255, 0, 0}, 0.0);
    ExpectPixel(Projected(0, 0, 5)[0], Projected(0, 0, 5)[1], RgbOf(kBackground), 0.0);

    // Indices 7 and 200 choose among the 256 world matrices: 0.75 of 2 to
    // the left and 0.25 of 2 to the right is one to the left.
    device->SetTransform(D3DTS_WORLDMATRIX(7), &left);
    device->SetTransform(D3DTS_WORLDMATRIX(200), &right);
    cGfxApi::SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
    const auto indexed = Square<cIndexed>(0, 0, 5, 0.5f, {0, 0, 0, 0.75f, {7, 200, 0, 0}, 0xFF00FF00});
    cGfxApi::SetVertexShader(D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, indexed.data(), sizeof(cIndexed));
    ExpectPixel(Projected(-1, 0, 5)[0], Projected(-1, 0, 5)[1], {0, 255, 0}, 0.0);

    // No weight, one index: the whole of world matrix 9.
    device->SetTransform(D3DTS_WORLDMATRIX(9), &up);
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_0WEIGHTS);
    const auto single = Square<cSingle>(0, 0, 5, 0.5f, {0, 0, 0, {9, 0, 0, 0}, 0xFF0000FF});
    cGfxApi::SetVertexShader(D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, single.data(), sizeof(cSingle));
    ExpectPixel(Projected(0, 1.5f, 5)[0], Projected(0, 1.5f, 5)[1], {0, 0, 255}, 0.0);
    ExpectPixel(Projected(0, 0, 5)[0], Projected(0, 0, 5)[1], RgbOf(kBackground), 0.0);
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    cGfxApi::SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
}

TEST_F(cPipeline, BlendedVerticesOfABufferFollowEachChangeOfMatricesBytesAndStart)
{
    // A buffer's blended vertices are kept for the next draw of the same
    // vertices with the same matrices: each change below must blend again.
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    LookDownZ();
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    struct cWeighted
    {
        float x, y, z, weight;
        D3DCOLOR colour;
    };
    // Two squares: a red one at the origin, then a green one 1.5 up.
    std::vector<cWeighted> squares = Square<cWeighted>(0, 0, 5, 0.5f, {0, 0, 0, 0.25f, 0xFFFF0000});
    for (const cWeighted& v : Square<cWeighted>(0, 1.5f, 5, 0.5f, {0, 0, 0, 0.25f, 0xFF00FF00}))
        squares.push_back(v);
    const auto bytes = uint32_t(squares.size() * sizeof(cWeighted));
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer), D3D_OK);
    const auto fill = [&] {
        uint8_t* at = nullptr;
        ASSERT_EQ(buffer->Lock(0, bytes, &at, 0), D3D_OK);
        std::memcpy(at, squares.data(), bytes);
        buffer->Unlock();
    };
    fill();
    cGfxApi::SetVertexShader(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, buffer, sizeof(cWeighted));
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    const auto drawAt = [&](uint32_t start, const D3DMATRIX& bend) {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        const D3DMATRIX left = Translation(-2, 0, 0);
        device->SetTransform(D3DTS_WORLDMATRIX(0), &left);
        device->SetTransform(D3DTS_WORLDMATRIX(1), &bend);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, start, 2);
    };
    const auto expectSquareAt = [&](float x, float y, const cRgb& colour) {
        ExpectPixel(Projected(x, y, 5)[0], Projected(x, y, 5)[1], colour, 0.0);
    };

    // Bent: 0.25 of 2 to the left and 0.75 of 2 to the right.
    const D3DMATRIX right = Translation(2, 0, 0);
    drawAt(0, right);
    expectSquareAt(1, 0, {255, 0, 0});
    // Unbent: both matrices 2 to the left, as a fresh blend puts it.
    drawAt(0, Translation(-2, 0, 0));
    expectSquareAt(-2, 0, {255, 0, 0});
    expectSquareAt(1, 0, RgbOf(kBackground));
    // The same matrices, the other square: its own vertices.
    drawAt(6, Translation(-2, 0, 0));
    expectSquareAt(-2, 1.5f, {0, 255, 0});
    expectSquareAt(-2, 0, RgbOf(kBackground));
    // The same matrices and start, new bytes.
    for (size_t i = 6; i < squares.size(); ++i)
        squares[i].colour = 0xFF0000FF;
    fill();
    drawAt(6, Translation(-2, 0, 0));
    expectSquareAt(-2, 1.5f, {0, 0, 255});

    device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
}

TEST_F(cPipeline, AssembledShaderTransformsByItsConstants)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    std::vector<uint32_t> tokens;
    cAssemblyError error;
    ASSERT_TRUE(AssembleVertexShader("vs.1.1\n"
                                     "m4x4 oPos, v0, c0   ; world, view and projection, transposed\n"
                                     "mov a0.x, c5.x\n"
                                     "add r0, c4, c[a0.x + 0]\n"
                                     "mad oD0, v7.w, c9, r0 ; v7 is not fed: (0, 0, 0, 1)\n",
                                     tokens, error))
        << error.message;
    const uint32_t declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_END};
    uint32_t handle = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, tokens.data(), &handle, D3DUSAGE_SOFTWAREPROCESSING,
                                         uint32_t(tokens.size() * 4)),
              D3D_OK);

    // The square one to the right of the origin at depth 5, as the fixed
    // pipeline would place it; c0-c3 are the rows of the transposed matrix.
    const D3DMATRIX projection = PerspectiveLH(float(M_PI) / 2, float(W) / float(H), 1.0f, 100.0f);
    D3DMATRIX wvp = {};
    const D3DMATRIX world = Translation(1, 0, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (&world._11)[i * 4 + k] * (&projection._11)[k * 4 + j];
            (&wvp._11)[i * 4 + j] = sum;
        }
    float constants[10][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            constants[i][j] = (&wvp._11)[j * 4 + i];
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1};
    const float added[4] = {0.5f, 0.25f, 0, 0}, blue[4] = {0, 0, 0.125f, 0};
    std::copy(colour, colour + 4, constants[4]);
    std::copy(added, added + 4, constants[6]);
    std::copy(blue, blue + 4, constants[9]);
    cGfxApi::SetVertexShaderConstant(0, constants, 10);

    struct cPosition
    {
        float x, y, z;
    };
    const auto square = Square<cPosition>(0, 0, 5, 0.5f, {});
    cGfxApi::SetVertexShader(handle);
    struct cCase
    {
        const char* name;
        float address;
        cRgb expected;
    };
    // a0.x = 6 reads c6; a0.x = 100 reads past c95, which gives 0; c9's
    // blue comes in by the unfed v7's w of 1.
    const cCase cases[] = {{"c[a0.x] within the constants", 6, {191.25, 191.25, 223.125}},
                           {"c[a0.x] past them", 100, {63.75, 127.5, 223.125}}};
    const auto at = Projected(1, 0, 5);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float address[4] = {c.address, 0, 0, 0};
        cGfxApi::SetVertexShaderConstant(5, address, 1);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, square.data(), sizeof(cPosition)), D3D_OK);
        ExpectPixel(at[0], at[1], c.expected, 1.0);
        ExpectPixel(Projected(-1, 0, 5)[0], at[1], RgbOf(kBackground), 0.0);
    }
    cGfxApi::SetVertexShader(D3DFVF_XYZ);
    device->DeleteVertexShader(handle);
}

TEST_F(cPipeline, SpotConesAndPointRangeAsDirect3DLightsThem)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    LookDownZ();
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 1);
    cGfxApi::SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    cGfxApi::SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    D3DMATERIAL8 material;
    cGfxApi::InitMaterial(material);
    cGfxApi::SetMaterial(material);
    const double ambient = 0x20 / 255.0;

    // A spot light at the eye looking down +z: full within 10 degrees of
    // its axis (Theta 20), none beyond 20 (Phi 40), falloff 2 between.
    const float theta = 20 * float(M_PI) / 180, phi = 40 * float(M_PI) / 180;
    D3DLIGHT8 spot;
    cGfxApi::InitLight(spot, D3DLIGHT_SPOT);
    spot.Direction = {0, 0, 1};
    spot.Range = 100;
    spot.Theta = theta;
    spot.Phi = phi;
    spot.Falloff = 2;
    cGfxApi::SetLight(0, spot);
    device->LightEnable(0, true);

    // Each test point is the first vertex of a small flat-shaded triangle
    // on the wall z = 5 facing the light, so the triangle shows that
    // vertex's light; the wall's normal faces the eye.
    struct cVertex
    {
        float x, y, z, nx, ny, nz;
    };
    auto drawAt = [](float x, float y, float z) {
        const cVertex triangle[3] = {{x, y, z, 0, 0, -1}, {x + 0.8f, y, z, 0, 0, -1}, {x, y + 0.8f, z, 0, 0, -1}};
        cGfxApi::SetVertexShader(kNormalFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(cVertex));
        return Projected(x + 0.25f, y + 0.25f, z);
    };
    struct cCase
    {
        const char* name;
        double degrees; // off the spot's axis, to the left
        double spotFactor;
    };
    const double cosInner = std::cos(theta / 2), cosOuter = std::cos(phi / 2);
    const double between = std::cos(15 * M_PI / 180);
    const cCase cases[] = {
        {"on the axis", 0, 1},
        {"between the cones", 15, std::pow((between - cosOuter) / (cosInner - cosOuter), 2)},
        {"outside the outer cone", 25, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double angle = c.degrees * M_PI / 180;
        const float x = -5 * float(std::tan(angle));
        const auto at = drawAt(x, 0, 5);
        // N.L is the cosine of the angle at the vertex.
        const double lit = std::min(1.0, ambient + std::cos(angle) * c.spotFactor);
        ExpectPixel(at[0], at[1], {255 * lit, 255 * lit, 255 * lit}, 1.5);
    }

    // A point light of range 4 at the eye, attenuation 1 + 0.25 d: a wall
    // at 3 is lit, one at 5 is beyond its reach.
    device->LightEnable(0, false);
    D3DLIGHT8 point;
    cGfxApi::InitLight(point, D3DLIGHT_POINT);
    point.Range = 4;
    point.Attenuation1 = 0.25f;
    cGfxApi::SetLight(1, point);
    device->LightEnable(1, true);
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    const auto near = drawAt(-1.5f, -0.5f, 3);
    const double d = std::sqrt(1.5 * 1.5 + 0.5 * 0.5 + 9.0), facing = 3.0 / d;
    const double nearLit = std::min(1.0, ambient + facing / (1 + 0.25 * d));
    ExpectPixel(near[0], near[1], {255 * nearLit, 255 * nearLit, 255 * nearLit}, 1.5);
    const auto far = drawAt(1, 0, 5);
    ExpectPixel(far[0], far[1], {255 * ambient, 255 * ambient, 255 * ambient}, 1.0);
    device->LightEnable(1, false);
}
} // namespace
