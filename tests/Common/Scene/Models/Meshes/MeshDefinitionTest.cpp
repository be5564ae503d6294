// Mesh definitions: streams, morph targets, levels of detail and the
// system copies of their buffers.
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/VertexBuffer.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// These tests pin down how mesh definitions number and grow their streams, choose a level of
// detail, compute their box and give up system memory. Stream 0 is the main buffer and the others
// count from 1; asking for one that does not exist yet creates it and those before it. In a
// morphed mesh the extra streams are the morph targets, so both ways of access must agree. The
// tests that fill buffers use the recording device and start it before the first Create.
TEST(MeshDefinition, StreamsAreMadeUpToTheOneAskedFor)
{
    cBaseStatic3dObject mesh("M");
    cVertexBuffer* main = mesh.GetStream(0);
    ASSERT_NE(main, nullptr);
    cVertexBuffer* first = mesh.GetStream(1);
    EXPECT_EQ(mesh.GetExtraStreamCount(), 1);
    cVertexBuffer* third = mesh.GetStream(3);
    EXPECT_EQ(mesh.GetExtraStreamCount(), 3) << "two empty buffers appended";
    EXPECT_NE(third, first);
    // Growing the list must not replace buffers already handed out, so the pointers taken earlier
    // are compared again.
    EXPECT_EQ(mesh.GetStream(1), first);
    EXPECT_EQ(mesh.GetStream(3), third);
    EXPECT_EQ(third->GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetStream(0), main);

    auto* replacement = new cVertexBuffer;
    // The test passes the raw pointer on and does not free it. A static mesh replaces its main
    // buffer whatever index is given, and the extra streams stay.
    mesh.SetStream(7, replacement);
    EXPECT_EQ(mesh.GetStream(0), replacement) << "the index is not used";
    EXPECT_EQ(mesh.GetExtraStreamCount(), 3);
}

TEST(MeshDefinition, MorphTargetsAreStreamsFromOne)
{
    cBaseMorphed3dObject mesh("FACE");
    mesh.SetTargetName(0, "NONE");
    EXPECT_EQ(mesh.GetTargetCount(), 0) << "index 0 names nothing";
    // Naming target 2 first also creates target 1, which is why the count is 2 after a single
    // accepted name.
    mesh.SetTargetName(2, "SMILE");
    EXPECT_EQ(mesh.GetTargetCount(), 2);
    EXPECT_EQ(mesh.FindTarget("SMILE"), 2);
    EXPECT_EQ(mesh.FindTarget("smile"), -1) << "names are compared exactly";
    EXPECT_EQ(mesh.FindTarget("SMIL"), -1);
    EXPECT_EQ(mesh.FindTarget(""), 1) << "the target made on the way has an empty name";

    cVertexBuffer* second = mesh.GetTargetBuffer(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mesh.GetStream(2), second);
    EXPECT_NE(mesh.GetStream(0), second);

    // Asking for a stream grows the target list too: from 2 targets to 5, each with an empty name
    // and an empty buffer.
    EXPECT_NE(mesh.GetStream(5), nullptr);
    EXPECT_EQ(mesh.GetTargetCount(), 5) << "three more targets";
    for (int index = 3; index <= 5; ++index)
    {
        EXPECT_EQ(Str(mesh.GetTargetName(index)), "");
        EXPECT_NE(mesh.GetTargetBuffer(index), nullptr);
        EXPECT_EQ(mesh.GetTargetBuffer(index)->GetVertexCount(), 0u);
    }
    // Valid targets are 1 to 5. Unlike GetStream, the target getters do not grow the list, so an
    // index outside it gives an empty name and a null buffer.
    for (int outside : {0, 6, -1})
    {
        EXPECT_EQ(Str(mesh.GetTargetName(outside)), "") << outside;
        EXPECT_EQ(mesh.GetTargetBuffer(outside), nullptr) << outside;
    }

    auto* replacement = new cVertexBuffer;
    // Here the index does count, unlike in a static mesh: target 1 gets the new buffer and no
    // target is added.
    mesh.SetStream(1, replacement);
    EXPECT_EQ(mesh.GetTargetBuffer(1), replacement);
    EXPECT_EQ(mesh.GetTargetCount(), 5);
}

TEST(MeshDefinition, LevelsOfDetail)
{
    cBaseStatic3dObject mesh("M");
    for (int i = 0; i < 4; ++i)
        mesh.AddFaceSection({0, kTriangleList, 0, 3, 3 * i, 1});
    // No record has been added yet, so the mesh answers with one that covers its four sections.
    const cLODRecord all = mesh.GetRecord(0);
    EXPECT_EQ(all.firstSection, 0);
    EXPECT_EQ(all.sectionCount, 4) << "without levels every section is drawn";
    EXPECT_EQ(mesh.FindLevel(500), 0);

    // A record holds the value where its level begins, its first section and its section count.
    // They are added in rising order of that value.
    mesh.AddRecord({10, 0, 2});
    mesh.AddRecord({100, 2, 1});
    mesh.AddRecord({1000, 3, 1});
    // A level begins strictly above its value: 100 still gives level 0, while 100.5 gives level 1.
    // Values below the first record, such as 0 and -5, also give level 0.
    const struct
    {
        float value;
        int level;
    } cases[] = {{0, 0}, {10, 0}, {50, 0}, {100, 0}, {100.5f, 1}, {1000, 1}, {1001, 2}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(mesh.FindLevel(c.value), c.level) << c.value;
    EXPECT_EQ(mesh.GetLevelSectionCount(1), 1);
    EXPECT_EQ(mesh.GetLevelSectionCount(7), 4) << "a level that does not exist draws everything";

    // Nine sections from section 3 would pass the end of the four there are, so clamping leaves 4
    // - 3 = 1.
    mesh.AddRecord({2000, 3, 9});
    mesh.ClampLastRecord(4);
    EXPECT_EQ(mesh.GetRecord(3).sectionCount, 1) << "a level never reaches past the sections";
}

using MeshBuffers = cRecordingGfx;

// A mesh whose main buffer holds the positions given.
void FillPositions(cBase3dObject& mesh, const std::vector<tVec3<float>>& positions)
{
    constexpr uint32_t kBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;
    cVertexBuffer& buffer = *mesh.GetStream(0);
    buffer.Create(kBoth, 0, D3DPOOL_MANAGED, D3DFVF_XYZ, uint32_t(positions.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!positions.empty())
        std::memcpy(buffer.GetSystemCopy(), positions.data(), positions.size() * sizeof(positions[0]));
}

TEST_F(MeshBuffers, TheHullIsTheBoxOfTheVertices)
{
    StartDevice();
    cBaseStatic3dObject mesh("M");
    // Without vertices the box must collapse to the origin and still count as valid, rather than
    // keep an inside-out starting range.
    FillPositions(mesh, {});
    mesh.ComputeHull();
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.GetFirstCorner(), (tVec3<float>{0, 0, 0}));
    EXPECT_EQ(mesh.GetSecondCorner(), (tVec3<float>{0, 0, 0}));

    // Each axis is taken separately: the low corner has x from the second vertex, y from the first
    // and z from the third, so it need not be a vertex itself.
    FillPositions(mesh, {{1, -2, 3}, {-4, 5, 0.5f}, {0, 0, -6}});
    mesh.ComputeHull();
    EXPECT_EQ(mesh.GetFirstCorner(), (tVec3<float>{-4, -2, -6}));
    EXPECT_EQ(mesh.GetSecondCorner(), (tVec3<float>{1, 5, 3}));
}

TEST(MeshDefinition, BoundsTakeTheTwoCornersThroughTheRestPose)
{
    cBaseStatic3dObject mesh("M");
    mesh.SetBox({-1, -1, -1}, {1, 1, 1});
    mesh.SetPosition({10, 0, 0});
    // An eighth of a turn about z: the corners (-1, -1) and (1, 1) land on
    // the y axis, while the other two would reach out along x.
    mesh.SetRotation({0, 0, -0.38268343f, 0.92387953f});
    // The corner (1, 1) lies 1.4142 from the axis, so after the turn it sits at y = 1.4142 with x
    // at the centre, 10. Turning all the corners would have widened x by the same amount.
    tVec3<float> min = {1e10f, 1e10f, 1e10f}, max = {-1e10f, -1e10f, -1e10f};
    EXPECT_EQ(mesh.ExtendBounds(IdentityMatrix4, min, max), 1);
    EXPECT_NEAR(min.x, 10, 1e-5) << "the two corners only";
    EXPECT_NEAR(max.x, 10, 1e-5);
    EXPECT_NEAR(min.y, -1.4142136f, 1e-5);
    EXPECT_NEAR(max.y, 1.4142136f, 1e-5);

    mesh.SetHiddenFlag(true);
    // A hidden mesh reports 0 and must leave the caller's range as it was, since that range may
    // already hold other boxes.
    const tVec3<float> before = min;
    EXPECT_EQ(mesh.ExtendBounds(IdentityMatrix4, min, max), 0);
    EXPECT_EQ(min, before);
}

TEST_F(MeshBuffers, ReleasingSystemCopiesKeepsTheDeviceBuffers)
{
    StartDevice();
    constexpr uint32_t kBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;
    cBaseSkined3dObject mesh("SKIN");
    mesh.GetStream(0)->Create(kBoth, 0, D3DPOOL_MANAGED, D3DFVF_XYZ, 4);
    // The index buffer uses the same class as the vertices, with the index format in the place of
    // the vertex format.
    mesh.GetIndexBuffer().Create(kBoth, 0, D3DPOOL_MANAGED, D3DFMT_INDEX16, 6);
    mesh.ReleaseSystemCopies();
    EXPECT_EQ(mesh.GetStream(0)->GetSystemCopy(), nullptr);
    EXPECT_EQ(mesh.GetIndexBuffer().GetSystemCopy(), nullptr);
    // The flag for the system copy has to go along with the memory, so that the flags keep
    // describing what the buffer holds.
    EXPECT_EQ(mesh.GetStream(0)->GetFlags(), cVertexBuffer::kWantsDeviceBuffer);
    EXPECT_EQ(mesh.GetIndexBuffer().GetFlags(), cVertexBuffer::kWantsDeviceBuffer);
    EXPECT_NE(mesh.GetStream(0)->GetDeviceBuffer(), nullptr);
    EXPECT_NE(mesh.GetIndexBuffer().GetDeviceBuffer(), nullptr);
    EXPECT_FALSE(mesh.IsShaderSkinned());
}
} // namespace
