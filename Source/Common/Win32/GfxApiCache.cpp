// cGfxApi: the shadow copies of the device state and the draw wrappers.
#include "Common/Win32/GfxApi.h"

#include "Common/Win32/GfxApiResource.h"
#include "Common/Win32/GfxApiState.h"
#include "Platform/Direct3D/D3D8.h"

#include <cstring>
#include <vector>

namespace
{
// The usage of a buffer that lives in system memory and is drawn from there.
constexpr uint32_t kDynamicUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

// The cast to unsigned turns a negative state into a huge number, so the single comparison rejects
// both ends of the range. The callers test this before they index the cache arrays.
bool ValidRenderState(D3DRENDERSTATETYPE state) { return uint32_t(state) < uint32_t(kD3DRenderStateCount); }

bool ValidStage(int stage, D3DTEXTURESTAGESTATETYPE type)
{
    return stage >= 0 && stage < kD3DStageCount && uint32_t(type) < uint32_t(kD3DStageStateCount);
}

// The two rules over one cached value; true when the value is to be sent.
bool TakeFirstSet(int32_t& cached, bool& set, uint32_t value)
{
    // The flag counts as well as the value: after a clear, the first value is sent even if its
    // bits happen to equal kUnset. Once the flag is up, repeats of the same value are dropped.
    if (set && cached == int32_t(value))
        return false;
    set = true;
    cached = int32_t(value);
    return true;
}

// Only the value decides here, not the flag. ClearStates leaves kUnset in the cache, so after a
// clear any value other than kUnset counts as a change. The flag is still raised, because the
// reapply functions use it to pick what to send.
bool TakeIfChanged(int32_t& cached, bool& set, uint32_t value)
{
    if (cached == int32_t(value))
        return false;
    set = true;
    cached = int32_t(value);
    return true;
}

// Sends the unbind whatever the cache holds and does not check the range. The stream must already
// be a valid index: SetStreamSource tests it first and SetIndices passes the constant 0.
void UnbindStream(int stream)
{
    cGfxApiState& s = GfxState();
    s.device->SetStreamSource(stream, nullptr, 0);
    s.streams[stream] = nullptr;
}

// Value and flag are cleared together, since TakeFirstSet looks at both. Stage states are cleared
// one stage at a time, each stage being one row of the tables.
void ClearStates(int32_t* values, bool* set, int count)
{
    for (int i = 0; i < count; ++i)
    {
        values[i] = cGfxApi::kUnset;
        set[i] = false;
    }
}
} // namespace

// ---------------------------------------------------------------- render and stage states

void cGfxApi::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    cGfxApiState& s = GfxState();
    // The order of the two tests matters: the range check must pass before the arrays are indexed.
    // The cache is updated before the device call and the call's result is not looked at, so the
    // cache holds the value last asked for.
    if (ValidRenderState(state) && TakeFirstSet(s.renderStates[state], s.renderStateSet[state], value))
        s.device->SetRenderState(state, value);
}

void cGfxApi::SetRenderStateIfChanged(D3DRENDERSTATETYPE state, uint32_t value)
{
    cGfxApiState& s = GfxState();
    if (ValidRenderState(state) && TakeIfChanged(s.renderStates[state], s.renderStateSet[state], value))
        s.device->SetRenderState(state, value);
}

// kUnset is returned both for a state outside the table and for one with no value since the last
// clear, so a caller cannot tell the two apart.
int32_t cGfxApi::GetCachedRenderState(D3DRENDERSTATETYPE state)
{
    return ValidRenderState(state) ? GfxState().renderStates[state] : kUnset;
}

void cGfxApi::SetTextureStageState(int stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    cGfxApiState& s = GfxState();
    if (ValidStage(stage, type) && TakeFirstSet(s.stageStates[stage][type], s.stageStateSet[stage][type], value))
        s.device->SetTextureStageState(stage, type, value);
}

void cGfxApi::SetTextureStageStateIfChanged(int stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    cGfxApiState& s = GfxState();
    if (ValidStage(stage, type) && TakeIfChanged(s.stageStates[stage][type], s.stageStateSet[stage][type], value))
        s.device->SetTextureStageState(stage, type, value);
}

int32_t cGfxApi::GetCachedStageState(int stage, D3DTEXTURESTAGESTATETYPE type)
{
    return ValidStage(stage, type) ? GfxState().stageStates[stage][type] : kUnset;
}

void cGfxApi::SetTexCoordIndex(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_TEXCOORDINDEX, value); }
void cGfxApi::SetColorArg0(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_COLORARG0, value); }
void cGfxApi::SetColorArg1(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_COLORARG1, value); }
void cGfxApi::SetColorArg2(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_COLORARG2, value); }
void cGfxApi::SetAlphaArg0(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_ALPHAARG0, value); }
void cGfxApi::SetAlphaArg1(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_ALPHAARG1, value); }
void cGfxApi::SetAlphaArg2(int stage, uint32_t value) { SetTextureStageStateIfChanged(stage, D3DTSS_ALPHAARG2, value); }

// Nothing is sent to the device; the cache merely forgets, so the next set of a state goes through
// even with its old value. Without a device the cache is left as it is.
void cGfxApi::InvalidateRenderStates()
{
    cGfxApiState& s = GfxState();
    if (s.device)
        ClearStates(s.renderStates, s.renderStateSet, kD3DRenderStateCount);
}

// Sends the flagged states in index order, straight to the device, because the setters would drop
// them as already cached.
void cGfxApi::ReapplyRenderStates()
{
    cGfxApiState& s = GfxState();
    if (!s.device)
        return;
    for (int state = 0; state < kD3DRenderStateCount; ++state)
        if (s.renderStateSet[state])
            s.device->SetRenderState(D3DRENDERSTATETYPE(state), uint32_t(s.renderStates[state]));
    // The cache ends up empty, not filled with what was just sent. A second call therefore sends
    // nothing, GetCachedRenderState gives kUnset, and the next set of each state reaches the
    // device again.
    ClearStates(s.renderStates, s.renderStateSet, kD3DRenderStateCount);
}

void cGfxApi::InvalidateStageStates()
{
    cGfxApiState& s = GfxState();
    if (!s.device)
        return;
    for (int stage = 0; stage < kD3DStageCount; ++stage)
        ClearStates(s.stageStates[stage], s.stageStateSet[stage], kD3DStageStateCount);
}

// Works as ReapplyRenderStates does, one stage at a time: the flagged states of a stage are sent,
// then its row is cleared before the next stage is handled.
void cGfxApi::ReapplyStageStates()
{
    cGfxApiState& s = GfxState();
    if (!s.device)
        return;
    for (int stage = 0; stage < kD3DStageCount; ++stage)
    {
        for (int type = 0; type < kD3DStageStateCount; ++type)
            if (s.stageStateSet[stage][type])
                s.device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type),
                                               uint32_t(s.stageStates[stage][type]));
        ClearStates(s.stageStates[stage], s.stageStateSet[stage], kD3DStageStateCount);
    }
}

// ---------------------------------------------------------------- fixed states

void cGfxApi::SetFogColor(D3DCOLOR colour) { SetRenderState(D3DRS_FOGCOLOR, colour); }
// Direct3D takes each render state as a 32-bit integer but reads the fog distances and density as
// floats, so the bit pattern is passed on. A plain conversion would turn 0.5 into 0.
void cGfxApi::SetFogStart(float start) { SetRenderStateIfChanged(D3DRS_FOGSTART, FloatBits(start)); }
void cGfxApi::SetFogEnd(float end) { SetRenderStateIfChanged(D3DRS_FOGEND, FloatBits(end)); }
void cGfxApi::SetFogDensity(float density) { SetRenderStateIfChanged(D3DRS_FOGDENSITY, FloatBits(density)); }
void cGfxApi::SetRangeFogEnable(bool enable) { SetRenderStateIfChanged(D3DRS_RANGEFOGENABLE, enable); }
void cGfxApi::SetFogEnable(bool enable) { SetRenderStateIfChanged(D3DRS_FOGENABLE, enable); }
void cGfxApi::SetFogVertexMode(uint32_t mode) { SetRenderStateIfChanged(D3DRS_FOGVERTEXMODE, mode); }

void cGfxApi::SetSoftwareVertexProcessing(bool enable)
{
    cGfxApiState& s = GfxState();
    // The value is read before and after the setter to learn whether it took the change. Going
    // from 0 to 1 forgets the bindings; asking for 1 again leaves them cached, so repeated calls
    // cost no rebinding.
    const int32_t before = s.renderStates[D3DRS_SOFTWAREVERTEXPROCESSING];
    SetRenderStateIfChanged(D3DRS_SOFTWAREVERTEXPROCESSING, enable);
    // Switching the processing mode drops the device's bindings.
    if (before != s.renderStates[D3DRS_SOFTWAREVERTEXPROCESSING])
        ForgetBindingsAndShader();
}

// ---------------------------------------------------------------- textures

void cGfxApi::SetTexture(int stage, cGfxApiBuffer* buffer)
{
    cGfxApiState& s = GfxState();
    if (stage < 0 || stage >= kD3DStageCount)
        return;
    // A null buffer and a buffer without a device object both come out as null, which unbinds the
    // stage. The cache compares device objects, not buffers, so a buffer whose device object was
    // replaced is bound again.
    IDirect3DBaseTexture8* texture = buffer ? buffer->GetDeviceObject() : nullptr;
    if (s.stageTextures[stage] == texture)
        return;
    ++s.counters.textureChanges;
    s.stageTextures[stage] = texture;
    s.device->SetTexture(stage, texture);
}

// Call this while the buffer still has the device object that was bound, since stages are matched
// by that pointer. Clearing the entries also keeps a later texture at the same address from being
// taken for one already bound.
void cGfxApi::UnbindTexture(cGfxApiBuffer& buffer)
{
    cGfxApiState& s = GfxState();
    IDirect3DBaseTexture8* texture = buffer.GetDeviceObject();
    if (!texture)
        return;
    // The loop does not stop at the first match, as one texture can sit in several stages. Bound
    // to stages 0 and 2, it costs two device calls and adds two to the change counter.
    for (int stage = 0; stage < kD3DStageCount; ++stage)
        if (s.stageTextures[stage] == texture)
        {
            ++s.counters.textureChanges;
            s.stageTextures[stage] = nullptr;
            s.device->SetTexture(stage, nullptr);
        }
}

// Clears the cached pointers only; the device keeps its textures. Use it when the cache no longer
// matches the device.
void cGfxApi::ResetTextureCache() { std::memset(GfxState().stageTextures, 0, sizeof GfxState().stageTextures); }

// ---------------------------------------------------------------- streams, indices, shaders

void cGfxApi::SetStreamSource(int stream, IDirect3DVertexBuffer8* buffer, uint32_t stride, uint32_t usage)
{
    cGfxApiState& s = GfxState();
    if (stream < 0 || stream >= kStreamCount)
        return;
    // A buffer with exactly the dynamic usage is unbound first, which empties the cache entry, so
    // the test below always sends it again. Setting the same dynamic buffer twice thus makes four
    // device calls, while a buffer of another usage makes one. A null buffer stops after the
    // unbind.
    if (!buffer || usage == kDynamicUsage)
        UnbindStream(stream);
    if (buffer && s.streams[stream] != buffer)
    {
        s.streams[stream] = buffer;
        s.device->SetStreamSource(stream, buffer, stride);
    }
}

void cGfxApi::SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex, uint32_t usage)
{
    cGfxApiState& s = GfxState();
    if (!buffer)
    {
        s.device->SetIndices(nullptr, 0);
        s.indices = nullptr;
        s.baseVertexIndex = 0;
        return;
    }
    // Dynamic indices also empty stream 0, even when the indices themselves are already bound. The
    // vertex buffer of stream 0 therefore has to be set after this call, not before it.
    if (usage == kDynamicUsage)
        UnbindStream(0);
    // Direct3D 8 sets the buffer and the base vertex in one call, so a change of either sends
    // both. The same buffer with base 0 and then base 100 is sent twice.
    if (s.indices != buffer || s.baseVertexIndex != baseVertexIndex)
    {
        s.indices = buffer;
        s.baseVertexIndex = baseVertexIndex;
        s.device->SetIndices(buffer, baseVertexIndex);
    }
}

// The base vertex index can stay, because a null index pointer already makes the next non-null
// buffer differ.
void cGfxApi::ResetStreamCache()
{
    cGfxApiState& s = GfxState();
    std::memset(s.streams, 0, sizeof s.streams);
    s.indices = nullptr;
}

// Touches the cache only. It is for the moments when the device has dropped its bindings by
// itself, as after the draws from user memory below.
void cGfxApi::ForgetBindings()
{
    cGfxApiState& s = GfxState();
    ResetStreamCache();
    s.baseVertexIndex = 0;
    s.lastPassGeometry = nullptr;
}

void cGfxApi::ForgetBindingsAndShader()
{
    ForgetBindings();
    // Zero stands for no shader, so the next non-zero handle is sent even if it is the one used
    // before.
    GfxState().vertexShader = 0;
}

// In Direct3D 8 the handle may be a created shader or a plain vertex format code, as
// DrawScreenTriangles passes; both share this one cache entry.
void cGfxApi::SetVertexShader(uint32_t handle)
{
    cGfxApiState& s = GfxState();
    if (s.vertexShader == handle)
        return;
    s.vertexShader = handle;
    s.device->SetVertexShader(handle);
}

uint32_t cGfxApi::GetCachedVertexShader() { return GfxState().vertexShader; }

void cGfxApi::DeleteVertexShader(uint32_t handle)
{
    // A shader that outlives the device has nothing left to delete.
    if (handle != 0 && GfxState().device)
        GfxState().device->DeleteVertexShader(handle);
}

void cGfxApi::SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count)
{
    cGfxApiState& s = GfxState();
    // A rejected upload leaves the shadow copy as it was, so the copy describes the last upload
    // the device accepted.
    if (FAILED(s.device->SetVertexShaderConstant(first, data, count)))
        return;
    s.constantFirst = first;
    s.constantCount = count;
    // Only the latest upload is kept, packed from the start of the array and not at its register
    // number. With first 10 and count 4, entries 0 to 3 hold registers 10 to 13, and constantFirst
    // tells where they belong.
    std::memcpy(s.constants, data, size_t(count) * sizeof s.constants[0]);
}

// Joins the declarations of several streams into one and creates a shader from it. Zero means
// failure, whether from a missing device, a stream without tokens or a refusal by the device;
// DeleteVertexShader ignores zero, so the result can be handed to it unchecked.
uint32_t cGfxApi::CreateStreamVertexShader(const cGfxStreamDeclaration* streams, int count)
{
    // Models read without a device (tools, tests) draw nowhere.
    if (!GfxState().device)
        return 0;
    std::vector<uint32_t> declaration;
    for (int i = 0; i < count; ++i)
    {
        const cGfxStreamDeclaration& stream = streams[i];
        // The stream's own declaration opens with its stream token (and, for
        // the streams after the first, one more token) and closes with the end
        // token: only the register tokens between are taken over.
        if (!stream.tokens || stream.tokenCount <= 0)
            return 0;
        // With five tokens, stream 0 gives tokens 1 to 3 and a later stream gives tokens 2 and 3;
        // the last one is the end token in both cases.
        const int skipped = i == 0 ? 1 : 2;
        // A new stream token is written with the loop index, so a stream's number follows its
        // place in the array and not what its own declaration said.
        declaration.push_back(D3DVSD_STREAM(i));
        // A declaration with no register tokens adds nothing. Without this test, two tokens on a
        // later stream would give a range that starts at 2 and ends at 1.
        if (stream.tokenCount - 1 > skipped)
            declaration.insert(declaration.end(), stream.tokens + skipped, stream.tokens + stream.tokenCount - 1);
    }
    declaration.push_back(D3DVSD_END);
    // Only the software processing bit is taken over, and only from the first stream. The count is
    // tested first so that an empty array is never read.
    const uint32_t usage = count > 0 ? streams[0].usage & uint32_t(D3DUSAGE_SOFTWAREPROCESSING) : 0;
    uint32_t handle = 0;
    // The null function means there is no shader program: the declaration feeds the fixed-function
    // pipeline.
    if (FAILED(GfxState().device->CreateVertexShader(declaration.data(), nullptr, &handle, usage, 0)))
        return 0;
    return handle;
}

uint32_t cGfxApi::GetVertexBlendFlags(uint32_t fvf)
{
    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    // With this flag the last beta holds packed matrix indices instead of a weight, so there is
    // one weight fewer than betas: XYZB3 has three betas and gives two weights.
    if (fvf & D3DFVF_LASTBETA_UBYTE4)
    {
        switch (position)
        {
        case D3DFVF_XYZB1:
            return D3DVBF_0WEIGHTS;
        case D3DFVF_XYZB2:
            return D3DVBF_1WEIGHTS;
        case D3DFVF_XYZB3:
            return D3DVBF_2WEIGHTS;
        case D3DFVF_XYZB4:
            return D3DVBF_3WEIGHTS;
        }
        return D3DVBF_DISABLE;
    }
    // Here each beta is a weight. Direct3D has no blend mode above three weights, so XYZB4 ends in
    // the disabled case along with the positions that have no betas.
    switch (position)
    {
    case D3DFVF_XYZB1:
        return D3DVBF_1WEIGHTS;
    case D3DFVF_XYZB2:
        return D3DVBF_2WEIGHTS;
    case D3DFVF_XYZB3:
        return D3DVBF_3WEIGHTS;
    }
    return D3DVBF_DISABLE;
}

const void* cGfxApi::GetLastPassGeometry() { return GfxState().lastPassGeometry; }
void cGfxApi::SetLastPassGeometry(const void* geometry) { GfxState().lastPassGeometry = geometry; }

// ---------------------------------------------------------------- lights, material, viewport, targets

void cGfxApi::SetLight(int index, const D3DLIGHT8& light)
{
    if (index < 0 || index >= kLightCount)
        return;
    // The light is stored so that ReapplyLights can send it again. Setting it does not enable it,
    // and the enabled flag is not touched here.
    GfxState().lights[index] = light;
    GfxState().device->SetLight(index, &light);
}

// Restores the enabled lights from the stored copies. A disabled light is skipped altogether, so
// its stored values do not reach the device here.
void cGfxApi::ReapplyLights()
{
    cGfxApiState& s = GfxState();
    for (int i = 0; i < kLightCount; ++i)
        if (s.lightEnabled[i])
        {
            s.device->LightEnable(i, true);
            s.device->SetLight(i, &s.lights[i]);
        }
}

void cGfxApi::InitLight(D3DLIGHT8& light, D3DLIGHTTYPE type)
{
    light = {};
    light.Type = type;
    light.Diffuse = {1, 1, 1, 1};
    light.Specular = {1, 1, 1, 1};
    // Direct3D divides by the attenuation sum, so with all three factors at zero there would be no
    // usable result; a constant 1 gives no falloff. Position, direction and range stay zero and
    // are left for the caller to fill in as the type needs.
    light.Attenuation0 = 1.0f;
}

void cGfxApi::InitMaterial(D3DMATERIAL8& material)
{
    material = {};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    material.Specular = {1, 1, 1, 1};
}

void cGfxApi::SetMaterial(const D3DMATERIAL8& material) { GfxState().device->SetMaterial(&material); }

void cGfxApi::SetViewport(const D3DVIEWPORT8& viewport)
{
    GfxState().viewport = viewport;
    GfxState().device->SetViewport(&viewport);
}

const D3DVIEWPORT8& cGfxApi::GetViewport() { return GfxState().viewport; }

// Goes back to the stored default and updates the cached viewport too, so GetViewport agrees with
// the device afterwards.
void cGfxApi::RestoreViewport()
{
    cGfxApiState& s = GfxState();
    s.viewport = s.defaultViewport;
    s.device->SetViewport(&s.viewport);
}

void cGfxApi::RestoreRenderTarget()
{
    cGfxApiState& s = GfxState();
    s.device->SetRenderTarget(s.defaultTarget, s.defaultDepthStencil);
}

void cGfxApi::SetRenderTargetTextures(cGfxApiBuffer* colour, cGfxApiBuffer* depth)
{
    // Gives the top level of a texture, or null for a missing buffer, a missing device object or a
    // cube or volume texture. The type test is what makes the cast valid. GetSurfaceLevel adds a
    // reference, which the caller of the lambda must release.
    auto levelZero = [](cGfxApiBuffer* buffer) -> IDirect3DSurface8* {
        IDirect3DSurface8* surface = nullptr;
        if (buffer && buffer->GetDeviceObject() && buffer->GetDeviceObject()->GetType() == D3DRTYPE_TEXTURE)
            static_cast<IDirect3DTexture8*>(buffer->GetDeviceObject())->GetSurfaceLevel(0, &surface);
        return surface;
    };
    IDirect3DSurface8* colourSurface = levelZero(colour);
    IDirect3DSurface8* depthSurface = levelZero(depth);
    // In Direct3D 8 a null colour surface keeps the current colour target, while a null depth
    // surface leaves the device without a depth buffer.
    GfxState().device->SetRenderTarget(colourSurface, depthSurface);
    // The device holds its own reference to a bound target, so the one taken by levelZero is given
    // back. Keeping it would leak the surface and its texture.
    if (colourSurface)
        colourSurface->Release();
    if (depthSurface)
        depthSurface->Release();
}

void cGfxApi::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                    uint32_t stencil)
{
    cGfxApiState& s = GfxState();
    // Direct3D fails the whole clear if it names a buffer that is not there, such as stencil on a
    // depth format without it. Asking for target, depth and stencil (7) with clearFlags at target
    // and depth (3) clears just those two. If nothing is left, neither the call nor the counter
    // happens.
    const uint32_t allowed = flags & uint32_t(s.clearFlags);
    if (allowed == 0)
        return;
    s.device->Clear(rectCount, rects, allowed, colour, z, stencil);
    ++s.counters.clears;
}

void cGfxApi::ClearToBlack(int, int)
{
    cGfxApiState& s = GfxState();
    // No rectangles means the whole viewport is cleared, and depth 1.0 is the far end of the
    // range. Both int parameters are ignored.
    s.device->Clear(0, nullptr, uint32_t(s.clearFlags), 0, 1.0f, 0);
    ++s.counters.clears;
}

HRESULT cGfxApi::CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    return GfxState().device->CreateImageSurface(width, height, format, surface);
}

// The surface comes with a reference that the caller has to release; a back buffer still held
// makes a device reset fail.
HRESULT cGfxApi::GetBackBuffer(IDirect3DSurface8** surface)
{
    return GfxState().device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, surface);
}

// ---------------------------------------------------------------- transforms

void cGfxApi::SetTextureTransform(int index, const D3DMATRIX& matrix)
{
    if (index < 0 || index >= kD3DStageCount)
        return;
    GfxState().device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + index), &matrix);
    StoreTransform(kTransformTexture0 + index, matrix);
}

// Maps a Direct3D state to an entry of the transform cache: D3DTS_TEXTURE3 becomes
// kTransformTexture0 + 3, and world matrix 5 becomes kTransformWorld0 + 5. A state outside these
// groups is neither sent nor stored.
void cGfxApi::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    constexpr uint32_t kWorldMatrices = 256;
    int entry;
    if (state == D3DTS_VIEW)
        entry = kTransformView;
    else if (state == D3DTS_PROJECTION)
        entry = kTransformProjection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        entry = kTransformTexture0 + int(state - D3DTS_TEXTURE0);
    else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrices)
        entry = kTransformWorld0 + int(state - D3DTS_WORLD);
    else
        return;
    GfxState().device->SetTransform(state, &matrix);
    // The device is given the matrix before the entry is checked, so a world matrix beyond the end
    // of the cache still takes effect but leaves no copy.
    StoreTransform(entry, matrix);
}

void cGfxApi::StoreTransform(int entry, const D3DMATRIX& matrix)
{
    if (entry < 0 || entry >= kTransformCount)
        return;
    GfxState().transforms[entry] = matrix;
    // A new matrix makes the stored inverse stale. It is not recomputed here: whoever needs it
    // checks IsInverseValid, writes the result through GetInverseTransform and then calls
    // SetInverseValid.
    GfxState().inverseValid[entry] = false;
}

// The accessors do not check the entry, unlike StoreTransform; it must lie from 0 to
// kTransformCount - 1.
const D3DMATRIX& cGfxApi::GetTransform(int entry) { return GfxState().transforms[entry]; }
D3DMATRIX& cGfxApi::GetInverseTransform(int entry) { return GfxState().inverseTransforms[entry]; }
bool cGfxApi::IsInverseValid(int entry) { return GfxState().inverseValid[entry]; }
void cGfxApi::SetInverseValid(int entry, bool valid) { GfxState().inverseValid[entry] = valid; }

void cGfxApi::ResetTransformCache()
{
    cGfxApiState& s = GfxState();
    std::memset(s.transforms, 0, sizeof s.transforms);
    std::memset(s.inverseTransforms, 0, sizeof s.inverseTransforms);
    std::memset(s.inverseValid, 0, sizeof s.inverseValid);
}

// ---------------------------------------------------------------- draw wrappers
// A draw of no primitives sends nothing: the device would draw garbage.

void cGfxApi::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                   uint32_t startIndex, uint32_t primitiveCount)
{
    if (primitiveCount == 0)
        return;
    GfxState().device->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
    AddPrimitives(int(primitiveCount));
}

void cGfxApi::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    if (primitiveCount == 0)
        return;
    GfxState().device->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
    AddPrimitives(int(primitiveCount));
    // Direct3D clears stream 0 after a draw from user memory, so the cached bindings are no longer
    // true. If they were kept, the next SetStreamSource with the old buffer would be dropped and
    // its draw would have no vertices.
    ForgetBindings();
}

void cGfxApi::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                     const void* vertices, uint32_t stride)
{
    if (primitiveCount == 0)
        return;
    GfxState().device->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat,
                                              vertices, stride);
    AddPrimitives(int(primitiveCount));
    // The indexed form also clears the index buffer on the device, which ForgetBindings covers
    // too.
    ForgetBindings();
}

void cGfxApi::DrawScreenTriangles(const void* vertices, uint32_t triangleCount)
{
    // Four floats for x, y, z and rhw take 16 bytes and the packed diffuse colour takes 4, which
    // must match the vertex format set on the next line.
    constexpr uint32_t kScreenVertexStride = 20;
    SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // The vertices form a plain list, three for each triangle, so two triangles read six vertices
    // or 120 bytes. Stream and index bindings have to be set again afterwards.
    DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangleCount, vertices, kScreenVertexStride);
}
