/*
 * Draws recorded passes on the device and sends only the state that differs from what the previous
 * pass left. A pass is taken from its pool, filled, perhaps ordered by one of the two comparison
 * functions, drawn, and released to the pool again. Both kinds of Draw share s_Cache and the
 * geometry pointer held by cGfxApi, and they record there what they change, or the next pass would
 * skip a state it needs. Mesh passes bind device buffers; passes with their own vertices unbind
 * them and draw from user memory.
 */
#include "Common/Scene/RenderPass.h"

#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Array.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/VertexBuffer.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/MemoryResources.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
// What the previous pass left on the device. The mesh definition whose
// buffers are bound lives in the device layer, which forgets it whenever a
// user-pointer draw unbinds the streams.
struct cRenderPassCache
{
    // The three pointers are compared by address and never followed through the cache, so an
    // object destroyed and replaced at the same address counts as unchanged until the cache is
    // reset.
    const cMaterialPass* materialPass = nullptr;
    const c3dObject* instance = nullptr;
    const cModel* model = nullptr;
    // Written only by cRenderPassIndexedPrimitive. BindGeometry sets a vertex shader without
    // noting it here, so that class does not consult this value while mesh geometry is recorded.
    uint32_t fvf = 0;
    bool transformsSent = false;
    D3DMATRIX view = {};
    D3DMATRIX projection = {};
};

cRenderPassCache s_Cache;
int32_t s_Sequence = 0;

// A free list of passes of one kind, kept up to its limit.
template <class tPass>
class tRenderPassPool
{
public:
    ~tRenderPassPool() { Free(); }

    // Takes the pass given back last, which avoids shifting the array. Nothing is cleared: a
    // reused pass still holds the members of its previous use.
    tPass* Take()
    {
        if (m_Free.count == 0)
            return new tPass;
        tPass* pass = m_Free[m_Free.count - 1];
        m_Free.SetCount(m_Free.count - 1);
        return pass;
    }

    void Give(tPass* pass)
    {
        // The limit bounds what stays allocated after a busy frame: with a limit of 2048 and 2048
        // passes waiting, the next one given back is deleted. The caller must not use the pass
        // afterwards in either case.
        if (m_Free.count >= tPass::kPoolLimit)
            delete pass;
        else
            m_Free.Add(pass);
    }

    // Only waiting passes are deleted; one that is still recorded is unaffected and can be given
    // back later.
    void Free()
    {
        for (tPass* pass : m_Free)
            delete pass;
        m_Free.Clear();
    }

    int Count() const { return m_Free.count; }

private:
    tArray<tPass*> m_Free;
};

tRenderPassPool<cRenderPassObj>& ObjPool()
{
    static tRenderPassPool<cRenderPassObj> s_Pool;
    return s_Pool;
}

tRenderPassPool<cRenderPassIndexedPrimitive>& IndexedPool()
{
    static tRenderPassPool<cRenderPassIndexedPrimitive> s_Pool;
    return s_Pool;
}

// Bytes are compared, so 0 and -0 count as different. That costs one extra send but never skips a
// needed one.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The device and the stored entry are written together, because TakeCurrentTransforms reads the
// entry and not the device.
void SendPassTransform(D3DTRANSFORMSTATETYPE state, int entry, const D3DMATRIX& matrix)
{
    cGfxApi::GetDevice()->SetTransform(state, &matrix);
    cGfxApi::StoreTransform(entry, matrix);
}

int CompareSequence(const cRenderPass* a, const cRenderPass* b) { return a->sequence < b->sequence ? -1 : 1; }

bool IsSoftwareProcessed(cBase3dObject* definition)
{
    return definition && (definition->GetStream(0)->GetUsage() & D3DUSAGE_SOFTWAREPROCESSING) != 0;
}

// Whether the section's vertices and indices lie inside the system copies:
// the user of a dynamic mesh remakes its buffers at new sizes and may keep
// sections that reach past them, which the draw would read beyond the copies.
bool SectionFitsCopies(const cFaceSection& section, const cVertexBuffer& vertices, const cIndexBuffer& indices)
{
    // Negative values are turned away first, since the primitive count is cast to unsigned below
    // and would become huge.
    if (!vertices.GetSystemCopy() || !indices.GetSystemCopy() || section.minVertex < 0 || section.vertexCount < 0 ||
        section.firstIndex < 0 || section.primitiveCount < 0)
        return false;
    const uint32_t indexCount =
        D3DVertexCount(D3DPRIMITIVETYPE(section.primitiveType), uint32_t(section.primitiveCount));
    // The sums are made in 64 bits, so they cannot overflow. A triangle list of 4 primitives needs
    // 12 indices: with firstIndex 30 it fits a buffer of 42 indices (30 + 12 = 42) but not one of
    // 41.
    return int64_t(section.minVertex) + section.vertexCount <= int64_t(vertices.GetVertexCount()) &&
           int64_t(section.firstIndex) + indexCount <= int64_t(indices.GetIndexCount());
}
} // namespace

// ---------------------------------------------------------------- cRenderPass

void cRenderPass::SetPass(const cMaterialPass* pass)
{
    materialPass = pass;
    sequence = NextRenderPassSequence();
}

void cRenderPass::TakeCurrentTransforms()
{
    view = cGfxApi::GetTransform(cGfxApi::kTransformView);
    projection = cGfxApi::GetTransform(cGfxApi::kTransformProjection);
}

void cRenderPass::SendViewAndProjection() const
{
    // Whole matrices are compared: two views may share any single element.
    if (!s_Cache.transformsSent || !SameMatrix(view, s_Cache.view))
    {
        SendPassTransform(D3DTS_VIEW, cGfxApi::kTransformView, view);
        s_Cache.view = view;
    }
    if (!s_Cache.transformsSent || !SameMatrix(projection, s_Cache.projection))
    {
        SendPassTransform(D3DTS_PROJECTION, cGfxApi::kTransformProjection, projection);
        s_Cache.projection = projection;
    }
    s_Cache.transformsSent = true;
}

// ---------------------------------------------------------------- cRenderPassObj

cRenderPassObj* cRenderPassObj::Allocate() { return ObjPool().Take(); }

int cRenderPassObj::GetPoolCount() { return ObjPool().Count(); }

void cRenderPassObj::Release() { ObjPool().Give(this); }

uint32_t cRenderPassObj::GetVertexShader() const
{
    cBase3dObject* definition = GetGeometry();
    return definition ? definition->GetStream(0)->fvf : 0;
}

cBase3dObject* cRenderPassObj::GetGeometry() const { return instance ? instance->GetMeshDefinition() : nullptr; }

int cRenderPassObj::Draw(cScene& scene)
{
    // A pass without an instance, mesh definition or section returns before it touches the device
    // or the cache.
    cBase3dObject* definition = GetGeometry();
    if (!definition || !section)
        return 0;
    if (cGfxApi::GetLastPassGeometry() != definition)
        BindGeometry(*definition);
    // The set-ups take the skinning model by its c3dRoot part.
    const c3dRoot* skinOwner = model;
    // s_Cache.instance is still the previous pass's here, because it is updated further down. A
    // new material pass gets the full Apply; the same one on another instance gets only the
    // per-object part.
    if (materialPass != s_Cache.materialPass)
    {
        materialPass->Apply(instance, scene.GetCamera(), &instance->GetLights(), skinOwner);
        s_Cache.materialPass = materialPass;
    }
    else if (instance != s_Cache.instance)
    {
        // Two tanks on one track material scroll their tracks apart; two
        // soldiers on one skinning shader stand in poses of their own.
        materialPass->ApplyObject(instance, scene.GetCamera(), &instance->GetLights(), skinOwner);
    }
    if (model != s_Cache.model)
    {
        cGfxApi::SetRenderStateIfChanged(D3DRS_AMBIENT, scene.GetAmbientColor(model));
        s_Cache.model = model;
    }
    // Decided before s_Cache.instance is overwritten, since the same test after the draw would
    // give false. In a run of passes of one instance, PrepareDraw and AfterDraw run for the first
    // pass only; the others just set the lights.
    const bool afterDrawDue = instance != s_Cache.instance;
    if (afterDrawDue)
    {
        instance->PrepareDraw(scene, *this);
        s_Cache.instance = instance;
    }
    else
    {
        instance->SetDeviceLights(model);
    }
    SendViewAndProjection();
    DrawSection(*definition);
    if (afterDrawDue)
        instance->AfterDraw();
    return 0;
}

void cRenderPassObj::BindGeometry(cBase3dObject& definition) const
{
    cVertexBuffer& vertices = *definition.GetStream(0);
    cIndexBuffer& indices = definition.GetIndexBuffer();
    // The processing mode follows the buffer's own usage flag, so it can change only with the
    // geometry. Sorting software-processed meshes together keeps such switches few.
    cGfxApi::SetSoftwareVertexProcessing((vertices.GetUsage() & D3DUSAGE_SOFTWAREPROCESSING) != 0);
    cGfxApi::SetStreamSource(0, vertices.GetDeviceBuffer(), vertices.vertexSize, vertices.GetUsage());
    cGfxApi::SetIndices(indices.GetDeviceBuffer(), 0, indices.GetUsage());
    if (!materialPass->GetVertexShader())
    {
        // With no vertex shader in the material pass, the definition's handle is used, or the
        // buffer's vertex format when that handle is 0; Direct3D 8 takes either in the same call.
        const uint32_t shader = definition.GetVertexShaderHandle();
        cGfxApi::SetVertexShader(shader ? shader : vertices.fvf);
    }
    cGfxApi::SetLastPassGeometry(&definition);
}

void cRenderPassObj::DrawSection(cBase3dObject& definition) const
{
    cVertexBuffer& vertices = *definition.GetStream(0);
    const auto type = D3DPRIMITIVETYPE(section->primitiveType);
    // The usage must equal kDynamicUsage exactly to take the system-copy path; a buffer that
    // shares only some of its flags is drawn from the bound buffers.
    if (vertices.GetUsage() != tBufferResourceBase::kDynamicUsage)
    {
        cGfxApi::DrawIndexedPrimitive(type, section->minVertex, section->vertexCount, section->firstIndex,
                                      section->primitiveCount);
        return;
    }
    // Dynamic geometry is drawn from its system copies; the section's
    // indices start at its first index.
    cIndexBuffer& indices = definition.GetIndexBuffer();
    if (!SectionFitsCopies(*section, vertices, indices))
        return;
    // The offset is in bytes: firstIndex 30 with 2-byte indices gives 60. The vertex pointer stays
    // at the start of the copy, because the indices count from the mesh's first vertex.
    const uint8_t* sectionIndices = indices.GetSystemCopy() + size_t(section->firstIndex) * indices.GetIndexSize();
    cGfxApi::DrawIndexedPrimitiveUP(type, section->minVertex, section->vertexCount, section->primitiveCount,
                                    sectionIndices, indices.GetFormat(), vertices.GetSystemCopy(),
                                    vertices.vertexSize);
}

// ---------------------------------------------------------------- cRenderPassIndexedPrimitive

cRenderPassIndexedPrimitive::~cRenderPassIndexedPrimitive() { FreeOwnedVertices(); }

cRenderPassIndexedPrimitive* cRenderPassIndexedPrimitive::Allocate() { return IndexedPool().Take(); }

int cRenderPassIndexedPrimitive::GetPoolCount() { return IndexedPool().Count(); }

// A vertex copy made by Set is not freed here; it stays with the pooled pass until the pass is set
// again or deleted.
void cRenderPassIndexedPrimitive::Release() { IndexedPool().Give(this); }

void cRenderPassIndexedPrimitive::Set(const cMaterialPass* pass, D3DPRIMITIVETYPE type, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                                      D3DFORMAT indexFormat, const void* vertices, uint32_t fvf, uint32_t stride)
{
    const size_t bytes = size_t(vertexCount) * stride;
    // At least one byte is requested, since malloc(0) may return null and OwnsVertices would then
    // report no copy.
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (bytes)
        std::memcpy(copy, vertices, bytes);
    // The new copy is complete before this call frees the old one, so the vertices given may even
    // lie in the pass's own previous copy.
    SetNoCopy(pass, type, minIndex, vertexCount, primitiveCount, indices, indexFormat, copy, fvf, stride);
    // Stored only after SetNoCopy, which frees whatever this member holds; stored earlier, the new
    // copy would be freed at once.
    m_OwnedVertices = copy;
}

void cRenderPassIndexedPrimitive::SetNoCopy(const cMaterialPass* pass, D3DPRIMITIVETYPE type, uint32_t minIndex,
                                            uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                                            D3DFORMAT indexFormat, const void* vertices, uint32_t fvf,
                                            uint32_t stride)
{
    // A pass taken again from the pool drops the copy of its last use.
    FreeOwnedVertices();
    // The world, view and projection matrices and depthKey are not set here; in a pooled pass they
    // keep their old values until the caller sets them.
    SetPass(pass);
    m_Type = type;
    m_MinIndex = minIndex;
    m_VertexCount = vertexCount;
    m_PrimitiveCount = primitiveCount;
    m_Indices = indices;
    m_IndexFormat = indexFormat;
    m_Vertices = vertices;
    m_Fvf = fvf;
    m_Stride = stride;
}

void cRenderPassIndexedPrimitive::FreeOwnedVertices()
{
    // free accepts null, and clearing the pointer lets SetNoCopy and the destructor both call this
    // without freeing twice.
    std::free(m_OwnedVertices);
    m_OwnedVertices = nullptr;
}

int cRenderPassIndexedPrimitive::Draw(cScene&)
{
    if (materialPass != s_Cache.materialPass)
    {
        materialPass->Apply();
        s_Cache.materialPass = materialPass;
    }
    SendPassTransform(D3DTS_WORLD, cGfxApi::kTransformWorld0, world);
    SendViewAndProjection();
    if (cGfxApi::GetLastPassGeometry())
    {
        // The mesh buffers go: this pass draws from user memory.
        cGfxApi::SetStreamSource(0, nullptr, 0, 0);
        cGfxApi::SetIndices(nullptr, 0, 0);
        cGfxApi::ForgetBindings();
        // Set without comparing formats, because the mesh pass before may have set a shader that
        // s_Cache.fvf does not know of. Storing the format afterwards keeps the test below from
        // setting it twice.
        cGfxApi::SetVertexShader(m_Fvf);
        s_Cache.fvf = m_Fvf;
    }
    if (m_Fvf != s_Cache.fvf)
    {
        cGfxApi::SetVertexShader(m_Fvf);
        s_Cache.fvf = m_Fvf;
    }
    // Without indices, m_MinIndex and m_VertexCount go unused; the primitive type and count decide
    // how many vertices are read.
    if (m_Indices)
        cGfxApi::DrawIndexedPrimitiveUP(m_Type, m_MinIndex, m_VertexCount, m_PrimitiveCount, m_Indices,
                                        m_IndexFormat, m_Vertices, m_Stride);
    else
        cGfxApi::DrawPrimitiveUP(m_Type, m_PrimitiveCount, m_Vertices, m_Stride);
    return 0;
}

// ---------------------------------------------------------------- sorting and the cache

int CompareRenderPassDepth(const cRenderPass* a, const cRenderPass* b)
{
    // A key of 9.5 against 2.0 gives -1, so the pass with 9.5 is drawn first.
    if (a->depthKey != b->depthKey)
        return a->depthKey > b->depthKey ? -1 : 1;
    return CompareSequence(a, b);
}

int CompareRenderPassGeometry(const cRenderPass* a, const cRenderPass* b)
{
    cBase3dObject* first = a->GetGeometry();
    cBase3dObject* second = b->GetGeometry();
    const bool softwareA = IsSoftwareProcessed(first);
    if (softwareA != IsSoftwareProcessed(second))
        return softwareA ? -1 : 1;
    // Passes of one definition end up side by side, so buffers are bound once per run. std::less
    // is used because a plain < on unrelated pointers has no guaranteed order.
    if (first != second)
        return std::less<const cBase3dObject*>()(first, second) ? -1 : 1;
    return CompareSequence(a, b);
}

void ResetRenderPassCache()
{
    // The geometry pointer lives outside s_Cache, so both are cleared; otherwise a mesh pass could
    // skip BindGeometry after a reset.
    s_Cache = cRenderPassCache();
    cGfxApi::SetLastPassGeometry(nullptr);
}

void ForgetPassGeometry() { cGfxApi::SetLastPassGeometry(nullptr); }

int32_t NextRenderPassSequence() { return s_Sequence++; }

void FreeRenderPassPools()
{
    ObjPool().Free();
    IndexedPool().Free();
}
