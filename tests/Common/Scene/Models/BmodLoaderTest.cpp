// The BMOD loader on files made by the writer: the tree each version
// builds, key thinning, sections and levels, and every way a damaged file
// fails (with its message, leaving nothing behind).
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Win32/VertexBuffer.h"
#include "ModelFixture.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The tree test runs once for each entry. Apart from the file's name, the hidden flag is the one
// expectation there that depends on the version.
const int32_t kVersions[] = {bmod::kVersionFirst, bmod::kVersionVisibility, bmod::kVersionNodeExtras,
                              bmod::kVersionVertexExtras};

// Every ready-made piece in one file.
cBmodFile RichModel(int32_t version)
{
    // Every piece needs node numbers of its own. The strip's piece takes more than the 3 it is
    // given, as its second bone names node 4, so the tree starts at 6.
    cBmodWriter writer(version);
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat");
    bmod_pieces::LodMesh(writer, 1, "lod");
    bmod_pieces::MorphedMesh(writer, 2, "Face", {"smile", "frown"});
    bmod_pieces::SkinnedStrip(writer, 3);
    bmod_pieces::NodeTree(writer, 6);
    bmod_pieces::PointLight(writer);
    return writer.Finish();
}

// Searches depth first, a node before its children. Name and kind must both match: a node with the
// right name but another kind is passed over, though its children are still searched, and the kind
// check is what makes the cast valid. Names are compared exactly, so callers give the capitals
// that definitions hold (Box is found as BOX). Gives null when nothing matches.
template <class T>
T* FindDefinition(const cBaseManager3dRoot& parent, const char* name)
{
    for (cBase3dNode* node : parent.GetNodes())
    {
        if (node->GetName().Compare(name) == 0 && node->IsKindOf(T::GetTag()))
            return static_cast<T*>(node);
        if (T* found = FindDefinition<T>(*node, name))
            return found;
    }
    return nullptr;
}

// Copies the whole buffer out while the view is open, so the result outlives it. The count is
// widened to size_t before it is multiplied by the vertex size, which keeps the product from
// wrapping in 32 bits.
std::vector<uint8_t> VertexBytes(cVertexBuffer& buffer)
{
    const cVertexView view(buffer);
    return std::vector<uint8_t>(view.Get(), view.Get() + size_t(buffer.GetVertexCount()) * buffer.vertexSize);
}

// Indices are 16 bits wide, so the 36 of a box are copied as 72 bytes.
std::vector<uint16_t> Indices(cBase3dObject& mesh)
{
    const cIndexView view(mesh.GetIndexBuffer());
    std::vector<uint16_t> indices(mesh.GetIndexBuffer().GetIndexCount());
    std::memcpy(indices.data(), view.Get(), indices.size() * sizeof(uint16_t));
    return indices;
}

// Compares raw bytes rather than fields: a field added to cFaceSection is covered without a change
// here, but padding between fields would count as well.
bool SameSection(const cFaceSection& a, const cFaceSection& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BmodLoader : public cModelFixture
{
};
} // namespace

TEST_F(BmodLoader, EveryVersionBuildsTheTreeOfItsChunks)
{
    for (int32_t version : kVersions)
    {
        SCOPED_TRACE(version);
        // The cache finds models by path, so each version needs its own file name; with a shared
        // one a later round could be handed the model of an earlier round.
        const std::string path = WriteModel("rich" + std::to_string(version) + ".bmod", RichModel(version));
        const tModelPtr model = Load(path);
        cBaseModel& definition = *model->GetModelDefinition();
        EXPECT_EQ(Str(definition.GetName()), "MODELS/RICH" + std::to_string(version) + ".BMOD");
        // Must hold before the cast to cBaseDynamicModel further down, where the bones are read.
        ASSERT_TRUE(definition.IsKindOf(cBaseDynamicModel::GetTag()));

        // Meshes: names, numbers, vertices, indices, sections, levels.
        auto* box = FindDefinition<cBaseStatic3dObject>(definition, "BOX");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetIndex(), 0);
        EXPECT_EQ(VertexBytes(*box->GetStream(0)), bmod_pieces::BoxVertices(1));
        EXPECT_EQ(Indices(*box), bmod_pieces::BoxIndices());
        ASSERT_EQ(box->GetFaceSections().count, 1);
        // The box's 36 indices become 12 primitives, as a triangle list spends three on each
        // triangle.
        EXPECT_TRUE(SameSection(box->GetFaceSections()[0], {0, kTriangleList, 0, 24, 0, 12}));
        // With a device running, the vertices live in the device's buffer and the system copy is
        // gone. The test without a device expects the reverse.
        EXPECT_NE(box->GetStream(0)->GetDeviceBuffer(), nullptr);
        EXPECT_EQ(box->GetStream(0)->GetSystemCopy(), nullptr) << "the vertices are kept once";
        EXPECT_EQ(box->GetFileColours()[0], 0xFFFF0000u) << "the colour each vertex had in the file";
        // The corners are the bounds of the vertices: BoxVertices(1) reaches from -1 to 1 on each
        // axis.
        EXPECT_EQ(box->GetFirstCorner(), (tVec3<float>{-1, -1, -1}));
        EXPECT_EQ(box->GetSecondCorner(), (tVec3<float>{1, 1, 1}));

        auto* lod = FindDefinition<cBaseStatic3dObject>(definition, "LOD");
        ASSERT_NE(lod, nullptr);
        ASSERT_EQ(lod->GetRecordCount(), 3);
        // The levels share one list of sections, so level 0 owns section 0, level 1 section 1 and
        // level 2 section 2.
        for (int level = 0; level < 3; ++level)
        {
            const cLODRecord record = lod->GetRecord(level);
            EXPECT_EQ(record.threshold, bmod_pieces::kLodThresholds[level]);
            EXPECT_EQ(record.firstSection, level);
            EXPECT_EQ(record.sectionCount, 1);
        }
        EXPECT_EQ(lod->GetFaceSections()[1].primitiveCount, 16);
        EXPECT_EQ(lod->GetFileColours()[3], 0xFFFFFFFFu) << "a format without colours gives -1";

        auto* face = FindDefinition<cBaseMorphed3dObject>(definition, "FACE");
        ASSERT_NE(face, nullptr);
        // Named targets are numbered from 1 in the order they were written, and their names are
        // kept in capitals.
        EXPECT_EQ(face->FindTarget("SMILE"), 1);
        EXPECT_EQ(face->FindTarget("FROWN"), 2);
        // Target 2 has a buffer of its own, holding the grid as lifted for number 2.
        EXPECT_EQ(VertexBytes(*face->GetTargetBuffer(2)),
                  bmod_pieces::LiftedGridVertices(bmod_pieces::kMorphGrid, 2));

        auto* strip = FindDefinition<cBaseSkined3dObject>(definition, "STRIP");
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetFaceSections()[0].primitiveType, kTriangleStrip);
        EXPECT_EQ(strip->GetFaceSections()[0].primitiveCount, 3) << "9 strip indices: 9 / 3 primitives";

        // Materials: the file's keys beat the chunk's, which fill the rest;
        // the binding picks the texture.
        ASSERT_EQ(definition.GetMaterials().count, 1);
        const cMaterialPass& pass = definition.GetMaterials()[0]->GetPass(0);
        EXPECT_EQ(pass.SrcBlend, 5);
        EXPECT_EQ(pass.DestBlend, 1);
        EXPECT_EQ(pass.Cull, 3);
        // Guards the next line, which takes layer 0 without asking whether there is one.
        ASSERT_GT(pass.GetLayerCount(), 0);
        EXPECT_NE(pass.GetLayer(0).GetTexture(), nullptr);
        ASSERT_EQ(model->GetMaterials().count, 1);
        EXPECT_NE(model->GetMaterials()[0], definition.GetMaterials()[0]) << "the instance has its own copy";

        // Dummies, bones, rest poses, the hidden flag of newer versions.
        auto* root = FindDefinition<cBaseDummy>(definition, "ROOT");
        auto* child = FindDefinition<cBaseDummy>(definition, "CHILD");
        ASSERT_TRUE(root && child);
        EXPECT_EQ(root->GetIndex(), 6);
        EXPECT_EQ(root->GetPosition(), (tVec3<float>{5, 0, 0}));
        EXPECT_EQ(child->GetScale(), (tVec3<float>{2, 2, 2}));
        // A file older than kVersionVisibility leaves the child visible. Naming the class in the
        // call picks cBaseMotivator's own IsHidden, even if a derived class has another.
        EXPECT_EQ(child->cBaseMotivator::IsHidden(), version >= bmod::kVersionVisibility);
        EXPECT_TRUE(root->GetChildrenAnimate());
        EXPECT_NE(FindDefinition<cBaseBone>(definition, "BONE02"), nullptr);

        // Markers, bones of the skin, the point light.
        ASSERT_EQ(definition.GetMarkers().count, 2);
        EXPECT_EQ(Str(definition.GetMarkers()[1].name), "RUN");
        EXPECT_EQ(definition.GetMarkers()[1].time, 1000);
        const auto& bones = static_cast<cBaseDynamicModel&>(definition).GetBones();
        ASSERT_EQ(bones.count, 2);
        EXPECT_EQ(bones[1].node, 4);
        // Row 3 of the matrix holds the translation, so the second bone's offset moves x by -1.
        EXPECT_EQ(bones[1].offset.m[3][0], -1);
        ASSERT_EQ(definition.GetLights().count, 1);
        const auto& lamp = static_cast<const cBasePointLight&>(*definition.GetLights()[0]);
        EXPECT_EQ(Str(lamp.GetName()), "LAMP");
        EXPECT_EQ(lamp.position, (tVec3<float>{1, 2, 3}));
        EXPECT_EQ(lamp.diffuse.g, 0.5f);
        EXPECT_EQ(lamp.diffuse.a, 1.0f);
        EXPECT_EQ(lamp.specular.b, 1.0f);
        EXPECT_EQ(lamp.intensity, 2.0f);
        EXPECT_EQ(lamp.parameter, 0.5f);
        EXPECT_EQ(lamp.range, 50.0f);

        // The instance tree mirrors the definitions.
        EXPECT_EQ(model->GetChildNodes().count, definition.GetNodes().count);
        // FindNode takes small letters here although the definitions hold capitals, unlike
        // FindDefinition, which compares exactly.
        EXPECT_TRUE(model->FindNode("strip")->IsKindOf(cSkined3dObject::GetTag()));
        EXPECT_TRUE(model->FindNode("face")->IsKindOf(cMorphed3dObject::GetTag()));
        const auto& references = static_cast<cDynamicModel&>(*model).GetBoneReferences();
        ASSERT_EQ(references.count, 2);
        // The references follow the order of the bone list and point at the nodes of this
        // instance, not at the definitions.
        EXPECT_EQ(references[0].node, model->FindNode("BONE01"));
        EXPECT_EQ(references[1].node, model->FindNode("BONE02"));
    }
}

TEST_F(BmodLoader, KeysCloserThanTheSpacingAreDroppedButNeverTheEnds)
{
    cBmodWriter writer;
    bmod_pieces::NodeTree(writer, 0);
    const tModelPtr model = Load(WriteModel("tree.bmod", writer.Finish()));
    auto* root = FindDefinition<cBaseDummy>(*model->GetModelDefinition(), "ROOT");
    // The cast is unchecked; it relies on a node's base keyframer being of this kind. The check
    // for null comes right after it, before the first use.
    auto* keyframer = static_cast<cBase3dNodeKeyframer*>(root->GetBaseKeyframer());
    ASSERT_NE(keyframer, nullptr);
    ASSERT_EQ(keyframer->GetSectionCount(), 2);
    const cVectorTrack* positions = keyframer->GetPositionTracks()[0].track;
    ASSERT_NE(positions, nullptr);
    // The key at 100 stands too close to its neighbours and goes; the first and last keys stay, so
    // the track still covers its full time.
    ASSERT_EQ(positions->keys.count, 2) << "keys at 0, 100, 200 keep 0 and 200";
    EXPECT_EQ(positions->keys[1].time, 200);
    // These two are the ends of their track, so neither may go, although 10 is far less than the
    // 100 that cost the position track its middle key.
    EXPECT_EQ(keyframer->GetRotationTracks()[0].track->keys.count, 2) << "two keys 10 apart stay";
    EXPECT_EQ(keyframer->GetVisibilityTracks()[0].keys.count, 3) << "visibility keys are never thinned";
    EXPECT_EQ(keyframer->GetVisibilityTracks()[0].keys[1].hidden, 1);
    EXPECT_EQ(keyframer->GetPositionTracks()[1].track, nullptr) << "the second section has no position track";
    EXPECT_EQ(keyframer->GetRotationTracks()[1].rest.w, 1) << "absent tracks keep the rest pose";
    // The scale track has a single key, yet the list keeps an entry for each of the two sections,
    // so a section's number can be used as the index in any of these lists.
    EXPECT_EQ(keyframer->GetScaleTracks()[0].KeyCount(), 1);
    EXPECT_EQ(keyframer->GetScaleTracks().count, 2) << "a list is dropped only when it animates nothing";
}

TEST_F(BmodLoader, EmptySectionsAreDroppedAndLevelsKeepToTheirSections)
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagStaticObject, 0, "M", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(bmod_pieces::kPositionFormat, 9, bmod_pieces::GridVertices(3));
    writer.Indices(bmod_pieces::GridIndices(3));
    writer.BeginFaces();
    writer.BeginLevel(0, 2);
    // The numbers are material, type, first vertex, vertex end, index count and start index. This
    // section has 0 indices, the next one 24 and the one in the second level 6.
    writer.Section({0, 0, 0, 9, 0, 0});
    writer.Section({0, 0, 0, 9, 24, 0});
    writer.End();
    writer.BeginLevel(50, 1);
    writer.Section({0, 0, 0, 9, 6, 0});
    writer.End();
    writer.End();
    writer.End();
    writer.End();
    // Written after the mesh whose sections name material 0. A material number therefore cannot be
    // refused while the section is being read; the check has to wait until the materials are
    // known.
    writer.Material(cBmodMaterial());
    const tModelPtr model = Load(WriteModel("sparse.bmod", writer.Finish()));
    auto* mesh = FindDefinition<cBaseStatic3dObject>(*model->GetModelDefinition(), "M");
    ASSERT_EQ(mesh->GetFaceSections().count, 2) << "the section without indices is dropped";
    // The file gives level 0 two sections. If that count were kept after the empty one is dropped,
    // level 0 would cover sections 0 and 1 and draw the section of level 1 too.
    EXPECT_EQ(mesh->GetRecord(0).sectionCount, 1) << "and its level does not reach into the next one";
    EXPECT_EQ(mesh->GetRecord(1).firstSection, 1);
    // 6 indices make 2 triangles, which shows that section 1 is the second level's and not the one
    // with 24 indices.
    EXPECT_EQ(mesh->GetFaceSections()[1].primitiveCount, 2);
}

TEST_F(BmodLoader, TheShipMaterialHasAPixelShaderFormOnAdaptersWithPixelShaders)
{
    // The two files differ in SrcBlend alone, so the value found in the pass tells which of them
    // was read.
    WriteMaterial("BIGSHIP.MAT", "[Technique] { [Pass] { SrcBlend = 5 } }");
    WriteMaterial("BIGSHIP_GEF3+.MAT", "[Technique] { [Pass] { SrcBlend = 9 } }");
    struct cCase
    {
        uint32_t pixelShaderVersion;
        int32_t srcBlend;
    };
    // The version is the low 16 bits of the capability: 1.1, 1.0 and none.
    for (const cCase& c : {cCase{0xFFFF0101, 9}, cCase{0xFFFF0100, 9}, cCase{0xFFFF0000, 5}})
    {
        SCOPED_TRACE(c.pixelShaderVersion);
        // The capability belongs to the device, so the running one has to end before the number is
        // changed and a new one started.
        cGfxApi::Shutdown();
        setup.pixelShaderVersion = c.pixelShaderVersion;
        StartDevice();
        cBmodWriter writer;
        cBmodMaterial material;
        // The model names the plain material in mixed case; the choice between the two files is
        // left to the loader.
        material.file = "BigShip.mat";
        writer.Material(material);
        const tModelPtr model =
            Load(WriteModel("ship" + std::to_string(c.pixelShaderVersion) + ".bmod", writer.Finish()));
        ASSERT_EQ(model->GetModelDefinition()->GetMaterials().count, 1);
        EXPECT_EQ(model->GetModelDefinition()->GetMaterials()[0]->GetPass(0).SrcBlend, c.srcBlend);
    }
}

TEST_F(BmodLoader, AHeaderOnlyFileIsAnEmptyModel)
{
    const tModelPtr model = Load(WriteModel("empty.bmod", cBmodWriter(bmod::kVersionFirst).Finish()));
    cBaseModel& definition = *model->GetModelDefinition();
    EXPECT_EQ(definition.GetNodes().count, 0);
    // Without any geometry the model still gets a small box of 0.02 on each side around the
    // origin, not one of size zero.
    EXPECT_EQ(definition.GetFirstCorner(), (tVec3<float>{-0.01f, -0.01f, -0.01f}));
    EXPECT_EQ(definition.GetSecondCorner(), (tVec3<float>{0.01f, 0.01f, 0.01f}));
}

TEST_F(BmodLoader, UnknownChunksAndGeometryUnderDummiesAreSkipped)
{
    cBmodWriter writer;
    // The unknown chunk has contents, so passing over it must go by its size; the dummy behind it
    // is found only if reading resumes at the right byte.
    writer.Begin(bmod::Tag("NEWS"));
    writer.Int(7);
    writer.End();
    writer.BeginNode(bmod::kTagDummy, 0, "D", cBmodTransform());
    writer.BeginMesh();
    // One vertex of three floats, 12 bytes in all: well-formed geometry, but under a dummy, which
    // has no mesh to put it in.
    writer.Vertices(bmod_pieces::kPositionFormat, 1, tBmodBytes(12));
    writer.End();
    writer.ObjectBox({0, 0, 0}, {1, 1, 1});
    writer.End();
    const tModelPtr model = Load(WriteModel("skips.bmod", writer.Finish()));
    EXPECT_NE(FindDefinition<cBaseDummy>(*model->GetModelDefinition(), "D"), nullptr);
}

// Clouds belong to the whole model: a "CLOU" chunk inside a node is passed
// over like an unknown chunk, and the node's later chunks are still read.
TEST_F(BmodLoader, ACloudChunkMakesASpriteGroupOfTheModelAndOneInsideANodeIsSkipped)
{
    // Texture and material must exist before the load, which looks both up by the bare names in
    // the chunk.
    WriteTexture("gfx/textures/clouds/puff.tga");
    WriteMaterial("CLOUD.MAT", "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 1 } } }");
    cBmodClouds clouds;
    clouds.material = "cloud.mat";
    clouds.texture = "puff.tga";
    // Position, size, colour and roll. The first sprite has size 4 and a roll of 0.5, which is
    // kept as its sine.
    clouds.sprites = {{{1, 2, 3}, 4, 0x80FF0000, 0.5f}, {{-1, 0, 0}, 1, 0xFFFFFFFF, 0}};
    cBmodWriter writer;
    // The same clouds are written twice, once for the model and once inside D. A loader that took
    // both would give two groups or put one on the node.
    writer.Clouds(clouds);
    writer.BeginNode(bmod::kTagDummy, 0, "D", cBmodTransform());
    writer.Clouds(clouds);
    writer.BeginNode(bmod::kTagDummy, 1, "E", cBmodTransform());
    writer.End();
    writer.End();
    const tModelPtr model = Load(WriteModel("clouds.bmod", writer.Finish()));
    const auto& definition = *model->GetModelDefinition();
    const auto* dummy = FindDefinition<cBaseDummy>(definition, "D");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetSpriteGroups().count, 0) << "the node's clouds are skipped";
    EXPECT_NE(FindDefinition<cBaseDummy>(definition, "E"), nullptr) << "the chunk after them is read";
    ASSERT_EQ(definition.GetSpriteGroups().count, 1);
    const cBaseSpriteGroup& group = *definition.GetSpriteGroups()[0];
    ASSERT_EQ(group.GetSprites().count, 2);
    EXPECT_EQ(group.GetSprites()[0].colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(group.GetSprites()[0].size, 4);
    EXPECT_FLOAT_EQ(group.GetSprites()[0].sinRoll, std::sin(0.5f));
    ASSERT_EQ(group.GetTextures().count, 2) << "the texture twice, as two frames";
    ASSERT_NE(group.GetTextures()[0], nullptr) << "found under GFX\\TEXTURES\\CLOUDS";
    EXPECT_EQ(group.GetTextures()[0], group.GetTextures()[1]);
    ASSERT_NE(group.GetMaterial(), nullptr);
    // The material's layer is given the group's first texture, so both must be the same object and
    // not two loads of one file.
    EXPECT_EQ(group.GetMaterial()->GetPass(0).GetLayer(0).GetTexture(), group.GetTextures()[0]);
    EXPECT_EQ(group.GetMaterial()->GetPass(0).AlphaBlendEnable, 1);

    // Every instance of the model carries an instance of the group.
    tModelPtr copy(static_cast<cModel*>(model->Clone()));
    // The clone gets one group like its model, and its first child node gets none, just as in the
    // definitions.
    EXPECT_EQ(copy->GetChildSpriteGroups().count, 1);
    EXPECT_EQ(copy->GetChildNodes()[0]->GetChildSpriteGroups().count, 0);
}

TEST_F(BmodLoader, ACloudCountTheChunkCannotHoldFailsTheLoad)
{
    cBmodWriter writer;
    writer.Begin(bmod::kTagClouds);
    // Claims a million sprites, but after the two names the chunk ends. The count has to be held
    // against the bytes left, not taken at its word.
    writer.Int(1000000);
    writer.String("cloud.mat");
    writer.String("puff.tga");
    writer.End();
    EXPECT_FALSE(LoadError(WriteModel("hostile.bmod", writer.Finish())).empty());
}

TEST_F(BmodLoader, WithoutADeviceTheGeometryStaysInSystemMemory)
{
    // Ends the device the fixture started, so the load below has none to make buffers on.
    cGfxApi::Shutdown();
    cBmodWriter writer;
    bmod_pieces::LodMesh(writer, 0, "lod");
    writer.Material(cBmodMaterial());
    const tModelPtr model = Load(WriteModel("headless.bmod", writer.Finish()));
    auto* lod = FindDefinition<cBaseStatic3dObject>(*model->GetModelDefinition(), "LOD");
    // The same helpers read the buffers here, so a view must work from the system copy as well as
    // from a device buffer.
    EXPECT_EQ(VertexBytes(*lod->GetStream(0)), bmod_pieces::GridVertices(bmod_pieces::kLodGrid));
    EXPECT_NE(lod->GetStream(0)->GetSystemCopy(), nullptr);
    EXPECT_EQ(Indices(*lod), bmod_pieces::GridIndices(bmod_pieces::kLodGrid));
}
