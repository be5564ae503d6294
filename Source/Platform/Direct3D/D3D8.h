// The Direct3D 8 interfaces of our platform layer: the adapter object
// (`IDirect3D8`), the device (`IDirect3DDevice8`) and its resources.
//
// They keep the shape the graphics code is written against: reference-counted
// objects created by the device, results as HRESULT codes, out-parameters for
// new objects. Two backends implement them: OpenGL in a window
// (Platform/Direct3D/OpenGL) and a recorder that logs every device call for
// tests without a GPU (Platform/Direct3D/Recording). `Direct3DCreate8` makes
// the adapter object of the installed backend, OpenGL unless a test installs
// another.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <functional>

// Reference counting shared by every object of the layer: born with one
// reference, deleted by the release that drops the last.
class cD3DUnknown
{
public:
    cD3DUnknown() = default;
    cD3DUnknown(const cD3DUnknown&) = delete;
    cD3DUnknown& operator=(const cD3DUnknown&) = delete;

    uint32_t AddRef() { return ++m_RefCount; }
    uint32_t Release();

protected:
    virtual ~cD3DUnknown() = default;

private:
    uint32_t m_RefCount = 1;
};

class IDirect3DSurface8 : public cD3DUnknown
{
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // The whole surface when `rect` is null.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture8 : public cD3DUnknown
{
public:
    virtual D3DRESOURCETYPE GetType() = 0;
    virtual uint32_t GetLevelCount() = 0;
};

class IDirect3DTexture8 : public IDirect3DBaseTexture8
{
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface) = 0;
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;
};

class IDirect3DVertexBuffer8 : public cD3DUnknown
{
public:
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
    virtual HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
};

class IDirect3DIndexBuffer8 : public cD3DUnknown
{
public:
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
    virtual HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
};

class IDirect3DDevice8 : public cD3DUnknown
{
public:
    // Frames and device loss.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present(const D3DRECT* source, const D3DRECT* dest, cDeviceWindow* overrideWindow,
                            const void* dirtyRegion) = 0;
    virtual HRESULT Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                          uint32_t stencil) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT ValidateDevice(uint32_t* passes) = 0;

    // Surfaces and targets.
    virtual HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) = 0;
    virtual HRESULT GetFrontBuffer(IDirect3DSurface8* destination) = 0;
    virtual HRESULT CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                       IDirect3DSurface8** surface) = 0;
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) = 0;
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** target) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) = 0;

    // Resources.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) = 0;
    virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer) = 0;
    // Evicts managed resources from video memory (a texture creation that
    // ran out of it asks for this and tries again).
    virtual HRESULT ResourceManagerDiscardBytes(uint32_t bytes) = 0;

    // States.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT SetLight(uint32_t index, const D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(uint32_t index, int enable) = 0;

    // Geometry.
    virtual HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex) = 0;
    // A vertex-format code (FVF) or a handle from CreateVertexShader.
    virtual HRESULT SetVertexShader(uint32_t handle) = 0;
    // `declaration` maps streams to input registers and ends with
    // D3DVSD_END. `function` holds vs.1.1 tokens, or is null for a handle
    // that feeds the fixed-function pipeline by input register. The tokens
    // come from files, so unlike Direct3D the call is told their size in
    // bytes (`functionSize`, 0 without a function) and reads nothing past it;
    // a malformed function is refused with D3DERR_INVALIDCALL.
    virtual HRESULT CreateVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t* handle,
                                       uint32_t usage, uint32_t functionSize) = 0;
    virtual HRESULT DeleteVertexShader(uint32_t handle) = 0;
    // Sets `count` float4 constant registers from `first` on (c0 to c95).
    virtual HRESULT SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count) = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                         uint32_t startIndex, uint32_t primitiveCount) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, uint32_t stride) = 0;
};

// The adapter object: display modes, format checks, device creation.
class IDirect3D8 : public cD3DUnknown
{
public:
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter) = 0;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, uint32_t index, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, int windowed) = 0;
    virtual HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, cDeviceWindow* focusWindow,
                                 uint32_t behaviourFlags, D3DPRESENT_PARAMETERS* parameters,
                                 IDirect3DDevice8** device) = 0;
};

// Makes the adapter object of the installed backend; null when the SDK
// version is not the one the layer offers.
IDirect3D8* Direct3DCreate8(unsigned sdkVersion);

// Installs the backend `Direct3DCreate8` uses; an empty factory restores
// OpenGL. Returns the previous factory so a test can put it back.
using tDirect3DFactory = std::function<IDirect3D8*()>;
tDirect3DFactory SetDirect3DFactory(tDirect3DFactory factory);
