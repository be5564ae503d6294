// A Direct3D backend that draws nothing and writes down every call.
//
// Tests of the graphics layer install it with SetDirect3DFactory to check
// which calls reach the device and in which order, without a GPU or a
// display. The adapter is described by a setup record (its modes, the depth
// formats it matches, the creations it refuses); the device keeps its back
// buffer in memory, so clears, locks and screenshots work on real pixels,
// and a test can make it report a lost device.
//
// Each call is one line of the shared log: the call's name and its
// arguments in decimal, e.g. "SetRenderState 28 1" or "SetTexture 0 null"
// (floats as printf's %g: "SetVertexShaderConstant 4 1 0.5 0 0 1"); a Clear
// of rectangles ends with each as "x1,y1,x2,y2". Made without a log, it
// writes nothing down (benchmarks of the code above it).
#pragma once

#include "Platform/Direct3D/MemoryResources.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tCallLog = std::vector<std::string>;

class cRecordingDevice;

// Quiet mode, for benchmarks: calls are counted, no line is formatted or
// written. Process-wide.
void SetRecordingQuiet(bool quiet);
uint64_t GetRecordedCallCount();
// Appends the line, or only counts it while quiet.
void RecordLine(tCallLog& log, const std::string& line);

struct cRecordingAdapterSetup
{
    D3DDISPLAYMODE desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Offered by EnumAdapterModes, in this order.
    std::vector<D3DDISPLAYMODE> modes;
    // Accepted by CheckDepthStencilMatch.
    std::vector<D3DFORMAT> depthFormats = {D3DFMT_D24S8};
    // CheckDeviceType succeeds for an A8R8G8B8 full-screen back buffer.
    bool presentsA8R8G8B8 = true;
    // Texture formats the adapter refuses: CheckDeviceFormat fails for them
    // and CreateTexture makes them only in the scratch pool (which holds any
    // format), as an adapter without them would. Every other format the
    // layer holds is accepted.
    std::vector<D3DFORMAT> refusedTextureFormats;
    // Behaviour flags CreateDevice refuses.
    std::vector<uint32_t> refusedBehaviours;
    bool displayModeFails = false;
    uint32_t pixelShaderVersion = 0xFFFF0101;
    // Told of every device the adapter makes (for a test whose code under
    // test keeps its device to itself).
    std::function<void(cRecordingDevice&)> onDeviceCreated;

    // DrawPrimitiveUP and DrawIndexedPrimitiveUP keep copies of their data
    // (GetUserDraws).
    bool keepUserDraws = false;
    // ValidateDevice fails, as on an adapter that cannot take the stage
    // states set when it is asked.
    bool validationFails = false;
};

// A draw from user memory as the device received it: the vertices it used
// and, for an indexed draw, its indices widened to 32 bits.
struct cRecordedUserDraw
{
    D3DPRIMITIVETYPE type;
    uint32_t primitiveCount;
    uint32_t stride;
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
};

class cRecordingDirect3D : public IDirect3D8
{
public:
    cRecordingDirect3D(cRecordingAdapterSetup setup, std::shared_ptr<tCallLog> log);

    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    uint32_t GetAdapterModeCount(uint32_t adapter) override;
    HRESULT EnumAdapterModes(uint32_t adapter, uint32_t index, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            int windowed) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, cDeviceWindow* focusWindow, uint32_t behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

private:
    void Log(const std::string& line)
    {
        if (m_Log)
            RecordLine(*m_Log, line);
    }

    cRecordingAdapterSetup m_Setup;
    std::shared_ptr<tCallLog> m_Log;
};

class cRecordingDevice : public IDirect3DDevice8
{
public:
    cRecordingDevice(const D3DPRESENT_PARAMETERS& parameters, const cRecordingAdapterSetup& setup,
                     std::shared_ptr<tCallLog> log);
    ~cRecordingDevice() override;

    // Test controls: the result TestCooperativeLevel gives from now on, and
    // results queued for the next calls of Reset and Present.
    void SetCooperativeLevel(HRESULT result) { m_CooperativeLevel = result; }
    void QueueResetResult(HRESULT result) { m_ResetResults.push_back(result); }
    void QueuePresentResult(HRESULT result) { m_PresentResults.push_back(result); }
    // CreateTexture answers the queued results first, one a call, then
    // `result` of SetCreateTextureResult for ever (D3D_OK: makes textures).
    void QueueCreateTextureResult(HRESULT result) { m_CreateTextureResults.push_back(result); }
    void SetCreateTextureResult(HRESULT result) { m_CreateTextureResult = result; }
    cMemorySurface& BackBuffer() { return *m_BackBuffer; }
    const std::vector<cRecordedUserDraw>& GetUserDraws() const { return m_UserDraws; }
    void ClearUserDraws() { m_UserDraws.clear(); }
    const D3DPRESENT_PARAMETERS& GetParameters() const { return m_Parameters; }

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const D3DRECT* source, const D3DRECT* dest, cDeviceWindow* overrideWindow,
                    const void* dirtyRegion) override;
    HRESULT Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                  uint32_t stencil) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT ValidateDevice(uint32_t* passes) override;

    HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT GetFrontBuffer(IDirect3DSurface8* destination) override;
    HRESULT CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                               IDirect3DSurface8** surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** target) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT ResourceManagerDiscardBytes(uint32_t bytes) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(uint32_t index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(uint32_t index, int enable) override;

    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex) override;
    HRESULT SetVertexShader(uint32_t handle) override;
    HRESULT CreateVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t* handle,
                               uint32_t usage, uint32_t functionSize) override;
    HRESULT DeleteVertexShader(uint32_t handle) override;
    HRESULT SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                 uint32_t startIndex, uint32_t primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, uint32_t stride) override;

private:
    // A device made without a log writes nothing down.
    void Log(const std::string& line)
    {
        if (m_Log)
            RecordLine(*m_Log, line);
    }
    void KeepUserDraw(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t vertexCount,
                      uint32_t stride, const void* indices, D3DFORMAT indexFormat);
    void MakeTargets();
    void ReleaseTargets();

    D3DPRESENT_PARAMETERS m_Parameters;
    uint32_t m_PixelShaderVersion;
    bool m_ValidationFails;
    std::vector<D3DFORMAT> m_RefusedTextureFormats;
    std::shared_ptr<tCallLog> m_Log;
    cMemorySurface* m_BackBuffer = nullptr;
    cMemorySurface* m_DepthStencil = nullptr;
    D3DVIEWPORT8 m_Viewport = {};
    HRESULT m_CooperativeLevel = D3D_OK;
    std::deque<HRESULT> m_ResetResults;
    std::deque<HRESULT> m_PresentResults;
    std::deque<HRESULT> m_CreateTextureResults;
    HRESULT m_CreateTextureResult = D3D_OK;
    uint32_t m_NextShaderHandle = 1;
    bool m_KeepUserDraws;
    std::vector<cRecordedUserDraw> m_UserDraws;
};

// How a log line names an object: "null", or its address in hexadecimal
// (a test builds its expected lines with the same function).
std::string RecordingName(const void* object);
