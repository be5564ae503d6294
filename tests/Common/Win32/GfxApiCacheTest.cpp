// The state caches and draw wrappers over the recording backend: which
// calls reach the device under the first-set and if-changed rules, the
// dynamic-buffer unbinding, texture bookkeeping and the draw counters.
#include "RecordingFixture.h"

#include "Common/Win32/GfxApiResource.h"

#include <cstring>

namespace
{
using cCaches = cRecordingGfx;

// A texture kind with nothing but a device object, enough for the stages.
class cPlainTexture : public cGfxApiBuffer
{
public:
    // The flag has to agree with the pointer: a texture made with null carries no
    // kHasDeviceObject, which is the case the stage tests need beside the real ones.
    explicit cPlainTexture(IDirect3DBaseTexture8* texture)
    {
        m_DeviceObject = texture;
        m_Flags = texture ? kHasDeviceObject : 0;
    }
    // Sizes and locks play no part in binding a texture to a stage, so these overrides do nothing.
    int GetLevelSize(int) override { return 0; }
    void SetLockRecordCount(int) override {}
    void UnlockAll() override {}
};

// The caller owns the result and deletes it, which the texture test uses to choose the moment of
// destruction. It needs a started device, and callers clear the log afterwards to leave the
// creation out.
cPlainTexture* MakeTexture()
{
    IDirect3DTexture8* texture = nullptr;
    cGfxApi::GetDevice()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    return new cPlainTexture(texture);
}

TEST_F(cCaches, FirstSetSendsTheUnsetMarkerOnceIfChangedNever)
{
    StartDevice();
    // kUnset is what the cache holds for a state not yet set. The if-changed form compares with
    // the cache alone, so this value looks unchanged and is not sent.
    cGfxApi::SetRenderStateIfChanged(D3DRS_ZENABLE, uint32_t(cGfxApi::kUnset));
    EXPECT_TRUE(log->empty());
    // The plain form also knows whether the state was ever set: the first call goes out although
    // its value equals the cached marker, and the second, now a repeat, does not.
    cGfxApi::SetRenderState(D3DRS_ZENABLE, uint32_t(cGfxApi::kUnset));
    cGfxApi::SetRenderState(D3DRS_ZENABLE, uint32_t(cGfxApi::kUnset));
    EXPECT_EQ(*log, tCallLog{"SetRenderState 7 -3"});

    log->clear();
    // Both forms share one cache: after the first call sends 1, the repeat and the plain set of 1
    // are both dropped, and only the change to 0 follows.
    cGfxApi::SetRenderStateIfChanged(D3DRS_FOGENABLE, 1);
    cGfxApi::SetRenderStateIfChanged(D3DRS_FOGENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_FOGENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_FOGENABLE, 0);
    EXPECT_EQ(*log, (tCallLog{"SetRenderState 28 1", "SetRenderState 28 0"}));

    log->clear();
    cGfxApi::SetTextureStageStateIfChanged(2, D3DTSS_COLOROP, uint32_t(cGfxApi::kUnset));
    cGfxApi::SetTextureStageState(2, D3DTSS_COLOROP, uint32_t(cGfxApi::kUnset));
    // The named setters go through the same stage cache, so the repeated argument is sent once.
    // The log gives stage, state and value.
    cGfxApi::SetColorArg1(2, D3DTA_TEXTURE);
    cGfxApi::SetColorArg1(2, D3DTA_TEXTURE);
    cGfxApi::SetTexCoordIndex(2, 1);
    EXPECT_EQ(*log, (tCallLog{"SetTextureStageState 2 1 -3", "SetTextureStageState 2 2 2",
                              "SetTextureStageState 2 11 1"}));
}

TEST_F(cCaches, FixedSettersUseTheirRules)
{
    StartDevice();
    cGfxApi::SetFogColor(0xFF102030);
    cGfxApi::SetFogColor(0xFF102030);
    cGfxApi::SetFogStart(10.0f);
    cGfxApi::SetFogStart(10.0f);
    cGfxApi::SetFogEnd(20.0f);
    cGfxApi::SetFogDensity(0.5f);
    cGfxApi::SetRangeFogEnable(true);
    cGfxApi::SetFogEnable(true);
    cGfxApi::SetFogVertexMode(D3DFOG_LINEAR);
    // Values are logged as signed 32-bit integers. The colour 0xFF102030 reads as -15720400, and
    // floats pass as their bits, so 10.0f, which is 0x41200000, reads as 1092616192. The repeated
    // colour and start appear once.
    EXPECT_EQ(*log, (tCallLog{"SetRenderState 34 -15720400", "SetRenderState 36 1092616192",
                              "SetRenderState 37 1101004800", "SetRenderState 38 1056964608", "SetRenderState 48 1",
                              "SetRenderState 28 1", "SetRenderState 140 3"}));
}

TEST_F(cCaches, SoftwareProcessingSwitchForgetsBindingsAndShader)
{
    StartDevice();
    IDirect3DVertexBuffer8* buffer = nullptr;
    cGfxApi::GetDevice()->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &buffer);
    cGfxApi::SetStreamSource(0, buffer, 12, 0);
    cGfxApi::SetVertexShader(D3DFVF_XYZ);
    // The switch must empty the cached shader and stream: if they survived it, the same values set
    // below would be taken as repeats and never reach the device.
    cGfxApi::SetSoftwareVertexProcessing(true);
    EXPECT_EQ(cGfxApi::GetCachedVertexShader(), 0u);
    log->clear();
    cGfxApi::SetStreamSource(0, buffer, 12, 0);
    cGfxApi::SetVertexShader(D3DFVF_XYZ);
    // Processing is already on, so this call neither logs anything nor counts as a new switch; the
    // two entries are the stream and the shader.
    cGfxApi::SetSoftwareVertexProcessing(true);
    EXPECT_EQ(log->size(), 2u);
    buffer->Release();
}

TEST_F(cCaches, DynamicBuffersAreUnboundEveryTime)
{
    StartDevice();
    IDirect3DVertexBuffer8* dynamicVertices = nullptr;
    IDirect3DVertexBuffer8* staticVertices = nullptr;
    IDirect3DIndexBuffer8* dynamicIndices = nullptr;
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    device->CreateVertexBuffer(64, 0x208, D3DFVF_XYZ, D3DPOOL_SYSTEMMEM, &dynamicVertices);
    device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &staticVertices);
    device->CreateIndexBuffer(64, 0x208, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &dynamicIndices);
    log->clear();

    // With usage 0x208 the stream is first set to null and then bound, and the repeat is sent in
    // full. The static buffer below, with usage 0, follows the usual rule and is bound once.
    cGfxApi::SetStreamSource(0, dynamicVertices, 12, 0x208);
    cGfxApi::SetStreamSource(0, dynamicVertices, 12, 0x208);
    const std::string bind = "SetStreamSource 0 " + RecordingName(dynamicVertices) + " 12";
    EXPECT_EQ(*log, (tCallLog{"SetStreamSource 0 null 0", bind, "SetStreamSource 0 null 0", bind}));

    log->clear();
    cGfxApi::SetStreamSource(1, staticVertices, 12, 0);
    cGfxApi::SetStreamSource(1, staticVertices, 12, 0);
    EXPECT_EQ(*log, tCallLog{"SetStreamSource 1 " + RecordingName(staticVertices) + " 12"});

    log->clear();
    // A dynamic index buffer also unbinds stream 0 at each call, but the index binding itself is
    // still cached: two calls give two unbinds and one SetIndices.
    cGfxApi::SetIndices(dynamicIndices, 0, 0x208);
    cGfxApi::SetIndices(dynamicIndices, 0, 0x208);
    const std::string indices = "SetIndices " + RecordingName(dynamicIndices) + " 0";
    EXPECT_EQ(*log, (tCallLog{"SetStreamSource 0 null 0", indices, "SetStreamSource 0 null 0"}));

    log->clear();
    // The base index is part of what is compared, so the same buffer with 4 instead of 0 is bound
    // again. Setting null with usage 0 leaves the stream alone.
    cGfxApi::SetIndices(dynamicIndices, 4, 0x208);
    cGfxApi::SetIndices(nullptr, 0, 0);
    EXPECT_EQ(*log, (tCallLog{"SetStreamSource 0 null 0", "SetIndices " + RecordingName(dynamicIndices) + " 4",
                              "SetIndices null 0"}));
    dynamicVertices->Release();
    staticVertices->Release();
    dynamicIndices->Release();
}

TEST_F(cCaches, TexturesAreCountedAndUnbound)
{
    StartDevice();
    cPlainTexture* first = MakeTexture();
    cPlainTexture* second = MakeTexture();
    // It lives on the stack, unlike the two others, because its destruction is not under test.
    cPlainTexture withoutDevice(nullptr);
    log->clear();

    cGfxApi::BeginFrame();
    // Four calls make three changes: the second repeats stage 0, while the same texture on stage 1
    // counts anew, as each stage is cached by itself.
    cGfxApi::SetTexture(0, first);
    cGfxApi::SetTexture(0, first);
    cGfxApi::SetTexture(1, first);
    cGfxApi::SetTexture(2, second);
    EXPECT_EQ(cGfxApi::GetFrameCounters().textureChanges, 3);

    log->clear();
    // A texture without a device object causes no device call, whether it is unbound or set on a
    // stage.
    cGfxApi::UnbindTexture(withoutDevice);
    EXPECT_TRUE(log->empty());
    cGfxApi::SetTexture(3, &withoutDevice);
    EXPECT_TRUE(log->empty());

    // Destroying a bound texture clears every stage that holds it.
    delete first;
    EXPECT_EQ(*log, (tCallLog{"SetTexture 0 null", "SetTexture 1 null"}));
    // The two stages cleared by the deletion count as changes as well: 3 and 2 make 5.
    EXPECT_EQ(cGfxApi::GetFrameCounters().textureChanges, 5);
    // The second texture is still bound to stage 2, so it is deleted only after the log and the
    // counter have been checked.
    delete second;
}

TEST_F(cCaches, UserPointerDrawsForgetBindingsAndCount)
{
    StartDevice();
    IDirect3DVertexBuffer8* buffer = nullptr;
    cGfxApi::GetDevice()->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &buffer);
    // Enough for the largest draw below: two screen triangles of 20-byte vertices.
    const float vertices[30] = {};
    const uint16_t indices[3] = {0, 1, 2};
    int geometry = 0;

    cGfxApi::BeginFrame();
    cGfxApi::SetStreamSource(0, buffer, 12, 0);
    // An ordinary indexed draw keeps this marker, so a caller can tell that its geometry is still
    // bound; a draw from user memory must reset it to null.
    cGfxApi::SetLastPassGeometry(&geometry);
    cGfxApi::DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1);
    EXPECT_EQ(cGfxApi::GetLastPassGeometry(), &geometry);
    // Direct3D 8 leaves stream 0 unset after a draw from user memory. The cache has to forget the
    // stream too, or the same buffer set again below would be skipped and the next draw would have
    // no vertices.
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12);
    EXPECT_EQ(cGfxApi::GetLastPassGeometry(), nullptr);
    log->clear();
    cGfxApi::SetStreamSource(0, buffer, 12, 0);
    EXPECT_EQ(log->size(), 1u);
    cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, vertices, 12);
    cGfxApi::DrawScreenTriangles(vertices, 2);
    // One primitive from each of the first three draws and two from the screen triangles. The log
    // was cleared after the first user draw, so the calls checked below come from
    // DrawScreenTriangles, which sets its own vertex shader.
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 5);
    EXPECT_EQ(Calls("SetVertexShader"), tCallLog{"SetVertexShader 68"});
    EXPECT_EQ(Calls("DrawPrimitiveUP"), tCallLog{"DrawPrimitiveUP 4 2 20"});
    buffer->Release();
}

TEST_F(cCaches, DrawsOfNoPrimitivesSendNothing)
{
    StartDevice();
    const float vertices[9] = {};
    cGfxApi::BeginFrame();
    // Cleared after the start and the frame's beginning, so that only the draws could fill it.
    // Their pointers are valid, which leaves the count of 0 as the one reason to send nothing.
    log->clear();
    cGfxApi::DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 0);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertices, 12);
    cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 0, vertices, D3DFMT_INDEX16, vertices, 12);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 0);
}

TEST_F(cCaches, VertexBlendFlagsFollowThePositionType)
{
    // D3DFVF_LASTBETA_UBYTE4 turns the last blend value into matrix indices, leaving one weight
    // fewer: XYZB3 gives three weights alone and two with it. Four plain values, or five with
    // indices, have no matching flag and disable blending. Other bits, such as a normal or texture
    // coordinates, change nothing. No device is needed.
    const struct
    {
        uint32_t fvf;
        uint32_t flags;
    } cases[] = {
        {D3DFVF_XYZ | D3DFVF_NORMAL, D3DVBF_DISABLE},
        {D3DFVF_XYZRHW, D3DVBF_DISABLE},
        {D3DFVF_XYZB1, D3DVBF_1WEIGHTS},
        {D3DFVF_XYZB2, D3DVBF_2WEIGHTS},
        {D3DFVF_XYZB3, D3DVBF_3WEIGHTS},
        {D3DFVF_XYZB4, D3DVBF_DISABLE},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, D3DVBF_0WEIGHTS},
        {D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4, D3DVBF_1WEIGHTS},
        {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4, D3DVBF_2WEIGHTS},
        {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_TEX1, D3DVBF_3WEIGHTS},
        {D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4, D3DVBF_DISABLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cGfxApi::GetVertexBlendFlags(c.fvf), c.flags) << std::hex << c.fvf;
}

TEST_F(cCaches, StreamShaderJoinsTheStreamsDeclarations)
{
    StartDevice();
    const uint32_t first[] = {D3DVSD_STREAM(0), 0x40020000, 0x40020001, D3DVSD_END};
    const uint32_t second[] = {D3DVSD_STREAM(0), 0x11111111, 0x40010002, D3DVSD_END};
    // Both declarations name stream 0; their place in this array decides the real number. The
    // second one's stream token thus becomes 20000001, its 0x11111111, which is not a data token,
    // is left out, and a single end token closes the whole.
    const cGfxStreamDeclaration streams[] = {{first, 4, D3DUSAGE_SOFTWAREPROCESSING}, {second, 4, 0}};
    EXPECT_NE(cGfxApi::CreateStreamVertexShader(streams, 2), 0u);
    // The leading 16 is D3DUSAGE_SOFTWAREPROCESSING: one stream asking for it is enough for the
    // joined shader.
    EXPECT_EQ(*log, tCallLog{"CreateVertexShader 16 20000000 40020000 40020001 20000001 40010002 FFFFFFFF"});

    // One stream without a declaration fails the whole call: the result is 0 and no shader is
    // created, though the first stream is usable.
    const cGfxStreamDeclaration empty[] = {{first, 4, 0}, {nullptr, 0, 0}};
    log->clear();
    EXPECT_EQ(cGfxApi::CreateStreamVertexShader(empty, 2), 0u);
    EXPECT_TRUE(log->empty());
}

TEST_F(cCaches, LightsMaterialsViewportsAndClears)
{
    StartDevice();
    // Left uninitialised on purpose of the check: InitLight must itself fill each field read
    // below, and InitMaterial likewise.
    D3DLIGHT8 light;
    cGfxApi::InitLight(light, D3DLIGHT_SPOT);
    EXPECT_EQ(light.Type, D3DLIGHT_SPOT);
    EXPECT_EQ(light.Diffuse.g, 1.0f);
    EXPECT_EQ(light.Ambient.a, 0.0f);
    EXPECT_EQ(light.Attenuation0, 1.0f);
    cGfxApi::SetLight(2, light);
    D3DMATERIAL8 material;
    cGfxApi::InitMaterial(material);
    EXPECT_EQ(material.Specular.b, 1.0f);
    EXPECT_EQ(material.Emissive.r, 0.0f);
    cGfxApi::SetMaterial(material);
    cGfxApi::SetMaterial(material);

    cGfxApi::SetViewport({10, 20, 100, 50, 0.0f, 1.0f});
    EXPECT_EQ(cGfxApi::GetViewport().X, 10u);
    // The whole back buffer comes back, 640 wide, not the viewport set before.
    cGfxApi::RestoreViewport();
    EXPECT_EQ(cGfxApi::GetViewport().Width, 640u);

    log->clear();
    cGfxApi::Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    EXPECT_EQ(log->size(), 1u) << "the device has a stencil buffer";
    // The depth formats are consulted when a device is created, so the change to one without
    // stencil bits takes effect only through the shutdown and new start. The start also leaves the
    // log empty.
    setup.depthFormats = {D3DFMT_D16};
    cGfxApi::Shutdown();
    StartDevice();
    cGfxApi::Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    EXPECT_TRUE(log->empty());
    // The stencil bit is taken out and the rest still goes out, as flag 1. A clear of the stencil
    // alone, as above, has nothing left and is not sent. ClearToBlack clears target and depth,
    // flag 3.
    cGfxApi::Clear(0, nullptr, D3DCLEAR_STENCIL | D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    cGfxApi::ClearToBlack(0, 0);
    EXPECT_EQ(*log, (tCallLog{"Clear 0 1 FF00FF00 1 0", "Clear 0 3 00000000 1 0"}));
}

TEST_F(cCaches, TextureTransformsGoToTheDeviceAndTheCache)
{
    StartDevice();
    D3DMATRIX matrix = {};
    matrix._11 = 2.0f;
    // Marked valid beforehand so that the check below can show that setting the transform makes
    // the cached inverse stale.
    cGfxApi::SetInverseValid(cGfxApi::kTransformTexture0 + 3, true);
    cGfxApi::SetTextureTransform(3, matrix);
    // Unlike render states, an equal matrix is sent again: the log holds two identical calls, each
    // with the device's number for the stage and the matrix's first element.
    cGfxApi::SetTextureTransform(3, matrix);
    EXPECT_EQ(*log, tCallLog(2, "SetTransform 19 2"));
    EXPECT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformTexture0 + 3)._11, 2.0f);
    EXPECT_FALSE(cGfxApi::IsInverseValid(cGfxApi::kTransformTexture0 + 3));
    cGfxApi::ResetTransformCache();
    // The reset leaves a zero here, not the 1 of an identity matrix, so a transform must be set
    // again before its cached value is used.
    EXPECT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformTexture0 + 3)._11, 0.0f);
}
} // namespace
