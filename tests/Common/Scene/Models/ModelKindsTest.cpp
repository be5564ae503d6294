// The model kinds: which model each kind tag makes, the kind lists, the
// instance kind of each definition, the planet's parts and the physical
// model's motion.
#include "Common/Scene/Instances.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/PhysicalModel.h"
#include "Common/Scene/Models/PlanetModel.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks how the model classes fit together at run time: the length of their kind lists, the model
// made for a tag, and the definition behind an instance. Most tests create an object, ask IsKindOf
// what came out and read the definition's reference count to see who holds it. The last two follow
// a loaded planet from child names to parts, and a physical model through successive times.
template <class T>
int Length()
{
    return T::GetTagList().GetTags().count;
}

class ModelKinds : public cModelFixture
{
};
} // namespace

// The numbers are whole list lengths, so a base class reached along two paths adds its entries
// twice. Adding or removing a base above one of these classes changes its number and those of its
// descendants.
TEST_F(ModelKinds, KindListsCountEveryPathToTheRoot)
{
    const std::pair<int, int> lengths[] = {
        {Length<cBase3dObject>(), 8},  {Length<cBaseStatic3dObject>(), 9}, {Length<cBaseSkined3dObject>(), 9},
        {Length<c3dObject>(), 19},     {Length<cMorphed3dObject>(), 20},   {Length<cDynamic3dObject>(), 20},
        {Length<cBaseDummy>(), 8},     {Length<cBaseBone>(), 8},           {Length<cDummy>(), 17},
        {Length<cBone>(), 17},         {Length<cDynamicModel>(), 22},      {Length<cStaticModel>(), 22},
        {Length<cSkyBox>(), 23},       {Length<cPlanetModel>(), 23},       {Length<cPhysicalModel>(), 22},
        {Length<cBaseDynamicModel>(), 9},
    };
    for (const auto& [length, expected] : lengths)
        EXPECT_EQ(length, expected);
}

TEST_F(ModelKinds, EachKindTagMakesItsModelAndDefinition)
{
    struct cCase
    {
        const void* kind;
        const void* model;
        const void* definition;
    };
    // The last row is the odd one: the general cModel tag yields a cDynamicModel. A planet shares
    // the mobile model's definition kind, and a sky box the static model's.
    const cCase cases[] = {
        {cSkyBox::GetTag(), cSkyBox::GetTag(), cBaseStaticModel::GetTag()},
        {cPlanetModel::GetTag(), cPlanetModel::GetTag(), cBaseMobileModel::GetTag()},
        {cStaticModel::GetTag(), cStaticModel::GetTag(), cBaseStaticModel::GetTag()},
        {cMobileModel::GetTag(), cMobileModel::GetTag(), cBaseMobileModel::GetTag()},
        {cDynamicModel::GetTag(), cDynamicModel::GetTag(), cBaseDynamicModel::GetTag()},
        {cModel::GetTag(), cDynamicModel::GetTag(), cBaseDynamicModel::GetTag()},
    };
    for (const cCase& c : cases)
    {
        const tModelPtr model(CreateModelOfKind(c.kind));
        EXPECT_TRUE(model->IsKindOf(c.model));
        // CreateDefinition returns a plain pointer that the model keeps. The test takes no
        // reference of its own, so it must not drop one.
        cBaseModel* definition = model->CreateDefinition("K");
        EXPECT_TRUE(definition->IsKindOf(c.definition));
        EXPECT_EQ(model->GetDefinition(), definition);
        EXPECT_EQ(definition->GetRefCount(), 1) << "the model is the definition's only holder";
        const tModelPtr clone(static_cast<cModel*>(model->Clone()));
        EXPECT_TRUE(clone->IsKindOf(c.model));
    }
    EXPECT_FALSE(tModelPtr(CreateModelOfKind(cSkyBox::GetTag()))->IsKindOf(cMobileModel::GetTag()));
}

TEST_F(ModelKinds, DefinitionsGiveTheirInstanceKinds)
{
    struct cCase
    {
        cBase3dNode* definition;
        const void* instance;
    };
    const cCase cases[] = {
        {new cBaseStatic3dObject("A"), cStatic3dObject::GetTag()},
        {new cBaseDynamic3dObject("B"), cDynamic3dObject::GetTag()},
        {new cBaseMorphed3dObject("C"), cMorphed3dObject::GetTag()},
        {new cBaseSkined3dObject("D"), cSkined3dObject::GetTag()},
        {new cBaseDummy("E"), cDummy::GetTag()},
        {new cBaseBone("F"), cBone::GetTag()},
        {new cBaseMobileModel("G"), cMobileModel::GetTag()},
    };
    for (const cCase& c : cases)
    {
        c3dRoot* instance = cBase3dRoot::CreateInstance(*c.definition);
        EXPECT_TRUE(instance->IsKindOf(c.instance));
        EXPECT_EQ(instance->GetDefinition(), c.definition);
        // The instance goes first, while the test's own reference still keeps the definition
        // alive.
        instance->Destruct();
        c.definition->DropReference();
    }
    cBase3dNode plain(CString("PLAIN"));
    EXPECT_EQ(ThrownMessage([&] { cBase3dRoot::CreateInstance(plain); }), "Error bad object ID!!");

    cDummy dummy("Named");
    EXPECT_TRUE(dummy.GetDefinition()->IsKindOf(cBaseDummy::GetTag()));
    EXPECT_EQ(dummy.GetDefinition()->GetRefCount(), 1);
}

TEST_F(ModelKinds, NodesMadeWithANewDefinitionGetTheKindOfTheirCode)
{
    // The index is the kind code, so the order must follow the codes, and the loop below needs an
    // entry for each code under kNewBaseKindCount.
    const void* kinds[] = {cBaseStatic3dObject::GetTag(), cBaseDynamic3dObject::GetTag(),
                           cBaseSkined3dObject::GetTag(), cBaseMorphed3dObject::GetTag(),
                           cBaseBone::GetTag(),           cBaseDummy::GetTag(),
                           cBaseStaticModel::GetTag(),    cBaseMobileModel::GetTag(),
                           cBaseDynamicModel::GetTag()};
    for (int code = 0; code < kNewBaseKindCount; ++code)
    {
        cDummy node;
        CreateWithNewBase(node, code, "NEW");
        EXPECT_TRUE(node.GetDefinition()->IsKindOf(kinds[code])) << code;
        EXPECT_EQ(node.GetDefinition()->GetRefCount(), 1) << code;
    }
    cDummy node;
    EXPECT_EQ(ThrownMessage([&] { CreateWithNewBase(node, kNewBaseKindCount, "NEW"); }), "Error bad object ID!!");
}

TEST_F(ModelKinds, APlanetUsesOnlyThePartsItHas)
{
    // The children end up as 0 sphere01, 1 moon, 2 cover and 3 TerraCloud1. The moon is no part,
    // so part and child numbers differ after it.
    cBmodWriter writer;
    for (const char* name : {"sphere01", "moon"})
    {
        writer.BeginNode(bmod::kTagDummy, -1, name, cBmodTransform());
        writer.End();
    }
    bmod_pieces::TexturedBox(writer, 0, "cover", "Box.tga", "box.mat");
    writer.BeginNode(bmod::kTagDummy, -1, "TerraCloud1", cBmodTransform());
    writer.End();
    const std::string path = WriteModel("planet.bmod", writer.Finish());
    cBMODLoader loader;
    const tModelPtr model(loader.Load(cPlanetModel::GetTag(), path.c_str(), 0, 42, 8));
    auto& planet = static_cast<cPlanetModel&>(*model);
    for (int slot = 0; slot < cPlanetModel::kSlotCount; ++slot)
        EXPECT_TRUE(planet.IsSlotEnabled(slot)) << slot;

    // Fills the part list with child indices: parts 0, 1 and 2 are children 0, 2 and 3. Turning
    // and colouring go by this list.
    planet.MatchParts();
    ASSERT_EQ(planet.GetParts().count, 3);
    EXPECT_EQ(planet.GetParts()[2], 3) << "parts are the children named in the list, in child order";
    planet.TurnParts(1000);
    const Quaternion turned = model->GetChildNodes()[3]->GetRotation();
    EXPECT_NE(turned.w, 1.0f) << "part 2 turns";
    EXPECT_EQ(model->GetChildNodes()[1]->GetRotation().w, 1.0f);

    // The parts here are 0 to 2, so 7 names none of them and the call has nothing to colour. Part
    // 1 is child 2, the cover, which has the box's material.
    planet.SetPartColor(7, 0x12345678);
    planet.SetPartColor(1, 0xFF00FF00);
    EXPECT_EQ(model->GetMaterials()[0]->GetPass(0).TextureFactor, 0xFF00FF00u);

    const tModelPtr copy(static_cast<cModel*>(model->Clone()));
    EXPECT_EQ(static_cast<cPlanetModel&>(*copy).GetParts().count, 3);

    // Both values are level up to 1700 and again from 19000, and linear between. 10350 is halfway,
    // (1700 + 19000) / 2, so it gives (150000 + 260000) / 2 = 205000 and (1 + 1.12) / 2 = 1.06.
    const struct
    {
        float distance, farPlane, scale;
    } scales[] = {{0, 150000, 1}, {1700, 150000, 1}, {10350, 205000, 1.06f}, {19000, 260000, 1.12f},
                  {50000, 260000, 1.12f}};
    for (const auto& c : scales)
    {
        float farPlane, scale;
        cPlanetModel::DistanceScale(c.distance, farPlane, scale);
        EXPECT_FLOAT_EQ(farPlane, c.farPlane) << c.distance;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.distance;
    }
}

TEST_F(ModelKinds, APhysicalModelBouncesAndComesToRest)
{
    cPhysicalModel model;
    model.CreateDefinition("P");
    model.SetHeightSource([](float, float) { return 0.0f; });
    model.m_ConstantForce = {0, 0, -0.0001f};

    model.SetPosition({0, 0, -1});
    model.m_Velocity = {0, 0, -0.001f};
    model.m_AngularVelocity = {0, 0, 0.5f};
    // Simulate takes the current time, not a step length: the later calls at 110, 112 and 162
    // advance the model by 10, 2 and 50 units.
    model.Simulate(100);
    model.Simulate(110);
    EXPECT_EQ(model.m_Velocity, (tVec3<float>{0, 0, 0})) << "slower than the resting speed: stopped";
    EXPECT_EQ(model.m_AngularVelocity, (tVec3<float>{0, 0, 0}));

    // At speed 1 for 2 units the model would go from height 1 to about -1, so it meets the ground
    // within this call.
    model.SetPosition({0, 0, 1});
    model.m_Velocity = {0, 0, -1};
    model.Simulate(112);
    EXPECT_EQ(model.GetPosition().z, 0) << "placed on the ground";
    EXPECT_GT(model.m_Velocity.z, 0.5f) << "bounced off with 0.4 x 1 + 0.2 of its speed, jitter aside";
    EXPECT_LT(model.m_Velocity.z, 0.7f);

    // Height 100 keeps the ground out of reach, so the speed is just force times time, 50 x
    // -0.0001 = -0.005, however the 50 units are split into steps.
    model.m_Velocity = {0, 0, 0};
    model.SetPosition({0, 0, 100});
    model.Simulate(162);
    EXPECT_NEAR(model.m_Velocity.z, -0.005f, 1e-6) << "50 time units of force, in steps of at most 20";
}
