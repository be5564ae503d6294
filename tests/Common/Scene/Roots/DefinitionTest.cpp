// Definitions: reference counts, world matrices and filing by kind.
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/Exception.h"
#include "SceneDoubles.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// A node definition translated by `offset` that counts hierarchy changes.
class cNodeDefinition : public cBase3dNode
{
public:
    // The offset shows up in the matrix only once ResetLocalMatrix has run, so building a node
    // leaves its matrix alone.
    explicit cNodeDefinition(const char* name, float x = 0) : cBase3dNode(CString(name)), offset(x) {}

    // The base resets the matrix first and the offset is written afterwards; in the other order
    // the reset could wipe it. Row 3 holds the translation, so m[3][0] is the shift along x that
    // the tests read back.
    void ResetLocalMatrix() override
    {
        cBase3dNode::ResetLocalMatrix();
        m_Local.m[3][0] = offset;
    }
    void OnHierarchyChanged() override
    {
        ++hierarchyChanges;
        cBase3dNode::OnHierarchyChanged();
    }

    // Read again at each reset, so a test can change it on a live node and see whether the matrix
    // is recomputed or kept.
    float offset;
    int hierarchyChanges = 0;
};

TEST(SceneDefinitions, TheLastReferenceReleasesAndTheCountStopsAtZero)
{
    // Overriding Destruct turns the release into a counter, so the object can live on the stack
    // and still be inspected after its last reference is gone.
    struct cCounted : cBase
    {
        explicit cCounted(int& destructs) : m_Destructs(destructs) {}
        void Destruct() override { ++m_Destructs; }
        int& m_Destructs;
    };
    int destructs = 0;
    cCounted definition(destructs);
    // A new definition already holds one reference. The count goes 1, 2, 1 without a release, then
    // the second drop takes it to 0 and calls Destruct once.
    definition.AddReference();
    definition.DropReference();
    EXPECT_EQ(destructs, 0);
    definition.DropReference();
    EXPECT_EQ(destructs, 1);
    EXPECT_EQ(definition.GetRefCount(), 0);
    // A drop at zero must neither make the count negative nor call Destruct a second time.
    definition.DropReference();
    EXPECT_EQ(definition.GetRefCount(), 0);
    EXPECT_EQ(destructs, 1);

    // This node is a local variable and is read after its count reaches zero, so the release must
    // not delete it.
    cNodeDefinition node("NODE");
    node.DropReference();
    EXPECT_EQ(node.GetRefCount(), 0) << "a node definition outlives its last release";
}

TEST(SceneDefinitions, WorldMatrixIsLocalTimesTheMatrixParentsOnEveryRequest)
{
    cNodeDefinition parent("PARENT", 10);
    cNodeDefinition child("CHILD", 1);
    // Without a matrix parent the world matrix is the local one, here the child's own offset of 1.
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 1.0f);
    child.SetMatrixParent(&parent);
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 11.0f);
    // Nothing is told about this change. Reaching 20 + 1 = 21 below therefore requires the request
    // to reset the parent's matrix as well as the child's.
    parent.offset = 20;
    EXPECT_EQ(child.GetWorldMatrix().m[3][0], 21.0f) << "nothing is cached between requests";
    EXPECT_TRUE(child.IsWorldMatrixValid());

    cBaseCamera camera("CAM");
    EXPECT_EQ(camera.GetWorldMatrix().m[3][0], 0.0f) << "a camera keeps the matrix it has";
}

TEST(SceneDefinitions, ElementsAreFiledByKindFirstMatchFirst)
{
    // Declared before the elements, so it is destroyed after them and their manager pointers stay
    // good while they are torn down.
    cBaseManager3dRoot manager;
    EXPECT_TRUE(manager.GetChildrenAnimate()) << "an unnamed manager lets its children animate";
    cBaseSpriteGroup sprites;
    cNodeDefinition node("NODE");
    scene_doubles::cLightDefinition light("SPOT");
    cBaseCamera camera("CAM");
    cBaseFlare flare("FLARE");
    // The elements are handed over as plain cBase3dRoot pointers, so the list each one lands in is
    // decided by its kind at run time, not by the static type at the call.
    for (cBase3dRoot* element : std::initializer_list<cBase3dRoot*>{&sprites, &node, &light, &camera, &flare})
        element->SetManager(&manager);
    // The count is asserted, not just expected, because indexing an empty list on the next line
    // would be invalid.
    ASSERT_EQ(manager.GetSpriteGroups().count, 1);
    EXPECT_EQ(manager.GetSpriteGroups()[0], &sprites) << "a sprite group is not filed as a node";
    ASSERT_EQ(manager.GetNodes().count, 1);
    EXPECT_EQ(manager.GetNodes()[0], &node);
    ASSERT_EQ(manager.GetLights().count, 1);
    EXPECT_EQ(manager.GetLights()[0], &light);
    ASSERT_EQ(manager.GetCameras().count, 1);
    EXPECT_EQ(manager.GetCameras()[0], &camera);
    ASSERT_EQ(manager.GetFlares().count, 1);
    EXPECT_EQ(manager.GetFlares()[0], &flare);
    EXPECT_EQ(node.GetManager(), &manager);
}

TEST(SceneDefinitions, RefusedKindsLeaveEverythingAsItWas)
{
    cBaseManager3dRoot first;
    cBaseManager3dRoot second;
    cBaseModel model("TANK");
    cBase3dRoot plain;

    // SetManager goes through the new manager's AddElement, whose exception passes out to the
    // caller. The element must not have stored the new manager by then, which the null checks
    // below confirm.
    EXPECT_EQ(ThrownMessage([&] { model.SetManager(&second); }),
              "cBaseManager3dRoot.AddElement() - BaseModel not useable as cBase3dNode in BaseManager3dRoot");
    EXPECT_EQ(ThrownMessage([&] { plain.SetManager(&second); }), "cBaseManager3dRoot.AddElement() - Bad Type!");
    // ThrownMessage yields the text alone, so the call is repeated here to read the kind carried
    // by the exception.
    try
    {
        plain.SetManager(&second);
    }
    catch (const cException& e)
    {
        EXPECT_EQ(std::string(e.GetKind().GetString()), "Simple Exception");
    }
    EXPECT_EQ(model.GetManager(), nullptr);
    EXPECT_EQ(plain.GetManager(), nullptr);
    EXPECT_EQ(second.GetNodes().count, 0);

    // Neither element was ever filed in this manager, yet both calls throw: the kind is refused
    // before any search. An unfiled element of an accepted kind is ignored instead.
    EXPECT_EQ(ThrownMessage([&] { first.RemoveElement(model); }),
              "cBaseManager3dRoot.RemoveElement() - BaseModel not useable as cBase3dNode in BaseManager3dRoot");
    EXPECT_EQ(ThrownMessage([&] { first.RemoveElement(plain); }), "cBaseManager3dRoot.RemoveElement() - Bad Type!");
}

TEST(SceneDefinitions, RemovalMovesTheLastElementIntoThePlace)
{
    cBaseManager3dRoot manager;
    cNodeDefinition a("A"), b("B"), c("C"), stranger("D");
    for (cNodeDefinition* node : {&a, &b, &c})
        node->SetManager(&manager);
    manager.RemoveElement(stranger);
    EXPECT_EQ(manager.GetNodes().count, 3) << "an element that is not filed is ignored";
    // Clearing the manager also takes the node out of the manager's list. The last entry fills the
    // gap, so A, B, C becomes C, B; code that walks the list while removing cannot rely on its
    // order.
    a.SetManager(nullptr);
    const tArray<cBase3dNode*>& nodes = manager.GetNodes();
    ASSERT_EQ(nodes.count, 2);
    EXPECT_EQ(nodes[0], &c);
    EXPECT_EQ(nodes[1], &b);
}

TEST(SceneDefinitions, ManagerChangesReachTheHierarchyOnlyWhenSomethingChanges)
{
    cBaseManager3dRoot first, second;
    cNodeDefinition holder("HOLDER");
    cNodeDefinition child("CHILD");
    // This filing accounts for the child's single change. The holder's own move on the next line
    // adds nothing to it, because the holder's world matrix has not been requested yet.
    child.SetManager(&holder);
    holder.SetManager(&first);
    EXPECT_EQ(holder.hierarchyChanges, 1);
    EXPECT_EQ(child.hierarchyChanges, 1);

    // The request makes the holder's matrices valid. That gives the repeated SetManager something
    // it could wrongly invalidate, and lets the later real change travel on to the child.
    holder.GetWorldMatrix();
    holder.SetManager(&first);
    EXPECT_EQ(holder.hierarchyChanges, 1) << "the same manager changes nothing";
    EXPECT_TRUE(holder.IsLocalMatrixValid());

    // A real change takes the holder out of the first list, files it in the second, drops its
    // local matrix and raises both counters from 1 to 2.
    holder.SetManager(&second);
    EXPECT_EQ(holder.hierarchyChanges, 2);
    EXPECT_EQ(child.hierarchyChanges, 2) << "a manager whose world matrix was in use passes the change on";
    EXPECT_FALSE(holder.IsLocalMatrixValid());
    EXPECT_EQ(first.GetNodes().count, 0);
    EXPECT_EQ(second.GetNodes().count, 1);
    child.SetManager(nullptr);
}
} // namespace
