// Model instances: bounds of bones, the state record, colours, markers and
// added animations, clones, and how a moving model or node keeps its place
// in the scene's sectors (with the clock in the test's hand).
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/StateRecord.h"
#include "Common/System/ManualClock.h"
#include "ModelFixture.h"
#include "SectorDoubles.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// These tests load small models written on the spot, or create bare ones by kind, and check what a
// model instance does with its state. They cover hulls, the saved state record, colours, animation
// sections and clones, and then the path a move takes from a node to its model and on to the scene
// and its grid. Definitions are shared between instances, so several tests change one side and
// look at the other. Where time matters, a manual clock is advanced before each move. The scene
// and grid doubles count or list the calls they receive.
cBmodFile Bone(bool visible)
{
    cBmodWriter writer;
    cBmodTransform transform;
    transform.visible = visible;
    writer.BeginNode(bmod::kTagBone, 0, "B", transform);
    writer.End();
    return writer.Finish();
}

// A dummy with a position track from (0, 0, 0) at 0 to (0, 10, 0) at 1000
// and the marker `marker`.
cBmodFile Jump(const std::string& marker)
{
    // The node is called ROOT, like the root of the tree model, so that its track finds a node to
    // go to when the animation is added there.
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagDummy, 0, "ROOT", cBmodTransform());
    writer.BeginAnimSection(0);
    writer.PositionTrack({{0, {0, 0, 0}}, {1000, {0, 10, 0}}});
    // The first End closes the animation section and the second closes the node; the markers
    // belong to the file as a whole and come after both.
    writer.End();
    writer.End();
    writer.Markers({{0, marker}});
    return writer.Finish();
}

cBmodFile Tree()
{
    // The tests rely on this tree having a node ROOT and two marked sections, the second of them
    // RUN.
    cBmodWriter writer;
    bmod_pieces::NodeTree(writer, 0);
    return writer.Finish();
}

// A box with a static mesh "BOX" and two skinning bones.
cBmodFile SkinnedBox()
{
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat");
    bmod_pieces::SkinnedStrip(writer, 1);
    return writer.Finish();
}

// The loader keeps node names in upper case, so they are asked for that way. The cast is
// unchecked: the name must belong to a node.
c3dNode* Node(cModel& model, const char* name) { return static_cast<c3dNode*>(model.FindNode(name)); }

class ModelInstance : public cModelFixture
{
};
} // namespace

TEST_F(ModelInstance, ABoneCoversTheUnitCubeAroundItselfUnlessHidden)
{
    for (bool visible : {true, false})
    {
        // The two variants need file names of their own, because a second load of one name is
        // answered from the cached prototype.
        const tModelPtr model = Load(WriteModel(visible ? "bone.bmod" : "hidden.bmod", Bone(visible)));
        // A hidden bone adds nothing to the hull, which then keeps a small extent of 0.01 around
        // the origin instead of having no size.
        const float extent = visible ? 1.0f : 0.01f;
        // The definition and the instance each have a hull of their own, and both must come to the
        // same box.
        for (cBaseBoundingHull* hull : {static_cast<cBaseBoundingHull*>(model->GetModelDefinition()),
                                        static_cast<cBaseBoundingHull*>(model.get())})
        {
            hull->ComputeHull();
            EXPECT_EQ(hull->GetFirstCorner(), (tVec3<float>{-extent, -extent, -extent})) << visible;
            EXPECT_EQ(hull->GetSecondCorner(), (tVec3<float>{extent, extent, extent})) << visible;
        }
    }
}

TEST_F(ModelInstance, TheStateRecordGoesRoundExactly)
{
    // Models created by kind have no file behind them, so each gets an empty definition before its
    // state is used.
    tModelPtr source(CreateModelOfKind(cMobileModel::GetTag()));
    source->CreateDefinition("M");
    source->SetHidden(true);
    source->SetPosition({1.5f, -2, 3e7f});
    // This rotation is not of unit length (its squares add up to 0.95), so normalising it on the
    // way would show up in the bytes.
    source->SetRotation({0.1f, 0.2f, 0.3f, 0.9f});
    source->SetScale({2, 3, 4});
    tArray<uint8_t> record;
    source->WriteState(record);
    ASSERT_EQ(record.count, cModel::kStateSize);

    tModelPtr target(CreateModelOfKind(cMobileModel::GetTag()));
    target->CreateDefinition("M");
    // ReadState takes the cursor by reference and moves it past what it has read, so that a caller
    // can go on with the data that follows.
    const uint8_t* cursor = record.data;
    target->ReadState(cursor, record.data + record.count);
    EXPECT_EQ(cursor, record.data + record.count);
    tArray<uint8_t> again;
    target->WriteState(again);
    // Comparing the bytes of a second record covers all the fields written, without a getter for
    // each.
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(record.begin(), record.end()));

    cursor = record.data;
    tModelPtr fresh(CreateModelOfKind(cMobileModel::GetTag()));
    // One byte is missing. The length must be checked before anything is applied, so the cursor
    // and the position both stay where they were.
    EXPECT_EQ(ThrownMessage([&] { fresh->ReadState(cursor, record.data + record.count - 1); }), kShortModelState);
    EXPECT_EQ(cursor, record.data) << "a short record is refused whole";
    EXPECT_EQ(fresh->GetPosition(), (tVec3<float>{0, 0, 0}));
}

TEST_F(ModelInstance, TheDynamicModelKeepsItsStateEntries)
{
    tModelPtr model(CreateModelOfKind(nullptr));
    model->CreateDefinition("D");
    auto& dynamic = static_cast<cDynamicModel&>(*model);
    dynamic.UpdateStateEntry({1, 5, 0});
    EXPECT_EQ(dynamic.GetStateEntries().count, 0) << "an entry with b = 0 is never added";
    // An entry is a key followed by a and b. The third call finds key 1 again and overwrites it,
    // which leaves two entries.
    dynamic.UpdateStateEntry({1, 5, 6});
    dynamic.UpdateStateEntry({2, 7, 8});
    dynamic.UpdateStateEntry({1, 9, 10});
    tArray<uint8_t> record;
    dynamic.WriteState(record);
    // After the base state come a 4-byte count and 12 bytes for each of the two entries.
    ASSERT_EQ(record.count, cModel::kStateSize + 4 + 2 * 12);

    tModelPtr copy(CreateModelOfKind(nullptr));
    copy->CreateDefinition("D");
    auto& target = static_cast<cDynamicModel&>(*copy);
    target.UpdateStateEntry({2, 1, 1});
    target.UpdateStateEntry({3, 1, 1});
    const uint8_t* cursor = record.data;
    // Reading merges rather than replaces: key 2 is updated in place, key 3 stays although the
    // record lacks it, and key 1 is appended at index 2. That makes three entries.
    target.ReadState(cursor, record.data + record.count);
    ASSERT_EQ(target.GetStateEntries().count, 3);
    EXPECT_EQ(target.GetStateEntries()[0].b, 8) << "an existing key is updated";
    EXPECT_EQ(target.GetStateEntries()[2].a, 9);

    // b = 0 removes; a count beyond the bytes left is refused before
    // anything is applied.
    tArray<uint8_t> removal;
    target.SetPosition({4, 4, 4});
    // The qualified call writes the base part alone, so that the test can append a count and an
    // entry of its own.
    target.cModel::WriteState(removal);
    AppendStateValue(removal, int32_t(1));
    for (int32_t value : {2, 0, 0})
        AppendStateValue(removal, value);
    cursor = removal.data;
    target.ReadState(cursor, removal.data + removal.count);
    // The entry with key 2 and b = 0 removes that key, so the three entries become two.
    EXPECT_EQ(target.GetStateEntries().count, 2);

    tArray<uint8_t> lying = removal;
    const int32_t huge = 1000;
    // The count sits right after the base state. It now claims 1000 entries while the bytes of one
    // follow.
    std::memcpy(lying.data + cModel::kStateSize, &huge, sizeof huge);
    // The record holds the position (4, 4, 4), so moving the model to the origin first would
    // reveal a base state applied before the refusal.
    target.SetPosition({0, 0, 0});
    cursor = lying.data;
    EXPECT_EQ(ThrownMessage([&] { target.ReadState(cursor, lying.data + lying.count); }), kShortModelState);
    EXPECT_EQ(target.GetPosition(), (tVec3<float>{0, 0, 0}));
}

TEST_F(ModelInstance, SetColorPacksItsFactorForEveryFloat)
{
    const tModelPtr model = Load(WriteModel("box.bmod", SkinnedBox()));
    struct cCase
    {
        float r, g, b, a;
        uint32_t factor;
    };
    // The factor is packed as alpha, red, green, blue. Fractions are cut off: 0.5 * 255 = 127.5
    // gives 7F. Nothing is clamped: green 2 makes 510, or 1FE, and keeps FE, while blue -1 makes
    // -255 and keeps 01.
    const cCase cases[] = {
        {0.5f, 1, 0, 1, 0xFF7FFF00},
        {1, 1, 1, 0.5f, 0x7FFFFFFF},
        {std::nanf(""), 2, -1, 1e20f, 0x8000FE01},
    };
    for (const cCase& c : cases)
    {
        model->SetColor(c.r, c.g, c.b, c.a);
        const cMaterialPass& pass = model->GetMaterials()[0]->GetPass(0);
        EXPECT_EQ(pass.TextureFactor, c.factor) << std::hex << c.factor;
        // The material colours take the floats as given, so even 2 and 1e20 come back unchanged;
        // the packing concerns the factor alone.
        EXPECT_EQ(pass.Material.Diffuse.g, c.g);
        EXPECT_EQ(pass.Material.Specular.a, c.a);
        EXPECT_TRUE(pass.Changed);
    }
    EXPECT_EQ(model->GetModelDefinition()->GetMaterials()[0]->GetPass(0).TextureFactor, 0u)
        << "the definition's material stays as it was";
}

TEST_F(ModelInstance, MarkersNameSections)
{
    const tModelPtr model = Load(WriteModel("tree.bmod", Tree()));
    c3dNode* root = Node(*model, "ROOT");
    model->PlayAnimSection("walk", 200);
    EXPECT_EQ(root->GetPosition(), (tVec3<float>{2, 0, 0}));
    // The root is moved away first, so the next check can pass only if playing the unknown marker
    // really sets the position again.
    root->SetPosition({7, 7, 7});
    model->PlayAnimSection("NO SUCH MARKER", 200);
    EXPECT_EQ(root->GetPosition(), (tVec3<float>{2, 0, 0})) << "an unknown marker plays section 0";
    EXPECT_EQ(Str(model->GetAnimationMarker(1).name), "RUN");
    // The marker is stored as RUN and found as run, so the search ignores case.
    EXPECT_EQ(model->GetModelDefinition()->FindAnimSection("run"), 1);
}

TEST_F(ModelInstance, AnAddedAnimationPlaysAfterItsSourceIsGone)
{
    const tModelPtr model = Load(WriteModel("tree.bmod", Tree()));
    const std::string jump = WriteModel("jump.bmod", Jump("JUMP"));
    // The animation goes into the definition, not just into this instance: the marker list and the
    // root's keyframer there both grow from two sections to three and must stay in step.
    model->AddAnimation(jump.c_str(), "Leap");
    cBaseModel& definition = *model->GetModelDefinition();
    ASSERT_EQ(definition.GetMarkers().count, 3);
    EXPECT_EQ(Str(definition.GetMarkers()[2].name), "Leap") << "the marker name is kept as given";
    auto* root = static_cast<cBase3dNode*>(Node(*model, "ROOT")->GetDefinition());
    EXPECT_EQ(static_cast<cBaseKeyframer*>(root->GetBaseKeyframer())->GetSectionCount(), 3);

    // With the source model out of the cache, the added section has to work without it. At time
    // 1000 the track has reached its last key, (0, 10, 0).
    cModelServer::Instance()->RemoveModel(jump.c_str());
    model->PlayAnimSection("LEAP", 1000);
    EXPECT_EQ(Node(*model, "ROOT")->GetPosition(), (tVec3<float>{0, 10, 0}));
    model->AddAnimation(jump.c_str(), "Leap");
    EXPECT_EQ(definition.GetMarkers().count, 3) << "a marker already there adds no section";
}

TEST_F(ModelInstance, AClonesMovesAndColoursAlone)
{
    const tModelPtr first(cModelServer::Instance()->GetModel(WriteModel("box.bmod", SkinnedBox()).c_str()));
    first->SetColor(1, 1, 1, 1);
    // The clone is made after the first model was coloured, so a shared material would let the
    // zeros below wipe out the first model's white.
    const tModelPtr second(static_cast<cModel*>(first->Clone()));
    second->SetPosition({5, 0, 0});
    second->SetColor(0, 0, 0, 0);
    EXPECT_EQ(first->GetPosition(), (tVec3<float>{0, 0, 0}));
    EXPECT_EQ(first->GetMaterials()[0]->GetPass(0).TextureFactor, 0xFFFFFFFFu);
    EXPECT_EQ(Node(*second, "BOX")->GetWorldMatrix().m[3][0], 5);
    EXPECT_EQ(Node(*first, "BOX")->GetWorldMatrix().m[3][0], 0);

    // Bone references are pointers to nodes. Copied as they are, they would make the clone's skin
    // follow the bones of the first model.
    const auto& bones = static_cast<cDynamicModel&>(*second).GetBoneReferences();
    ASSERT_EQ(bones.count, 2);
    EXPECT_EQ(bones[0].node, Node(*second, "BONE01")) << "bones point into the clone's own nodes";
    EXPECT_EQ(bones[1].node, Node(*second, "BONE02"));
    EXPECT_EQ(bones[1].offset.m[3][0], -1);
}

TEST_F(ModelInstance, AMovedNodeTellsItsModelOncePerQuarterSecond)
{
    cManualClock clock;
    const tModelPtr model = Load(WriteModel("box.bmod", SkinnedBox()));
    cGridDouble grid;
    cSceneDouble scene(&grid);
    model->SetScene(&scene);
    c3dNode* bone = Node(*model, "BONE01");
    c3dNode* mesh = Node(*model, "BOX");

    // Time passes before the move, so `later` is the gap since the previous move. The x position
    // grows by one each time, which makes each call a real change.
    const auto move = [&](c3dNode* node, uint32_t later) {
        clock.Advance(later);
        node->SetPosition({node->GetPosition().x + 1, 0, 0});
    };
    move(bone, 1000);
    EXPECT_EQ(scene.queued, 1);
    move(bone, 100);
    EXPECT_EQ(scene.queued, 1) << "within 250 ms the model hears nothing";
    // The quarter second runs from the last move the model was told of: 100 + 200 = 300 ms have
    // passed since then, although the latest move was 200 ms ago.
    move(bone, 200);
    EXPECT_EQ(scene.queued, 2);

    model->SetBatching(true);
    // The hull is marked valid by hand so that the checks below can tell whether a move has marked
    // it stale.
    model->cBaseBoundingHull::SetValid(true);
    move(bone, 1000);
    EXPECT_EQ(scene.queued, 2) << "while batching a node only marks the model changed";
    EXPECT_TRUE(model->IsChanged());
    EXPECT_TRUE(model->cBaseBoundingHull::IsValid());
    move(mesh, 1000);
    EXPECT_EQ(scene.queued, 3) << "a moving mesh tells its model even then";
    move(mesh, 100);
    EXPECT_EQ(scene.queued, 3);
    model->SetBatching(false);
    EXPECT_FALSE(model->IsChanged());
    EXPECT_FALSE(model->cBaseBoundingHull::IsValid()) << "the end of the batch marks the hulls stale";
    // Locals are destroyed in reverse order, so the scene and the grid go before the model. It has
    // to leave them here, or it would be left pointing at a scene that is gone.
    model->SetScene(nullptr);
}

// Outside a scene no moved list needs sparing: every move of a mesh marks
// its model's bounds stale, however soon it follows the last one.
TEST_F(ModelInstance, OutsideASceneEveryMoveOfAMeshMarksItsModelsBoundsStale)
{
    cManualClock clock;
    const tModelPtr model = Load(WriteModel("box.bmod", SkinnedBox()));
    c3dNode* mesh = Node(*model, "BOX");
    clock.Advance(1000);
    for (int move = 1; move <= 3; ++move)
    {
        // Each round starts from a valid hull, so each move has to mark it stale by itself. The
        // steps of 100 ms lie well within the 250 ms that hold moves back inside a scene.
        model->cBaseBoundingHull::SetValid(true);
        clock.Advance(100);
        mesh->SetPosition({float(move), 0, 0});
        EXPECT_FALSE(model->cBaseBoundingHull::IsValid()) << "move " << move;
    }
}

TEST_F(ModelInstance, TheModelKeepsItsCellsInTheGrid)
{
    const tModelPtr model = Load(WriteModel("box.bmod", SkinnedBox()));
    cGridDouble grid;
    cSceneDouble scene(&grid);
    model->SetScene(&scene);
    EXPECT_EQ(scene.registered, 1);
    // Entering the scene registers the model, asks the grid for its range of cells and adds it to
    // the one cell it covers.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"range", "add 0,0"}));

    grid.calls.clear();
    model->SetPosition({25, 0, 0});
    EXPECT_EQ(scene.queued, 1);
    // The old cell is left before the new one is entered, so the model is not listed in both.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"range", "remove 0,0", "add 2,0"}));
    grid.calls.clear();
    // Setting the same position again neither queues the model nor asks for a range. The move to
    // 26 does both, but the range is still cell 2,0, so nothing is removed or added.
    model->SetPosition({25, 0, 0});
    model->SetPosition({26, 0, 0});
    EXPECT_EQ(scene.queued, 2);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"range"})) << "the same position leaves the grid alone";

    grid.calls.clear();
    model->SetScene(nullptr);
    EXPECT_EQ(scene.registered, 0);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"remove 2,0"}));
    // Leaving the scene also resets the remembered range, so that a later scene does not inherit
    // cells from this one.
    EXPECT_EQ(model->GetSectorRange(), cSectorRange());
}
