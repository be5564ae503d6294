// The shared fixture of the OpenGL pixel tests.
#include "GLPictures.h"

#include <cmath>
#include <cstdlib>

// Turns a packed colour into red, green and blue numbers and gives the pixel tests their device,
// drawing helpers and read-back. SetUp leaves a frame open, tests draw and read within it, and
// TearDown closes it. StartSized instead makes a device of a chosen size and probes it with frames
// of its own. Reads and draws all go through the one device state held by cGfxApi, so texture
// stages changed by one helper stay changed until another sets them.
cRgb RgbOf(D3DCOLOR colour)
{
    return {double(colour >> 16 & 0xFF), double(colour >> 8 & 0xFF), double(colour & 0xFF)};
}

void cGLPictures::SetUp()
{
    ASSERT_NE(cTestWindow::Instance(), nullptr);
    cGfxApi::Init();
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, cTestWindow::Instance(), false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1));
    // Tests compute their coordinates from W and H, so a back buffer of another size stops the
    // test here.
    ASSERT_EQ(cGfxApi::GetPresentParameters().BackBufferWidth, unsigned(W));
    ASSERT_EQ(cGfxApi::GetPresentParameters().BackBufferHeight, unsigned(H));
    cGfxApi::BeginFrame();
    // Depth starts at 1.0, the farthest value, so the first thing drawn at any nearer depth passes
    // a less-or-equal test.
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBackground, 1.0f, 0);
    SelectDiffuse();
}

void cGLPictures::TearDown()
{
    cGfxApi::EndFrame(false);
    cGfxApi::Shutdown();
}

testing::AssertionResult cGLPictures::StartSized(int width, int height)
{
    bool resized = false;
    for (int attempt = 0; attempt < 5 && !resized; ++attempt)
        resized = cTestWindow::Instance()->Resize(width, height);
    if (!resized)
        return testing::AssertionFailure() << "the window would not take " << width << " x " << height;
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, cTestWindow::Instance(), false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1) ||
        cGfxApi::GetPresentParameters().BackBufferWidth != unsigned(width))
        return testing::AssertionFailure() << "no device of " << width << " x " << height;
    constexpr D3DCOLOR kMarker = 0xFF102030;
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        cGfxApi::BeginFrame();
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kMarker, 1.0f, 0);
        // Opposite corners must both hold the marker, since a frame still at the old size can be
        // right at one and wrong at the other. Alpha is masked off.
        const bool whole = (Pixel(0, 0) & 0xFFFFFF) == (kMarker & 0xFFFFFF) &&
                           (Pixel(width - 1, height - 1) & 0xFFFFFF) == (kMarker & 0xFFFFFF);
        // The frame is closed before the result is looked at, so success also returns with none
        // open.
        cGfxApi::EndFrame(false);
        if (whole)
            return testing::AssertionSuccess();
        cTestWindow::Instance()->Resize(width, height);
    }
    return testing::AssertionFailure() << "frames of " << width << " x " << height << " never showed whole";
}

void cGLPictures::SelectDiffuse()
{
    cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // Direct3D stops at the first stage whose colour operation is disabled, so this ends the chain
    // for the later stages too.
    cGfxApi::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    cGfxApi::SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

D3DCOLOR cGLPictures::Pixel(int x, int y)
{
    cGfxApi::LockBackBuffer();
    uint8_t* bits = nullptr;
    int pitch = 0;
    D3DCOLOR value = 0;
    // With a pitch of 2560, pixel (3, 2) lies at byte 2 * 2560 + 3 * 4 = 5132. Coordinates are not
    // checked against the buffer, and a failed lock yields 0, which reads as black.
    if (cGfxApi::GetLockedBackBuffer(bits, pitch))
        std::memcpy(&value, bits + y * pitch + x * 4, 4);
    cGfxApi::UnlockBackBuffer();
    return value;
}

bool cGLPictures::Near(D3DCOLOR a, D3DCOLOR b)
{
    // Shift 24 is left out, so alpha never counts. The casts to int keep a negative difference
    // from wrapping: 0x10 matches 0x14 but not 0x15.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kColourSteps)
            return false;
    return true;
}

int cGLPictures::LitPixels(int x0, int y0, int x1, int y1, D3DCOLOR wanted)
{
    // A wanted value of 0 means any pixel that isn't black; 0xFF000000 is nonzero and so does look
    // for black.
    return CountWhere(x0, y0, x1, y1,
                      [wanted](D3DCOLOR pixel) { return wanted ? Near(pixel, wanted) : (pixel & 0xFFFFFF) != 0; });
}

void cGLPictures::ExpectPixel(int x, int y, const cRgb& expected, double tolerance)
{
    const cRgb actual = RgbOf(Pixel(x, y));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << "RGB"[c] << " at (" << x << ", " << y << ")";
}

void cGLPictures::DrawScreenRect(float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    // The corners run in a Z, so both triangles of the strip share the diagonal from top right to
    // bottom left.
    const cScreenVertex quad[4] = {{x1, y1, 0.5f, 1.0f, colour},
                                   {x2, y1, 0.5f, 1.0f, colour},
                                   {x1, y2, 0.5f, 1.0f, colour},
                                   {x2, y2, 0.5f, 1.0f, colour}};
    cGfxApi::SetVertexShader(kScreenFvf);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cScreenVertex));
}

void cGLPictures::DrawTexturedRect(float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    // Positions are used as given: a caller wanting one texel per pixel subtracts half a pixel
    // itself.
    const cTexturedScreenVertex quad[4] = {{x1, y1, 0.5f, 1, colour, 0, 0},
                                           {x2, y1, 0.5f, 1, colour, 1, 0},
                                           {x1, y2, 0.5f, 1, colour, 0, 1},
                                           {x2, y2, 0.5f, 1, colour, 1, 1}};
    cGfxApi::SetVertexShader(kTexturedScreenFvf);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cTexturedScreenVertex));
}

void cGLPictures::BindRedGreenTexture(cTestTexture*& buffer)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const D3DCOLOR texels[2] = {0x00FF0000, 0x0000FF00};
    // The texture is a single row, so the copy needs no pitch.
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);
    buffer = new cTestTexture(texture);
    cGfxApi::SetTexture(0, buffer);
    // Only the colour source changes; alpha keeps its earlier setting, and SelectDiffuse brings
    // the vertex colour back.
    cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

D3DMATRIX PerspectiveLH(float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY / 2), xScale = yScale / aspect;
    D3DMATRIX m = {};
    m._11 = xScale;
    m._22 = yScale;
    // View z goes into w through _34, and the divide then maps zn to 0 and zf to 1. For 1 and 100,
    // _33 is about 1.0101 and _43 about -1.0101, so z = 1 gives 0. The two distances must differ.
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

D3DMATRIX LookDownZ()
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    constexpr D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const D3DMATRIX projection = PerspectiveLH(float(M_PI) / 2, float(W) / float(H), 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    return projection;
}
