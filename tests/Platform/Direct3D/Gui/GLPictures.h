// What the pixel tests of the OpenGL device share: a device made through
// cGfxApi on the test window for every test, with one frame begun and the
// back buffer cleared; reading pixels back; drawing screen rectangles;
// vertex layouts and projections. Expected colours are computed by each
// test from the Direct3D rules and compared within a few steps of rounding.
#pragma once

#include "TestWindow.h"

#include "Common/Win32/GfxApi.h"
#include "Common/Win32/GfxApiResource.h"
#include "Platform/Direct3D/D3D8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

inline constexpr int W = cTestWindow::kWidth;
inline constexpr int H = cTestWindow::kHeight;

using cRgb = std::array<double, 3>; // 0..255 per channel

cRgb RgbOf(D3DCOLOR colour);

struct cScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
inline constexpr uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct cTexturedScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
inline constexpr uint32_t kTexturedScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct cNormalVertex
{
    float x, y, z, nx, ny, nz;
};
inline constexpr uint32_t kNormalFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// A texture kind holding nothing but its device texture, which it owns.
class cTestTexture : public cGfxApiBuffer
{
public:
    explicit cTestTexture(IDirect3DTexture8* texture)
    {
        m_DeviceObject = texture;
        m_Flags = kHasDeviceObject;
    }
    int GetLevelSize(int) override { return 0; }
    void SetLockRecordCount(int) override {}
    void UnlockAll() override {}
};

class cGLPictures : public ::testing::Test
{
protected:
    static constexpr D3DCOLOR kBackground = 0xFF1030A0;
    // Filtering and blending may round a colour this far from its value.
    static constexpr int kColourSteps = 4;

    void SetUp() override;
    void TearDown() override;

    // A device on the test window resized to width x height, once the
    // window system shows whole frames of that size (it may hand the window
    // its new buffers a little after the resize); no frame begun.
    static testing::AssertionResult StartSized(int width, int height);
    // Stage 0 passes the vertex colour and alpha; the other stages are off.
    static void SelectDiffuse();
    static D3DCOLOR Pixel(int x, int y);
    // Within kColourSteps of each other in red, green and blue.
    static bool Near(D3DCOLOR a, D3DCOLOR b);
    // Pixels of the back-buffer rectangle [x0, x1) x [y0, y1) that the test
    // accepts; the back buffer is read once.
    template <class tAccept>
    static int CountWhere(int x0, int y0, int x1, int y1, tAccept accept);
    // Pixels of the rectangle that are not black, or near the wanted colour.
    static int LitPixels(int x0, int y0, int x1, int y1, D3DCOLOR wanted = 0);
    static void ExpectPixel(int x, int y, const cRgb& expected, double tolerance = 2.5);
    // A screen rectangle as a strip of two triangles.
    static void DrawScreenRect(float x1, float y1, float x2, float y2, D3DCOLOR colour);
    // A rectangle showing the whole of the texture on stage 0.
    static void DrawTexturedRect(float x1, float y1, float x2, float y2, D3DCOLOR colour = 0xFFFFFFFF);
    // Stage 0 takes its colour from a texture of two texels: red on the
    // left, green on the right. The caller deletes buffer.
    static void BindRedGreenTexture(cTestTexture*& buffer);
};

template <class tAccept>
int cGLPictures::CountWhere(int x0, int y0, int x1, int y1, tAccept accept)
{
    cGfxApi::LockBackBuffer();
    uint8_t* bits = nullptr;
    int pitch = 0;
    int matching = 0;
    if (cGfxApi::GetLockedBackBuffer(bits, pitch))
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                D3DCOLOR pixel;
                std::memcpy(&pixel, bits + y * pitch + x * 4, 4);
                matching += accept(pixel);
            }
    cGfxApi::UnlockBackBuffer();
    return matching;
}

// A left-handed perspective projection, z mapped to 0..1.
D3DMATRIX PerspectiveLH(float fovY, float aspect, float zn, float zf);

// The camera at the origin looking along +z with a quarter-turn field of
// view; world and view are identity. Returns the projection it sets.
D3DMATRIX LookDownZ();

// Copies `size` bytes to the start of a vertex or an index buffer.
template <class tBuffer>
void Fill(tBuffer* buffer, const void* bytes, size_t size)
{
    uint8_t* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, bytes, size);
    buffer->Unlock();
}
