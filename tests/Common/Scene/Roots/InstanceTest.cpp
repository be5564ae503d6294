// Instances: filing with parents and managers, scenes, matrices and their
// invalidation, definitions, instancing and cloning.
#include "Common/System/Exception.h"
#include "SceneDoubles.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace scene_doubles;

// The doubles write to one event log shared by all tests, so it is emptied before each one;
// otherwise the exact order comparisons would see entries left by earlier tests.
class SceneInstances : public ::testing::Test
{
protected:
    void SetUp() override { Events().clear(); }
};

// A node keeps two independent sets of lists: children attached with SetParent, read through the
// GetChild functions, and dependents filed with SetManager, read through the plain ones. One node
// plays both roles here, so a mix-up between the sets would show.
TEST_F(SceneInstances, ParentsAndManagersFileChildrenByKind)
{
    cNode parent;
    cNode node;
    cSprites sprites;
    cPlainLight light;
    cView view;
    cGlow glow;
    for (c3dRoot* child : std::initializer_list<c3dRoot*>{&node, &sprites, &light, &view, &glow})
    {
        child->SetParent(&parent);
        child->SetManager(&parent);
    }
    EXPECT_EQ(parent.GetChildNodes().count, 1);
    EXPECT_EQ(parent.GetChildNodes()[0], &node) << "sprite groups are not filed as nodes";
    EXPECT_EQ(parent.GetChildSpriteGroups()[0], &sprites);
    EXPECT_EQ(parent.GetChildLights()[0], &light);
    EXPECT_EQ(parent.GetChildCameras()[0], &view);
    EXPECT_EQ(parent.GetChildFlares()[0], &glow);

    EXPECT_EQ(parent.GetNodes().count, 1);
    EXPECT_EQ(parent.GetNodes()[0], &node);
    EXPECT_EQ(parent.GetSpriteGroups()[0], &sprites);
    EXPECT_EQ(parent.GetLights()[0], &light);
    EXPECT_EQ(parent.GetFlares()[0], &glow);
    EXPECT_EQ(view.GetManager(), &parent);

    // Detaching clears the parent links but not the manager links, so the loop has to unfile each
    // child separately.
    parent.DetachChildren();
    for (c3dRoot* child : std::initializer_list<c3dRoot*>{&node, &sprites, &light, &view, &glow})
    {
        EXPECT_EQ(child->GetParent(), nullptr);
        child->SetManager(nullptr);
    }
    // Counts cannot be negative, so a sum of zero proves that each list in it is empty.
    EXPECT_EQ(parent.GetChildNodes().count + parent.GetChildLights().count + parent.GetChildCameras().count, 0);
    EXPECT_EQ(parent.GetNodes().count + parent.GetLights().count + parent.GetFlares().count, 0);
}

TEST_F(SceneInstances, RemovingADependentMovesTheLastIntoThePlace)
{
    cNode manager;
    cNode a, b, c, stranger;
    for (cNode* node : {&a, &b, &c})
        node->SetManager(&manager);
    // A node that was never filed is ignored, without an exception and without disturbing the
    // list.
    manager.RemoveDependent(stranger);
    EXPECT_EQ(manager.GetNodes().count, 3);
    // The last entry moves into the freed first slot, so the order changes from a, b, c to c, b.
    a.SetManager(nullptr);
    ASSERT_EQ(manager.GetNodes().count, 2);
    EXPECT_EQ(manager.GetNodes()[0], &c);
    EXPECT_EQ(manager.GetNodes()[1], &b);
    b.SetManager(nullptr);
    c.SetManager(nullptr);
}

TEST_F(SceneInstances, UnchangedSettersRunNoHooks)
{
    cScene scene;
    cNode parent;
    cNode node;
    node.SetParent(&parent);
    node.SetScene(&scene);
    node.SetManager(&parent);
    // The baselines are taken after the first round of setters, so hooks run by those genuine
    // changes do not count against the repeats.
    const int parentChanges = node.parentChanges;
    const int sceneChanges = node.sceneChanges;

    node.SetParent(&parent);
    node.SetScene(&scene);
    node.SetManager(&parent);
    EXPECT_EQ(node.parentChanges, parentChanges);
    EXPECT_EQ(node.sceneChanges, sceneChanges);
    // A repeated SetScene must not register the node twice, nor may the repeated parent and
    // manager calls below file it twice.
    EXPECT_EQ(scene.registered.size(), 1u);
    EXPECT_EQ(parent.GetChildNodes().count, 1);
    EXPECT_EQ(parent.GetNodes().count, 1);
    node.SetManager(nullptr);
    node.SetScene(nullptr);
    EXPECT_EQ(scene.unregistered, std::vector<cSceneDepender3dRoot*>{&node});
}

TEST_F(SceneInstances, ANodesSceneReachesItsChildrenButNotItsCameras)
{
    cScene scene;
    cNode root;
    cNode child;
    cPlainLight light;
    cGlow glow;
    cSprites sprites;
    cView view;
    for (c3dRoot* c : std::initializer_list<c3dRoot*>{&child, &light, &glow, &sprites, &view})
        c->SetParent(&root);
    root.SetScene(&scene);
    // The order matters: the root registers before its children. The view is attached to the root
    // as well but must be missing from this list.
    const std::vector<cSceneDepender3dRoot*> expected = {&root, &child, &light, &glow, &sprites};
    EXPECT_EQ(scene.registered, expected);
    EXPECT_EQ(light.GetScene(), &scene);
    // Clearing the scene travels the same way down, so the same five objects leave it.
    root.SetScene(nullptr);
    EXPECT_EQ(scene.unregistered.size(), 5u);
    EXPECT_EQ(child.GetScene(), nullptr);
    root.DetachChildren();
}

TEST_F(SceneInstances, WorldMatricesFollowTheParentAndAreRecomputedWhenInvalidated)
{
    cNode parent(10);
    cNode child(1);
    // Matrices are computed on request, and this one is now cached. Attaching the parent next must
    // drop it, or the following line would still read 1 and not 10 + 1 = 11.
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 1.0f) << "no parent: the local matrix";
    child.SetParent(&parent);
    EXPECT_EQ(child.GetWorldPosition().x, 11.0f);

    cPlainLight light;
    cView view;
    cGlow glow;
    cSprites sprites;
    for (c3dRoot* c : std::initializer_list<c3dRoot*>{&light, &view, &glow, &sprites})
        c->SetParent(&child);
    // This puts the glow's world matrix in use, which later decides whether it is told of an
    // invalidation. The sprites are deliberately never asked for theirs.
    glow.GetWorldMatrix();
    EXPECT_EQ(glow.GetWorldMatrix().m[3][0], 11.0f);
    const int lightChanges = light.parentChanges;

    // Changing the field alone is not noticed here, unlike with definitions, which recompute on
    // every request. Whoever changes an instance's local transform has to call
    // InvalidateTransform.
    parent.offset = 20;
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 11.0f) << "cached until invalidated";
    // One call on the parent reaches the child and, through it, the objects attached below.
    parent.InvalidateTransform();
    EXPECT_FALSE(child.IsWorldMatrixValid());
    EXPECT_EQ(light.parentChanges, lightChanges + 1);
    EXPECT_EQ(glow.worldInvalidations, 1) << "a flare with its world matrix in use hears of it";
    EXPECT_EQ(sprites.worldInvalidations, 0) << "a sprite group that never computed one does not";
    // The glow is asked before the child, so its request has to refresh the whole chain above it:
    // 20 from the parent plus 1 from the child.
    EXPECT_EQ(glow.GetWorldMatrix().m[3][0], 21.0f);
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 21.0f);
    child.DetachChildren();
    child.SetParent(nullptr);
}

// The definition's own first reference is part of each count: 1 alone, 3 with two bound instances,
// 2 once the second lets go.
TEST_F(SceneInstances, BindingCountsTheDefinitionsHolders)
{
    cBaseSpriteGroup definition;
    {
        cSprites first, second;
        first.SetDefinition(&definition);
        second.SetDefinition(&definition);
        EXPECT_EQ(definition.GetRefCount(), 3);
        // Binding to the same definition must neither leak a reference nor drop the last one on
        // the way.
        first.SetDefinition(&definition);
        EXPECT_EQ(definition.GetRefCount(), 3) << "rebinding the same definition keeps one reference";
        second.SetDefinition(nullptr);
        EXPECT_EQ(definition.GetRefCount(), 2);
    }
    // Leaving the block destroys both instances. The first gives back its reference, and the
    // second has none left, so it must not release again.
    EXPECT_EQ(definition.GetRefCount(), 1) << "a destroyed instance gives its reference back";
}

// The search starts at the parent, not at the node itself. That is why the model finds nothing
// although it is a model, while the leaf passes over the plain middle node to reach it.
TEST_F(SceneInstances, TheOwnerModelIsTheNearestModelAbove)
{
    cNode top;
    cModelNode model;
    cNode middle;
    cNode leaf;
    model.SetParent(&top);
    middle.SetParent(&model);
    leaf.SetParent(&middle);
    EXPECT_EQ(leaf.FindOwnerModel(), &model);
    EXPECT_EQ(model.FindOwnerModel(), nullptr);
    EXPECT_EQ(middle.FindOwnerModel(), &model);
    leaf.SetParent(nullptr);
    middle.SetParent(nullptr);
    model.SetParent(nullptr);
}

// The definitions are filed in exactly the reverse of the expected order, so the result can only
// come from the order in which the kinds are instanced.
TEST_F(SceneInstances, ChildrenAreInstancedNodesFirstCamerasLast)
{
    cBaseManager3dRoot definition;
    cBaseCamera camera("CAMERA");
    cBaseSpriteGroup sprites; // sprite group definitions carry no name
    cBaseFlare flare("FLARE");
    cLightDefinition light("LIGHT");
    cBase3dNode node(CString("NODE"));
    for (cBase3dRoot* child : std::initializer_list<cBase3dRoot*>{&camera, &sprites, &flare, &light, &node})
        child->SetManager(&definition);

    cNode instance;
    std::vector<c3dRoot*> made;
    // InstantiateChildren leaves the choice of instance class to this callback and then
    // initialises, attaches and files whatever it returns. The explicit return type is needed so
    // that the different classes come back as one base pointer.
    instance.InstantiateChildren(definition, [&](cBase3dRoot& child) -> c3dRoot* {
        c3dRoot* made1 = nullptr;
        if (child.IsKindOf(cBaseSpriteGroup::GetTag()))
            made1 = new cSprites;
        else if (child.IsKindOf(cBase3dNode::GetTag()))
            made1 = new cNode;
        else if (child.IsKindOf(cBaseLightKind::GetTag()))
            made1 = new cPlainLight;
        else if (child.IsKindOf(cBaseCamera::GetTag()))
            made1 = new cView;
        else
            made1 = new cGlow;
        // Remembered because the test has to unfile and delete these objects itself at the end.
        made.push_back(made1);
        return made1;
    });
    // The fourth entry ends after the space because its definition has no name.
    const std::vector<std::string> order = {"init NODE", "init LIGHT", "init FLARE", "init ", "init CAMERA"};
    EXPECT_EQ(Events(), order);
    for (c3dRoot* child : made)
    {
        EXPECT_EQ(child->GetParent(), &instance);
        EXPECT_EQ(child->GetManager(), &instance);
    }
    // Four of the five are counted here; the camera is covered by the parent and manager checks in
    // the loop above.
    EXPECT_EQ(instance.GetNodes().count + instance.GetLights().count + instance.GetFlares().count +
                  instance.GetSpriteGroups().count,
              4);
    instance.DetachChildren();
    for (c3dRoot* child : made)
    {
        // Unfiled before being deleted, so the instance does not keep a pointer to a dead object
        // in its lists.
        child->SetManager(nullptr);
        delete child;
    }
}

TEST_F(SceneInstances, CloningCopiesTheManagerAndSkipsDependentsThatCannotBeCloned)
{
    cScene scene;
    cBase3dNode definition(CString("NODE"));
    cNode parent;
    cNode source(5);
    source.SetDefinition(&definition);
    source.SetParent(&parent);
    source.SetScene(&scene);
    // The dependents are created on the heap because DestroyDependents is what ends their lives
    // below.
    auto* childNode = new cNode(1);
    auto* light = new cPlainLight;
    auto* glow = new cGlow;
    for (c3dRoot* dependent : std::initializer_list<c3dRoot*>{childNode, light, glow})
        dependent->SetManager(&source);

    // Clone returns a base pointer, so the cast is needed to reach the node's own functions.
    auto* copy = static_cast<cNode*>(source.Clone());
    EXPECT_EQ(copy->GetDefinition(), &definition);
    // One reference belongs to the definition itself, one to the source and one to the copy.
    EXPECT_EQ(definition.GetRefCount(), 3);
    EXPECT_EQ(copy->GetParent(), &parent);
    EXPECT_EQ(copy->GetScene(), &scene);
    EXPECT_EQ(copy->GetWorldMatrix().m[3][0], 5.0f);
    EXPECT_EQ(copy->GetNodes().count, 1);
    // The dependent node is cloned too, not shared. If both managers held the same object,
    // destroying the copy's dependents would take it from the source.
    EXPECT_NE(copy->GetNodes()[0], childNode);
    EXPECT_EQ(copy->GetFlares().count, 1);
    EXPECT_EQ(copy->GetLights().count, 0) << "lights cannot be cloned and are left out";
    EXPECT_EQ(source.GetNodes().count, 1) << "the source keeps its own dependents";
    EXPECT_EQ(source.GetFlares().count, 1);

    // The copy's dependents go first, then the copy itself through Destruct, before the source
    // gives up its own dependents, scene and parent.
    copy->DestroyDependents();
    EXPECT_EQ(copy->GetNodes().count + copy->GetFlares().count, 0);
    copy->Destruct();
    source.DestroyDependents();
    source.SetScene(nullptr);
    source.SetParent(nullptr);
}

// Dependents are filed with the sprites first and the nodes last, yet the nodes are destroyed
// first. The sequence therefore follows the manager's order of lists, not the order of filing.
TEST_F(SceneInstances, DestroyingDependentsGoesListByListFirstElementFirst)
{
    cNode manager;
    for (c3dRoot* dependent : std::initializer_list<c3dRoot*>{new cSprites, new cPlainLight, new cNode, new cNode})
        dependent->SetManager(&manager);
    manager.DestroyDependents();
    const std::vector<std::string> order = {"destruct node", "destruct node", "destruct light", "destruct sprites"};
    EXPECT_EQ(Events(), order);
    EXPECT_EQ(manager.GetNodes().count + manager.GetLights().count + manager.GetSpriteGroups().count, 0);
}

// AddElement and RemoveElement on an instance accept a camera and throw for a node. Nodes and the
// other kinds are filed as dependents through SetManager instead.
TEST_F(SceneInstances, OnlyCamerasAreFiledAsElements)
{
    cNode manager;
    cView view;
    cNode node;
    manager.AddElement(view);
    EXPECT_EQ(manager.GetCameras().count, 1);
    manager.RemoveElement(view);
    EXPECT_EQ(manager.GetCameras().count, 0);
    EXPECT_EQ(ThrownMessage([&] { manager.AddElement(node); }), "cManager3dRoot.AddElement() - Bad Type!");
    EXPECT_EQ(ThrownMessage([&] { manager.RemoveElement(node); }), "cManager3dRoot.RemoveElement() - Bad Type!");
}
} // namespace
