// Mesh instances: morph weights, stream copies, bone matrices, bounds,
// the level of detail factor and the vertex ramps.
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Win32/VertexBuffer.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// These tests build mesh definitions by hand or load a small model, make instances from them and
// check what an instance keeps for itself and what stays in the shared definition. Weights, copies
// of the extra streams and bone matrices belong to the instance, while the main stream is reached
// through the definition. Hand-built definitions start with a reference held by the test, which
// drops it once the instance exists, so from then on the instance keeps the definition alive. The
// helpers below create an instance, fill a buffer and read one back.
constexpr uint32_t kInstanceBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;

// A new instance of the definition, built from it.
template <class T>
tInstancePtr<T> InstantiateMesh(cBase3dRoot& definition)
{
    // Creation and initialisation are two steps: the new object has to be tied to its definition
    // before use. The cast to T is unchecked, so T must be the instance kind that belongs to the
    // definition.
    c3dRoot* instance = cBase3dRoot::CreateInstance(definition);
    instance->InitFromBase(&definition);
    return tInstancePtr<T>(static_cast<T*>(instance));
}

void Fill(cVertexBuffer& buffer, uint32_t fvf, const tBmodBytes& bytes)
{
    cVertexFormatIdentifier layout;
    layout.SetFVF(fvf);
    // The vertex count comes from the byte count, so 36 bytes of 12-byte positions make 3
    // vertices. The bytes must be whole vertices, because the division drops a remainder that the
    // copy below would still write.
    buffer.Create(kInstanceBoth, 0, D3DPOOL_MANAGED, fvf, uint32_t(bytes.size() / layout.vertexSize));
    std::memcpy(buffer.GetSystemCopy(), bytes.data(), bytes.size());
}

std::vector<uint8_t> InstanceBytes(cVertexBuffer& buffer)
{
    // The view is used instead of GetSystemCopy because the buffers compared here include instance
    // copies, which have no system copy.
    const cVertexView view(buffer);
    return std::vector<uint8_t>(view.Get(), view.Get() + size_t(buffer.GetVertexCount()) * buffer.vertexSize);
}

class MeshInstance : public cModelFixture
{
};
} // namespace

TEST_F(MeshInstance, MorphWeightsFollowTheTargetsOfTheDefinition)
{
    auto* definition = new cBaseMorphed3dObject("FACE");
    // Targets are numbered from 1, so the loop starts there and leaves the definition with four of
    // them.
    for (int target = 1; target <= 4; ++target)
        definition->SetTargetName(target, ("T" + std::to_string(target)).c_str());
    const auto face = InstantiateMesh<cMorphed3dObject>(*definition);
    definition->DropReference();

    face->SetWeight(1, 0.5f);
    EXPECT_EQ(face->GetWeightCount(), 0) << "set on an empty array: ignored";
    EXPECT_EQ(face->GetWeight(7), 0.0f);
    EXPECT_EQ(face->GetWeightCount(), 4) << "a read takes the target count";
    face->SetWeight(1, 0.5f);
    face->SetWeightByName("T3", 0.7f);
    face->SetWeightByName("T4", 0.9f);
    face->SetWeightByName("NONE", 0.9f);
    // T3 is target 3 and its weight lands at index 3. T4 would be index 4, past the four weights,
    // so it changes nothing, and neither does a name that is not found.
    const float expected[] = {0, 0.5f, 0, 0.7f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(face->GetWeight(i), expected[i]) << i;
    EXPECT_EQ(face->GetWeight(-1), 0.0f);

    const tInstancePtr<cMorphed3dObject> copy(static_cast<cMorphed3dObject*>(face->Clone()));
    EXPECT_EQ(copy->GetWeight(3), 0.7f) << "a copy keeps the weights";
}

TEST_F(MeshInstance, EachInstanceCopiesTheExtraStreams)
{
    auto* definition = new cBaseStatic3dObject("M");
    Fill(*definition->GetStream(0), D3DFVF_XYZ, tBmodBytes(36, 1));
    Fill(*definition->GetStream(1), D3DFVF_DIFFUSE | D3DFVF_XYZ, bmod_pieces::GridVertices(2));
    const auto mesh = InstantiateMesh<cStatic3dObject>(*definition);
    definition->DropReference();
    ASSERT_EQ(mesh->GetStreamCopies().count, 1);
    cVertexBuffer& copy = *mesh->GetStreamCopies()[0];
    EXPECT_NE(&copy, definition->GetStream(1));
    EXPECT_EQ(copy.GetFlags(), cVertexBuffer::kWantsDeviceBuffer) << "a copy lives on the device only";
    EXPECT_EQ(InstanceBytes(copy), InstanceBytes(*definition->GetStream(1)));

    const tInstancePtr<cStatic3dObject> clone(static_cast<cStatic3dObject*>(mesh->Clone()));
    ASSERT_EQ(clone->GetStreamCopies().count, 1);
    EXPECT_NE(clone->GetStreamCopies()[0], &copy);
    EXPECT_EQ(InstanceBytes(*clone->GetStreamCopies()[0]), InstanceBytes(copy));
    EXPECT_EQ(clone->GetDefinition(), definition);

    // Called on the instance, this reaches the main stream of the definition, which loses its
    // system copy but keeps its device buffer.
    mesh->ReleaseSystemCopies();
    EXPECT_EQ(definition->GetStream(0)->GetSystemCopy(), nullptr);
    EXPECT_NE(definition->GetStream(0)->GetDeviceBuffer(), nullptr);
}

TEST_F(MeshInstance, BoneMatricesGrowWithIdentities)
{
    auto* definition = new cBaseSkined3dObject("S");
    const auto mesh = InstantiateMesh<cSkined3dObject>(*definition);
    definition->DropReference();
    Matrix4 moved = IdentityMatrix4;
    moved.m[3][2] = 4;
    // Setting slot 4 of an empty set has to create the slots before it, and reading slot 6 grows
    // the set again; the new slots hold the identity.
    mesh->SetBoneMatrix(4, moved);
    EXPECT_EQ(mesh->GetBoneMatrixSlot(4)->m[3][2], 4);
    EXPECT_EQ(std::memcmp(mesh->GetBoneMatrixSlot(3), &IdentityMatrix4, sizeof(Matrix4)), 0);
    EXPECT_EQ(std::memcmp(mesh->GetBoneMatrixSlot(6), &IdentityMatrix4, sizeof(Matrix4)), 0);
}

TEST_F(MeshInstance, BoundsScaleAndRamps)
{
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat");
    bmod_pieces::SkinnedStrip(writer, 1);
    const tModelPtr model = Load(WriteModel("box.bmod", writer.Finish()));
    auto* box = static_cast<cStatic3dObject*>(model->FindNode("BOX"));
    auto* strip = static_cast<cSkined3dObject*>(model->FindNode("STRIP"));

    box->SetPosition({10, 0, 0});
    box->SetScale({0.5f, 3, 1});
    // The range starts inside out so that the first point replaces both ends. The box reaches 1
    // from its centre, so x runs from 10 - 0.5 to 10 + 0.5 and y from -3 to 3.
    tVec3<float> min = {1e10f, 1e10f, 1e10f}, max = {-1e10f, -1e10f, -1e10f};
    EXPECT_EQ(box->ExtendBounds(IdentityMatrix4, min, max), 1);
    EXPECT_EQ(min, (tVec3<float>{9.5f, -3, -1}));
    EXPECT_EQ(max, (tVec3<float>{10.5f, 3, 1}));
    box->UpdateFrame();
    EXPECT_EQ(box->GetLODValue(), 3) << "the largest scale of the world matrix";
    box->SetHidden(true);
    EXPECT_EQ(box->ExtendBounds(IdentityMatrix4, min, max), 0);

    // Opacity from the first corner's x (alpha 0) to the last corner's (255).
    box->SetScale({1, 1, 1});
    // With scale and position back at their defaults, the corners given below and the vertices of
    // the box share one space. The box is still hidden, yet the ramp writes its vertices.
    box->SetPosition({0, 0, 0});
    tBoxCorners corners = {};
    corners[0] = {-1, 0, -1};
    corners[7] = {1, 0, 1};
    model->ApplyVertexOpacityRamp(corners);
    model->ApplyVertexWeightRamp(corners);
    auto* boxDefinition = static_cast<cBase3dObject*>(box->GetDefinition());
    const std::vector<uint8_t> vertices = InstanceBytes(*boxDefinition->GetStream(0));
    for (size_t at = 0; at < vertices.size(); at += 36)
    {
        // A vertex takes 36 bytes. Alpha is the top byte of a little-endian colour, so reading it
        // at 27 means the colour starts at 24.
        float x;
        std::memcpy(&x, &vertices[at], sizeof x);
        EXPECT_EQ(vertices[at + 27], x > 0 ? 255 : 0) << "alpha of a vertex at x = " << x;
    }
    float weight;
    // The weight follows the 12-byte position. The temporary vector lives until the end of this
    // statement, so the pointer into it stays valid for the copy.
    std::memcpy(&weight, InstanceBytes(*static_cast<cBase3dObject*>(strip->GetDefinition())->GetStream(0)).data() + 12,
                sizeof weight);
    EXPECT_EQ(weight, 0.875f) << "1 - t^3 for t = 0.5";
}
