// Scene nodes: setters and their hooks, matrices taken apart, the search by
// name, bounds, the node table, animation, light groups, copies and the
// moved notification to the owning model.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/System/ManualClock.h"
#include "SceneDoubles.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A node with the real transform that counts its hooks.
class cTestNode : public c3dNode
{
public:
    // Destruct frees the node, so a node on the stack or in a fixture must leave its manager
    // before that manager destroys its dependents.
    void Destruct() override { delete this; }
    void OnTransformChanging() override { ++changing; }
    void OnTransformChanged() override { ++changed; }
    void OnWorldMatrixInvalidated() override
    {
        ++worldInvalidations;
        c3dNode::OnWorldMatrixInvalidated();
    }
    ~cTestNode() override
    {
        // Managed nodes are destroyed first, then children that are merely attached are let go,
        // and at the end the node leaves its own parent and manager. The calls sit in this
        // destructor, so they run while the object is still a complete cTestNode.
        DestroyDependents();
        DetachChildren();
        SetParent(nullptr);
        SetManager(nullptr);
    }

    int changing = 0;
    int changed = 0;
    int worldInvalidations = 0;
};

// A mesh-like node whose own box is one unit around its origin.
class cBoxNode : public cTestNode
{
public:
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override
    {
        ++calls;
        // Only the translation of the matrix matters here: the box stays one unit to each side of
        // the centre under rotation or scale. The incoming min and max are widened and never
        // shrunk, so boxes of several nodes can be gathered in one pair.
        const tVec3<float> centre = TransformPoint({0, 0, 0}, matrix);
        min = {std::fmin(min.x, centre.x - 1), std::fmin(min.y, centre.y - 1), std::fmin(min.z, centre.z - 1)};
        max = {std::fmax(max.x, centre.x + 1), std::fmax(max.y, centre.y + 1), std::fmax(max.z, centre.z + 1)};
        // A fixed non-zero result lets a test see that a parent passes on what its child returned.
        return 4;
    }
    int calls = 0;
};

class cTestModel : public cModel
{
public:
    void Destruct() override { delete this; }
    void UpdateHull() override {}
    // Replaces the model's own reaction with a counter, so a test can tell how many notifications
    // got through.
    void OnMoved() override { ++moves; }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
    int moves = 0;
};

// Writes down what it is asked to play, for whom.
class cRecordingMover : public cMover
{
public:
    // The log is held by reference and shared with clones, so it must outlive every mover that
    // writes to it.
    explicit cRecordingMover(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name))
    {
    }
    void Blend(int from, float, int to, float, float weight) override
    {
        // The weight is logged as tenths cut to an integer: 0.5 becomes 5, and 0.25 becomes 2, not
        // 3.
        m_Log.push_back(m_Name + " blend " + std::to_string(from) + " " + std::to_string(to) + " " +
                        std::to_string(int(weight * 10)));
    }
    void Evaluate(int section, float) override { m_Log.push_back(m_Name + " play " + std::to_string(section)); }
    // The changed name lets the log show whether the clone or the source was played.
    cMover* Clone() const override { return new cRecordingMover(m_Log, m_Name + " copy"); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// A camera that writes down the sections it is asked to play, and at what speed.
class cRecordingCamera : public cCamera
{
public:
    explicit cRecordingCamera(std::vector<std::string>& log) : m_Log(log) {}
    // The speed is written down because the parent may hand on a different one from its own.
    void SetAnimation(int section, float, float speed) override
    {
        m_Log.push_back("camera play " + std::to_string(section) + " at " + std::to_string(int(speed)));
    }

private:
    std::vector<std::string>& m_Log;
};

void ExpectNodeNear(const tVec3<float>& actual, const tVec3<float>& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(SceneNodes, SettersGivenTheHeldValueRunNothing)
{
    cTestNode parent;
    cTestNode child;
    child.SetParent(&parent);
    // Of these three calls just the position differs from what a new node holds, so both hooks run
    // once in total.
    parent.SetPosition({1, 2, 3});
    parent.SetRotation({0, 0, 0, 1});
    parent.SetScale({1, 1, 1});
    EXPECT_EQ(parent.changing, 1) << "rotation and scale were already held";
    EXPECT_EQ(parent.changed, 1);

    // Asking for the world matrix makes the child's cached copy valid. Without this the later
    // checks could not tell an invalidation from a matrix that was never computed.
    child.GetWorldMatrix();
    parent.SetPosition({1, 2, 3});
    EXPECT_TRUE(child.IsWorldMatrixValid()) << "an unchanged setter invalidates nothing";
    parent.SetScale({2, 1, 1});
    EXPECT_EQ(parent.changed, 2);
    EXPECT_FALSE(child.IsWorldMatrixValid());
    // The child sits at the parent's origin, so the doubled x scale does not move it: its world x
    // stays 1, the parent's position.
    EXPECT_FLOAT_EQ(child.GetWorldPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(parent.GetLocalMatrix().m[0][0], 2.0f) << "scale, then rotation, then translation";
    EXPECT_FLOAT_EQ(parent.GetLocalMatrix().m[3][2], 3.0f);
}

TEST(SceneNodes, SetTransformTakesAMatrixApart)
{
    struct cCase
    {
        const char* name;
        tVec3<float> scale;
        Quaternion rotation;
        tVec3<float> position;
    };
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both the square
    // root of 0.5. These are the z and w of the second case.
    const float half = std::sqrt(0.5f);
    const cCase cases[] = {
        {"scale 2 on every axis", {2, 2, 2}, {0, 0, 0, 1}, {0, 0, 0}},
        {"a quarter turn about z, uneven scale, moved", {1, 2, 3}, {0, 0, half, half}, {4, 5, 6}},
        {"a half turn about x", {0.5f, 0.5f, 4}, {1, 0, 0, 0}, {-1, 0, 2}},
    };
    for (const cCase& c : cases)
    {
        Matrix4 matrix;
        // The matrix is built from known parts, so the parts SetTransform finds can be compared
        // with the ones put in.
        MatrixFromScaleRotationTranslation(matrix, c.scale, c.rotation, c.position);
        cTestNode node;
        node.SetTransform(matrix);
        ExpectNodeNear(node.GetPosition(), c.position, c.name);
        ExpectNodeNear(node.GetScale(), c.scale, c.name);
        const Quaternion& q = node.GetRotation();
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << c.name;
        // A quaternion and its negation describe the same rotation, so the components can't be
        // compared directly. Both are of unit length, hence a dot product of 1 or -1 means they
        // agree.
        const float dot = q.x * c.rotation.x + q.y * c.rotation.y + q.z * c.rotation.z + q.w * c.rotation.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << c.name << ": the same rotation (or its negation)";
    }
}

// A tree of named definitions and their instances.
class cNamedTree : public ::testing::Test
{
protected:
    // The parent link places the node in the transform tree, and the manager link files it with
    // the parent for the name search and for destruction. The returned reference is good until the
    // tree is destroyed; the definition stays with the fixture.
    cTestNode& Add(c3dNode& parent, const char* name)
    {
        cBase3dNode* definition = m_Definitions.emplace_back(new cBase3dNode(CString(name)));
        auto* node = new cTestNode;
        node->SetDefinition(definition);
        node->SetParent(&parent);
        node->SetManager(&parent);
        return *node;
    }

    void TearDown() override
    {
        // The nodes go before the definitions, since they still point to them. The root is a
        // member and has no definition.
        root.DestroyDependents();
        for (cBase3dNode* definition : m_Definitions)
            delete definition;
    }

    cTestNode root;

private:
    std::vector<cBase3dNode*> m_Definitions;
};

TEST_F(cNamedTree, FindNodeCountsOccurrencesDepthFirstWithTheQueryUpperCased)
{
    cTestNode& body = Add(root, "BODY");
    cTestNode& firstMuzzle = Add(body, "MUZZLE");
    cTestNode& turret = Add(root, "TURRET");
    cTestNode& secondMuzzle = Add(turret, "MUZZLE");
    // This definition is a local and not in the fixture's list, so TearDown does not delete it.
    cBase3dRoot glowDefinition(CString("MUZZLE"));
    scene_doubles::cGlow glow;
    glow.SetDefinition(&glowDefinition);
    glow.SetParent(&root);

    // The walk meets BODY, its MUZZLE (occurrence 0), TURRET and its MUZZLE (occurrence 1), and
    // then the flare (occurrence 2). Asking for occurrence 3 runs past the last match and gives
    // null.
    EXPECT_EQ(root.FindNode("muzzle"), &firstMuzzle);
    EXPECT_EQ(root.FindNode("Muzzle", 1), &secondMuzzle) << "the second in depth-first order";
    EXPECT_EQ(root.FindNode("MUZZLE", 2), &glow) << "the attached flares come after the child nodes";
    EXPECT_EQ(root.FindNode("MUZZLE", 3), nullptr);
    EXPECT_EQ(turret.FindNode("TURRET"), nullptr) << "a node never finds itself";
    EXPECT_EQ(root.FindNode("MUZZ"), nullptr) << "names match whole";
    // The flare is a local, while the root lives on until the fixture is torn down, so it is
    // unhooked here.
    glow.SetParent(nullptr);
}

TEST_F(cNamedTree, TheSubtreeSearchReachesNodesBelowAChildThatFilesNone)
{
    cTestNode& arm = Add(root, "ARM");
    cTestNode& hand = Add(arm, "HAND");
    cBase3dNode fingerDefinition(CString("FINGER"));
    cTestNode finger; // hangs below the hand, which does not file it
    finger.SetDefinition(&fingerDefinition);
    finger.SetParent(&hand);

    // FindNode follows the manager links. The finger has the hand as its parent but no manager, so
    // neither the root nor the arm gets to it, while FindNodeInSubtrees does.
    EXPECT_EQ(root.FindNode("finger"), nullptr) << "the search descends only through filing nodes";
    EXPECT_EQ(arm.FindNode("finger"), nullptr);
    EXPECT_EQ(root.FindNodeInSubtrees("finger"), &finger);
    EXPECT_EQ(root.FindNodeInSubtrees("hand"), &hand);
    EXPECT_EQ(root.FindNodeInSubtrees("ROOT"), nullptr);
    finger.SetParent(nullptr);
    finger.SetDefinition(nullptr);
}

TEST_F(cNamedTree, TheNodeTableHoldsEveryIndexedNode)
{
    cTestNode& a = Add(root, "A");
    cTestNode& b = Add(a, "B");
    Add(root, "C");
    // The index belongs to the definition, not to the node. C is given none and so takes no slot.
    static_cast<cBase3dNode*>(a.GetDefinition())->SetIndex(3);
    static_cast<cBase3dNode*>(b.GetDefinition())->SetIndex(0);
    tArray<c3dNode*> table;
    root.FillNodeTable(table);
    // The table is as long as the highest index plus one: index 3 for A gives four slots. Slots 1
    // and 2 have no owner and hold null, so a reader of the table must expect gaps.
    ASSERT_EQ(table.count, 4);
    const std::vector<c3dNode*> expected = {&b, nullptr, nullptr, &a};
    EXPECT_EQ(std::vector<c3dNode*>(table.begin(), table.end()), expected);
}

TEST(SceneNodes, BoundsGrowByTheChildrenCarriedByTheLocalMatrix)
{
    cTestNode node;
    node.SetPosition({10, 0, 0});
    auto* box = new cBoxNode;
    box->SetParent(&node);
    // The box starts as the point at the origin and not as an empty box, so the origin stays
    // inside the result.
    tVec3<float> min = {0, 0, 0}, max = {0, 0, 0};
    Matrix4 lifted = IdentityMatrix4;
    lifted.m[3][2] = 5;
    // The node's move by 10 in x and the lift by 5 in z put the child's centre at (10, 0, 5). Its
    // box runs from (9, -1, 4) to (11, 1, 6), and joined with the origin that gives (0, -1, 0) to
    // (11, 1, 6). The result 4 is the child's.
    EXPECT_EQ(node.ExtendBounds(lifted, min, max), 4);
    ExpectNodeNear(min, {0, -1, 0}, "min");
    ExpectNodeNear(max, {11, 1, 6}, "max: the child at local x 10 lifted by 5");

    node.SetHidden(true);
    const tVec3<float> before = max;
    EXPECT_EQ(node.ExtendBounds(lifted, min, max), 0);
    EXPECT_EQ(max, before) << "a hidden node grows nothing";
    // Still the one call from before: hiding the node stops the walk ahead of its children.
    EXPECT_EQ(box->calls, 1);

    cTestNode leaf;
    EXPECT_EQ(leaf.ExtendBounds(lifted, min, max), 0) << "nothing below";
    box->SetParent(nullptr);
    delete box;
}

TEST(SceneNodes, AnimationReachesTheChildrenOnlyWhenTheDefinitionLetsThem)
{
    std::vector<std::string> log;
    cBase3dNode animated(CString("ANIMATED"));
    animated.SetChildrenAnimate(true);
    cBase3dNode still(CString("STILL"));
    cTestNode parent;
    cTestNode child;
    child.SetParent(&parent);
    parent.SetKeyframer(new cRecordingMover(log, "parent"));
    child.SetKeyframer(new cRecordingMover(log, "child"));
    cRecordingCamera camera(log);
    camera.SetParent(&parent);

    // The same two calls are made under both definitions. Under this one the child and the camera
    // must stay silent, so just the parent's two entries appear.
    parent.SetDefinition(&still);
    parent.SetAnimation(2, 0.5f, 3.0f);
    parent.BlendAnimation(1, 0, 2, 0, 0.5f);
    parent.SetDefinition(&animated);
    parent.SetAnimation(4, 0.5f, 3.0f);
    parent.BlendAnimation(1, 0, 3, 0, 0.25f);
    // Attached cameras play with the children, at speed 1, but take no blends.
    const std::vector<std::string> expected = {"parent play 2", "parent blend 1 2 5", "parent play 4",
                                               "child play 4",  "camera play 4 at 1", "parent blend 1 3 2",
                                               "child blend 1 3 2"};
    EXPECT_EQ(log, expected);
    camera.SetParent(nullptr);
    delete parent.GetKeyframer();
    delete child.GetKeyframer();
    parent.SetDefinition(nullptr);
}

TEST(SceneNodes, ACopyTakesTheDefinitionsScaleAndAClonedKeyframer)
{
    std::vector<std::string> log;
    cBase3dNode definition(CString("NODE"));
    // Three different scales are in play: 3 in the definition, 5 in the source and the new copy's
    // own. The result therefore shows which one was taken.
    definition.SetScale({3, 3, 3});
    cTestNode source;
    source.SetDefinition(&definition);
    source.SetPosition({1, 2, 3});
    source.SetScale({5, 5, 5});
    source.SetHidden(true);
    source.SetNeverCulled(true);
    source.SetKeyframer(new cRecordingMover(log, "source"));

    cTestNode copy;
    copy.CopyNodeFrom(source);
    EXPECT_EQ(copy.GetPosition(), (tVec3<float>{1, 2, 3}));
    EXPECT_EQ(copy.GetScale(), (tVec3<float>{3, 3, 3})) << "the definition's scale wins";
    // Nothing is rotated or parented, so the first matrix element is the x scale itself. A matrix
    // carried over from the source would show 5.
    EXPECT_FLOAT_EQ(copy.GetWorldMatrix().m[0][0], 3.0f) << "and the matrices follow the copy's own values";
    EXPECT_TRUE(copy.IsHidden());
    EXPECT_TRUE(copy.IsNeverCulled());
    EXPECT_EQ(copy.GetDefinition(), &definition);
    ASSERT_NE(copy.GetKeyframer(), source.GetKeyframer());
    // The clone must drive the copy. If it kept the source as its target, playing the copy would
    // move the wrong node.
    EXPECT_EQ(copy.GetKeyframer()->GetTarget(), &copy);
    copy.SetAnimation(1, 0, 1);
    EXPECT_EQ(log, std::vector<std::string>{"source copy play 1"});
    delete copy.GetKeyframer();
    delete source.GetKeyframer();
    copy.SetDefinition(nullptr);
    source.SetDefinition(nullptr);
}

TEST(SceneNodes, LightGroupsHoldTheWholeTree)
{
    cTestNode root;
    cTestNode child;
    cTestNode grandchild;
    child.SetParent(&root);
    grandchild.SetParent(&child);
    EXPECT_EQ(root.GetLightGroup()->id, 0) << "born in group 0";

    // The group is handed down the tree: the root, its child and its grandchild make three
    // members.
    root.SetGroup(5);
    const tArray<c3dNode*>& members = cUniverse::Instance().GetGroupNodes(5);
    EXPECT_EQ(members.count, 3);
    EXPECT_EQ(grandchild.GetLightGroup()->id, 5);
    // Clearing works downwards as well. The child takes the grandchild out with it, and the root
    // alone is left in group 5.
    child.ClearGroup();
    EXPECT_EQ(child.GetLightGroup(), nullptr);
    EXPECT_EQ(grandchild.GetLightGroup(), nullptr);
    // The list is asked for again and not read through the earlier reference.
    EXPECT_EQ(cUniverse::Instance().GetGroupNodes(5).count, 1);
    root.ClearGroup();
    EXPECT_EQ(cUniverse::Instance().FindGroup(5), nullptr) << "the emptied group is gone";
}

TEST(SceneNodes, ALightGroupGoesWhenItsLastNodeLeavesWithoutLights)
{
    // A universe of its own keeps the counts apart from the shared instance, where nodes made by
    // other tests are filed.
    cUniverse universe;
    EXPECT_EQ(universe.GetGroupLights(0).count, 0);
    EXPECT_EQ(ThrownMessage([&] { universe.GetGroupLights(7); }), "Nincs ilyen LightGroup");

    // These addresses point to no object. The universe may store and compare them, but a change
    // that makes it read through them would crash this test.
    auto* light = reinterpret_cast<cLight*>(0x10);
    c3dNode* node = reinterpret_cast<c3dNode*>(0x20);
    universe.AddLightToGroup(3, light);
    universe.AddLightToGroup(3, light);
    EXPECT_EQ(universe.GetGroupLights(3).count, 2) << "no duplicate test";
    // The light was entered twice, and one removal takes out one entry, so one remains.
    universe.RemoveLightFromGroup(3, light);
    EXPECT_EQ(universe.GetGroupLights(3).count, 1);
    universe.AddNodeToGroup(3, node);
    universe.RemoveNodeFromGroup(3, node);
    EXPECT_NE(universe.FindGroup(3), nullptr) << "a group with a light stays";

    universe.AddNodeToGroup(4, node);
    // Group 4 has no lights, so losing its last node removes it, and asking for its nodes throws.
    universe.RemoveNodeFromGroup(4, node);
    EXPECT_EQ(ThrownMessage([&] { universe.GetGroupNodes(4); }), "Nincs ilyen LightGroup");
    universe.RemoveNodeFromGroup(9, node);
    universe.RemoveLightFromGroup(9, light);
    // Group 0, which exists from the start, and group 3 with its light are left. Removing from id
    // 9 neither throws nor creates a group.
    EXPECT_EQ(universe.GetGroups().count, 2) << "ids without a group change nothing";
}

// Puts a node under a model and on a hand-driven clock, so that each test decides how much time
// lies between the node's stamp and its next move.
class cMovedNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        node.SetManager(model);
        node.SetParent(model);
        // As if the frame had just visited the node.
        node.SetStamp(clock.milliseconds);
        // Attaching the node may itself have notified the model, so counting starts afresh here.
        model->moves = 0;
    }
    void TearDown() override
    {
        // The node outlives the model as a fixture member, so both links are cut before the model
        // is deleted.
        node.SetParent(nullptr);
        node.SetManager(nullptr);
        delete model;
    }

    cManualClock clock;
    cTestModel* model = new cTestModel;
    cTestNode node;
};

TEST_F(cMovedNotification, AtMostOnceInAQuarterSecondBetweenVisits)
{
    node.SetPosition({1, 0, 0});
    EXPECT_EQ(model->moves, 0) << "a visit in this very millisecond";
    // 251 ms is just past the limit, so the first move notifies and sets the stamp to now. The
    // second move comes at a distance of 0 ms and stays silent.
    clock.Advance(251);
    node.SetPosition({2, 0, 0});
    node.SetPosition({3, 0, 0});
    EXPECT_EQ(model->moves, 1);
    EXPECT_EQ(node.GetStamp(), clock.milliseconds);
    clock.Advance(250);
    node.SetPosition({4, 0, 0});
    EXPECT_EQ(model->moves, 1) << "250 ms is not past the stamp";
    // The silent move at 250 ms left the stamp alone, so this makes 251 ms since the last
    // notification. InvalidateTransform takes the same route as a setter.
    clock.Advance(1);
    node.InvalidateTransform();
    EXPECT_EQ(model->moves, 2);
}

TEST_F(cMovedNotification, ABatchOnlyMarksTheModelChanged)
{
    model->SetBatching(true);
    // Well over a quarter second passes, so the missing notification below is due to the batch and
    // not to the time limit.
    clock.Advance(1000);
    const uint32_t stamp = node.GetStamp();
    // The model inherits two hulls, each with its own valid flag, so the calls must name the base
    // they mean.
    model->cBoundingHull::SetValid(true);
    node.SetPosition({1, 0, 0});
    EXPECT_TRUE(model->IsChanged());
    EXPECT_EQ(model->moves, 0);
    EXPECT_EQ(node.GetStamp(), stamp);
    EXPECT_TRUE(model->cBoundingHull::IsValid());

    model->SetBatching(false);
    // The batch left the old stamp in place, so the first move after it is notified without
    // further waiting.
    node.SetPosition({2, 0, 0});
    EXPECT_EQ(model->moves, 1);
    EXPECT_FALSE(model->cBoundingHull::IsValid()) << "both hulls go stale";
    EXPECT_FALSE(model->cBaseBoundingHull::IsValid());
}

TEST(SceneNodes, AChildDefinitionLosesTheParentsReferenceWithIt)
{
    auto* light = new scene_doubles::cLightDefinition("LAMP");
    auto* camera = new cBaseCamera("EYE");
    auto* child = new cBase3dNode(CString("CHILD"));
    // Plays the part of an instance that still uses the camera. The light gets no such reference,
    // so the parent's is its last, and the test does not touch it after the block.
    camera->AddReference();
    {
        cBase3dNode parent(CString("PARENT"));
        light->SetManager(&parent);
        camera->SetManager(&parent);
        child->SetManager(&parent);
    }
    EXPECT_EQ(camera->GetRefCount(), 1) << "an instance's reference keeps it";
    EXPECT_EQ(child->GetRefCount(), 0) << "a node definition outlives its last release";
    // Dropping the last reference is enough for the camera, whereas the child has to be deleted by
    // hand although its count is already 0.
    camera->DropReference();
    delete child;
}

TEST(SceneNodes, RampsLeaveVerticesAloneWithoutASpan)
{
    float t = -1;
    // The fraction is (5 - 0) / (10 - 0) = 0.5.
    EXPECT_TRUE(c3dNode::RampFraction(5, 0, 10, t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FALSE(c3dNode::RampFraction(5, 3, 3, t)) << "Q - P = 0";
    EXPECT_FALSE(c3dNode::RampFraction(NAN, 0, 1, t));
    // 0.5 times 255 is 127.5, cut to 127 or 0x7F. It replaces the old alpha 0x12 and leaves the
    // colour bytes as they were.
    EXPECT_EQ(c3dNode::RampOpacity(0x12345678, 0.5f), 0x7F345678u) << "127 into the alpha byte";
    // 1.5 times 255 is cut to 382, or 0x17E, and the byte keeps 0x7E. The opacity is not clamped,
    // so a fraction above 1 wraps round.
    EXPECT_EQ(c3dNode::RampOpacity(0xFF000000, 1.5f), 0x7E000000u) << "382 keeps its low eight bits";
    EXPECT_FLOAT_EQ(c3dNode::RampWeight(0.5f), 0.875f);
}
} // namespace
