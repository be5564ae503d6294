// Mesh drawing on the recording device: the level of detail, the size cut,
// the sort keys of a section's passes, the pass switch, the lights, and the
// device set-ups of the morphed and skinned kinds.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Win32/VertexBuffer.h"
#include "Common/Scene/DeviceLines.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// The system copy is what the tests fill with memcpy; the device buffer is what the draws bind and
// the recording names.
constexpr uint32_t kBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;

// A box of half size `half` as a mesh definition of kind T, one section
// without a material, its buffers in format `fvf` (the box's bytes placed
// at the front of each vertex).
template <class T>
T* BoxDefinition(float half, uint32_t fvf = bmod_pieces::kColouredFormat)
{
    auto* definition = new T("BOX");
    const tBmodBytes bytes = bmod_pieces::BoxVertices(half);
    // 24 vertices are four corners for each of the six faces. The source vertices are 36 bytes
    // apart, whatever format the target buffer has.
    constexpr int kBoxVertexSize = 36, kVertices = 24;
    cVertexBuffer& buffer = *definition->GetStream(0);
    buffer.Create(kBoth, 0, D3DPOOL_MANAGED, fvf, kVertices);
    // Only the first 12 bytes, the three floats of the position, are copied, and the target steps
    // by its own vertexSize. This works for each format used here because the position comes first
    // in all of them; the rest of a vertex is not filled.
    for (int v = 0; v < kVertices; ++v)
        std::memcpy(buffer.GetSystemCopy() + v * buffer.vertexSize, &bytes[v * kBoxVertexSize], 12);
    const std::vector<uint16_t> indices = bmod_pieces::BoxIndices();
    definition->GetIndexBuffer().Create(kBoth, 0, D3DPOOL_MANAGED, D3DFMT_INDEX16, uint32_t(indices.size()));
    std::memcpy(definition->GetIndexBuffer().GetSystemCopy(), indices.data(), indices.size() * 2);
    // The leading -1 means no material, and the closing 12 is the number of triangles, two for
    // each of the six faces.
    definition->AddFaceSection({-1, kTriangleList, 0, kVertices, 0, 12});
    return definition;
}

// T has to be the kind that the definition creates: the cast is not checked, so a wrong pair of
// instance and definition compiles but gives a pointer of the wrong type.
template <class T>
tInstancePtr<T> Instantiate(cBase3dRoot& definition)
{
    c3dRoot* instance = cBase3dRoot::CreateInstance(definition);
    instance->InitFromBase(&definition);
    // The instance holds the definition from here on.
    definition.DropReference();
    return tInstancePtr<T>(static_cast<T*>(instance));
}

// Meshes made by Box belong to the test and not to m_Models, so DrawFrame does not reach them;
// they go through Submitted and then Draw. As locals of the test they end before TearDown resets
// the scene they are attached to.
class MeshDraw : public cDrawFixture
{
protected:
    template <class T = cStatic3dObject, class tDefinition = cBaseStatic3dObject>
    tInstancePtr<T> Box(float half, const tVec3<float>& position = {0, 0, 0}, uint32_t fvf = 0x152)
    {
        tInstancePtr<T> mesh = Instantiate<T>(*BoxDefinition<tDefinition>(half, fvf));
        mesh->SetPosition(position);
        mesh->SetScene(m_Scene.get());
        return mesh;
    }

    // The passes the mesh puts into the scene's lists in a new frame.
    int Submitted(c3dObject& mesh, cModel* model = nullptr, int visibility = 2)
    {
        // The count covers whatever the lists hold, and the passes stay there until the lists are
        // drawn. A test that submits again therefore calls Draw or DrawRenderLists in between, or
        // the earlier passes could be counted once more.
        m_Scene->AdvanceFrameStamp();
        mesh.SubmitPasses(m_Camera.get(), model, visibility);
        int count = 0;
        // A list may be null, which counts as empty.
        for (int i = 0; i < cScene::kRenderListCount; ++i)
            count += m_Scene->GetRenderList(i) ? m_Scene->GetRenderList(i)->count : 0;
        return count;
    }

    void Draw()
    {
        // Clearing the log first limits a later Calls to this one draw, without the calls made
        // while submitting.
        log->clear();
        FinishFrame();
    }

    // The LOD value at `distance` along the view axis with no scaling.
    float UnscaledValue(float distance)
    {
        // The value grows in proportion to the distance, so a wanted value divided by
        // UnscaledValue(1) gives the distance at which to place the camera.
        const float screen = std::max(m_Camera->GetHalfWidth() / 1024, m_Camera->GetHalfHeight() / 768);
        return distance * c3dObject::kDefaultLODDistanceFactor * (m_Camera->GetFieldOfView() / (std::numbers::pi_v<float> / 4)) /
               screen;
    }

    // The light switches of the last draw, "LightEnable i on" per slot.
    std::vector<int> LightSwitches()
    {
        // The -1 marks a slot that got no call at all, which keeps it apart from a slot switched
        // off. If a slot is switched more than once, the last call counts, and an index above 7
        // makes at() throw.
        std::vector<int> on(8, -1);
        for (const std::string& line : Calls("LightEnable "))
        {
            unsigned index = 0;
            int enable = 0;
            std::sscanf(line.c_str(), "LightEnable %u %d", &index, &enable);
            on.at(index) = enable;
        }
        return on;
    }
};
} // namespace

// The load's node update takes each mesh's scale as authored for its LOD
// bias, and the selection divides by the scale in the world: the authored
// scale cancels, the placement's counts once, and drawing leaves the bias
// alone.
TEST_F(MeshDraw, TheLevelOfDetailFollowsDistanceAndThePlacementScaleOnly)
{
    // GRID stands at scale 1 and LARGE below a node of scale 2. Expecting the same level from both
    // shows that the authored scale has no influence.
    const std::string path = WriteModel("lod.bmod", [] {
        cBmodWriter writer;
        writer.Texture("Box.tga");
        cBmodMaterial material;
        material.file = "LOD.MAT";
        material.bindings.push_back(cBmodBinding());
        writer.Material(material);
        bmod_pieces::LodMesh(writer, 0, "GRID");
        cBmodTransform doubled;
        doubled.scale = {2, 2, 2};
        writer.BeginNode(bmod::kTagDummy, 1, "DOUBLED", doubled);
        bmod_pieces::LodMesh(writer, 2, "LARGE");
        writer.End();
        return writer.Finish();
    }());
    WriteMaterial("LOD.MAT", "[Technique] { [Pass] { } }");
    cModel* model = Place(path);
    auto* plain = static_cast<c3dObject*>(model->FindNode("GRID"));
    auto* large = static_cast<c3dObject*>(model->FindNode("LARGE"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(large, nullptr);
    struct cCase
    {
        float value; // the LOD value of an unscaled mesh
        float placement;
        int level;
    };
    // Halving the scale doubles the value: 60 becomes 120, 600 1200.
    const cCase cases[] = {{50, 1, 0}, {500, 1, 1}, {5000, 1, 2}, {60, 0.5f, 1}, {600, 0.5f, 2}};
    // The second round repeats the cases after a frame has been drawn, so a bias altered by
    // drawing would show up as a wrong level in frame 1.
    for (int frame = 0; frame < 2; ++frame)
    {
        for (const cCase& c : cases)
        {
            model->SetScale({c.placement, c.placement, c.placement});
            // The meshes are viewed from the -y side, at the distance that gives the wanted value
            // before the placement scale is applied.
            Aim({0, -c.value / UnscaledValue(1.0f), 0}, {0, 0, 0});
            for (c3dObject* mesh : {plain, large})
            {
                int first = -1, end = -1;
                mesh->SelectLevel(m_Camera.get(), first, end);
                EXPECT_EQ(first, c.level) << static_cast<const char*>(mesh->GetDefinition()->GetName()) << " at "
                                          << c.value << ", placed at scale " << c.placement << ", frame " << frame;
                // The range is half open: end is one past the last level, so exactly one level is
                // chosen.
                EXPECT_EQ(end, c.level + 1);
            }
        }
        DrawFrame();
    }
    int first = -1, end = -1;
    plain->SelectLevel(nullptr, first, end);
    EXPECT_EQ(first, 0) << "no camera: level 0";
}

TEST_F(MeshDraw, ATinyMeshSubmitsNothingOfItsOwnButItsChildrenStillDraw)
{
    tInstancePtr<cStatic3dObject> near = Box(1.0f);
    // Without a stored radius, the half diagonal of a box of half size 1 is used, the square root
    // of 3.
    const float radius = near->GetRadius() > 0 ? near->GetRadius() : std::sqrt(3.0f);
    const float yScale = m_Camera->GetProjectionMatrix().m[1][1];
    // Just beyond and just inside the distance at which the projected radius
    // is 0.004 of the half height.
    const float limit = radius * yScale / c3dObject::kMinimumProjectedSize;
    Aim({0, -limit * 1.01f, 0}, {0, 0, 0});
    EXPECT_EQ(Submitted(*near), 0);
    m_Scene->DrawRenderLists();
    Aim({0, -limit * 0.99f, 0}, {0, 0, 0});
    EXPECT_EQ(Submitted(*near), 1);
    m_Scene->DrawRenderLists();

    // A big child below a tiny parent.
    auto* parent = BoxDefinition<cBaseStatic3dObject>(0.001f);
    auto* child = BoxDefinition<cBaseStatic3dObject>(1000.0f);
    child->SetManager(parent);
    // The child is attached to the parent definition before that is instantiated, so the parent's
    // instance comes with an instance of the child.
    child->SetMatrixParent(parent);
    tInstancePtr<cStatic3dObject> tree = Instantiate<cStatic3dObject>(*parent);
    tree->SetScene(m_Scene.get());
    EXPECT_EQ(Submitted(*tree), 1) << "the child's pass only";
    m_Scene->DrawRenderLists();
    tree->SetHidden(true);
    EXPECT_EQ(Submitted(*tree), 0) << "a hidden mesh visits no child";
    m_Scene->DrawRenderLists();
}

TEST_F(MeshDraw, EachLaterPassOfASectionSortsALittleNearerAndTheSwitchStopsMaterialPasses)
{
    // The third pass asks for a detail above the current level, so three of the four passes are
    // submitted.
    WriteMaterial("FOUR.MAT", "[Technique] { [Pass] { } [Pass] { } [Pass] { Detail = 3 } [Pass] { } }");
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "BOX", "Box.tga", "FOUR.MAT");
    Place(WriteModel("four.bmod", writer.Finish()), {3, 4, 0});
    Aim({0, 0, 0}, {0, 10, 0});
    RenderModels({m_Models.back().get()});
    tArray<cRenderPass*>* list = m_Scene->GetRenderList(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3) << "the pass above the detail level is left out";
    // The key is the squared distance from the camera at the origin to the model at (3, 4, 0): 9 +
    // 16 = 25.
    const float key = 25.0f;
    EXPECT_EQ((*list)[0]->depthKey, key);
    EXPECT_EQ((*list)[1]->depthKey, float(key * c3dObject::kPassKeyStep));
    // The factor is applied again for each pass that is submitted, so the third entry has it twice
    // and the omitted pass costs no step. The keys are compared exactly, which is why the product
    // is rounded to float after each step.
    EXPECT_EQ((*list)[2]->depthKey, float(float(key * c3dObject::kPassKeyStep) * c3dObject::kPassKeyStep));
    m_Scene->DrawRenderLists();

    // The lists were drawn just before this, so a count of 0 below means that nothing new was
    // added.
    m_Scene->SetSubmittingMaterialPasses(false);
    RenderModels({m_Models.back().get()});
    EXPECT_EQ(list->count, 0) << "material passes wait for the switch";
    tInstancePtr<cStatic3dObject> plain = Box(1.0f, {0, 10, 0});
    EXPECT_EQ(Submitted(*plain), 1) << "a section without a material still draws";
    m_Scene->DrawRenderLists();
}

TEST_F(MeshDraw, AMeshTakesTheFirstEightLightsThatReachIt)
{
    tInstancePtr<cStatic3dObject> mesh = Box(1.0f, {0, 10, 0});
    mesh->SetGroup(0);
    Submitted(*mesh);
    Draw();
    EXPECT_EQ(LightSwitches(), std::vector<int>(8, 0)) << "no light: every slot off";
    EXPECT_EQ(Calls(RenderStateLine(D3DRS_LIGHTING, 0u)).size(), 1u);

    std::vector<cPointLight*> lights;
    // Nine lamps stand at the mesh's own position with a range of 100, so each of them reaches it
    // and only the eight slots of the device set a limit.
    for (int i = 0; i < 9; ++i)
    {
        lights.push_back(new cPointLight("LAMP"));
        lights.back()->SetScene(m_Scene.get());
        lights.back()->SetRange(100);
        lights.back()->position = {0, 10, 0};
    }
    Submitted(*mesh);
    // Submitting also collects the lights, and the collection keeps all nine; the limit of eight
    // applies when the mesh is drawn.
    EXPECT_EQ(mesh->GetLights().count, 9);
    Draw();
    EXPECT_EQ(LightSwitches(), std::vector<int>(8, 1)) << "eight slots on, the ninth light left out";
    EXPECT_EQ(Calls("SetLight ").size(), 8u);

    struct cCase
    {
        float distance;
        bool collected;
    };
    // The nine lamps have to end first, so that the range cases count only the new one.
    for (cPointLight* light : lights)
        light->Destruct();
    auto* lamp = new cPointLight("LAMP");
    lamp->SetScene(m_Scene.get());
    lamp->SetRange(5);
    // The reach is strict and measured to the mesh's position: at exactly 5 the lamp is left out,
    // although the near face of the box is only 4 away.
    for (const cCase c : {cCase{4.99f, true}, cCase{5.0f, false}, cCase{6, false}})
    {
        lamp->position = {0, 10 + c.distance, 0};
        // The position is written straight into the field, so the light is told of the change
        // before the mesh collects again.
        lamp->OnParentChanged();
        mesh->CollectLights();
        EXPECT_EQ(mesh->GetLights().count, c.collected ? 1 : 0) << "point light at " << c.distance;
    }
    // The lamp still stands at distance 6, beyond its range of 5, so the one light counted is the
    // sun.
    auto* sun = new cDirectionalLight("SUN");
    sun->SetScene(m_Scene.get());
    mesh->CollectLights();
    EXPECT_EQ(mesh->GetLights().count, 1) << "a directional light reaches any distance";
    sun->Destruct();
    lamp->Destruct();
}

TEST_F(MeshDraw, AMorphedMeshBindsTheTargetsOfItsFirstPositiveWeights)
{
    auto* definition = BoxDefinition<cBaseMorphed3dObject>(1.0f);
    // Stream 0 holds the box itself; the targets on streams 1 to 4 hold positions only, one for
    // each of its 24 vertices.
    for (int target = 1; target <= 4; ++target)
        definition->GetStream(target)->Create(kBoth, 0, D3DPOOL_MANAGED, D3DFVF_XYZ, 24);
    tInstancePtr<cMorphed3dObject> face = Instantiate<cMorphed3dObject>(*definition);
    face->SetScene(m_Scene.get());
    const auto boundTo = [&](int target) {
        return RecordingName(definition->GetTargetBuffer(target + 1)->GetDeviceBuffer());
    };
    struct cCase
    {
        std::vector<float> weights;
        std::vector<int> targets; // bound on streams 1, 2, 3; empty for none
    };
    // Targets count from 0 and boundTo adds one, so weight i belongs to target i - 1. In the first
    // case weights 1 and 3 are positive and bring targets 0 and 2 to streams 1 and 2; stream 3 has
    // none left and falls back to target 0. With no positive weight, all three streams get target
    // 0.
    const cCase cases[] = {
        {{0, 0.5f, 0, 0.7f}, {0, 2, 0}},
        {{0, 0.1f, 0.2f, 0.3f}, {0, 1, 2}},
        {{0, 0, 0, 0}, {0, 0, 0}},
    };
    for (const cCase& c : cases)
    {
        for (int i = 0; i < 4; ++i)
        {
            face->GetWeight(i);
            face->SetWeight(i, c.weights[i]);
        }
        // Consecutive cases share some bindings. With the caches reset, each case sends its
        // streams to the device anew, so they appear in the log.
        cGfxApi::ResetStreamCache();
        ResetRenderPassCache();
        Submitted(*face);
        Draw();
        std::vector<std::string> expected;
        for (size_t s = 0; s < c.targets.size(); ++s)
            expected.push_back("SetStreamSource " + std::to_string(s + 1) + " " + boundTo(c.targets[s]));
        std::vector<std::string> bound;
        for (const std::string& line : Calls("SetStreamSource "))
        {
            // Stream 0 is the mesh's own buffer and is skipped. The last field of each line is cut
            // off because the expected lines end with the buffer's name.
            if (line.rfind("SetStreamSource 0", 0) != 0)
                bound.push_back(line.substr(0, line.rfind(' ')));
        }
        EXPECT_EQ(bound, expected);
    }
}

TEST_F(MeshDraw, ASkinnedMeshBlendsAsItsVertexFormatSaysAndIsNeverCulled)
{
    struct cCase
    {
        uint32_t fvf;
        int blend;
    };
    // XYZB3 carries three weights, hence blend mode 3. In the other format the only beta holds the
    // bone indices, so no weight is left and the mode is 256, Direct3D's D3DVBF_0WEIGHTS.
    for (const cCase c : {cCase{D3DFVF_XYZB3, 3}, cCase{D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, 256}})
    {
        // Behind the camera: outside the frustum.
        auto skin = Box<cSkined3dObject, cBaseSkined3dObject>(1.0f, {0, -20, 0}, c.fvf);
        // With the same visibility of 1, the static box at the end of this test is culled at this
        // place, so the pass counted here shows that the skin skips that check.
        EXPECT_EQ(Submitted(*skin, nullptr, 1), 1) << c.blend;
        Draw();
        EXPECT_EQ(Calls(RenderStateLine(D3DRS_VERTEXBLEND, uint32_t(c.blend))).size(), 1u) << c.blend;
        EXPECT_EQ(Calls(RenderStateLine(D3DRS_INDEXEDVERTEXBLENDENABLE, 1u)).size(), 1u);
        EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_VERTEXBLEND), 0) << "blending off after the draw";
        EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE), 0);
    }
    auto plain = Box(1.0f, {0, -20, 0});
    EXPECT_EQ(Submitted(*plain, nullptr, 1), 0) << "a static mesh there is culled";
}

TEST_F(MeshDraw, EachBoneMatrixIsTheBonesOffsetCarriedByItsNode)
{
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "BOX", "Box.tga", kBoxMaterial);
    bmod_pieces::SkinnedStrip(writer, 1);
    cModel* model = Place(WriteModel("strip.bmod", writer.Finish()), {0, 10, 0});
    auto* bone = static_cast<c3dNode*>(model->FindNode("BONE02"));
    ASSERT_NE(bone, nullptr);
    // A quaternion holds the half angle: the sine and cosine of 45 degrees turn the bone by 90
    // degrees about z.
    Quaternion turn = {0, 0, std::sin(0.25f * std::numbers::pi_v<float>), std::cos(0.25f * std::numbers::pi_v<float>)};
    bone->SetRotation(turn);
    // The frame is drawn after the turn and before the expected matrices are built, so the nodes'
    // world matrices below are those the draw used.
    DrawFrame();
    const auto& bones = static_cast<cDynamicModel*>(model)->GetBoneReferences();
    ASSERT_EQ(bones.count, 2);
    for (int i = 0; i < bones.count; ++i)
    {
        Matrix4 expected;
        // The node's world matrix is the left factor and the bone's offset the right. The bytes
        // are compared, so the result has to match exactly, and bone i must sit in world slot i.
        MatrixMultiply(expected, bones[i].node->GetWorldMatrix(), bones[i].offset);
        const D3DMATRIX& sent = cGfxApi::GetTransform(cGfxApi::kTransformWorld0 + i);
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0) << "bone " << i;
    }
}

// A morphed mesh sends its own world matrix like every other mesh, so it is
// not drawn where the mesh before it stood.
TEST_F(MeshDraw, AMorphedMeshDrawsWhereItStands)
{
    tInstancePtr<cStatic3dObject> before = Box(1.0f, {-2, 10, 0});
    // The count guards the check below: a culled mesh would send no matrix, and the transform read
    // would be an older one.
    ASSERT_GT(Submitted(*before), 0);
    Draw();
    ASSERT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformWorld0)._41, -2);
    tInstancePtr<cMorphed3dObject> face = Box<cMorphed3dObject, cBaseMorphed3dObject>(1.0f, {2, 10, 0});
    ASSERT_GT(Submitted(*face), 0);
    Draw();
    // _41 is the x of the translation. The static box left -2 in this slot, so reading 2 proves
    // that the morphed mesh sent its own matrix.
    EXPECT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformWorld0)._41, 2);
}
