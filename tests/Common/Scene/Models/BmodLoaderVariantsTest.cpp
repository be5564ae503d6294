// The plant and stream readers: hand-built vertex runs of several formats
// and the exact streams each reader makes of them, their buffer usages,
// the plant's skinning set-up and bone, and the three cache keys of one
// file.
#include "Common/Scene/Models/BMODLoaderVariants.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Win32/VertexBuffer.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Added to the normal usage in the expectations for buffers processed in software.
constexpr uint32_t kSoftware = D3DUSAGE_SOFTWAREPROCESSING;

// Bytes of values written one after another.
struct cBytes
{
    tBmodBytes bytes;

    // Appends the value's memory as it stands, so the type decides the length: an unsigned literal
    // adds 4 bytes, while a double would add 8 and shift all that follows.
    template <class T>
    cBytes& operator<<(const T& value)
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof value);
        return *this;
    }
    // Turns each number into a 4-byte float first, so whole numbers can be listed too. Returns the
    // object so that colours can be chained between floats.
    cBytes& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            *this << value;
        return *this;
    }
};

// Two vertices of the lit, coloured and textured format: position,
// normal, colour, u, v.
cBytes LitColoured()
{
    cBytes b;
    // A vertex takes 6 floats, a colour and 2 floats, 36 bytes in all. The middle list runs across
    // the border: 0.25 and 0.75 are u and v of the first vertex, then come position -4, 5, -6 and
    // normal 1, 0, 0 of the second.
    b.Floats({1, 2, 3, 0, 0, 1}) << 0xFF112233u;
    b.Floats({0.25f, 0.75f, -4, 5, -6, 1, 0, 0}) << 0x80445566u;
    b.Floats({1, 0.5f});
    return b;
}

// Gives an empty vector when the view has no memory to read.
std::vector<uint8_t> Bytes(cVertexBuffer& buffer)
{
    const cVertexView view(buffer);
    return view.Get() ? std::vector<uint8_t>(view.Get(), view.Get() + size_t(buffer.GetVertexCount()) * buffer.vertexSize)
                      : std::vector<uint8_t>();
}

class BmodLoaderVariants : public cModelFixture
{
protected:
    // A file of one static object "M" (node 0) whose mesh holds `count`
    // vertices of `format`.
    std::string WriteRun(const std::string& name, uint32_t format, uint32_t count, const tBmodBytes& vertices,
                         int32_t softwareRequest = 0, uint32_t tag = bmod::kTagStaticObject)
    {
        // The mesh gets no indices, faces or material, so these tests see just what a reader makes
        // of the vertices.
        cBmodWriter writer;
        writer.BeginNode(tag, 0, "M", cBmodTransform());
        writer.BeginMesh();
        writer.Vertices(format, count, vertices, softwareRequest);
        writer.End();
        writer.End();
        return WriteModel(name, writer.Finish());
    }

    // Makes a new loader for each call and lets it go at the end; the model must live on without
    // it. The usage passed in is the one the tests later compare the buffers with.
    template <class tLoader>
    tModelPtr LoadWith(const std::string& path)
    {
        tLoader loader;
        return tModelPtr(loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage));
    }

    // The file has a single top-level node, so node 0 is the mesh and the cast holds. The
    // reference is good only while the caller keeps the model.
    static cBase3dObject& Mesh(const tModelPtr& model)
    {
        return static_cast<cBase3dObject&>(*model->GetModelDefinition()->GetNodes()[0]);
    }
};

TEST_F(BmodLoaderVariants, TheStreamReaderSplitsColoursIntoAStreamOfTheirOwn)
{
    // Only the lit format with colours is split: 0x152 loses the colour bit 0x40 and becomes
    // 0x112. Other formats keep a colour where it is and get no second stream, and a run without
    // colours gets a second stream of white, one entry for each vertex.
    const struct
    {
        const char* what;
        uint32_t format;
        uint32_t count;
        tBmodBytes file;
        uint32_t streamFormat;
        tBmodBytes stream0;
        tBmodBytes stream1; // empty: no second stream
    } cases[] = {
        {"lit and coloured", 0x152, 2, LitColoured().bytes, 0x112,
         cBytes().Floats({1, 2, 3, 0, 0, 1, 0.25f, 0.75f, -4, 5, -6, 1, 0, 0, 1, 0.5f}).bytes,
         (cBytes() << 0xFF112233u << 0x80445566u).bytes},
        {"lit without colours", 0x112, 1, cBytes().Floats({1, 2, 3, 0, 0, 1, 0.5f, 0.5f}).bytes, 0x112,
         cBytes().Floats({1, 2, 3, 0, 0, 1, 0.5f, 0.5f}).bytes, (cBytes() << 0xFFFFFFFFu).bytes},
        {"other with a colour", 0x042, 1, (cBytes().Floats({1, 2, 3}) << 0x01020304u).bytes, 0x042,
         (cBytes().Floats({1, 2, 3}) << 0x01020304u).bytes, {}},
        {"other without a colour", 0x002, 1, cBytes().Floats({7, 8, 9}).bytes, 0x002, cBytes().Floats({7, 8, 9}).bytes,
         (cBytes() << 0xFFFFFFFFu).bytes},
    };
    // Numbers the files, so no case can be given the cached model of an earlier one.
    int n = 0;
    for (const auto& c : cases)
    {
        const tModelPtr model =
            LoadWith<cBMODLoaderStream>(WriteRun("stream" + std::to_string(n++) + ".bmod", c.format, c.count, c.file));
        cBase3dObject& mesh = Mesh(model);
        EXPECT_EQ(mesh.GetStream(0)->fvf, c.streamFormat) << c.what;
        EXPECT_EQ(Bytes(*mesh.GetStream(0)), c.stream0) << c.what;
        EXPECT_EQ(mesh.GetStream(0)->GetUsage(), cModelServer::kBufferUsage) << "no request, no target: " << c.what;
        if (c.stream1.empty())
        {
            EXPECT_EQ(mesh.GetExtraStreamCount(), 0) << c.what;
            EXPECT_EQ(mesh.GetVertexShaderHandle(), 0u) << "the format alone serves: " << c.what;
            // There is no stream 1 to look at in this case.
            continue;
        }
        ASSERT_EQ(mesh.GetExtraStreamCount(), 1) << c.what;
        EXPECT_EQ(mesh.GetStream(1)->fvf, uint32_t(D3DFVF_DIFFUSE)) << c.what;
        EXPECT_EQ(Bytes(*mesh.GetStream(1)), c.stream1) << c.what;
        EXPECT_NE(mesh.GetVertexShaderHandle(), 0u) << "the colours' stream is declared: " << c.what;
    }
}

TEST_F(BmodLoaderVariants, TheStreamReaderProcessesInSoftwareWhenAskedOrForTheFourSetFormat)
{
    // The last argument is the file's request for software processing. Both streams have to follow
    // it, the colours the reader added included.
    const tModelPtr asked = LoadWith<cBMODLoaderStream>(WriteRun("asked.bmod", 0x002, 1, cBytes().Floats({1, 2, 3}).bytes, 1));
    EXPECT_EQ(Mesh(asked).GetStream(0)->GetUsage(), cModelServer::kBufferUsage | kSoftware);
    EXPECT_EQ(Mesh(asked).GetStream(1)->GetUsage(), cModelServer::kBufferUsage | kSoftware);

    cBytes fourSets;
    // One vertex of 14 floats, 56 bytes. No software request is passed, so the flag on its buffer
    // can come from the format alone.
    fourSets.Floats({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const tModelPtr fourSet =
        LoadWith<cBMODLoaderStream>(WriteRun("foursets.bmod", bmod::kSoftwareVertexFormat, 1, fourSets.bytes));
    EXPECT_EQ(Mesh(fourSet).GetStream(0)->GetUsage(), cModelServer::kBufferUsage | kSoftware);
}

// A loaded model is kept for the next game, whose device knows nothing of
// the shaders the last one made.
TEST_F(BmodLoaderVariants, AMeshKeptFromAnEndedDeviceDeclaresItsStreamsAgainOnTheNext)
{
    const tModelPtr plant = LoadWith<cBMODLoaderPlant>(WriteRun("kept.bmod", 0x152, 2, LitColoured().bytes, 1));
    cBase3dObject& mesh = Mesh(plant);
    // Asked for before the log is read, so that the shader has been made by then.
    ASSERT_NE(mesh.GetVertexShaderHandle(), 0u);
    const tCallLog declared = Calls("CreateVertexShader");
    ASSERT_EQ(declared.size(), 1u);

    // The mesh is held while its device ends. The handle it has belongs to that device and means
    // nothing to the next one.
    cGfxApi::Shutdown();
    StartDevice();
    const uint32_t again = mesh.GetVertexShaderHandle();
    EXPECT_NE(again, 0u);
    // The logs are compared whole, so the new shader must be made with the same declaration and
    // not just be made.
    EXPECT_EQ(Calls("CreateVertexShader"), declared) << "both streams declared on the new device";
    EXPECT_EQ(mesh.GetVertexShaderHandle(), again) << "once per device";
}

TEST_F(BmodLoaderVariants, PlantsBecomeOneWeightSkinnedMeshes)
{
    const tModelPtr plant = LoadWith<cBMODLoaderPlant>(WriteRun("plant.bmod", 0x152, 2, LitColoured().bytes, 1));
    cBase3dObject& mesh = Mesh(plant);
    ASSERT_TRUE(mesh.IsKindOf(cBaseSkined3dObject::GetTag())) << "even from a static object";
    auto& skinned = static_cast<cBaseSkined3dObject&>(mesh);
    EXPECT_TRUE(skinned.IsShaderSkinned());
    EXPECT_FALSE(skinned.IsWeightRampSuppressed()) << "no weights in the file: they are computed later";
    EXPECT_EQ(mesh.GetStream(0)->fvf, uint32_t(D3DFVF_XYZB1 | D3DFVF_TEX1));
    // Each vertex shrinks to position, weight and u, v, 6 floats or 24 bytes. The first becomes 1,
    // 2, 3, weight 0, then 0.25, 0.75; its normal and colour go elsewhere.
    EXPECT_EQ(Bytes(*mesh.GetStream(0)), cBytes().Floats({1, 2, 3, 0, 0.25f, 0.75f, -4, 5, -6, 0, 1, 0.5f}).bytes);
    EXPECT_EQ(Bytes(*mesh.GetStream(1)), (cBytes() << 0xFF112233u << 0x80445566u).bytes);
    EXPECT_NE(mesh.GetVertexShaderHandle(), 0u) << "without a declaration of both streams the colours never draw";
    EXPECT_EQ(mesh.GetStream(0)->GetUsage(), cModelServer::kBufferUsage) << "never software, whatever the file asks";
    // The normals left the vertex stream but are kept beside it, in vertex order.
    ASSERT_EQ(skinned.GetNormals().count, 2);
    EXPECT_EQ(skinned.GetNormals()[1], (tVec3<float>{1, 0, 0}));

    const auto& bones = static_cast<cBaseDynamicModel&>(*plant->GetModelDefinition()).GetBones();
    // The file has no bone list, so this bone comes from the reader: node 0, the mesh itself, with
    // an identity offset.
    ASSERT_GE(bones.count, 1);
    EXPECT_EQ(bones[0].node, 0);
    EXPECT_EQ(std::memcmp(&bones[0].offset, &IdentityMatrix4, sizeof(Matrix4)), 0);
}

TEST_F(BmodLoaderVariants, PlantsKeepTheirOwnWeightsAndFillWhatTheFileLacks)
{
    const tModelPtr weighted = LoadWith<cBMODLoaderPlant>(
        WriteRun("weighted.bmod", D3DFVF_XYZB1 | D3DFVF_TEX1, 1, cBytes().Floats({1, 2, 3, 0.6f, 0.5f, 0.25f}).bytes));
    auto& mesh = static_cast<cBaseSkined3dObject&>(Mesh(weighted));
    // Weights from the file must not be computed over, so the 0.6 below comes through unchanged.
    EXPECT_TRUE(mesh.IsWeightRampSuppressed());
    EXPECT_EQ(Bytes(*mesh.GetStream(0)), cBytes().Floats({1, 2, 3, 0.6f, 0.5f, 0.25f}).bytes);
    EXPECT_EQ(Bytes(*mesh.GetStream(1)), (cBytes() << 0xFFFFFFFFu).bytes) << "white without colours";
    // This format has no normals, and none are made up for it.
    EXPECT_EQ(mesh.GetNormals().count, 0);

    const tModelPtr bare =
        LoadWith<cBMODLoaderPlant>(WriteRun("bare.bmod", 0x002, 1, cBytes().Floats({7, 8, 9}).bytes, 0, bmod::kTagSkinnedObject));
    // The file gives position alone, so the other three floats of the vertex are filled with 0.
    EXPECT_EQ(Bytes(*Mesh(bare).GetStream(0)), cBytes().Floats({7, 8, 9, 0, 0, 0}).bytes) << "weight and u, v 0";
}

TEST_F(BmodLoaderVariants, EveryReaderKeepsItsOwnModelOfAFileAndAFailureKeepsNone)
{
    const std::string path = WriteRun("shared.bmod", 0x002, 1, cBytes().Floats({1, 2, 3}).bytes);
    const tModelPtr plain = Load(path);
    const tModelPtr plant = LoadWith<cBMODLoaderPlant>(path);
    const tModelPtr still = LoadWith<cBMODLoaderStream>(path);
    const CString key = ToUpperText(path);
    cBMODLoader base;
    // These loaders have loaded nothing themselves, so what they find shows that the cache is
    // shared and not kept in a loader.
    cBMODLoaderPlant plants;
    cBMODLoaderStream streams;
    cModel* const cached[] = {base.FindModel(key), plants.FindModel(key), streams.FindModel(key)};
    EXPECT_TRUE(cached[0] && cached[1] && cached[2]);
    EXPECT_TRUE(cached[0] != cached[1] && cached[1] != cached[2] && cached[0] != cached[2]);
    // The plant reader's entry is the plain key with its suffix added, so the base loader finds
    // the same model under the longer key.
    EXPECT_EQ(base.FindModel(key + cBMODLoaderPlant::kCacheSuffix), cached[1]);
    // Only the plant's models carry a bend record, over their first bone.
    for (const auto& [model, bends] : {std::pair{plain.get(), 0}, std::pair{plant.get(), 1}, std::pair{still.get(), 0}})
    {
        ASSERT_TRUE(model->IsKindOf(cDynamicModel::GetTag()));
        EXPECT_EQ(static_cast<cDynamicModel*>(model)->GetBendCount(), bends);
    }
    auto& plantModel = static_cast<cDynamicModel&>(*plant);
    // Compares addresses: the bend transform is the first bone's offset itself, so writing one
    // changes the other.
    EXPECT_EQ(&plantModel.GetBendTransform(), &plantModel.GetBoneReferences()[0].offset);

    cBmodFile broken = cBmodWriter().Finish();
    // Two bytes are gone from the end, while the size written in the header still counts them.
    broken.Cut(broken.bytes.size() - 2);
    const std::string brokenPath = WriteModel("broken.bmod", broken);
    EXPECT_FALSE(ThrownMessage([&] { LoadWith<cBMODLoaderPlant>(brokenPath); }).empty());
    EXPECT_FALSE(ThrownMessage([&] { LoadWith<cBMODLoaderStream>(brokenPath); }).empty());
    EXPECT_EQ(plants.FindModel(ToUpperText(brokenPath)), nullptr);
    EXPECT_EQ(streams.FindModel(ToUpperText(brokenPath)), nullptr);
}

TEST_F(BmodLoaderVariants, ARunWithoutVerticesGivesAnEmptyMesh)
{
    for (bool plant : {false, true})
    {
        // A run of 0 vertices with no bytes, in the format both readers split into two streams.
        const std::string path = WriteRun(plant ? "emptyplant.bmod" : "emptystream.bmod", 0x152, 0, {});
        const tModelPtr model = plant ? LoadWith<cBMODLoaderPlant>(path) : LoadWith<cBMODLoaderStream>(path);
        cBase3dObject& mesh = Mesh(model);
        EXPECT_EQ(mesh.GetStream(0)->GetVertexCount(), 0u);
        // With no vertex to take bounds from, both corners lie at the origin, unlike an empty
        // model, which gets a small box.
        EXPECT_EQ(mesh.GetFirstCorner(), (tVec3<float>{0, 0, 0}));
        EXPECT_EQ(mesh.GetSecondCorner(), (tVec3<float>{0, 0, 0}));
    }
}
} // namespace
