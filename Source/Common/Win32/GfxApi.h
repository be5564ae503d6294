// cGfxApi: the program's one road to the Direct3D device.
//
// A class of static functions over one adapter object and one device. It
// brings the device to life for a window in a chosen mode, keeps a shadow
// copy of every state the program sets so that a value already on the device
// is not sent again (and so that the device can be rebuilt after a reset),
// brackets every frame, recovers a lost device, counts what a frame drew and
// reads the finished image back (occlusion pixel tests, screenshots).
//
// The caching rules are what the rest of the graphics code builds on:
//  - "first-set" (SetRenderState, SetTextureStageState): the first value
//    after a cache reset is always sent, even the unset marker -3; later
//    values only when they differ;
//  - "if-changed" (the ...IfChanged setters and most fixed setters): sent
//    only when the value differs from the cached one, so -3 is never sent
//    while the cache holds -3.
//
// Everything runs on the main thread.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>
#include <functional>

class CString;
class cBaseIndexBuffer;
class cCamera;
class cFont;
class cImage3d;
class cMaterial;
struct Ball;
struct Box3;
struct Matrix4;
struct cTextGlyph;
class cMaterialPass;
class cBaseVertexBuffer;
class cGfxApiBuffer;
class cTexture;
class cEventHolder;
class IDirect3D8;
class IDirect3DDevice8;
class IDirect3DSurface8;
class IDirect3DVertexBuffer8;
class IDirect3DIndexBuffer8;
template <class T> class tArray;

// One device the layer created; only its device pointer and behaviour
// flags are read.
struct cGfxDeviceSlot
{
    void* listData = nullptr;
    int listCapacity = 0;
    int listCount = 0;
    IDirect3DDevice8* device = nullptr;
    uint32_t behaviourFlags = 0;
};

// The back buffer against the 800 x 600 reference screen of the 2D code.
struct cGfxReferenceScale
{
    float width = 0, height = 0;
    float scaleX = 0, scaleY = 0;       // width / 800, height / 600
    float inverseX = 0, inverseY = 0;   // 800 / width, 600 / height
};

// What a frame drew (the debug overlay shows the first two), counted from
// BeginFrame.
struct cGfxFrameCounters
{
    int primitives = 0;
    int textureChanges = 0;
    int clears = 0;          // Clear and ClearToBlack calls that reached the device
    int backBufferLocks = 0; // locks LockBackBuffer took
};

// The texture cache as the device reset and the buffers see it: the cache
// registers itself here when it is made.
class iGfxTextureCache
{
public:
    virtual ~iGfxTextureCache() = default;
    // Calls `visit` for every cached texture.
    virtual void ForEach(const std::function<void(cGfxApiBuffer&)>& visit) = 0;
    // Removes the entry named `name` when there is one.
    virtual void RemoveIfPresent(const CString& name) = 0;
};

// One stream of a multi-stream vertex shader: the declaration tokens of the
// stream's buffer (ending with D3DVSD_END) and its usage.
struct cGfxStreamDeclaration
{
    const uint32_t* tokens = nullptr;
    int tokenCount = 0;
    uint32_t usage = 0;
};

// A place in back-buffer pixels, for TestPixelColors.
struct cGfxPixelPoint
{
    float x, y;
};

// Shapes queued to be drawn at the end of the frame, each with the
// transforms and the material pass it was queued with.
struct DebugSphereRecord
{
    float centre[3];
    float radius;
    D3DMATRIX world, view, projection;
    const cMaterialPass* pass;
};

struct DebugBoxRecord
{
    float min[3];
    float max[3];
    D3DMATRIX world, view, projection;
    const cMaterialPass* pass;
};

struct DebugLineRecord
{
    float start[3];
    float end[3];
    D3DMATRIX world, view, projection;
    const cMaterialPass* pass;
};

// A point of a camera-facing ribbon (DrawBillboardLines), in world space;
// the width is the ribbon's full width there, v its texture coordinate
// along the ribbon.
struct BillboardPoint
{
    float x, y, z;
    uint32_t colour; // ARGB
    float width;
    float v;
};

// The ribbons' settings; the wire code changes the last two.
struct cBillboardSettings
{
    float nearPlane = 0.01f;         // view depth the ribbons are clipped at
    float minHalfWidthFactor = 2.0f; // times 0.00125: the thinnest half width on the screen
    float tolerance = 0.01f;         // bends smaller than this on the screen are dropped
};

class cGfxApi
{
public:
    // The cached value that means "the layer does not know the device's value".
    static constexpr int32_t kUnset = -3;
    // Entries of the transform cache.
    static constexpr int kTransformView = 0;
    static constexpr int kTransformProjection = 1;
    static constexpr int kTransformWorld0 = 2;     // world matrices 0 .. 255
    static constexpr int kTransformTexture0 = 258;  // texture transforms 0 .. 7
    static constexpr int kTransformCount = 266;
    static constexpr int kStreamCount = 16;
    static constexpr int kLightCount = 8;
    static constexpr int kCirclePoints = 65;

    // ------------------------------------------------------------ start-up and modes

    // Makes the adapter object and the device-event holder; throws cException
    // when the layer is already initialised or Direct3D cannot be created.
    static cEventHolder* Init();
    // Creates the device for `window`. A format of 0 means the desktop's, a
    // size of 0 the window's. False when creation failed at a size other
    // than 800 x 600; throws cException for every other failure. Registers
    // Shutdown with the exit clean-up list; the game shuts the layer down
    // itself before its windows go, which leaves the exit nothing to do.
    static bool CreateDevice(D3DFORMAT format, cDeviceWindow* window, bool fullScreen, int ignored, int slot,
                             unsigned width, unsigned height, D3DFORMAT depthFormat, unsigned backBufferCount);
    // Appends the offered 4:3 modes.
    static void GetVideoModes(tArray<D3DDISPLAYMODE>& modes);
    static bool IsTextureFormatSupported(D3DFORMAT format);
    // The pixel-shader version (major and minor number).
    static uint32_t GetCaps();
    static double GetScreenAspect();
    static double GetAspectCorrection();
    // Fired with kDeviceResetEvent and parameter -1 after every device reset.
    static constexpr int kDeviceResetEvent = 0;
    static cEventHolder* GetDeviceEvents();
    static void Shutdown();
    // Counts the devices made in this process: what a device made (shader
    // handles above all) means nothing to a later one.
    static uint32_t GetDeviceGeneration();

    static IDirect3D8* GetDirect3D();
    static IDirect3DDevice8* GetDevice();
    static const D3DPRESENT_PARAMETERS& GetPresentParameters();
    static const D3DDISPLAYMODE& GetDesktopMode();
    static bool IsFullScreen();
    static bool Validates();
    static uint32_t GetBehaviourFlags();
    static int GetStencilMask();
    static int GetClearFlags();
    static const cGfxReferenceScale& GetReferenceScale();
    // The unit circle in the y-z plane, point 64 closing the strip.
    static const float (&GetCircleTable())[kCirclePoints][3];

    // ------------------------------------------------------------ state caches

    static void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    static void SetRenderStateIfChanged(D3DRENDERSTATETYPE state, uint32_t value);
    static int32_t GetCachedRenderState(D3DRENDERSTATETYPE state);
    static void SetTextureStageState(int stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    static void SetTextureStageStateIfChanged(int stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    static int32_t GetCachedStageState(int stage, D3DTEXTURESTAGESTATETYPE type);
    static void SetTexCoordIndex(int stage, uint32_t value);
    static void SetColorArg0(int stage, uint32_t value);
    static void SetColorArg1(int stage, uint32_t value);
    static void SetColorArg2(int stage, uint32_t value);
    static void SetAlphaArg0(int stage, uint32_t value);
    static void SetAlphaArg1(int stage, uint32_t value);
    static void SetAlphaArg2(int stage, uint32_t value);
    static void InvalidateRenderStates();
    static void ReapplyRenderStates();
    static void InvalidateStageStates();
    static void ReapplyStageStates();

    static void SetFogColor(D3DCOLOR colour);
    static void SetFogStart(float start);
    static void SetFogEnd(float end);
    static void SetFogDensity(float density);
    static void SetRangeFogEnable(bool enable);
    static void SetFogEnable(bool enable);
    static void SetFogVertexMode(uint32_t mode);
    static void SetSoftwareVertexProcessing(bool enable);

    static void SetTexture(int stage, cGfxApiBuffer* buffer);
    static void UnbindTexture(cGfxApiBuffer& buffer);
    static void ResetTextureCache();

    // `usage` is the owning buffer's Direct3D usage: a dynamic write-only
    // buffer (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) is always unbound first.
    static void SetStreamSource(int stream, IDirect3DVertexBuffer8* buffer, uint32_t stride, uint32_t usage);
    static void SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex, uint32_t usage);
    static void ResetStreamCache();
    static void ForgetBindings();
    static void ForgetBindingsAndShader();
    static void SetVertexShader(uint32_t handle);
    static uint32_t GetCachedVertexShader();
    static void DeleteVertexShader(uint32_t handle);
    // Uploads `count` float4 constant registers from `first` on and keeps
    // them as the last upload, which a device reset sends again.
    static void SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count);
    static uint32_t CreateStreamVertexShader(const cGfxStreamDeclaration* streams, int count);
    static uint32_t GetVertexBlendFlags(uint32_t fvf);
    // The mesh definition whose buffers the render passes bound last.
    static const void* GetLastPassGeometry();
    static void SetLastPassGeometry(const void* geometry);

    static void SetLight(int index, const D3DLIGHT8& light);
    static void ReapplyLights();
    static void InitLight(D3DLIGHT8& light, D3DLIGHTTYPE type);
    static void InitMaterial(D3DMATERIAL8& material);
    static void SetMaterial(const D3DMATERIAL8& material);
    static void SetViewport(const D3DVIEWPORT8& viewport);
    static const D3DVIEWPORT8& GetViewport();
    static void RestoreViewport();
    static void RestoreRenderTarget();
    static void SetRenderTargetTextures(cGfxApiBuffer* colour, cGfxApiBuffer* depth);
    static void Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                      uint32_t stencil);
    static void ClearToBlack(int, int);
    static HRESULT CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format, IDirect3DSurface8** surface);
    static HRESULT GetBackBuffer(IDirect3DSurface8** surface);

    // Transform cache: whoever sets a transform copies it in with
    // StoreTransform (which marks its inverse stale) and sends it itself.
    static void SetTextureTransform(int index, const D3DMATRIX& matrix);
    static void StoreTransform(int entry, const D3DMATRIX& matrix);
    static const D3DMATRIX& GetTransform(int entry);
    static D3DMATRIX& GetInverseTransform(int entry);
    static bool IsInverseValid(int entry);
    static void SetInverseValid(int entry, bool valid);
    static void ResetTransformCache();

    // ------------------------------------------------------------ draw calls

    static void DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t startIndex, uint32_t primitiveCount);
    static void DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    static void DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                       uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, uint32_t stride);
    // 20-byte pre-transformed vertices: x, y, z, rhw, colour.
    static void DrawScreenTriangles(const void* vertices, uint32_t triangleCount);

    // Sends a transform (D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_WORLDMATRIX(n),
    // D3DTS_TEXTURE0 + n) to the device and keeps it in the transform cache.
    static void SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);

    // ------------------------------------------------------------ drawing through materials
    // Defined in Common/Win32/Drawing (library GfxDrawing), which draws
    // through the scene's materials and cameras.

    // Filled rectangle of the reference screen in the predefined screen pass.
    static void FillScreenRect(float x, float y, float width, float height, uint32_t colour);
    // Queues a rotated screen quad around the projected point; one whose w
    // is at most `nearDistance`, or that lies wholly outside the viewport, is
    // dropped.
    static void AddScreenQuad(const tVec3<float>& point, const Matrix4& viewProjection, const cCamera& camera,
                              float size, uint32_t colour, float angle, float widthFactor, float heightFactor,
                              float nearDistance);
    // Whether every quad AddScreenQuad would queue about a point of the box
    // from `low` to `high`, of a size up to `largestSize` and factors of 1,
    // would be dropped: a whole cloud of sprites out of view is passed over
    // without a look at each of them. A box that is not a number is kept.
    static bool AreScreenQuadsDropped(const tVec3<float>& low, const tVec3<float>& high, float largestSize,
                                      const Matrix4& viewProjection, const cCamera& camera, float nearDistance);
    // Draws the queued quads back to front with the material applied last
    // (16384 quads a draw), then empties the queue.
    static void FlushScreenQuads();

    // The glyph records of font index `key`, placed in the reference screen.
    static void DrawText(const cFont& font, const cTextGlyph* glyphs, int count, int key);
    // A byte string from (x, y) of the reference screen; the byte 0xFF and
    // the two after it are one 14-bit glyph code.
    static void DrawString(const cFont& font, const CString& text, float x, float y, uint32_t colour);

    // A picture at its own size in reference units, stretched to a size, or
    // covering its own number of back-buffer pixels.
    static void DrawImage(cImage3d* image, float x, float y, uint32_t colour);
    static void DrawImageStretched(cImage3d* image, float x, float y, float width, float height, uint32_t colour);
    static void DrawImageScaled(cImage3d* image, float x, float y, uint32_t colour);

    // World-space debug shapes. DrawLine uses the transforms already set;
    // the camera versions set the camera's. DrawCircle makes `normal` unit
    // length; the last argument is not used.
    static void DrawLine(const tVec3<float>& start, const tVec3<float>& end, uint32_t colour);
    static void DrawCameraLine(cCamera& camera, const tVec3<float>& start, const tVec3<float>& end, uint32_t colour);
    static void DrawCircle(tVec3<float>& normal, const tVec3<float>& centre, cCamera& camera, float radius,
                           uint32_t colour, int unused);
    static void DrawBoxOutline(const tVec3<float> (&corners)[8]);
    static void DrawBox(const Box3& box);
    // In world space as DrawLine: the outline of a box whose corners are in
    // GetBoxCorners' order, and a circle about the vertical through `centre`
    // of `segments` segments (nothing below one).
    static void DrawWorldBoxOutline(const tVec3<float> (&corners)[8], uint32_t colour);
    static void DrawWorldCircle(const tVec3<float>& centre, float radius, int segments, uint32_t colour);
    // Three great circles of `segments` segments; nothing below one.
    static void DrawSphere(const Ball& sphere, int segments);
    // A camera-facing ribbon through count + 1 points from `start` on
    // (cyclically), in the material's first pass or, without one, the
    // texture-factor colour.
    static void DrawBillboardLines(const BillboardPoint* points, int count, cCamera& camera,
                                   const cMaterial* material, float vOffset, int start);
    static cBillboardSettings& GetBillboardSettings();
    // out = (x / w, -y / w, 0, 0) of the point seen by the camera; returns
    // its outcode (1 right or behind, 2 left, 4 below, 8 above, 0 on screen).
    static int ProjectPoint(cCamera& camera, const tVec3<float>& point, float out[4]);
    static void ApplyPass(const cMaterialPass& pass);

    // ------------------------------------------------------------ frames and reset

    static void BeginFrame();
    static void EndFrame(bool withStatistics);
    // `request` is read for its width, height, format and multisample type.
    static int Reset(const D3DPRESENT_PARAMETERS* request);
    static void ClearFrames(uint32_t flags, D3DCOLOR colour, float z);
    static const cGfxFrameCounters& GetFrameCounters();
    // Drawing code outside this class adds what it drew.
    static void AddPrimitives(int count);

    static void LockBackBuffer();
    static void UnlockBackBuffer();
    static bool GetLockedBackBuffer(uint8_t*& bits, int& pitch);
    // Points in back-buffer pixels; colours and tolerance packed ARGB;
    // strides in bytes; results 0 or 1.
    static void TestPixelColors(int count, const cGfxPixelPoint* points, int pointStride, const D3DCOLOR* expected,
                                int colourStride, int32_t* results, int resultStride, D3DCOLOR tolerance);
    // Writes the frame as a 32-bit TGA file; file errors are cFileException.
    static void SaveScreenshot(const CString& fileName);
    // A copy of the back buffer's rows (4 or 2 bytes a pixel) to free with
    // FreeBackBufferCopy.
    static uint8_t* CopyBackBuffer();
    static void FreeBackBufferCopy(uint8_t* block);
    static void SaveBufferAsTga(const uint8_t* block, const CString& fileName);

    // ------------------------------------------------------------ textures

    // The texture of a file named as data names it ("Gfx\Textures\Rock.TGA"),
    // with one reference for the caller, loaded into system memory on its
    // first fetch and shared afterwards (TextureCache.h). No file found:
    // "Texture not found: " and the name's stem go to the error channel
    // (once a name, as an error the program gets over), and the caller
    // gets null. File and reader errors are thrown.
    static cTexture* GetTexture(const CString& name);

    // ------------------------------------------------------------ neighbours

    // The texture cache registers itself (null to leave).
    static void SetTextureCache(iGfxTextureCache* cache);
    static iGfxTextureCache* GetTextureCache();
    // The debug drawing registers the flush of its deferred shapes, run by
    // every EndFrame with statistics, which then empties the lists.
    static void SetDeferredShapesFlush(void (*flush)());

    // Deferred shapes: each call appends a record with copies of the
    // matrices, to be drawn at the end of the frame.
    static void AddDebugSphere(const float centre[3], float radius, const D3DMATRIX* world, const D3DMATRIX* view,
                               const D3DMATRIX* projection, const cMaterialPass* pass);
    static void AddDebugBox(const float min[3], const float max[3], const D3DMATRIX* world, const D3DMATRIX* view,
                            const D3DMATRIX* projection, const cMaterialPass* pass);
    static void AddDebugLine(float startX, float startY, float startZ, float endX, float endY, float endZ,
                             const D3DMATRIX* world, const D3DMATRIX* view, const D3DMATRIX* projection,
                             const cMaterialPass* pass);
    static const tArray<DebugSphereRecord>& GetDebugSpheres();
    static const tArray<DebugBoxRecord>& GetDebugBoxes();
    static const tArray<DebugLineRecord>& GetDebugLines();

    // Registries of every live vertex and index buffer, filled by the
    // buffers themselves; removing moves the last entry into the hole.
    static void AddVertexBuffer(cBaseVertexBuffer* buffer);
    static void AddIndexBuffer(cBaseIndexBuffer* buffer);
    static void RemoveVertexBuffer(cBaseVertexBuffer* buffer);
    static void RemoveIndexBuffer(cBaseIndexBuffer* buffer);
    static const tArray<cBaseVertexBuffer*>& GetVertexBufferList();
    static const tArray<cBaseIndexBuffer*>& GetIndexBufferList();
};
