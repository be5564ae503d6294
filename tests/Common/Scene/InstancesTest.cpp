// Instances made from definitions: the kind each definition gives, the node
// side of building from a definition, and nodes with fresh definitions.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Instances.h"
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A concrete node that counts its InitFromBase calls and frees what it holds, so that a test can
// keep it on the stack.
class cTestNode : public c3dNode
{
public:
    ~cTestNode() override
    {
        // Dependents go first, then the cameras, then the keyframer. The camera loop reads index 0
        // each time and ends only because a destroyed camera leaves the node's list.
        DestroyDependents();
        // Cameras hang below the node without being its dependents.
        while (GetChildCameras().count > 0)
            GetChildCameras()[0]->Destruct();
        delete GetKeyframer();
    }
    void Destruct() override { delete this; }
    // The call is counted even when the definition is null or no node; the kind is checked before
    // the cast, and only a node definition is copied from.
    void InitFromBase(cBase3dRoot* definition) override
    {
        ++inits;
        if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
            InitNodeFromBase(*this, *static_cast<cBase3dNode*>(definition));
    }
    int inits = 0;
};

TEST(SceneInstances, EachDefinitionKindGivesItsInstanceBoundToIt)
{
    struct cCase
    {
        cBase3dRoot* definition;
        const void* instanceTag;
        const char* lightName;
    };
    // These definitions live on the stack, so each instance has to let go of its definition before
    // the test ends.
    cBaseDirectionalLight sun("SUN");
    cBasePointLight lamp("LAMP");
    cBaseSpotLight spot("SPOT");
    cBaseCamera view("VIEW");
    cBaseFlare flare("FLARE");
    const cCase cases[] = {{&flare, cFlare::GetTag(), nullptr},
                           {&sun, cDirectionalLight::GetTag(), "0"},
                           {&lamp, cPointLight::GetTag(), "1"},
                           {&spot, cSpotLight::GetTag(), "2"},
                           {&view, cCamera::GetTag(), nullptr}};
    for (const cCase& c : cases)
    {
        c3dRoot* instance = cBase3dRoot::CreateInstance(*c.definition);
        EXPECT_TRUE(instance->IsKindOf(c.instanceTag));
        EXPECT_EQ(instance->GetDefinition(), c.definition) << "the light's own definition was let go";
        // One reference from the definition's own creation and one from the instance; destroying
        // the instance brings the count back to 1.
        EXPECT_EQ(c.definition->GetRefCount(), 2);
        instance->Destruct();
        EXPECT_EQ(c.definition->GetRefCount(), 1);
    }

    // A definition kind without an instance of its own is refused with an exception.
    cBaseSimulatedPointLight simulated("SIM");
    EXPECT_EQ(ThrownMessage([&] { cBase3dRoot::CreateInstance(simulated); }), kBadObjectId);
}

TEST(SceneInstances, ANodeBuiltFromItsDefinitionTakesItsValuesAndChildren)
{
    cBase3dNode definition(CString("TURRET"));
    definition.SetChildrenAnimate(true);
    definition.SetPosition({1, 2, 3});
    definition.SetScale({2, 2, 2});
    definition.SetHiddenFlag(true);
    definition.SetFlareOnly(true);
    // The keyframer is made with a reference that belongs to the test, which drops it at the end,
    // after the definition has let go.
    auto* keys = new cBase3dNodeKeyframer(CString("TURRET"));
    definition.SetBaseKeyframer(keys);
    auto* sun = new cBaseDirectionalLight("SUN");
    auto* eye = new cBaseCamera("EYE");
    sun->SetManager(&definition);
    eye->SetManager(&definition);

    cTestNode node;
    // The binding is made here, separately from InitFromBase, which in this node only counts and
    // copies.
    node.SetDefinition(&definition);
    node.InitFromBase(&definition);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{1, 2, 3}));
    EXPECT_EQ(node.GetScale(), (tVec3<float>{2, 2, 2}));
    EXPECT_TRUE(node.IsHidden());
    // The definition's flare-only flag comes out as the node's never-culled state.
    EXPECT_TRUE(node.IsNeverCulled());
    ASSERT_NE(node.GetKeyframer(), nullptr);
    // The node's keyframer has to drive the node itself, not the definition it was built from.
    EXPECT_EQ(node.GetKeyframer()->GetTarget(), static_cast<cMotivator*>(&node));
    ASSERT_EQ(node.GetChildLights().count, 1);
    // The child is a new light bound to the definition's child, not that child itself.
    EXPECT_EQ(node.GetChildLights()[0]->GetDefinition(), sun);
    EXPECT_EQ(node.GetLights().count, 1) << "the node manages what hangs below it";
    ASSERT_EQ(node.GetChildCameras().count, 1);
    EXPECT_EQ(node.GetChildCameras()[0]->GetDefinition(), eye);
    // Lets go of the definition while it still exists.
    node.SetDefinition(nullptr);
    definition.SetBaseKeyframer(nullptr);
    keys->DropReference();
}

// The maker registered below for kind 5; it returns a new definition with the given name.
cBase3dNode* MakeDummy(const CString& name) { return new cBase3dNode(name); }

TEST(SceneInstances, ANodeWithANewDefinitionHoldsItsOnlyReference)
{
    cTestNode node;
    // The model tree's own dummy maker, when an earlier case registered the
    // kinds, is back in place after the case.
    const tNewBaseMaker dummies = SetNewBaseMaker(5, nullptr);
    // Kind 5 has just lost its maker, so it is refused with the same message as 9 and -1.
    EXPECT_EQ(ThrownMessage([&] { CreateWithNewBase(node, 9, "X"); }), kBadObjectId);
    EXPECT_EQ(ThrownMessage([&] { CreateWithNewBase(node, -1, "X"); }), kBadObjectId);
    EXPECT_EQ(ThrownMessage([&] { CreateWithNewBase(node, 5, "X"); }), kBadObjectId)
        << "a kind that registered no maker";
    // A refused kind leaves the node as it was: without a definition and not initialised.
    EXPECT_EQ(node.GetDefinition(), nullptr);
    EXPECT_EQ(node.inits, 0);

    SetNewBaseMaker(5, &MakeDummy);
    CreateWithNewBase(node, 5, "HOOK");
    // SetNewBaseMaker returns the maker it replaces, so one call both puts the earlier one back
    // and checks that MakeDummy was in place. It comes before the ASSERT below, whose failure
    // would leave the test without restoring it.
    EXPECT_EQ(SetNewBaseMaker(5, dummies), &MakeDummy);
    ASSERT_NE(node.GetDefinition(), nullptr);
    EXPECT_EQ(std::string(node.GetDefinition()->GetName()), "HOOK");
    // The count is 1 and not 2: no reference from the making is left beside the node's.
    EXPECT_EQ(node.GetDefinition()->GetRefCount(), 1);
    EXPECT_EQ(node.inits, 1);
    // The pointer is taken before the node forgets it; from here on the test deletes the
    // definition.
    std::unique_ptr<cBase3dRoot> definition(node.GetDefinition());
    node.SetDefinition(nullptr); // a node definition outlives its last release
}
} // namespace
