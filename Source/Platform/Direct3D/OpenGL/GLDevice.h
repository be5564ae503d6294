// The Direct3D 8 device over an OpenGL compatibility-profile context.
//
// The device keeps Direct3D's state as Direct3D has it (render states,
// stage states, transforms, lights, material, viewport, bound textures and
// buffers) and turns it into fixed-function OpenGL state when it draws:
//  - coordinates: Direct3D's row-vector matrices are loaded as they are
//    (OpenGL reads them transposed, which is the same transform); the
//    projection is followed by a map of Direct3D's depth range 0..1 onto
//    OpenGL's -1..1; the picture is not flipped, only viewport, scissor and
//    read-back rows are counted from the top as Direct3D does, the back
//    buffer lying in the window's top-left corner when their sizes differ;
//  - pre-transformed vertices are drawn through an orthographic projection
//    of the back buffer's pixels, without lighting or fog;
//  - texture stages become texture units with GL_COMBINE environments
//    (Direct3D's operations, arguments and modifiers; the operations with
//    three arguments through GL_ATI_texture_env_combine3), the texture
//    factor their constant colour; a stage without a texture samples white;
//  - vertices and indices are drawn from memory as client arrays;
//  - a texture level as render target is a framebuffer object; there the
//    picture is drawn upside down, so that its top row lands in the
//    texture's first row as sampling expects (no depth buffer, and locking
//    the texture afterwards shows its memory copy, not what was drawn).
// The device is never lost: a reset takes the new parameters and, as on
// Direct3D, puts every state back to its default. The stage operation
// arguments cannot reach the specular colour, which reads as the diffuse.
//
// The window must outlive every call of the device; releasing the device
// makes no OpenGL call, so that may come after the window is gone.
#pragma once

#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/OpenGL/GLResources.h"

#include <memory>
#include <vector>

class cFvfLayout;
class cMemoryVertexBuffer;
class cMemoryIndexBuffer;

class cGLDevice : public IDirect3DDevice8
{
public:
    cGLDevice(cDeviceWindow* window, const D3DPRESENT_PARAMETERS& parameters);
    ~cGLDevice() override;

    // Whether devices made from now on may upload DXT blocks for OpenGL to
    // decode (when its decoding passes the start-up check); tests switch it
    // off to see our decoder's pixels.
    static void AllowOpenGLDxtDecoding(bool allow);
    bool DecodesDxtInOpenGL() const { return m_Link->s3tc; }

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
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
    // One draw from memory: `vertexCount` vertices are readable at
    // `vertices`; indices are null for a non-indexed draw.
    struct cDraw
    {
        D3DPRIMITIVETYPE type;
        uint32_t primitiveCount;
        const uint8_t* vertices;
        uint32_t stride;
        uint32_t vertexCount;
        const void* indices;
        bool indices32;
    };

    void MakeCurrent();
    void SetDefaultStates();
    void BindTarget(cGLTexture* texture);
    // Rows counted from the bottom, as OpenGL's window coordinates count them.
    int GLRow(int top, int height) const;
    uint32_t TargetWidth() const;
    uint32_t TargetHeight() const;
    void MakeTargets();
    HRESULT Draw(const cDraw& draw);

    // State translation, each a group of Direct3D states (GLStates.cpp).
    void ApplyTransforms(const cFvfLayout& layout);
    void ApplyViewport(bool preTransformed);
    void ApplyRasterStates(bool preTransformed);
    void ApplyLighting(const cFvfLayout& layout);
    void ApplyMaterial(const cFvfLayout& layout, bool specular);
    void ApplyFog(bool preTransformed);
    void ApplyStages(const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride);
    void ApplyStage(int stage, const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride);
    void BindStageTexture(int stage);
    // Returns how many components the coordinates have.
    int SetStageCoordinates(int stage, const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride);
    void DisableStagesFrom(int stage);
    void BindArrays(const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride);
    uint32_t RenderState(D3DRENDERSTATETYPE state) const { return m_RenderStates[state]; }
    uint32_t StageState(int stage, D3DTEXTURESTAGESTATETYPE type) const { return m_StageStates[stage][type]; }

    cDeviceWindow* m_Window;
    std::shared_ptr<cGLContextLink> m_Link;
    D3DPRESENT_PARAMETERS m_Parameters;
    cGLBackBuffer* m_BackBuffer = nullptr;
    cMemorySurface* m_DepthStencil = nullptr;
    bool m_InScene = false;
    int m_WindowHeight = 0; // as of the last MakeCurrent
    cGLTexture* m_TargetTexture = nullptr; // held while it is the target
    unsigned m_Framebuffer = 0;
    unsigned m_WhiteTexture = 0;
    int m_TextureUnits = 1;

    uint32_t m_RenderStates[kD3DRenderStateCount] = {};
    uint32_t m_StageStates[kD3DStageCount][kD3DStageStateCount] = {};
    IDirect3DBaseTexture8* m_Textures[kD3DStageCount] = {};
    D3DMATRIX m_View;
    D3DMATRIX m_Projection;
    D3DMATRIX m_World;
    D3DMATRIX m_TextureMatrices[kD3DStageCount];
    D3DVIEWPORT8 m_Viewport = {};
    D3DMATERIAL8 m_Material = {};
    D3DLIGHT8 m_Lights[8] = {};
    bool m_LightEnabled[8] = {};
    uint32_t m_VertexShader = 0;
    float m_Constants[kD3DVertexShaderConstants][4] = {};
    cMemoryVertexBuffer* m_Stream0 = nullptr;
    uint32_t m_Stream0Stride = 0;
    cMemoryIndexBuffer* m_Indices = nullptr;
    uint32_t m_BaseVertexIndex = 0;
    std::vector<float> m_PreTransformed;
};
