// The screen quads on a real OpenGL device, in a window of the X display
// (Xvfb when there is no other): 10,000 quads queued, sorted and drawn
// through the Direct3D layer, against the very vertices it draws sent by
// bare OpenGL with the same states and the same 16-bit batches (target:
// within 1.5x of it). Both wait for the GPU to finish every iteration.
// Without a display both skip.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include <benchmark/benchmark.h>

// Last: X11's headers define names such as None and Status as macros.
#include "BenchSupport/XGLWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kGLQuads = 10000;
constexpr int kWidth = cXGLWindow::kWidth;
constexpr int kHeight = cXGLWindow::kHeight;
constexpr int kQuadsPerDraw = 65536 / 4;

// The same 10,000 quads for both sides: points spread over the view at random depths.
struct cQuadSet
{
    cQuadSet()
    {
        camera.Set({0, 0}, {float(kWidth), float(kHeight)}, {kWidth / 2.0f, kHeight / 2.0f});
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f), depth(0.1f, 0.9f);
        points.resize(kGLQuads);
        for (tVec3<float>& point : points)
            point = {spread(random), spread(random), depth(random)};
    }

    void Add() const
    {
        for (const tVec3<float>& point : points)
            cGfxApi::AddScreenQuad(point, IdentityMatrix4, camera, 0.05f, 0x80FFC040, 0.3f, 1, 1, 0);
    }

    cCamera camera;
    std::vector<tVec3<float>> points;
};

// The states both sides draw with: plain diffuse colour, alpha blended, no depth.
void SetLayerStates()
{
    cGfxApi::SetRenderState(D3DRS_ZENABLE, 0);
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    cGfxApi::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    cGfxApi::SetTexture(0, nullptr);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    cGfxApi::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void SetBareStates()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Catches the sorted vertices the layer hands the device, to give bare OpenGL the same ones.
class cCatchingDevice : public cRecordingDevice
{
public:
    using cRecordingDevice::cRecordingDevice;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, uint32_t vertexCount, uint32_t, const void*,
                                   D3DFORMAT, const void* vertices, uint32_t) override
    {
        const auto* first = static_cast<const ScreenQuadVertex*>(vertices);
        caught.insert(caught.end(), first, first + vertexCount);
        return D3D_OK;
    }
    static inline std::vector<ScreenQuadVertex> caught;
};

class cCatchingDirect3D : public cRecordingDirect3D
{
public:
    cCatchingDirect3D() : cRecordingDirect3D(cRecordingAdapterSetup(), nullptr) {}
    HRESULT CreateDevice(uint32_t, D3DDEVTYPE, cDeviceWindow*, uint32_t, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override
    {
        *device = new cCatchingDevice(*parameters, cRecordingAdapterSetup(), nullptr);
        return D3D_OK;
    }
};

std::vector<ScreenQuadVertex> SortedVertices(const cQuadSet& quads)
{
    const tDirect3DFactory previous = SetDirect3DFactory([] { return new cCatchingDirect3D; });
    cGfxApi::Init();
    cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, kWidth, kHeight, D3DFMT_UNKNOWN, 1);
    cCatchingDevice::caught.clear();
    quads.Add();
    cGfxApi::FlushScreenQuads();
    cGfxApi::Shutdown();
    SetDirect3DFactory(previous);
    return std::move(cCatchingDevice::caught);
}

std::vector<uint16_t> QuadIndices()
{
    std::vector<uint16_t> indices;
    for (int k = 0; k < kQuadsPerDraw; ++k)
    {
        const uint16_t b = uint16_t(4 * k);
        for (uint16_t index : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            indices.push_back(index);
    }
    return indices;
}

void Start()
{
    static const bool started = (RunStartupRegistration(), true);
    (void)started;
}
} // namespace

static void BM_ScreenQuadsThroughTheLayerOnOpenGL(benchmark::State& state)
{
    Start();
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    const cQuadSet quads;
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1))
    {
        state.SkipWithError("the OpenGL device did not start");
        return;
    }
    cGfxApi::BeginFrame();
    SetLayerStates();
    for (auto _ : state)
    {
        quads.Add();
        cGfxApi::FlushScreenQuads();
        glFinish();
    }
    cGfxApi::EndFrame(false);
    cGfxApi::Shutdown();
    state.SetItemsProcessed(int64_t(state.iterations()) * kGLQuads);
}
BENCHMARK(BM_ScreenQuadsThroughTheLayerOnOpenGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick: the layer's sorted vertices drawn by bare OpenGL from client arrays.
static void BM_ScreenQuadsBareOpenGL(benchmark::State& state)
{
    Start();
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    const std::vector<ScreenQuadVertex> vertices = SortedVertices(cQuadSet());
    const std::vector<uint16_t> indices = QuadIndices();
    const int quads = int(vertices.size() / 4);
    SetBareStates();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (auto _ : state)
    {
        for (int first = 0; first < quads; first += kQuadsPerDraw)
        {
            const ScreenQuadVertex* from = &vertices[size_t(4 * first)];
            glVertexPointer(3, GL_FLOAT, sizeof(ScreenQuadVertex), &from->x);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ScreenQuadVertex), &from->colour);
            glDrawElements(GL_TRIANGLES, 6 * std::min(kQuadsPerDraw, quads - first), GL_UNSIGNED_SHORT,
                           indices.data());
        }
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * quads);
}
BENCHMARK(BM_ScreenQuadsBareOpenGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
