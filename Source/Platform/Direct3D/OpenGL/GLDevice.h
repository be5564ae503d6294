// The Direct3D 8 device over an OpenGL compatibility-profile context.
//
// The device keeps Direct3D's state as Direct3D has it (render states,
// stage states, transforms, lights, material, viewport, bound textures,
// streams and shaders) and turns it into OpenGL state when it draws:
//  - coordinates: Direct3D's row-vector matrices are loaded as they are
//    (OpenGL reads them transposed, which is the same transform); the
//    projection is followed by a map of Direct3D's depth range 0..1 onto
//    OpenGL's -1..1; the picture is not flipped, only viewport, scissor and
//    read-back rows are counted from the top as Direct3D does, the back
//    buffer lying in the window's top-left corner when their sizes differ;
//  - vertices come from up to 16 streams: vertices of a vertex format
//    (FVF) from stream 0, or by the declaration of a shader handle; they are
//    converted where OpenGL cannot read a declared type. Vertex and index
//    buffers other than dynamic ones keep a copy in an OpenGL buffer object,
//    uploaded at the first draw after they changed, and are drawn from it;
//    dynamic buffers and user pointers are drawn from memory as client
//    arrays. Within a scene the draws leave their program bound and their
//    arrays on for the next draw, which switches off those it does not read;
//    the scene's end (or a draw outside a scene) leaves no program, buffer
//    object or array of the device's bound;
//  - pre-transformed vertices are drawn through an orthographic projection
//    of the back buffer's pixels, without lighting or fog;
//  - vertex blending and lighting are done on the CPU (FixedFunctionVertices)
//    and OpenGL gets the results, so Direct3D's light range and spot cones
//    hold; transforms, texture coordinates and fog stay with OpenGL;
//  - a vs.1.1 shader handle draws through its GLSL vertex program;
//  - texture stages become texture units with GL_COMBINE environments
//    (Direct3D's operations, arguments and modifiers; the operations with
//    three arguments through GL_ATI_texture_env_combine3), the texture
//    factor their constant colour; stages that read the specular colour or
//    the temporary register, or write their result there, become a
//    generated GLSL fragment program instead. A stage without a texture
//    samples white;
//  - a texture level as render target is a framebuffer object, with a depth
//    texture's level as its depth buffer when one is given; there the
//    picture is drawn upside down, so that its top row lands in the
//    texture's first row as sampling expects (locking the texture afterwards
//    shows its memory copy, not what was drawn).
// The device is never lost: a reset takes the new parameters and, as on
// Direct3D, puts every state back to its default.
// Presentation follows the parameters' presentation interval: the default
// shows at most one frame per refresh of the display, asking the driver for
// a swap interval of 1 and pacing the frames itself where the driver does not
// wait (cPresentPacer); the immediate interval swaps at once.
//
// Making a device keeps the heap's freed top in the process: a software
// rasterizer frees tens of megabytes with every frame, which the next frame
// would otherwise fault in again.
//
// The window must outlive every drawing call of the device. Releasing the
// device deletes its OpenGL objects, and those of the textures still alive,
// only while the window's context can still be made current: after the
// window is gone they die with the context.
#pragma once

#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/FixedFunctionVertices.h"
#include "Platform/Direct3D/OpenGL/GLCallListener.h"
#include "Platform/Direct3D/OpenGL/GLFragmentProgram.h"
#include "Platform/Direct3D/OpenGL/GLPrograms.h"
#include "Platform/Direct3D/OpenGL/GLResources.h"
#include "Platform/Direct3D/OpenGL/GLStateShadow.h"
#include "Platform/Direct3D/OpenGL/GLVertexArrays.h"
#include "Platform/Direct3D/PresentPacer.h"
#include "Platform/Direct3D/VertexDeclaration.h"
#include "Platform/Direct3D/VertexInput.h"

#include <map>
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
    // Tests draw stages OpenGL's combiners can do through a fragment program
    // too, to compare the two.
    void UseFragmentProgramsAlways(bool always) { m_ProgramsAlways = always; }
    // The one listener every device tells of its OpenGL draws and clears;
    // null for none.
    static void SetCallListener(cGLCallListener* listener);
    // Whether the device sleeps between its presentations itself (the driver does not wait for the retrace).
    bool PacesPresentation() const { return m_Pacer.PacesItself(); }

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
    struct cStream
    {
        cMemoryVertexBuffer* buffer = nullptr; // holds a reference
        cGLVertexBuffer* object = nullptr;     // the buffer, when it has a buffer object
        uint32_t stride = 0;
    };

    // A shader handle: its declaration and, for a vs.1.1 shader, its program.
    struct cShader
    {
        cVertexDeclaration declaration;
        bool programmable = false;
        bool writesFog = false;
        bool writesPointSize = false;
    };

    // One draw: `streams` hold the draw's vertex 0 of each stream; indices
    // are null for a non-indexed draw. A draw from the bound streams reads
    // their buffer objects, and its indices from the index buffer's.
    struct cDraw
    {
        D3DPRIMITIVETYPE type;
        uint32_t primitiveCount;
        const cVertexStream* streams;
        const void* indices;
        bool indices32;
        bool fromStreams = false;
        cGLIndexBuffer* indexBuffer = nullptr;
    };

    // What a draw reads: its vertices' registers and the range of vertices
    // its indices reach.
    struct cDrawInput
    {
        cVertexInput input;
        const cShader* shader = nullptr; // null for a vertex format
        bool preTransformed = false;
        uint32_t first = 0, last = 0;
        cGLArraySources sources;
    };

    void MakeCurrent();
    // The swap interval and the pacing the parameters ask for; the context is current.
    void ApplyPresentationInterval();
    void SetDefaultStates();
    void ReleaseBindings();
    void BindTarget(cGLTexture* texture, cGLTexture* depth);
    // Rows counted from the bottom, as OpenGL's window coordinates count them.
    int GLRow(int top, int height) const;
    uint32_t TargetWidth() const;
    uint32_t TargetHeight() const;
    void MakeTargets();
    // The streams from vertex `base` on.
    void StreamsFrom(uint32_t base, cVertexStream (&streams)[kD3DStreamCount]) const;
    HRESULT Draw(const cDraw& draw);
    bool ReadDrawInput(const cDraw& draw, uint32_t count, cDrawInput& in) const;
    // The blended vertices of a draw that blends stream 0's buffer object
    // without lighting, blended only when they are not kept already; null
    // for other draws.
    cGLBlendedVertices* KeptBlend(const cDraw& draw, const cDrawInput& in);
    // The buffer objects of the streams a draw reads, uploaded where they changed.
    void BindStreamObjects(const cDraw& draw, cDrawInput& in) const;
    // The indices as OpenGL takes them: an offset into the index buffer's
    // buffer object, bound, or the indices in memory.
    const void* BindIndices(const cDraw& draw) const;
    // The draw, its indices (when it has any) as BindIndices gave them.
    void DrawElements(const cDraw& draw, const void* indices, uint32_t count, uint32_t first);
    // `count` vertices (or indices) of the draw from `start`, as `mode`.
    void DrawRange(const cDraw& draw, const void* indices, unsigned mode, uint32_t start, uint32_t count,
                   uint32_t first);
    void DrawLastPixels(const cDraw& draw, const void* indices, uint32_t count, uint32_t first);

    // State translation, each a group of Direct3D states (GLStates.cpp).
    void ApplyTransforms(bool preTransformed, bool blended);
    void ApplyViewport(bool preTransformed);
    void ApplyRasterStates(bool preTransformed);
    void ApplyFog(bool preTransformed, const cShader* shader);
    // Sets the texture units up for a draw through `shader`'s vertex program
    // (null: the fixed pipeline); true when the stages need the fragment
    // program of m_FragmentKey rather than OpenGL's combiners.
    bool ApplyStages(const cShader* shader);
    void ApplyStage(int stage, bool combiners);
    void BindStageTexture(int stage);
    void DisableStagesFrom(int stage);
    void BindTexCoords(const cDrawInput& in);
    void ApplyTextureMatrix(int stage, int inputSize);
    // Direct3D's clip space onto OpenGL's, as a column-major matrix.
    const float* ClipMap() const;

    // Unbinds the program and the buffer objects and switches the arrays off,
    // for whoever draws next in the context.
    void LeaveDrawState();

    // Vertex arrays (GLVertexArrays.cpp).
    cFixedFunctionState FixedFunctionState() const;
    void BindPreTransformed(const cDrawInput& in);
    // `kept`: the draw's blended vertices, when they are kept (KeptBlend).
    void BindFixedArrays(const cDrawInput& in, bool lit, cGLBlendedVertices* kept);
    void BindProgramArrays(const cDrawInput& in);
    void SetProgramUniforms(unsigned program, const cShader* shader);

    uint32_t RenderState(D3DRENDERSTATETYPE state) const { return m_RenderStates[state]; }
    uint32_t StageState(int stage, D3DTEXTURESTAGESTATETYPE type) const { return m_StageStates[stage][type]; }

    cDeviceWindow* m_Window;
    std::shared_ptr<cGLContextLink> m_Link;
    D3DPRESENT_PARAMETERS m_Parameters;
    cPresentPacer m_Pacer;
    cGLBackBuffer* m_BackBuffer = nullptr;
    cMemorySurface* m_DepthStencil = nullptr;
    bool m_InScene = false;
    int m_WindowHeight = 0;                // as of the last MakeCurrent
    cGLTexture* m_TargetTexture = nullptr; // held while it is the target
    cGLTexture* m_DepthTexture = nullptr;  // held while it is the target's depth
    unsigned m_Framebuffer = 0;
    unsigned m_WhiteTexture = 0;
    int m_TextureUnits = 1;
    bool m_ProgramsAlways = false;

    uint32_t m_RenderStates[kD3DRenderStateCount] = {};
    uint32_t m_StageStates[kD3DStageCount][kD3DStageStateCount] = {};
    IDirect3DBaseTexture8* m_Textures[kD3DStageCount] = {};
    D3DMATRIX m_View;
    D3DMATRIX m_Projection;
    D3DMATRIX m_World[kD3DWorldMatrixCount];
    D3DMATRIX m_TextureMatrices[kD3DStageCount];
    D3DVIEWPORT8 m_Viewport = {};
    D3DMATERIAL8 m_Material = {};
    D3DLIGHT8 m_Lights[8] = {};
    bool m_LightEnabled[8] = {};
    uint32_t m_VertexShader = 0;
    float m_Constants[kD3DVertexShaderConstants][4] = {};
    cStream m_Streams[kD3DStreamCount];
    cMemoryIndexBuffer* m_Indices = nullptr;
    cGLIndexBuffer* m_IndexObject = nullptr; // m_Indices, when it has a buffer object
    uint32_t m_BaseVertexIndex = 0;

    std::map<uint32_t, cShader> m_Shaders;
    uint32_t m_NextShaderHandle = 1;
    cGLPrograms m_Programs;
    cGLFragmentKey m_FragmentKey;
    int m_EnabledStages = 0;
    bool m_ShaderFog = false;
    cGLStateShadow m_GL;

    // Scratch of the draws: CPU-processed vertices and converted arrays.
    cFixedFunctionVertices m_Processed;
    std::vector<float> m_Converted[cVertexInput::kRegisterCount];
    std::vector<float> m_PreTransformed;
};
