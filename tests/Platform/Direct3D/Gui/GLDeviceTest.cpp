// Pictures drawn through cGfxApi on the OpenGL device in a real window and
// read back from the back buffer. Every expected colour is worked out here
// from the Direct3D rules (interpolation, lighting, fog, blending, stage
// operations) and compared within a few steps of rounding.
#include "GLPictures.h"

#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
// Static vertex and index buffers (write-only, managed) holding the bytes
// given, bound as stream 0 and the indices while they live.
class cStaticBuffers
{
public:
    // Creates both buffers, fills them and then binds them with their vertex format, so a draw can
    // follow at once. The indices are 16 bits wide. If either creation fails nothing is filled or
    // bound and Made() returns false, which a test has to check before drawing.
    cStaticBuffers(const void* vertices, uint32_t vertexBytes, uint32_t fvf, uint32_t stride, const void* indices,
                   uint32_t indexBytes)
    {
        IDirect3DDevice8* device = cGfxApi::GetDevice();
        // The && skips the index buffer when the vertex buffer could not be made. The pointers
        // start as null, so the destructor can tell what there is to release.
        m_Made = device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &m_Vertices) ==
                     D3D_OK &&
                 device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                           &m_Indices) == D3D_OK;
        if (!m_Made)
            return;
        Fill(m_Vertices, vertices, vertexBytes);
        Fill(m_Indices, indices, indexBytes);
        cGfxApi::SetVertexShader(fvf);
        cGfxApi::SetStreamSource(0, m_Vertices, stride, D3DUSAGE_WRITEONLY);
        cGfxApi::SetIndices(m_Indices, 0, D3DUSAGE_WRITEONLY);
    }
    // The stream and the indices are unbound first, so that the device is not left set to buffers
    // whose references are given up here. This also runs after a failed creation, hence the null
    // checks.
    ~cStaticBuffers()
    {
        cGfxApi::SetStreamSource(0, nullptr, 0, 0);
        cGfxApi::SetIndices(nullptr, 0, 0);
        if (m_Vertices)
            m_Vertices->Release();
        if (m_Indices)
            m_Indices->Release();
    }
    // The destructor releases the references this object holds; a copy would release the same ones
    // a second time.
    cStaticBuffers(const cStaticBuffers&) = delete;
    cStaticBuffers& operator=(const cStaticBuffers&) = delete;

    bool Made() const { return m_Made; }
    IDirect3DVertexBuffer8* Vertices() const { return m_Vertices; }
    IDirect3DIndexBuffer8* Indices() const { return m_Indices; }

private:
    IDirect3DVertexBuffer8* m_Vertices = nullptr;
    IDirect3DIndexBuffer8* m_Indices = nullptr;
    bool m_Made = false;
};

TEST_F(cGLPictures, ClearedFrameHoldsTheClearColourEverywhere)
{
    // The four corners and the centre must match exactly, so a clear that stops a row or column
    // short of an edge shows up.
    for (const auto& at : {std::array<int, 2>{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H / 2}})
        ExpectPixel(at[0], at[1], RgbOf(kBackground), 0.0);

    // A clear of part of the viewport leaves the rest.
    const D3DRECT rect = {10, 20, 30, 40};
    // The right and bottom edges of the rectangle are exclusive: it covers columns 10 to 29 and
    // rows 20 to 39. The samples straddle that border, (29, 39) being the last white pixel and
    // (30, 39) and (29, 40) the first beyond it.
    cGfxApi::Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    ExpectPixel(10, 20, {255, 255, 255}, 0.0);
    ExpectPixel(29, 39, {255, 255, 255}, 0.0);
    ExpectPixel(30, 39, RgbOf(kBackground), 0.0);
    ExpectPixel(29, 40, RgbOf(kBackground), 0.0);
}

TEST_F(cGLPictures, LinesKeepTheirLastPixelWhileTheStateAsksForIt)
{
    // Two segments of a list and a strip of two, each ending at a pixel the
    // state decides about; the other ends are drawn either way.
    const cScreenVertex list[4] = {{10, 60, 0.5f, 1, 0xFFFFFFFF}, {30, 60, 0.5f, 1, 0xFFFFFFFF},
                                   {40, 50, 0.5f, 1, 0xFFFFFFFF}, {40, 70, 0.5f, 1, 0xFFFFFFFF}};
    const cScreenVertex strip[3] = {{60, 60, 0.5f, 1, 0xFFFFFFFF}, {80, 60, 0.5f, 1, 0xFFFFFFFF},
                                    {80, 80, 0.5f, 1, 0xFFFFFFFF}};
    for (const bool lastPixel : {true, false})
    {
        // The second pass draws the same lines without their end pixels, so the white ends of the
        // first pass must be wiped or they would still be there to read.
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        cGfxApi::SetRenderState(D3DRS_LASTPIXEL, lastPixel);
        cGfxApi::SetVertexShader(kScreenFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_LINELIST, 2, list, sizeof(cScreenVertex));
        cGfxApi::DrawPrimitiveUP(D3DPT_LINESTRIP, 2, strip, sizeof(cScreenVertex));
        const cRgb end = lastPixel ? cRgb{255, 255, 255} : RgbOf(kBackground);
        SCOPED_TRACE(lastPixel ? "last pixel on" : "last pixel off");
        ExpectPixel(10, 60, {255, 255, 255}, 0.0);
        ExpectPixel(30, 60, end, 0.0);
        ExpectPixel(40, 70, end, 0.0);
        // The strip's corner at (80, 60) ends its first segment but also starts its second, which
        // draws it in either state. Of the strip's pixels, the state decides about the end of the
        // whole strip at (80, 80).
        ExpectPixel(80, 60, {255, 255, 255}, 0.0);
        ExpectPixel(80, 80, end, 0.0);
    }
}

TEST_F(cGLPictures, PreTransformedTriangleInterpolatesItsColours)
{
    // Clockwise on the screen, which the default culling keeps.
    const cScreenVertex triangle[3] = {{20, 10, 0.5f, 1, 0xFFFF0000},
                                       {140, 20, 0.5f, 1, 0xFF00FF00},
                                       {80, 110, 0.5f, 1, 0xFF0000FF}};
    cGfxApi::DrawScreenTriangles(triangle, 1);

    // Barycentric weights of the sample point give its colour.
    const double px = 80, py = 46;
    const double x0 = 20, y0 = 10, x1 = 140, y1 = 20, x2 = 80, y2 = 110;
    // This is twice the signed area, 120 * 100 - 60 * 10 = 11400. At (80, 46) it gives w1 = 3840 /
    // 11400 = 0.337 and w2 = 3720 / 11400 = 0.326, leaving 0.337 for w0, so the sample is nearly
    // an even mix: about (86, 86, 83).
    const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    const double w1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area;
    const double w2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area;
    const double w0 = 1 - w1 - w2;
    ExpectPixel(int(px), int(py), {255 * w0, 255 * w1, 255 * w2}, 3.0);
    ExpectPixel(5, 100, RgbOf(kBackground), 0.0);
    ExpectPixel(150, 110, RgbOf(kBackground), 0.0);
    // The count is read before the draws below add to it.
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 1);

    // The same triangle wound the other way is culled, unless culling is off.
    const cScreenVertex reversed[3] = {triangle[0], triangle[2], triangle[1]};
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    cGfxApi::DrawScreenTriangles(reversed, 1);
    ExpectPixel(int(px), int(py), RgbOf(kBackground), 0.0);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::DrawScreenTriangles(reversed, 1);
    ExpectPixel(int(px), int(py), {255 * w0, 255 * w1, 255 * w2}, 3.0);
}
TEST_F(cGLPictures, LitFoggedDepthTestedTrianglesFromBuffers)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    const D3DMATRIX projection = LookDownZ();
    cGfxApi::StoreTransform(cGfxApi::kTransformProjection, projection);

    // The near triangle (z 5) is drawn before the far one (z 8) it covers.
    const cNormalVertex vertices[6] = {{-1, -1, 5, 0, 0, -1}, {0, 1.5f, 5, 0, 0, -1}, {1, -1, 5, 0, 0, -1},
                                       {-4, -3, 8, 0, 0, -1}, {0, 4, 8, 0, 0, -1},    {4, -3, 8, 0, 0, -1}};
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    // The buffers stay bound for as long as this object lives, which has to span both indexed
    // draws below.
    const cStaticBuffers buffers(vertices, sizeof vertices, kNormalFvf, sizeof(cNormalVertex), indices, sizeof indices);
    ASSERT_TRUE(buffers.Made());

    // One white directional light at N.L = 0.6, a grey ambient, linear fog
    // from 2 to 12 towards blue.
    D3DLIGHT8 light;
    cGfxApi::InitLight(light, D3DLIGHT_DIRECTIONAL);
    // The direction has length 1 and tells where the light travels. Reversed it is (0, 0.8, -0.6),
    // whose dot product with the normal (0, 0, -1) gives the 0.6.
    light.Direction = {0.0f, -0.8f, 0.6f};
    cGfxApi::SetLight(0, light);
    device->LightEnable(0, true);
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 1);
    cGfxApi::SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    cGfxApi::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    cGfxApi::SetFogEnable(true);
    cGfxApi::SetFogVertexMode(D3DFOG_LINEAR);
    cGfxApi::SetFogStart(2.0f);
    cGfxApi::SetFogEnd(12.0f);
    cGfxApi::SetFogColor(0xFF0000FF);

    D3DMATERIAL8 material;
    cGfxApi::InitMaterial(material);
    material.Diffuse = material.Ambient = {1, 0, 0, 1};
    cGfxApi::SetMaterial(material);
    // The arguments after the primitive type are the lowest vertex index, the vertex count, the
    // first index and the triangle count. This draws indices 0 to 2; the later call with 3, 3, 3,
    // 1 draws indices 3 to 5 from the same buffers.
    cGfxApi::DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1);
    material.Diffuse = material.Ambient = {0, 1, 0, 1};
    cGfxApi::SetMaterial(material);
    cGfxApi::DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 3, 3, 1);
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 2);

    // Ambient and diffuse light add up to 0.125 + 0.6 = 0.725. The fog leaves (12 - 5) / 10 = 0.7
    // of the near triangle and 0.4 of the far one, so the centre is about (130, 0, 77) and the
    // green sample about (0, 74, 153).
    const double lit = std::min(1.0, 0x20 / 255.0 + 0.6);
    auto fogFactor = [](double distance) { return std::clamp((12.0 - distance) / (12.0 - 2.0), 0.0, 1.0); };
    const double nearFog = fogFactor(5), farFog = fogFactor(8);
    // Centre: the near red triangle won the depth test.
    ExpectPixel(W / 2, H / 2, {255 * nearFog * lit, 0, 255 * (1 - nearFog)}, 3.0);
    // Lower right of the centre: only the far green one.
    ExpectPixel(100, 78, {0, 255 * farFog * lit, 255 * (1 - farFog)}, 3.0);
    // Outside both: untouched.
    ExpectPixel(5, 5, RgbOf(kBackground), 0.0);
}

TEST_F(cGLPictures, MaterialColoursComeFromTheVerticesWhenAsked)
{
    LookDownZ();
    // No lights: only the ambient term, white ambient light times the
    // material's ambient colour.
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 1);
    cGfxApi::SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DMATERIAL8 material;
    cGfxApi::InitMaterial(material);
    material.Ambient = {0, 0.5f, 0, 1};
    cGfxApi::SetMaterial(material);

    struct cVertex
    {
        float x, y, z, nx, ny, nz;
        D3DCOLOR colour;
        float u, v;
    };
    // The vertex colour is red and the material's ambient green, so the channel that lights up
    // tells which of the two was used.
    const cVertex triangle[3] = {{-2, -2, 5, 0, 0, -1, 0xFFC00000, 0, 0},
                                 {0, 2, 5, 0, 0, -1, 0xFFC00000, 0, 0},
                                 {2, -2, 5, 0, 0, -1, 0xFFC00000, 0, 0}};
    const uint32_t indices[3] = {2, 1, 0};
    struct cCase
    {
        const char* name;
        bool colourVertex;
        uint32_t ambientSource;
        cRgb expected;
    };
    // The third case keeps D3DMCS_COLOR1 as its source, showing that D3DRS_COLORVERTEX overrules
    // it when off. White ambient light leaves the chosen colour as it is: 0xC0 is 192, and half
    // green is 127.5.
    const cCase cases[] = {
        {"the material's ambient", true, D3DMCS_MATERIAL, {0, 127.5, 0}},
        {"the vertex colour as ambient", true, D3DMCS_COLOR1, {192, 0, 0}},
        {"vertex colours switched off", false, D3DMCS_COLOR1, {0, 127.5, 0}},
    };
    cGfxApi::SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGfxApi::SetRenderState(D3DRS_COLORVERTEX, c.colourVertex);
        cGfxApi::SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, c.ambientSource);
        // The indices and vertices come straight from memory here, with 32-bit indices, where the
        // buffer tests use 16-bit ones. The indices run backwards, which is of no account with
        // culling off.
        cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX32, triangle,
                                        sizeof(cVertex));
        ExpectPixel(W / 2, H / 2, c.expected, 2.5);
    }
}

TEST_F(cGLPictures, AlphaTestAndBlending)
{
    struct cCase
    {
        const char* name;
        bool alphaTest;
        bool blend;
        uint32_t source, destination;
        D3DCOLOR colour;
        cRgb expected;
    };
    const cRgb background = RgbOf(kBackground);
    // Works out a source-alpha blend over the cleared background. For 0x40FF8000 the weight is 64
    // / 255 = 0.251, so red becomes 64 plus 0.749 of the background's red.
    auto mix = [&](D3DCOLOR colour, double a) {
        const cRgb c = RgbOf(colour);
        return cRgb{c[0] * a + background[0] * (1 - a), c[1] * a + background[1] * (1 - a),
                    c[2] * a + background[2] * (1 - a)};
    };
    // The two alpha-test cases leave the blend factors at 0, which is not a blend factor in
    // Direct3D; the loop sets the factors only for cases that blend. The additive case has no red
    // of its own, so the background's red must come through unchanged.
    const cCase cases[] = {
        {"alpha below the reference is dropped", true, false, 0, 0, 0x40FF0000, background},
        {"alpha above the reference is drawn", true, false, 0, 0, 0xC0FF0000, {255, 0, 0}},
        {"source alpha blend", false, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x40FF8000,
         mix(0x40FF8000, 0x40 / 255.0)},
        {"additive blend saturates", false, true, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF00F080,
         {background[0], 255, std::min(255.0, background[2] + 0x80)}},
        {"alpha test and blend together", true, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xA000FF00,
         mix(0xA000FF00, 0xA0 / 255.0)},
    };
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // The test passes alphas strictly above 0x80: 0x40 fails, while 0xC0 and 0xA0 pass.
    cGfxApi::SetRenderState(D3DRS_ALPHAREF, 0x80);
    cGfxApi::SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    int x = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGfxApi::SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest);
        cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        if (c.blend)
        {
            cGfxApi::SetRenderState(D3DRS_SRCBLEND, c.source);
            cGfxApi::SetRenderState(D3DRS_DESTBLEND, c.destination);
        }
        DrawScreenRect(float(x), 0, float(x + 20), 20, c.colour);
        ExpectPixel(x + 10, 10, c.expected, 2.5);
        x += 30;
    }
}

TEST_F(cGLPictures, TwoTextureStagesWithATextureFactor)
{
    // The texture is filled with this one texel, so neither filtering nor the exact coordinates
    // can change the result. Its three channels and its alpha of 0x80 still tell the operations
    // apart.
    constexpr D3DCOLOR kTexel = 0x80FF8040;
    constexpr D3DCOLOR kDiffuse = 0xFF808080;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Rows are placed by the pitch the lock returned, which need not equal the 16 bytes that four
    // texels take.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &kTexel, 4);
    texture->UnlockRect(0);
    cTestTexture* buffer = new cTestTexture(texture);
    cGfxApi::SetTexture(0, buffer);

    // Per channel 0..1: t texture, d diffuse, f factor, ta texture alpha.
    struct cCase
    {
        const char* name;
        uint32_t op0, op1;
        D3DCOLOR factor;
        // A plain function pointer suffices because the lambdas below capture nothing. Each is
        // called once per colour channel and gets the texture's alpha beside that channel's
        // values.
        double (*expect)(double t, double d, double f, double ta);
    };
    // With d = 128 / 255, modulate gives about (128, 64, 32). Blending by texture alpha gives red
    // 255 * 0.502 + 128 * 0.498, about 192. The sums and the doubled product are limited to 1
    // because the device saturates there.
    const cCase cases[] = {
        {"modulate", D3DTOP_MODULATE, D3DTOP_DISABLE, 0, [](double t, double d, double, double) { return t * d; }},
        {"modulate 2x", D3DTOP_MODULATE2X, D3DTOP_DISABLE, 0,
         [](double t, double d, double, double) { return std::min(1.0, 2 * t * d); }},
        {"add the factor on stage 1", D3DTOP_SELECTARG1, D3DTOP_ADD, 0xFF203040,
         [](double t, double, double f, double) { return std::min(1.0, t + f); }},
        {"blend by texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTOP_DISABLE, 0,
         [](double t, double d, double, double ta) { return t * ta + d * (1 - ta); }},
        {"modulate twice", D3DTOP_MODULATE, D3DTOP_MODULATE, 0xFF4080C0,
         [](double t, double d, double f, double) { return t * d * f; }},
    };
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    int x = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGfxApi::SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, c.op0);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        cGfxApi::SetTextureStageState(1, D3DTSS_COLOROP, c.op1);
        cGfxApi::SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        cGfxApi::SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        // Stage 1's alpha operation is switched off together with its colour operation. When the
        // stage is in use it hands on the alpha of stage 0 unchanged.
        cGfxApi::SetTextureStageState(1, D3DTSS_ALPHAOP, c.op1 == D3DTOP_DISABLE ? D3DTOP_DISABLE : D3DTOP_SELECTARG1);
        cGfxApi::SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);

        const float x1 = float(x), x2 = float(x + 20);
        const cTexturedScreenVertex quad[4] = {{x1, 0, 0.5f, 1, kDiffuse, 0, 0},
                                               {x2, 0, 0.5f, 1, kDiffuse, 1, 0},
                                               {x1, 20, 0.5f, 1, kDiffuse, 0, 1},
                                               {x2, 20, 0.5f, 1, kDiffuse, 1, 1}};
        cGfxApi::SetVertexShader(kTexturedScreenFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cTexturedScreenVertex));

        const cRgb t = RgbOf(kTexel), d = RgbOf(kDiffuse), f = RgbOf(c.factor);
        const double ta = (kTexel >> 24) / 255.0;
        cRgb expected;
        for (int channel = 0; channel < 3; ++channel)
            expected[channel] = 255 * c.expect(t[channel] / 255, d[channel] / 255, f[channel] / 255, ta);
        ExpectPixel(x + 10, 10, expected, 2.5);
        x += 30;
    }
    // Stage 0 lets go of the texture before the buffer is deleted.
    cGfxApi::SetTexture(0, nullptr);
    delete buffer;
}

TEST_F(cGLPictures, StencilMasksADrawAndColourWritesCanBeOff)
{
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Mark a rectangle in the stencil buffer without touching the colours.
    cGfxApi::SetRenderState(D3DRS_STENCILENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    cGfxApi::SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    cGfxApi::SetRenderState(D3DRS_STENCILREF, 1);
    cGfxApi::SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawScreenRect(40, 30, 80, 60, 0xFFFFFFFF);
    ExpectPixel(50, 40, RgbOf(kBackground), 0.0);

    // Only the marked part of a larger rectangle is drawn.
    cGfxApi::SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // From here the stencil is only read: pixels holding the reference 1 pass, and KEEP leaves the
    // mask as it is. The mask covers columns 40 to 79 and rows 30 to 59, so (79, 59) is its last
    // marked pixel.
    cGfxApi::SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    cGfxApi::SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawScreenRect(20, 20, 100, 80, 0xFFFF0000);
    ExpectPixel(50, 40, {255, 0, 0}, 0.0);
    ExpectPixel(79, 59, {255, 0, 0}, 0.0);
    // Both samples lie inside the larger rectangle but outside the mask, so they would be red if
    // the stencil test let them through.
    ExpectPixel(30, 25, RgbOf(kBackground), 0.0);
    ExpectPixel(90, 70, RgbOf(kBackground), 0.0);
}

TEST_F(cGLPictures, CoordinateSetAndTextureTransformPickTheTexels)
{
    cTestTexture* buffer = nullptr;
    // The helper hands back a buffer that the test deletes at its end. The macro ends this test if
    // an assertion fails inside the helper, where a plain call would carry on.
    ASSERT_NO_FATAL_FAILURE(BindRedGreenTexture(buffer));
    // Stage 0 now reads the second coordinate set. Were the state ignored, set 0 with its fixed u
    // of 0.1 would make both samples below red.
    cGfxApi::SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    // Set 0 points at the left texel everywhere; set 1 spans the texture.
    struct cVertex
    {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u0, v0, u1, v1;
    };
    const cVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0.1f, 0.5f, 0, 0.5f},
                             {80, 0, 0.5f, 1, 0xFFFFFFFF, 0.1f, 0.5f, 1, 0.5f},
                             {0, 20, 0.5f, 1, 0xFFFFFFFF, 0.1f, 0.5f, 0, 0.5f},
                             {80, 20, 0.5f, 1, 0xFFFFFFFF, 0.1f, 0.5f, 1, 0.5f}};
    cGfxApi::SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    // Set 1 runs from 0 to 1 over 80 pixels: column 10 has u = 0.125, in the red left texel, and
    // column 70 has u = 0.875, in the green right one.
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cVertex));
    ExpectPixel(10, 10, {255, 0, 0}, 0.0);
    ExpectPixel(70, 10, {0, 255, 0}, 0.0);

    // Two-component coordinates take their translation from the third row:
    // half a texture to the right, wrapping.
    D3DMATRIX shift = {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1};
    cGfxApi::GetDevice()->SetTransform(D3DTS_TEXTURE0, &shift);
    cGfxApi::SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cVertex));
    ExpectPixel(10, 10, {0, 255, 0}, 0.0);
    ExpectPixel(70, 10, {255, 0, 0}, 0.0);

    cGfxApi::SetTexture(0, nullptr);
    delete buffer;
}

TEST_F(cGLPictures, CameraSpacePositionsBecomeTextureCoordinates)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    LookDownZ();


    cTestTexture* buffer = nullptr;
    ASSERT_NO_FATAL_FAILURE(BindRedGreenTexture(buffer));
    cGfxApi::SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    // The coordinates are made from the vertex position in camera space. The vertices below carry
    // a position and nothing else, so there is no coordinate set the device could fall back on.
    cGfxApi::SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    // u = x / 8 + 0.5: the camera-space x of the wall at z 5 picks the texel.
    const D3DMATRIX toU = {0.125f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    device->SetTransform(D3DTS_TEXTURE0, &toU);
    cGfxApi::SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    struct cVertex
    {
        float x, y, z;
    };
    const cVertex wall[4] = {{-4, 3, 5}, {4, 3, 5}, {-4, -3, 5}, {4, -3, 5}};
    cGfxApi::SetVertexShader(D3DFVF_XYZ);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(cVertex));
    // The samples lie left and right of the middle of the view, where camera-space x is negative
    // and positive: u below 0.5 gives red and above it green.
    ExpectPixel(W / 4, H / 2, {255, 0, 0}, 0.0);
    ExpectPixel(3 * W / 4, H / 2, {0, 255, 0}, 0.0);

    cGfxApi::SetTexture(0, nullptr);
    delete buffer;
}

TEST_F(cGLPictures, TextureAsRenderTargetKeepsItsPictureUpright)
{
    constexpr int kSize = 64;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    cTestTexture* target = new cTestTexture(texture);
    // Culling stays on deliberately. OpenGL counts rows from the bottom, and a picture flipped to
    // make up for that also has its winding flipped; if the culling did not follow, the red square
    // would be missing.
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // Green everywhere, a clockwise red square in the top-left quarter.
    cGfxApi::SetRenderTargetTextures(target, nullptr);
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    DrawScreenRect(0, 0, kSize / 2, kSize / 2, 0xFFFF0000);
    // The back buffer and its viewport come back before the texture is sampled, so the texture is
    // not read while it is still being drawn to, and the quad below is not confined to a viewport
    // of 64 by 64.
    cGfxApi::RestoreRenderTarget();
    cGfxApi::RestoreViewport();

    // The texture drawn on the back buffer shows the same picture.
    cGfxApi::SetTexture(0, target);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const float edge = float(kSize);
    const cTexturedScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                           {edge, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                           {0, edge, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                           {edge, edge, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    cGfxApi::SetVertexShader(kTexturedScreenFvf);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cTexturedScreenVertex));
    // The quad shows 64 texels on 64 pixels. Red belongs at the top left alone: a picture upside
    // down would be red at (8, 56), and one mirrored sideways at (56, 8).
    ExpectPixel(8, 8, {255, 0, 0}, 0.0);
    ExpectPixel(8, 56, {0, 255, 0}, 0.0);
    ExpectPixel(56, 8, {0, 255, 0}, 0.0);
    ExpectPixel(100, 100, RgbOf(kBackground), 0.0); // the back buffer outside the quad

    cGfxApi::SetTexture(0, nullptr);
    delete target;
}

TEST_F(cGLPictures, IndicesOutsideTheirBuffersAreRefused)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    const cScreenVertex vertices[3] = {{10, 10, 0.5f, 1, 0xFFFFFFFF},
                                       {60, 10, 0.5f, 1, 0xFFFFFFFF},
                                       {10, 60, 0.5f, 1, 0xFFFFFFFF}};
    // There are three vertices, so index 3 is the first one past the end.
    const uint16_t pastTheEnd[3] = {0, 1, 3};
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetVertexShader(kScreenFvf);
    // The call goes straight to the device because its return value is what is being tested.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, pastTheEnd, D3DFMT_INDEX16, vertices,
                                             sizeof(cScreenVertex)),
              D3DERR_INVALIDCALL);

    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof vertices, 0, kScreenFvf, D3DPOOL_MANAGED, &vertexBuffer), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof pastTheEnd, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer), D3D_OK);
    Fill(vertexBuffer, vertices, sizeof vertices);
    Fill(indexBuffer, pastTheEnd, sizeof pastTheEnd);
    cGfxApi::SetStreamSource(0, vertexBuffer, sizeof(cScreenVertex), 0);
    cGfxApi::SetIndices(indexBuffer, 0, 0);
    // The stated vertex range of 0 to 2 fits the buffer, but the index buffer itself holds a 3.
    // The refusal therefore depends on the indices' contents and not on the call's arguments
    // alone.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // Starting at index 3 asks for indices 3 to 5 of a buffer that holds three. The DrawPrimitive
    // call after it asks for vertices 1 to 3, the last of which does not exist.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 3, 1), D3DERR_INVALIDCALL)
        << "start index past the buffer";
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL) << "vertices past the buffer";
    // A refused draw must leave no trace: (20, 20) lies inside the triangle and would be white had
    // it been drawn.
    ExpectPixel(20, 20, RgbOf(kBackground), 0.0);

    // In range, the same buffers draw.
    const uint16_t inRange[3] = {0, 1, 2};
    // The same index buffer is refilled, so what is learned about its indices has to be renewed
    // when the bytes change; the refusal of the old contents must not stick.
    Fill(indexBuffer, inRange, sizeof inRange);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
    ExpectPixel(20, 20, {255, 255, 255}, 0.0);
    // Both buffers are unbound before the test gives up its references.
    cGfxApi::SetStreamSource(0, nullptr, 0, 0);
    cGfxApi::SetIndices(nullptr, 0, 0);
    vertexBuffer->Release();
    indexBuffer->Release();
}

TEST_F(cGLPictures, BufferDrawsSeeTheBytesAsLastWritten)
{
    // Static buffers are drawn from OpenGL's copies of them: each draw must
    // see the bytes as they were last written, and the indices must pick
    // their vertices wherever these lie in the buffer.
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    // The first three vertices form a red triangle on the left and the last three a green one on
    // the right. The position of the picture tells which indices were read, and its colour which
    // vertex bytes.
    cScreenVertex vertices[6] = {{10, 10, 0.5f, 1, kRed},    {60, 10, 0.5f, 1, kRed},    {10, 60, 0.5f, 1, kRed},
                                 {100, 10, 0.5f, 1, kGreen}, {150, 10, 0.5f, 1, kGreen}, {100, 60, 0.5f, 1, kGreen}};
    const uint16_t right[3] = {3, 4, 5}, left[3] = {0, 1, 2};
    const cStaticBuffers buffers(vertices, sizeof vertices, kScreenFvf, sizeof(cScreenVertex), right, sizeof right);
    ASSERT_TRUE(buffers.Made());
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const auto draw = [&] {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        // The vertex range of 0 to 6 covers both triangles, so the call stays the same whichever
        // three indices the buffer holds.
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 1), D3D_OK);
    };

    draw();
    ExpectPixel(110, 20, RgbOf(kGreen), 0.0);
    ExpectPixel(20, 20, RgbOf(kBackground), 0.0);

    for (int i = 3; i < 6; ++i)
        vertices[i].colour = kBlue;
    // Only the right triangle's colours have changed, and the indices still point at it. A copy
    // kept from the first draw would show green here.
    Fill(buffers.Vertices(), vertices, sizeof vertices);
    draw();
    ExpectPixel(110, 20, RgbOf(kBlue), 0.0);

    // Now the indices change and the vertices do not. With stale indices the blue triangle would
    // appear again on the right instead of the red one on the left.
    Fill(buffers.Indices(), left, sizeof left);
    draw();
    ExpectPixel(20, 20, RgbOf(kRed), 0.0);
    ExpectPixel(110, 20, RgbOf(kBackground), 0.0);
}

TEST_F(cGLPictures, ResetToASmallerBackBufferDrawsInTheWindowsTopLeft)
{
    // The fixture's frame is still open, so it is ended before the Reset and a new one begun
    // afterwards.
    cGfxApi::EndFrame(false);
    D3DPRESENT_PARAMETERS request = {};
    request.BackBufferWidth = W / 2;
    request.BackBufferHeight = H / 2;
    request.BackBufferFormat = D3DFMT_X8R8G8B8;
    cGfxApi::Reset(&request);
    EXPECT_EQ(cGfxApi::GetViewport().Height, unsigned(H / 2));
    // The scale is measured against a reference width of 800, so it must follow the new back
    // buffer's width and not the window's.
    EXPECT_FLOAT_EQ(cGfxApi::GetReferenceScale().scaleX, float(W / 2) / 800.0f);

    cGfxApi::BeginFrame();
    // The states the drawing needs are chosen anew, since a Direct3D Reset puts the device's
    // states back to their defaults.
    SelectDiffuse();
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    DrawScreenRect(0, 0, 10, 10, 0xFFFFFF00);
    ExpectPixel(5, 5, {255, 255, 0}, 0.0);
    // This is the last pixel of the smaller back buffer, which shows that the clear reached its
    // far corner.
    ExpectPixel(W / 2 - 1, H / 2 - 1, {128, 128, 128}, 0.0);

    // Straight from OpenGL: the window's top rows hold the picture.
    cTestWindow::Instance()->MakeCurrent();
    uint8_t topLeft[4];
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom of the window, which still has its full height H, so row
    // 5 from the top is H - 1 - 5. The bytes arrive as blue, green, red, alpha: yellow has 255 at
    // positions 2 and 1 and 0 at position 0.
    glReadPixels(5, H - 1 - 5, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, topLeft);
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(topLeft[1], 255);
    EXPECT_EQ(topLeft[0], 0);
}

TEST_F(cGLPictures, ScreenshotIsA32BitTgaOfTheDrawnFrame)
{
    cTempTree tree;
    // The guard makes the temporary tree the data root while it lives, which is where the
    // screenshot is looked for. It is declared after the tree, so it is destroyed first, while the
    // tree still exists.
    const cDataRootGuard dataRoot(tree.Root());
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    DrawScreenRect(0, 0, 40, 30, 0xFFFFC000);
    // The pixels are read before the screenshot is saved, so the file is compared with the frame
    // as drawn.
    const D3DCOLOR topLeft = Pixel(5, 5), bottomRight = Pixel(W - 1, H - 1);
    cGfxApi::SaveScreenshot("ScreenShot000.tga");

    std::ifstream in(tree.Root() / "ScreenShot000.tga", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An 18-byte header and four bytes per pixel account for the whole file, so the checks below
    // may index into it freely once this has passed.
    ASSERT_EQ(file.size(), 18u + size_t(W) * H * 4);
    // Type 2 is an uncompressed true-colour picture. Width and height are stored low byte first,
    // and the descriptor's 8 means eight alpha bits with the rows starting at the bottom left.
    EXPECT_EQ(uint8_t(file[2]), 2);
    EXPECT_EQ(uint8_t(file[12]) | uint8_t(file[13]) << 8, W);
    EXPECT_EQ(uint8_t(file[14]) | uint8_t(file[15]) << 8, H);
    EXPECT_EQ(uint8_t(file[16]), 32);
    EXPECT_EQ(uint8_t(file[17]), 8);
    auto tgaPixel = [&](int x, int y) {
        D3DCOLOR value;
        // Rows are stored from the bottom up, so y is turned round: the bottom row H - 1 starts
        // right after the 18 header bytes and row 0 comes last.
        std::memcpy(&value, file.data() + 18 + (size_t(H - 1 - y) * W + x) * 4, 4);
        return value & 0x00FFFFFF;
    };
    EXPECT_EQ(tgaPixel(5, 5), topLeft & 0x00FFFFFF);
    // Compared with the drawn colour itself as well as with the read-back, so an error the two
    // share, such as red and blue swapped, would still be found.
    EXPECT_EQ(tgaPixel(5, 5), 0x00FFC000u);
    EXPECT_EQ(tgaPixel(W - 1, H - 1), bottomRight & 0x00FFFFFF);
    EXPECT_EQ(tgaPixel(W - 1, H - 1), kBackground & 0x00FFFFFF);
}
} // namespace

// The device sets only the OpenGL state that changed since its last draw.
// A texture's sampling belongs to its OpenGL object: the same texture drawn
// clamped, then wrapped, then clamped again shows each draw's own wrapping,
// and a second texture drawn between them keeps its own.
TEST_F(cGLPictures, EachDrawSamplesItsTextureAsItsOwnStatesSay)
{
    cTestTexture* redGreen = nullptr;
    BindRedGreenTexture(redGreen);
    IDirect3DTexture8* blueTexture = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &blueTexture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(blueTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The format has no alpha, so the top byte is left at zero and does not matter.
    const D3DCOLOR blueTexel = 0x000000FF;
    std::memcpy(locked.pBits, &blueTexel, sizeof blueTexel);
    blueTexture->UnlockRect(0);
    cTestTexture* blue = new cTestTexture(blueTexture);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // u from -1 to 2 over 60 pixels: clamped, the left third is red and the
    // right third green; wrapped, the left third repeats the texture.
    auto drawWide = [](float x, uint32_t address) {
        // The coordinate at p pixels from the left edge is u = -1 + 3 * p / 60, so p = 15 gives
        // -0.25 and p = 2 gives -0.9. Wrapped, these become 0.75, the green half, and 0.1, the red
        // half.
        cGfxApi::SetTextureStageState(0, D3DTSS_ADDRESSU, address);
        const cTexturedScreenVertex quad[4] = {{x, 0, 0.5f, 1, 0xFFFFFFFF, -1, 0},
                                               {x + 60, 0, 0.5f, 1, 0xFFFFFFFF, 2, 0},
                                               {x, 20, 0.5f, 1, 0xFFFFFFFF, -1, 1},
                                               {x + 60, 20, 0.5f, 1, 0xFFFFFFFF, 2, 1}};
        cGfxApi::SetVertexShader(kTexturedScreenFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cTexturedScreenVertex));
    };
    const cRgb red{255, 0, 0}, green{0, 255, 0};
    // Clamped, then wrapped, then clamped again: the last would show the
    // wrapped picture if the texture's wrapping were taken for the blue one's.
    const uint32_t addresses[] = {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};
    float x = 0;
    for (uint32_t address : addresses)
    {
        SCOPED_TRACE(address == D3DTADDRESS_CLAMP ? "clamped" : "wrapped");
        cGfxApi::SetTexture(0, redGreen);
        drawWide(x, address);
        // u = -0.25: red clamped, green wrapped; u = -0.9: red either way.
        ExpectPixel(int(x) + 15, 10, address == D3DTADDRESS_CLAMP ? red : green);
        ExpectPixel(int(x) + 2, 10, red);
        cGfxApi::SetTexture(0, blue);
        // This leaves the stage at clamp before the third wide draw asks for clamp again. The
        // stage state then doesn't change, though the red and green texture was last drawn
        // wrapped, so the device has to go by what each texture was last given.
        cGfxApi::SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        DrawTexturedRect(x, 30, x + 20, 50);
        ExpectPixel(int(x) + 10, 40, {0, 0, 255});
        // The pictures are 60 pixels wide, so a step of 70 keeps them apart, and the blue squares
        // lie in rows of their own below.
        x += 70;
    }
    cGfxApi::SetTexture(0, nullptr);
    delete redGreen;
    delete blue;
}

// OpenGL state set by another hand between frames (the window's own clear,
// a read-back, another drawer in the context) is set again by the next
// frame's draws, though the device's states did not change.
TEST_F(cGLPictures, StateSetBehindTheDevicesBackBetweenFramesIsSetAgain)
{
    const cRgb background = RgbOf(kBackground);
    const double a = 0x80 / 255.0;
    // The source is pure red at alpha 128 / 255, so red gains 128 while all three channels keep
    // about half of the background.
    const cRgb blended{255 * a + background[0] * (1 - a), background[1] * (1 - a), background[2] * (1 - a)};
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    cGfxApi::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawScreenRect(0, 0, 20, 20, 0x80FF0000);
    ExpectPixel(10, 10, blended);
    cGfxApi::EndFrame(false);

    // Each change would show if it lasted: without blending the rectangle would be plain red, and
    // with red masked out its red would not be written. The calls bypass cGfxApi, so the device
    // isn't told of them.
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    cGfxApi::BeginFrame();
    // The clear matters for the expected colour, since blending over the first frame's rectangle
    // would give a stronger red. In OpenGL a clear obeys the colour mask, so the mask has to be
    // put right for the clear as well as for the draw.
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    DrawScreenRect(0, 0, 20, 20, 0x80FF0000);
    ExpectPixel(10, 10, blended);
}

// Within a frame the arrays a draw reads stay on for the next draw, and
// those the next draw does not read go off for it: a rectangle whose
// vertices carry no colour drawn after one whose vertices do is white, as
// Direct3D draws vertices without a colour, not in the colour before it.
TEST_F(cGLPictures, ADrawReadsNoArrayLeftOnByTheDrawBefore)
{
    // The diffuse colour is shown directly, so a sample tells which colour the vertices were taken
    // to have.
    SelectDiffuse();
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    const cScreenVertex red[4] = {{0, 0, 0.5f, 1, 0xFFFF0000},
                                  {20, 0, 0.5f, 1, 0xFFFF0000},
                                  {0, 20, 0.5f, 1, 0xFFFF0000},
                                  {20, 20, 0.5f, 1, 0xFFFF0000}};
    cGfxApi::SetVertexShader(kScreenFvf);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, red, sizeof(cScreenVertex));
    // A position and nothing else: 16 bytes a vertex, with no colour for the device to read. If
    // the colour array stayed on, this rectangle would take its colour from the vertices of the
    // red one.
    struct cPlainVertex
    {
        float x, y, z, rhw;
    };
    const cPlainVertex plain[4] = {{30, 0, 0.5f, 1}, {50, 0, 0.5f, 1}, {30, 20, 0.5f, 1}, {50, 20, 0.5f, 1}};
    cGfxApi::SetVertexShader(D3DFVF_XYZRHW);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, plain, sizeof(cPlainVertex));
    // The colour array on again for a third.
    DrawScreenRect(60, 0, 80, 20, 0xFF00FF00);
    // The pixels are read only after the third draw. A read-back in between could itself disturb
    // the OpenGL state and hide an array carried over from one draw to the next.
    ExpectPixel(10, 10, {255, 0, 0});
    ExpectPixel(40, 10, {255, 255, 255});
    ExpectPixel(70, 10, {0, 255, 0});
}
