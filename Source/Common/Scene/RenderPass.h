// Render passes: the deferred draws of a frame.
//
// A pass is one material pass applied to one batch of geometry, with the
// view and projection matrices that were current when it was recorded and a
// depth key. Meshes record a cRenderPassObj per face section and material
// pass; effects and other immediate geometry record a
// cRenderPassIndexedPrimitive carrying its own vertices. The scene files
// them in its four render lists, sorts two of them and then draws and
// releases every pass in order.
//
// Drawing goes through a small cache of what the previous pass left on the
// device (geometry, material pass, instance, model, vertex format, view and
// projection), so that consecutive passes sharing any of them skip the
// work. Released passes go back to a free pool per kind, so that a warm
// frame allocates no pass.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

class cBase3dObject;
class c3dObject;
class cMaterialPass;
class cModel;
class cScene;
struct cFaceSection;

class cRenderPass
{
public:
    virtual ~cRenderPass() = default;

    // Back to the kind's pool, or deleted when the pool is full.
    virtual void Release() = 0;
    // The vertex format the pass draws with; 0 when it has none of its own.
    virtual uint32_t GetVertexShader() const { return 0; }
    // The mesh definition whose buffers the pass draws; null for passes
    // that carry their own vertices.
    virtual cBase3dObject* GetGeometry() const { return nullptr; }
    // Draws the pass; the primitives drawn are counted by the device layer.
    virtual int Draw(cScene& scene) = 0;

    // Stores the material pass and takes the next sequence number.
    void SetPass(const cMaterialPass* pass);
    // The device layer's current view and projection become the pass's.
    void TakeCurrentTransforms();

    const cMaterialPass* materialPass = nullptr;
    // The global recording order, never reset: ties of the sorts go by it.
    int32_t sequence = 0;
    D3DMATRIX view = {};
    D3DMATRIX projection = {};
    // Larger keys are drawn earlier by the depth sort.
    float depthKey = 0;

protected:
    // Sends view and projection when they differ from what the previous
    // pass sent (or when nothing was sent since the cache was reset).
    void SendViewAndProjection() const;
};

class cRenderPassObj : public cRenderPass
{
public:
    // Most passes the pool keeps; more are deleted when released.
    static constexpr int kPoolLimit = 2048;

    // A pass from the pool, or a new one; the caller fills every member.
    static cRenderPassObj* Allocate();
    static int GetPoolCount();

    void Release() override;
    uint32_t GetVertexShader() const override;
    cBase3dObject* GetGeometry() const override;
    int Draw(cScene& scene) override;

    const cFaceSection* section = nullptr;
    c3dObject* instance = nullptr;
    cModel* model = nullptr;

private:
    void BindGeometry(cBase3dObject& definition) const;
    void DrawSection(cBase3dObject& definition) const;
};

class cRenderPassIndexedPrimitive : public cRenderPass
{
public:
    static constexpr int kPoolLimit = 4096;

    cRenderPassIndexedPrimitive() = default;
    ~cRenderPassIndexedPrimitive() override;
    cRenderPassIndexedPrimitive(const cRenderPassIndexedPrimitive&) = delete;
    cRenderPassIndexedPrimitive& operator=(const cRenderPassIndexedPrimitive&) = delete;

    static cRenderPassIndexedPrimitive* Allocate();
    static int GetPoolCount();

    void Release() override;
    uint32_t GetVertexShader() const override { return m_Fvf; }
    int Draw(cScene& scene) override;

    // Keeps a copy of vertexCount x stride bytes of vertices (and the index
    // pointer as given, which must live until the pass is drawn). Null
    // indices draw the vertices without an index list.
    void Set(const cMaterialPass* pass, D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
             uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices, uint32_t fvf,
             uint32_t stride);
    // Keeps both pointers as given.
    void SetNoCopy(const cMaterialPass* pass, D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                   uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices,
                   uint32_t fvf, uint32_t stride);

    const void* GetVertices() const { return m_Vertices; }
    bool OwnsVertices() const { return m_OwnedVertices != nullptr; }

    // Sent before every draw of the pass.
    D3DMATRIX world = {};

private:
    void FreeOwnedVertices();

    D3DPRIMITIVETYPE m_Type = D3DPT_TRIANGLELIST;
    uint32_t m_MinIndex = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_PrimitiveCount = 0;
    const void* m_Indices = nullptr;
    D3DFORMAT m_IndexFormat = D3DFMT_INDEX16;
    const void* m_Vertices = nullptr;
    uint32_t m_Fvf = 0;
    uint32_t m_Stride = 0;
    uint8_t* m_OwnedVertices = nullptr;
};

// -1 when a goes first: the larger depth key first, equal keys in
// recording order. Never 0, so a sort keeps ties in recording order.
int CompareRenderPassDepth(const cRenderPass* a, const cRenderPass* b);
// For mesh passes: software-processed geometry first, then by definition
// address, then in recording order. Never 0.
int CompareRenderPassGeometry(const cRenderPass* a, const cRenderPass* b);

// Forgets everything the previous pass left on the device; the first pass
// drawn afterwards sends all it needs, view and projection included.
void ResetRenderPassCache();
// For drawing code that binds streams of its own.
void ForgetPassGeometry();
// The next value of the global recording order.
int32_t NextRenderPassSequence();
// Deletes every pooled pass (at program exit, and by tests).
void FreeRenderPassPools();
