// Render passes on the recording device: the two sort orders, the pools,
// the view and projection cache, the hand-over from mesh buffers to user
// memory and the vertex copies the indexed passes own.
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kPassBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;
// Positions alone: three floats, which is the 12-byte stride that IndexedPass hands over.
constexpr uint32_t kFormat = D3DFVF_XYZ;

struct cInstanceDeleter
{
    void operator()(c3dRoot* instance) const { instance->Destruct(); }
};
using tMeshPtr = std::unique_ptr<c3dObject, cInstanceDeleter>;

// An identity matrix with `fill` as its x translation. The 1 used throughout makes it differ from
// both a zero matrix and a plain identity.
D3DMATRIX Matrix(float fill)
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1;
    m._41 = fill;
    return m;
}

class RenderPass : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        StartDevice();
        // The pools and the view and projection cache are static and outlast a test. Passes left
        // in a pool would upset the pool counts, and a cached matrix could hide a SetTransform the
        // test counts.
        FreeRenderPassPools();
        ResetRenderPassCache();
    }

    void TearDown() override
    {
        FreeRenderPassPools();
        cRecordingGfx::TearDown();
    }

    // A static mesh of three vertices and one triangle, its buffers made
    // with `usage`.
    tMeshPtr Mesh(uint32_t usage = 0)
    {
        // Each call makes a definition of its own, so two meshes from here fall into different
        // groups in the geometry sort.
        auto* definition = new cBaseStatic3dObject("TRI");
        definition->GetStream(0)->Create(kPassBoth, usage, D3DPOOL_MANAGED, kFormat, 3);
        definition->GetIndexBuffer().Create(kPassBoth, usage, D3DPOOL_MANAGED, D3DFMT_INDEX16, 3);
        // The five numbers after the -1 return in the draw call, which is logged as
        // "DrawIndexedPrimitive 4 0 3 0 1".
        definition->AddFaceSection({-1, 4, 0, 3, 0, 1});
        c3dRoot* instance = cBase3dRoot::CreateInstance(*definition);
        instance->InitFromBase(definition);
        // The instance keeps the definition from here on, so the test's own reference goes.
        definition->DropReference();
        return tMeshPtr(static_cast<c3dObject*>(instance));
    }

    // Fills a pooled pass by hand. The caller must either release it or submit it to the scene,
    // which gives it back after drawing. It points at the mesh and into its section list, so the
    // mesh has to outlive it.
    cRenderPassObj* MeshPass(c3dObject& mesh, float key = 0)
    {
        cRenderPassObj* pass = cRenderPassObj::Allocate();
        pass->SetPass(&m_Pass);
        pass->view = pass->projection = Matrix(1);
        pass->section = &mesh.GetMeshDefinition()->GetFaceSections()[0];
        pass->instance = &mesh;
        pass->model = nullptr;
        pass->depthKey = key;
        return pass;
    }

    cRenderPassIndexedPrimitive* IndexedPass(const D3DMATRIX& view, float key = 0)
    {
        cRenderPassIndexedPrimitive* pass = cRenderPassIndexedPrimitive::Allocate();
        // Set takes a copy of the vertices. There is no index data, so drawing this pass shows up
        // in the log as DrawPrimitiveUP.
        pass->Set(&m_Pass, D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, m_Vertices, kFormat, 12);
        pass->view = view;
        pass->projection = Matrix(1);
        pass->depthKey = key;
        return pass;
    }

    // A space at the end of the prefix matters: "SetTransform 2 " leaves out the world matrix's
    // "SetTransform 256", and "DrawIndexedPrimitive " leaves out the UP form.
    int Count(const std::string& prefix) const { return int(Calls(prefix).size()); }

    cMaterialPass m_Pass;
    cScene m_Scene;
    float m_Vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
};

template <class tCompare>
void SortPasses(std::vector<cRenderPass*>& passes, tCompare compare)
{
    // The comparisons return a signed number and std::sort wants a yes or no, hence the test
    // against zero. std::sort does not keep equal elements in order, so the order of ties has to
    // come from the comparison itself.
    std::sort(passes.begin(), passes.end(), [&](cRenderPass* a, cRenderPass* b) { return compare(a, b) < 0; });
}
} // namespace

TEST_F(RenderPass, TheDepthSortDrawsFarFirstAndKeepsTiesInRecordingOrder)
{
    std::vector<cRenderPass*> passes;
    for (float key : {5.0f, 9.0f, 5.0f, 5.0f, 1.0f, 9.0f})
        passes.push_back(IndexedPass(Matrix(1), key));
    // By key this is 9, 9, 5, 5, 5, 1, with equal keys in the order the passes were made. The
    // shuffle, with a fixed seed, takes that order out of the vector before the sort.
    std::vector<cRenderPass*> expected = {passes[1], passes[5], passes[0], passes[2], passes[3], passes[4]};
    std::shuffle(passes.begin(), passes.end(), std::mt19937(7));
    SortPasses(passes, CompareRenderPassDepth);
    EXPECT_EQ(passes, expected);
    for (cRenderPass* pass : passes)
        pass->Release();
}

TEST_F(RenderPass, TheGeometrySortPutsSoftwareBuffersFirstThenGroupsByDefinitionInRecordingOrder)
{
    tMeshPtr a = Mesh(), b = Mesh(), soft = Mesh(D3DUSAGE_SOFTWAREPROCESSING);
    std::vector<cRenderPass*> passes = {MeshPass(*a), MeshPass(*b), MeshPass(*soft), MeshPass(*a), MeshPass(*soft),
                                        MeshPass(*b)};
    // The groups are expected in the order of the definitions' addresses, which can change from
    // run to run, so the expected list is built for whichever comes first.
    const bool aFirst = a->GetMeshDefinition() < b->GetMeshDefinition();
    cRenderPass* const* p = passes.data();
    std::vector<cRenderPass*> expected = {p[2], p[4]};
    for (cRenderPass* pass : aFirst ? std::vector{p[0], p[3], p[1], p[5]} : std::vector{p[1], p[5], p[0], p[3]})
        expected.push_back(pass);
    std::shuffle(passes.begin(), passes.end(), std::mt19937(3));
    SortPasses(passes, CompareRenderPassGeometry);
    EXPECT_EQ(passes, expected);
    for (cRenderPass* pass : passes)
        pass->Release();
}

TEST_F(RenderPass, ThePoolsKeepAtMostTheirLimitAndHandTheirPassesOutAgain)
{
    std::vector<cRenderPassObj*> objects(cRenderPassObj::kPoolLimit + 1);
    for (cRenderPassObj*& pass : objects)
        pass = cRenderPassObj::Allocate();
    for (cRenderPassObj* pass : objects)
        pass->Release();
    EXPECT_EQ(cRenderPassObj::GetPoolCount(), cRenderPassObj::kPoolLimit);
    cRenderPassObj* again = cRenderPassObj::Allocate();
    // The passes come back in index order, so the one at kPoolLimit - 1 fills the pool and the one
    // after it finds no room. The pool works as a stack and hands out the last it took in.
    EXPECT_EQ(again, objects[cRenderPassObj::kPoolLimit - 1]) << "the last pooled goes first";
    again->Release();

    std::vector<cRenderPassIndexedPrimitive*> indexed(cRenderPassIndexedPrimitive::kPoolLimit + 5);
    for (cRenderPassIndexedPrimitive*& pass : indexed)
        pass = IndexedPass(Matrix(1));
    for (cRenderPassIndexedPrimitive* pass : indexed)
        pass->Release();
    EXPECT_EQ(cRenderPassIndexedPrimitive::GetPoolCount(), cRenderPassIndexedPrimitive::kPoolLimit);
}

TEST_F(RenderPass, ViewAndProjectionAreSentWhenAnyElementDiffersAndAlwaysFirstAfterAReset)
{
    // Equals a cache that had merely been cleared to zeros, so it is sent only if a reset forces
    // the next matrix out.
    D3DMATRIX zero = {};
    D3DMATRIX turned = Matrix(1);
    turned._12 = 0.5f; // element 14 (_43) stays as it was
    struct cCase
    {
        const char* name;
        std::vector<D3DMATRIX> views;
        int sent;
    };
    const cCase cases[] = {
        {"same view twice", {Matrix(1), Matrix(1)}, 1},
        {"differs outside element 14", {Matrix(1), turned}, 2},
        {"zero view first after a reset", {zero, zero}, 1},
    };
    for (const cCase& c : cases)
    {
        ResetRenderPassCache();
        log->clear();
        for (const D3DMATRIX& view : c.views)
        {
            cRenderPassIndexedPrimitive* pass = IndexedPass(view);
            pass->Draw(m_Scene);
            pass->Release();
        }
        EXPECT_EQ(Count("SetTransform 2 "), c.sent) << c.name;
        EXPECT_EQ(Count("SetTransform 3 "), 1) << c.name << ": the projection stays";
    }
}

TEST_F(RenderPass, AnIndexedPassAfterAMeshPassUnbindsTheMeshBuffersBeforeDrawingFromMemory)
{
    tMeshPtr mesh = Mesh();
    cRenderPassObj* meshPass = MeshPass(*mesh);
    meshPass->Draw(m_Scene);
    meshPass->Release();
    ASSERT_EQ(Count("DrawIndexedPrimitive "), 1);
    log->clear();
    cRenderPassIndexedPrimitive* pass = IndexedPass(Matrix(1));
    pass->Draw(m_Scene);
    pass->Release();
    // Gives the position of the first log line with this prefix, or the size of the log if there
    // is none. A missing unbind therefore counts as later than the draw and fails the comparisons
    // below.
    const auto at = [&](const std::string& prefix) {
        return std::find_if(log->begin(), log->end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }) -
               log->begin();
    };
    const auto draw = at("DrawPrimitiveUP");
    ASSERT_LT(draw, std::ssize(*log));
    EXPECT_LT(at("SetStreamSource 0 null"), draw);
    EXPECT_LT(at("SetIndices null"), draw);
    EXPECT_EQ(cGfxApi::GetCachedVertexShader(), kFormat);
    // With the remembered geometry gone, a following mesh pass cannot take its buffers for still
    // bound.
    EXPECT_EQ(cGfxApi::GetLastPassGeometry(), nullptr);
}

TEST_F(RenderPass, AMeshPassBindsItsGeometryOnceAndPreparesEachInstanceOnce)
{
    tMeshPtr mesh = Mesh();
    // The scene takes the passes over; drawing the lists releases them, so the test does not.
    for (int i = 0; i < 3; ++i)
        m_Scene.SubmitRenderPass(MeshPass(*mesh, float(i)));
    log->clear();
    m_Scene.DrawRenderLists();
    EXPECT_EQ(Count("DrawIndexedPrimitive 4 0 3 0 1"), 3);
    // Three draws share one binding and one world matrix, since geometry and instance stay the
    // same between them.
    EXPECT_EQ(Count("SetIndices "), 1);
    EXPECT_EQ(Count("SetTransform 256 "), 1) << "the world matrix of the one instance";
    EXPECT_EQ(cRenderPassObj::GetPoolCount(), 3) << "every pass went back to its pool";
    EXPECT_EQ(m_Scene.GetRenderList(1)->count, 0);
}

TEST_F(RenderPass, InstancesSharingAPassEachDrawWithTheTextureMatrixTheyCarry)
{
    auto* layer = new cMaterialLayer;
    layer->TextureTransformMode = cMaterialLayer::kTransformFromObject;
    // Picks the instance's texture matrix number 1, the one that SetTextureMatrix fills below.
    layer->TextureTransformMatrix = 1;
    // The layers already there go first, so the new one is the first layer and its matrix is sent
    // as transform 16.
    m_Pass.ClearLayers();
    m_Pass.AddLayer(layer);
    tMeshPtr meshes[] = {Mesh(), Mesh()};
    for (int i = 0; i < 2; ++i)
    {
        Matrix4 scroll = IdentityMatrix4;
        // Scales of 2 and 3 make the two logged matrices different.
        scroll.m[0][0] = float(2 + i);
        meshes[i]->SetTextureMatrix(1, scroll);
        m_Scene.SubmitRenderPass(MeshPass(*meshes[i]));
    }
    log->clear();
    m_Scene.DrawRenderLists();
    tCallLog sequence;
    // Reduces the log to texture matrices and draws. The right order is matrix, draw, matrix,
    // draw; a matrix remembered for the shared material would leave out the third entry.
    for (const std::string& call : *log)
    {
        if (call.starts_with("SetTransform 16 "))
            sequence.push_back(call);
        else if (call.starts_with("DrawIndexedPrimitive"))
            sequence.push_back("draw");
    }
    ASSERT_EQ(sequence.size(), 4u) << ::testing::PrintToString(sequence);
    EXPECT_EQ(sequence[1], "draw");
    EXPECT_EQ(sequence[3], "draw");
    EXPECT_NE(sequence[0], sequence[2]) << "the second instance drew with the first one's matrix";
}

TEST_F(RenderPass, AReusedIndexedPassDropsTheCopyOfItsLastUse)
{
    cRenderPassIndexedPrimitive* pass = IndexedPass(Matrix(1));
    const void* first = pass->GetVertices();
    EXPECT_TRUE(pass->OwnsVertices());
    EXPECT_NE(first, static_cast<const void*>(m_Vertices));
    pass->Set(&m_Pass, D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, m_Vertices, kFormat, 12);
    EXPECT_TRUE(pass->OwnsVertices());
    // SetNoCopy drops the owned copy and points at the caller's array, which then has to stay
    // alive until the pass has been drawn.
    pass->SetNoCopy(&m_Pass, D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, m_Vertices, kFormat, 12);
    EXPECT_FALSE(pass->OwnsVertices());
    EXPECT_EQ(pass->GetVertices(), static_cast<const void*>(m_Vertices));
    // Leaves the pass owning a copy again, so that the delete has something to free. Release could
    // put the pass in the pool and keep it.
    pass->Set(&m_Pass, D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, m_Vertices, kFormat, 12);
    delete pass; // the leak checker sees any copy left behind
}

TEST_F(RenderPass, AMaterialNamingAListOutsideTheFourLandsInTheLastAndABlendedPassInTheBlendedList)
{
    struct cCase
    {
        int renderEffect;
        int blend;
        int list;
    };
    // List numbers are held to 0 to 3: 9 becomes 3 and -4 becomes 0. Blending moves an effect of 1
    // on to list 2, but an effect of 3 stays in list 3.
    for (const cCase c : {cCase{1, 1, 2}, cCase{1, 0, 1}, cCase{9, 0, 3}, cCase{-4, 0, 0}, cCase{3, 1, 3}})
    {
        m_Pass.RenderEffect = c.renderEffect;
        m_Pass.AlphaBlendEnable = c.blend;
        m_Scene.SubmitRenderPass(IndexedPass(Matrix(1)));
        ASSERT_NE(m_Scene.GetRenderList(c.list), nullptr);
        EXPECT_EQ(m_Scene.GetRenderList(c.list)->count, 1) << c.renderEffect << " " << c.blend;
        // Drawing empties the lists, so the next case counts from zero again.
        m_Scene.DrawRenderLists();
    }
}

namespace
{
// Render passes on a device that keeps what user-pointer draws send.
class DynamicMeshPass : public RenderPass
{
protected:
    // Set in the constructor because SetUp starts the device, and the option has to be in place by
    // then.
    DynamicMeshPass() { setup.keepUserDraws = true; }
};

constexpr uint32_t kDynamicFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Twelve bytes of position and four of diffuse colour.
constexpr uint32_t kDynamicStride = 16;
} // namespace

// A dynamic mesh remakes both buffers as dynamic ones of the sizes asked
// (system copy only, the device index buffer it had released), and a pass
// draws it from the system copies its user wrote. Sections that reach past
// buffers remade smaller draw nothing instead of reading past the copies.
TEST_F(DynamicMeshPass, DynamicBuffersAreRemadeAtTheirSizesAndDrawnFromTheirSystemCopies)
{
    auto* definition = new cBaseDynamic3dObject("SMOKE");
    cVertexBuffer& vertices = *definition->GetStream(0);
    cIndexBuffer& indices = definition->GetIndexBuffer();
    vertices.Create(kPassBoth, 0, D3DPOOL_MANAGED, kFormat, 3);
    indices.Create(kPassBoth, 0, D3DPOOL_MANAGED, D3DFMT_INDEX16, 3);
    // Without a device buffer at this point, the null check after the remake would prove nothing.
    ASSERT_NE(indices.GetDeviceBuffer(), nullptr) << "as a loaded mesh has one";

    definition->CreateDynamicBuffers(kDynamicFormat, 4, 6);
    EXPECT_EQ(vertices.GetFlags(), 3u);
    EXPECT_EQ(vertices.GetUsage(), uint32_t(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(vertices.GetPool(), uint32_t(D3DPOOL_DEFAULT));
    EXPECT_EQ(vertices.fvf, kDynamicFormat);
    EXPECT_EQ(vertices.vertexSize, kDynamicStride);
    EXPECT_EQ(vertices.GetVertexCount(), 4u);
    EXPECT_EQ(vertices.GetDeviceBuffer(), nullptr);
    EXPECT_EQ(indices.GetFlags(), 3u);
    EXPECT_EQ(indices.GetUsage(), uint32_t(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(indices.GetPool(), uint32_t(D3DPOOL_DEFAULT));
    EXPECT_EQ(indices.GetFormat(), D3DFMT_INDEX16);
    EXPECT_EQ(indices.GetIndexSize(), 2u);
    EXPECT_EQ(indices.GetIndexCount(), 6u);
    EXPECT_EQ(indices.GetDeviceBuffer(), nullptr) << "the old device buffer is released";
    const tArray<cBaseIndexBuffer*>& registered = cGfxApi::GetIndexBufferList();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), &indices), 1) << "listed once, however often remade";

    // The user writes a quad as two triangles.
    const float quad[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    // Lock takes a number of vertices, not bytes. Four floats a vertex fill the 16-byte stride,
    // the fourth in the place of the colour.
    std::memcpy(vertices.Lock(4), quad, sizeof quad);
    vertices.Unlock();
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices.Lock(6), triangles, sizeof triangles);
    indices.Unlock();
    definition->AddFaceSection({-1, 4, 0, 4, 0, 2});
    c3dRoot* instance = cBase3dRoot::CreateInstance(*definition);
    instance->InitFromBase(definition);
    definition->DropReference();
    const tMeshPtr mesh(static_cast<c3dObject*>(instance));

    // Draws the section once from a clean state: recorded draws, log and cache are emptied, so the
    // checks after it see this draw alone. It also ends the life of references to earlier recorded
    // draws.
    const auto draw = [&] {
        Device().ClearUserDraws();
        log->clear();
        ResetRenderPassCache();
        cRenderPassObj* pass = MeshPass(*mesh);
        pass->Draw(m_Scene);
        pass->Release();
    };
    draw();
    // The numbers are the primitive type, the lowest vertex index, four vertices, two triangles,
    // the 16-bit index format and the stride.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"), tCallLog{"DrawIndexedPrimitiveUP 4 0 4 2 101 16"});
    EXPECT_EQ(Count("DrawIndexedPrimitive "), 0);
    ASSERT_EQ(Device().GetUserDraws().size(), 1u);
    const cRecordedUserDraw& drawn = Device().GetUserDraws()[0];
    const auto* bytes = reinterpret_cast<const uint8_t*>(quad);
    EXPECT_EQ(drawn.vertices, std::vector<uint8_t>(bytes, bytes + sizeof quad));
    EXPECT_EQ(drawn.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

    // The buffers are remade in place, so the references taken at the top still hold. Their old
    // contents are not carried over, and the user has to write them again before the next drawing.
    definition->CreateDynamicBuffers(kDynamicFormat, 8, 12);
    EXPECT_EQ(vertices.GetVertexCount(), 8u);
    EXPECT_EQ(indices.GetIndexCount(), 12u);
    draw();
    ASSERT_EQ(Device().GetUserDraws().size(), 1u) << "grown: the section still fits";
    EXPECT_EQ(Device().GetUserDraws()[0].indices, (std::vector<uint32_t>(6, 0))) << "fresh copies, zeroed";

    // The section needs four vertices and 2 * 3 = 6 indices, more than the three of each that are
    // left.
    definition->CreateDynamicBuffers(kDynamicFormat, 3, 3);
    draw();
    EXPECT_TRUE(Device().GetUserDraws().empty()) << "the section reaches past the smaller buffers";
    // Without a space at the end the prefix covers both the buffer draw and the user memory draw.
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0);
}
