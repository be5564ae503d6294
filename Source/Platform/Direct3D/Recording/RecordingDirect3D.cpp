// The recording backend: an adapter described by a setup record and a
// device that logs its calls and keeps its back buffer in memory.
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include "Platform/Direct3D/VertexDeclaration.h"
#include "Platform/Direct3D/VertexShaderCode.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Answers Direct3D 8 calls from a setup record, queued results and memory resources, and turns
// them into lines of text. The adapter passes its setup and shared log to the device it creates,
// so both write into one sequence. A method that logs does so whether it then succeeds or fails,
// which lets a test see refused attempts too. Of the pipeline state set on it, the device keeps
// the viewport; render states, textures, streams and the current shader go into the log alone.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool s_Quiet = false;
// Rises in RecordLine, so a device without a log adds nothing to it. Nothing here sets it back to
// zero: a measurement takes the difference of two readings.
uint64_t s_CallCount = 0;

std::string Line(const char* format, ...)
{
    // Callers still pass the empty string on to Log, so the call is counted although nothing was
    // formatted.
    if (s_Quiet)
        return {};
    // One piece holds up to 511 characters; vsnprintf cuts longer text and still terminates it.
    // Clear and SetVertexShaderConstant join several pieces, so their whole lines may be longer.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Takes the oldest queued result, one for each call, and an empty queue means success. With a
// single failure queued, the next call fails and the one after it succeeds.
HRESULT NextResult(std::deque<HRESULT>& queue)
{
    if (queue.empty())
        return D3D_OK;
    const HRESULT result = queue.front();
    queue.pop_front();
    return result;
}
} // namespace

std::string RecordingName(const void* object)
{
    if (s_Quiet)
        return {};
    return object ? Line("%p", object) : std::string("null");
}

void SetRecordingQuiet(bool quiet) { s_Quiet = quiet; }

uint64_t GetRecordedCallCount() { return s_CallCount; }

void RecordLine(tCallLog& log, const std::string& line)
{
    // Counted before the quiet test, so quiet and writing runs of the same calls give the same
    // number.
    ++s_CallCount;
    if (!s_Quiet)
        log.push_back(line);
}

// ---------------------------------------------------------------- adapter

cRecordingDirect3D::cRecordingDirect3D(cRecordingAdapterSetup setup, std::shared_ptr<tCallLog> log)
    : m_Setup(std::move(setup)), m_Log(std::move(log))
{
}

HRESULT cRecordingDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode)
{
    Log(Line("GetAdapterDisplayMode %u", adapter));
    if (m_Setup.displayModeFails || !mode)
        return D3DERR_INVALIDCALL;
    *mode = m_Setup.desktop;
    return D3D_OK;
}

uint32_t cRecordingDirect3D::GetAdapterModeCount(uint32_t) { return uint32_t(m_Setup.modes.size()); }

HRESULT cRecordingDirect3D::EnumAdapterModes(uint32_t, uint32_t index, D3DDISPLAYMODE* mode)
{
    // An index equal to the count is already out of range: with 3 modes, 0 to 2 succeed. Neither
    // this method nor GetAdapterModeCount logs, so listing the modes leaves no lines.
    if (!mode || index >= m_Setup.modes.size())
        return D3DERR_INVALIDCALL;
    *mode = m_Setup.modes[index];
    return D3D_OK;
}

HRESULT cRecordingDirect3D::CheckDeviceType(uint32_t, D3DDEVTYPE, D3DFORMAT displayFormat,
                                            D3DFORMAT backBufferFormat, int windowed)
{
    Log(Line("CheckDeviceType %u %u %d", displayFormat, backBufferFormat, windowed));
    // This is the one format that can be refused. `windowed` is logged but has no say in the
    // answer.
    if (backBufferFormat == D3DFMT_A8R8G8B8 && !m_Setup.presentsA8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT cRecordingDirect3D::CheckDeviceFormat(uint32_t, D3DDEVTYPE, D3DFORMAT adapterFormat, uint32_t usage,
                                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    Log(Line("CheckDeviceFormat %u %u %u %u", adapterFormat, usage, resourceType, checkFormat));
    // CreateTexture tests the same two conditions, so both methods agree on a format outside the
    // scratch pool. Change them together.
    const bool offered = cMemoryTexture::CanCreate(checkFormat, usage) &&
                         !Contains(m_Setup.refusedTextureFormats, checkFormat);
    return offered ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT cRecordingDirect3D::CheckDepthStencilMatch(uint32_t, D3DDEVTYPE, D3DFORMAT adapterFormat,
                                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    Log(Line("CheckDepthStencilMatch %u %u %u", adapterFormat, renderTargetFormat, depthStencilFormat));
    // The depth format alone decides; the other two formats are only logged.
    return Contains(m_Setup.depthFormats, depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT cRecordingDirect3D::CreateDevice(uint32_t, D3DDEVTYPE, cDeviceWindow*, uint32_t behaviourFlags,
                                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    Log(Line("CreateDevice %u %ux%u %u", behaviourFlags, parameters->BackBufferWidth, parameters->BackBufferHeight,
             parameters->BackBufferFormat));
    const auto& refused = m_Setup.refusedBehaviours;
    // The whole flag word is compared, not its single bits: a setup that refuses 64 still accepts
    // 80 (64 + 16).
    if (std::find(refused.begin(), refused.end(), behaviourFlags) != refused.end())
        return D3DERR_NOTAVAILABLE;
    auto* made = new cRecordingDevice(*parameters, m_Setup, m_Log);
    // Runs before the caller receives the device, so a test can queue results or set the
    // cooperative level ahead of the caller's first call.
    if (m_Setup.onDeviceCreated)
        m_Setup.onDeviceCreated(*made);
    *device = made;
    return D3D_OK;
}

// ---------------------------------------------------------------- device

cRecordingDevice::cRecordingDevice(const D3DPRESENT_PARAMETERS& parameters, const cRecordingAdapterSetup& setup,
                                   std::shared_ptr<tCallLog> log)
    : m_Parameters(parameters), m_PixelShaderVersion(setup.pixelShaderVersion),
      m_ValidationFails(setup.validationFails),
      m_RefusedTextureFormats(setup.refusedTextureFormats), m_Log(std::move(log)),
      m_KeepUserDraws(setup.keepUserDraws)
{
    MakeTargets();
}

cRecordingDevice::~cRecordingDevice() { ReleaseTargets(); }

// Sizes both surfaces and the viewport from m_Parameters, which must be stored first. The old
// pointers are overwritten, so surfaces made earlier have to go through ReleaseTargets before this
// or their references leak.
void cRecordingDevice::MakeTargets()
{
    m_BackBuffer = new cMemorySurface(m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight,
                                      m_Parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    m_DepthStencil = new cMemorySurface(m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight,
                                        m_Parameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
    m_Viewport = {0, 0, m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight, 0.0f, 1.0f};
}

// Gives up the device's own references but leaves the pointers as they are, so only MakeTargets or
// the end of the device may follow. A surface somebody still holds from GetBackBuffer lives on
// until they release it.
void cRecordingDevice::ReleaseTargets()
{
    m_BackBuffer->Release();
    m_DepthStencil->Release();
}

HRESULT cRecordingDevice::TestCooperativeLevel()
{
    Log("TestCooperativeLevel");
    return m_CooperativeLevel;
}

HRESULT cRecordingDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    Log(Line("Reset %ux%u %u %u", parameters->BackBufferWidth, parameters->BackBufferHeight,
             parameters->BackBufferFormat, parameters->AutoDepthStencilFormat));
    const HRESULT result = NextResult(m_ResetResults);
    // A failed reset changes nothing: targets, parameters and cooperative level stay, so a lost
    // device remains lost.
    if (FAILED(result))
        return result;
    ReleaseTargets();
    // Has to come before MakeTargets, which reads the new sizes: going from 640x480 to 800x600
    // gives 800x600 surfaces and a full viewport of that size.
    m_Parameters = *parameters;
    MakeTargets();
    // Ends a loss set by a test: TestCooperativeLevel and BeginScene succeed again.
    m_CooperativeLevel = D3D_OK;
    return D3D_OK;
}

HRESULT cRecordingDevice::BeginScene()
{
    Log("BeginScene");
    // The same stored level as TestCooperativeLevel gives, so a scene cannot begin on a device
    // reported lost.
    return m_CooperativeLevel;
}

HRESULT cRecordingDevice::EndScene()
{
    Log("EndScene");
    return D3D_OK;
}

HRESULT cRecordingDevice::Present(const D3DRECT*, const D3DRECT*, cDeviceWindow*, const void*)
{
    Log("Present");
    // A queued failure does not touch the cooperative level; a test that plays a loss sets that
    // separately. The back buffer keeps its pixels either way.
    return NextResult(m_PresentResults);
}

HRESULT cRecordingDevice::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                                uint32_t stencil)
{
    std::string line = Line("Clear %u %u %08X %g %u", rectCount, flags, colour, z, stencil);
    // Testing `rects` here lets a null pointer with a nonzero count be logged without reading any
    // rectangle.
    for (uint32_t i = 0; rects && i < rectCount; ++i)
        line += Line(" %d,%d,%d,%d", rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    Log(line);
    // Only a clear of the whole target changes pixels. Rectangles, depth and stencil values are
    // logged and go no further.
    if ((flags & D3DCLEAR_TARGET) && rectCount == 0)
        m_BackBuffer->Fill(colour);
    return D3D_OK;
}

// The answer is fixed except for the pixel shader version, which comes from the setup. It writes
// no log line.
HRESULT cRecordingDevice::GetDeviceCaps(D3DCAPS8* caps)
{
    *caps = {D3DDEVTYPE_HAL, 2048, 2048, 8, 8, 8, 16, 0xFFFE0101, 96, m_PixelShaderVersion};
    return D3D_OK;
}

HRESULT cRecordingDevice::ValidateDevice(uint32_t* passes)
{
    Log("ValidateDevice");
    *passes = 1;
    return m_ValidationFails ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT cRecordingDevice::GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface)
{
    Log(Line("GetBackBuffer %u", index));
    // This reference belongs to the caller, who must release it; without it that release would
    // take away the device's own. Every index gives the same surface, as there is one back buffer.
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer;
    return D3D_OK;
}

HRESULT cRecordingDevice::GetFrontBuffer(IDirect3DSurface8* destination)
{
    Log("GetFrontBuffer");
    // The destination has to be a cMemorySurface, such as CreateImageSurface makes: the cast does
    // not check.
    auto* target = static_cast<cMemorySurface*>(destination);
    const uint32_t rows = std::min(target->GetHeight(), m_BackBuffer->GetHeight());
    // The smaller pitch and height keep the copy inside both surfaces. With pitches of 2560 and
    // 4096 bytes, each row copies 2560 and the rest of the wider row keeps its content. Bytes are
    // copied as they stand, without format conversion.
    const uint32_t bytes = std::min(target->GetPitch(), m_BackBuffer->GetPitch());
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(target->GetBits() + y * target->GetPitch(), m_BackBuffer->GetBits() + y * m_BackBuffer->GetPitch(),
                    bytes);
    target->MarkChanged();
    return D3D_OK;
}

HRESULT cRecordingDevice::CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                             IDirect3DSurface8** surface)
{
    Log(Line("CreateImageSurface %ux%u %u", width, height, format));
    *surface = new cMemorySurface(width, height, format);
    return D3D_OK;
}

HRESULT cRecordingDevice::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil)
{
    // The targets are not stored, so GetRenderTarget and GetDepthStencilSurface go on giving the
    // device's own surfaces.
    Log("SetRenderTarget " + RecordingName(target) + " " + RecordingName(depthStencil));
    return D3D_OK;
}

HRESULT cRecordingDevice::GetRenderTarget(IDirect3DSurface8** target)
{
    m_BackBuffer->AddRef();
    *target = m_BackBuffer;
    return D3D_OK;
}

HRESULT cRecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil)
{
    m_DepthStencil->AddRef();
    *depthStencil = m_DepthStencil;
    return D3D_OK;
}

HRESULT cRecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    Log(Line("CreateTexture %ux%u %u %u %u %u", width, height, levels, usage, format, pool));
    // The standing result counts only once the queue is empty. With one failure queued and D3D_OK
    // standing, the first creation fails and the second goes on to the checks below.
    const HRESULT result = m_CreateTextureResults.empty() ? m_CreateTextureResult : NextResult(m_CreateTextureResults);
    if (FAILED(result))
        return result;
    // A successful result does not skip these checks. The scratch pool lifts the refused list
    // only; the format must still pass CanCreate.
    if (!texture || width == 0 || height == 0 || !cMemoryTexture::CanCreate(format, usage) ||
        (pool != D3DPOOL_SCRATCH && Contains(m_RefusedTextureFormats, format)))
        return D3DERR_INVALIDCALL;
    *texture = new cMemoryTexture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT cRecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer)
{
    Log(Line("CreateVertexBuffer %u %u %u %u", length, usage, fvf, pool));
    *buffer = new cMemoryVertexBuffer(length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT cRecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer8** buffer)
{
    Log(Line("CreateIndexBuffer %u %u %u %u", length, usage, format, pool));
    *buffer = new cMemoryIndexBuffer(length, usage, format, pool);
    return D3D_OK;
}

HRESULT cRecordingDevice::ResourceManagerDiscardBytes(uint32_t bytes)
{
    Log(Line("ResourceManagerDiscardBytes %u", bytes));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    // The value is printed as signed, so 0xFFFFFFFF appears as -1 and expected lines must spell it
    // that way.
    Log(Line("SetRenderState %u %d", state, int32_t(value)));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    Log(Line("SetTextureStageState %u %u %d", stage, type, int32_t(value)));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture)
{
    Log(Line("SetTexture %u ", stage) + RecordingName(texture));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    // Only the first matrix element is logged: matrices that differ elsewhere give equal lines.
    Log(Line("SetTransform %u %g", state, matrix->_11));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetViewport(const D3DVIEWPORT8* viewport)
{
    Log(Line("SetViewport %u %u %u %u %g %g", viewport->X, viewport->Y, viewport->Width, viewport->Height,
             viewport->MinZ, viewport->MaxZ));
    // Kept for GetViewport until the next call here or a successful Reset.
    m_Viewport = *viewport;
    return D3D_OK;
}

HRESULT cRecordingDevice::GetViewport(D3DVIEWPORT8* viewport)
{
    *viewport = m_Viewport;
    return D3D_OK;
}

HRESULT cRecordingDevice::SetMaterial(const D3DMATERIAL8* material)
{
    Log(Line("SetMaterial %08X", FloatBits(material->Diffuse.r)));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetLight(uint32_t index, const D3DLIGHT8* light)
{
    Log(Line("SetLight %u %u", index, light->Type));
    return D3D_OK;
}

HRESULT cRecordingDevice::LightEnable(uint32_t index, int enable)
{
    Log(Line("LightEnable %u %d", index, enable));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride)
{
    Log(Line("SetStreamSource %u ", stream) + RecordingName(buffer) + Line(" %u", stride));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex)
{
    Log("SetIndices " + RecordingName(buffer) + Line(" %u", baseVertexIndex));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetVertexShader(uint32_t handle)
{
    Log(Line("SetVertexShader %u", handle));
    return D3D_OK;
}

// Handles run 3, 5, 7 and so on: the counter shifted left with the lowest bit set, which tells
// them from the vertex format codes SetVertexShader also takes in Direct3D 8. A refused shader
// uses up no number.
HRESULT cRecordingDevice::CreateVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t* handle,
                                             uint32_t usage, uint32_t functionSize)
{
    std::string line = Line("CreateVertexShader %u", usage);
    // Tokens are logged up to and including the end token; the limit stops a declaration that has
    // none.
    for (size_t i = 0; declaration && i < cVertexDeclaration::kMaxDeclarationTokens; ++i)
    {
        line += Line(" %08X", declaration[i]);
        if (declaration[i] == D3DVSD_END)
            break;
    }
    Log(line);
    // Read only to test the declaration, then dropped. A null function passes; otherwise its size
    // in bytes is divided by 4 to count 32-bit tokens.
    cVertexDeclaration read;
    if (!handle || !read.Read(declaration) ||
        (function && ParseVertexShaderCode(function, functionSize / 4, nullptr) != eShaderFault::eNone))
        return D3DERR_INVALIDCALL;
    *handle = m_NextShaderHandle++ << 1 | 1;
    return D3D_OK;
}

HRESULT cRecordingDevice::DeleteVertexShader(uint32_t handle)
{
    Log(Line("DeleteVertexShader %u", handle));
    return D3D_OK;
}

HRESULT cRecordingDevice::SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count)
{
    std::string line = Line("SetVertexShaderConstant %u %u", first, count);
    // The subtraction comes after `first` is known to be within the limit, so it cannot wrap, and
    // a huge `count` cannot slip through as it might in a sum.
    if (!data || first > uint32_t(kD3DVertexShaderConstants) || count > uint32_t(kD3DVertexShaderConstants) - first)
    {
        Log(line);
        return D3DERR_INVALIDCALL;
    }
    const auto* floats = static_cast<const float*>(data);
    // A constant is four floats, so a count of 2 appends eight numbers.
    for (uint32_t i = 0; i < count * 4; ++i)
        line += Line(" %g", double(floats[i]));
    Log(line);
    return D3D_OK;
}

HRESULT cRecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    Log(Line("DrawPrimitive %u %u %u", type, startVertex, primitiveCount));
    return D3D_OK;
}

HRESULT cRecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                               uint32_t startIndex, uint32_t primitiveCount)
{
    Log(Line("DrawIndexedPrimitive %u %u %u %u %u", type, minIndex, vertexCount, startIndex, primitiveCount));
    return D3D_OK;
}

HRESULT cRecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                          uint32_t stride)
{
    Log(Line("DrawPrimitiveUP %u %u %u", type, primitiveCount, stride));
    KeepUserDraw(type, primitiveCount, vertices, D3DVertexCount(type, primitiveCount), stride, nullptr,
                 D3DFMT_UNKNOWN);
    return D3D_OK;
}

HRESULT cRecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, uint32_t stride)
{
    Log(Line("DrawIndexedPrimitiveUP %u %u %u %u %u %u", type, minIndex, vertexCount, primitiveCount, indexFormat,
             stride));
    // Vertices are copied from the start of the array, not from minIndex, so the kept indices
    // still point at the right ones: minIndex 4 with 8 vertices keeps 12.
    KeepUserDraw(type, primitiveCount, vertices, minIndex + vertexCount, stride, indices, indexFormat);
    return D3D_OK;
}

// Copies the data during the call, since the caller may reuse its memory afterwards. `vertices`
// must hold vertexCount * stride bytes.
void cRecordingDevice::KeepUserDraw(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t vertexCount, uint32_t stride, const void* indices,
                                    D3DFORMAT indexFormat)
{
    if (!m_KeepUserDraws)
        return;
    cRecordedUserDraw draw{type, primitiveCount, stride, {}, {}};
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    draw.vertices.assign(bytes, bytes + size_t(vertexCount) * stride);
    // Without indices the count is 0, so the index format is never looked at.
    const uint32_t indexCount = indices ? D3DVertexCount(type, primitiveCount) : 0;
    for (uint32_t i = 0; i < indexCount; ++i)
        draw.indices.push_back(indexFormat == D3DFMT_INDEX32 ? static_cast<const uint32_t*>(indices)[i]
                                                             : static_cast<const uint16_t*>(indices)[i]);
    m_UserDraws.push_back(std::move(draw));
}
