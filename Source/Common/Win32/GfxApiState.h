// The module state of cGfxApi, shared by its implementation files only.
#pragma once

#include "Common/System/Array.h"
#include "Common/Win32/GfxApi.h"

class cBaseVertexBuffer;
class cBaseIndexBuffer;
class cEventHolder;
class IDirect3DBaseTexture8;

struct cGfxApiState
{
    // Device and its creation.
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    cDeviceWindow* window = nullptr;
    int slotIndex = 0;
    D3DDISPLAYMODE desktopMode = {};
    D3DPRESENT_PARAMETERS presentParameters = {};
    bool fullScreen = false;
    D3DCAPS8 caps = {};
    uint32_t behaviourFlags = 0;
    int stencilMask = 0;
    int clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    bool validates = false;
    cGfxReferenceScale referenceScale;
    tArray<cGfxDeviceSlot*> slots;
    cEventHolder* deviceEvents = nullptr;
    // Kept across a shutdown: raised by every device made.
    uint32_t deviceGeneration = 0;
    float circleTable[cGfxApi::kCirclePoints][3] = {};

    // Caches.
    int32_t renderStates[kD3DRenderStateCount] = {};
    bool renderStateSet[kD3DRenderStateCount] = {};
    int32_t stageStates[kD3DStageCount][kD3DStageStateCount] = {};
    bool stageStateSet[kD3DStageCount][kD3DStageStateCount] = {};
    IDirect3DBaseTexture8* stageTextures[kD3DStageCount] = {};
    IDirect3DVertexBuffer8* streams[cGfxApi::kStreamCount] = {};
    IDirect3DIndexBuffer8* indices = nullptr;
    uint32_t baseVertexIndex = 0;
    uint32_t vertexShader = 0;
    // The last vertex-shader constant upload.
    uint32_t constantFirst = 0;
    uint32_t constantCount = 0;
    float constants[kD3DVertexShaderConstants][4] = {};
    const void* lastPassGeometry = nullptr;
    D3DLIGHT8 lights[cGfxApi::kLightCount] = {};
    bool lightEnabled[cGfxApi::kLightCount] = {};
    D3DVIEWPORT8 viewport = {};
    D3DVIEWPORT8 defaultViewport = {};
    IDirect3DSurface8* defaultTarget = nullptr;
    IDirect3DSurface8* defaultDepthStencil = nullptr;
    D3DMATRIX transforms[cGfxApi::kTransformCount] = {};
    D3DMATRIX inverseTransforms[cGfxApi::kTransformCount] = {};
    bool inverseValid[cGfxApi::kTransformCount] = {};

    // Frames and read-back.
    cGfxFrameCounters counters;
    IDirect3DSurface8* lockedBackBuffer = nullptr;
    D3DLOCKED_RECT lockedRect = {};

    // Neighbours.
    iGfxTextureCache* textureCache = nullptr;
    void (*flushDeferredShapes)() = nullptr;
    tArray<DebugSphereRecord> debugSpheres;
    tArray<DebugBoxRecord> debugBoxes;
    tArray<DebugLineRecord> debugLines;
    tArray<cBaseVertexBuffer*> vertexBuffers;
    tArray<cBaseIndexBuffer*> indexBuffers;
};

// Constant-initialised, so it exists before any static initialiser could
// reach the layer, and every state call reads it without a guard.
extern constinit cGfxApiState g_GfxState;
inline cGfxApiState& GfxState() { return g_GfxState; }

// Shared steps of creation and reset.
void GfxComputeReferenceScale();
// Chooses the depth-stencil format into the present parameters, the clear
// flags and the stencil mask; throws "Depth buffer format conflict!".
void GfxChooseDepthFormat(bool tryStencilFormats);
// Whether a depth format carries stencil bits.
bool GfxIsStencilFormat(D3DFORMAT format);
