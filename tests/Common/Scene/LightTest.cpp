// Lights: the factory's definitions, construction and deletion, ranges,
// world position and direction from the parent, colours, and what reaches
// the device's light slots.
#include "Common/Scene/Light.h"
#include "Common/Scene/LightKeyframer.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
class cLightTestNode : public c3dNode
{
public:
    // Runs before the c3dNode destructor, so the base no longer finds children by then.
    ~cLightTestNode() override { DetachChildren(); }
    // Suits heap objects alone; the nodes in these tests live on the stack and go out of scope
    // instead.
    void Destruct() override { delete this; }
};

// A model reduced to what a light needs from it, a position. It computes no hull and makes no
// definition.
class cTestModel : public cModel
{
public:
    ~cTestModel() override { DetachChildren(); }
    void Destruct() override { delete this; }
    void UpdateHull() override {}
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
};

// The tolerance covers the rounding of rotated and normalised vectors.
void ExpectLightVector(const tVec3<float>& actual, const tVec3<float>& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Compares addresses and does not look into the light, so it may be asked about one that has
// already been deleted. A group that does not exist counts as not containing the light.
bool InGroup(int32_t id, const cLight* light)
{
    const cLightGroup* group = cUniverse::Instance().FindGroup(id);
    if (!group)
        return false;
    for (const cLight* member : group->lights)
        if (member == light)
            return true;
    return false;
}

TEST(SceneLights, TheFactoryMakesTheFourKinds)
{
    struct cCase
    {
        int type;
        const void* tag;
        D3DLIGHTTYPE deviceType;
    };
    // The simulated point light is directional as far as the device is concerned. Types -1 and 4
    // lie just outside the known ones and must give null; their device type is a filler that is
    // not compared.
    const cCase cases[] = {{eLightDirectional, cBaseDirectionalLight::GetTag(), D3DLIGHT_DIRECTIONAL},
                           {eLightPoint, cBasePointLight::GetTag(), D3DLIGHT_POINT},
                           {eLightSpot, cBaseSpotLight::GetTag(), D3DLIGHT_SPOT},
                           {eLightSimulatedPoint, cBaseSimulatedPointLight::GetTag(), D3DLIGHT_DIRECTIONAL},
                           {-1, nullptr, D3DLIGHT_DIRECTIONAL},
                           {4, nullptr, D3DLIGHT_DIRECTIONAL}};
    for (const cCase& c : cases)
    {
        cBaseLight* light = LightFactory().Create("Sun", c.type);
        // The assertion ends the test on a mismatch, so past it a null light can only be one the
        // table expects.
        ASSERT_EQ(light != nullptr, c.tag != nullptr) << c.type;
        if (!light)
            continue;
        EXPECT_TRUE(light->IsKindOf(c.tag));
        EXPECT_TRUE(light->IsKindOf(cBaseLight::GetTag()));
        EXPECT_FALSE(light->IsKindOf(cBaseLightMotivator::GetTag())) << "definitions leave their motivator out";
        EXPECT_EQ(light->GetKind(), c.type);
        EXPECT_EQ(light->GetRecord().Type, c.deviceType);
        // The constant term of the device's attenuation divisor: at 1, a light without the other
        // terms keeps its full strength.
        EXPECT_EQ(light->GetRecord().Attenuation0, 1.0f);
        EXPECT_EQ(std::string(light->GetName()), "Sun");
        // The caller owns the reference that Create returns.
        light->DropReference();
    }
    EXPECT_EQ(LightFactory().GetRegistry().count, 0) << "light definitions are never registered";
    EXPECT_EQ(cDirectionalLight::GetTagList().GetTags().count, 12);
}

TEST(SceneLights, ALightLivesInGroupZeroWithItsOwnDefinitionUntilItGoes)
{
    cScene scene;
    cLightTestNode node;
    // On the heap, because Destruct further down deletes it.
    auto* light = new cPointLight("LAMP");
    ASSERT_NE(light->GetDefinition(), nullptr);
    EXPECT_TRUE(light->GetDefinition()->IsKindOf(cBasePointLight::GetTag()));
    EXPECT_EQ(light->GetDefinition()->GetRefCount(), 1) << "the light holds the only reference";
    EXPECT_EQ(light->GetLightGroups().count, 1);
    EXPECT_TRUE(InGroup(0, light));

    light->SetManager(&node);
    // The cast makes both sides cParent pointers, so the same base of the node is compared.
    EXPECT_EQ(light->GetParent(), static_cast<cParent*>(&node)) << "the parent is the manager's node";
    light->SetScene(&scene);
    light->JoinGroup(1);
    EXPECT_EQ(scene.GetLights().count, 1);
    // A single call must take the light out of both groups, the scene and the node, since a
    // pointer left in any of them would dangle.
    light->Destruct();
    EXPECT_FALSE(InGroup(0, light));
    EXPECT_FALSE(InGroup(1, light));
    EXPECT_EQ(scene.GetLights().count, 0);
    // The sum covers both lists, whichever of them held the light.
    EXPECT_EQ(node.GetLights().count + node.GetChildLights().count, 0);
}

TEST(SceneLights, ARangeDividesOnlyWhenItReachesSomewhere)
{
    struct cCase
    {
        float range;
        float expectedRange;
        float attenuation;
    };
    // The quadratic term is 9 / range², so 10 gives 9 / 100 = 0.09 and 3 gives 1. With the
    // constant term of 1, the light at its range is down to 1 / (1 + 9), a tenth. A zero,
    // negative, NaN or infinite range is stored as 0 and leaves no falloff, which avoids a
    // division by zero.
    const cCase cases[] = {{10, 10, 0.09f}, {3, 3, 1.0f}, {0, 0, 0}, {-5, 0, 0}, {NAN, 0, 0}, {INFINITY, 0, 0}};
    for (const cCase& c : cases)
    {
        cPointLight point;
        cSpotLight spot;
        point.SetRange(c.range);
        spot.SetRange(c.range);
        for (cLight* light : std::initializer_list<cLight*>{&point, &spot})
        {
            EXPECT_EQ(light->GetRange(), c.expectedRange) << c.range;
            EXPECT_NEAR(light->GetRecord().Attenuation2, c.attenuation, 1e-7f) << c.range;
            EXPECT_EQ(light->GetRecord().Attenuation0, 1.0f);
            EXPECT_EQ(light->GetRecord().Attenuation1, 0.0f);
        }
    }
    cDirectionalLight sun;
    sun.SetRange(10);
    EXPECT_EQ(sun.GetRange(), 0.0f) << "a directional light has no range";
}

TEST(SceneLights, PositionAndDirectionComeFromTheParentAndFollowIt)
{
    cLightTestNode parent;
    parent.SetPosition({100, 0, 0});
    cDirectionalLight sun;
    cPointLight point;
    cSpotLight spot;
    cSimulatedPointLight simulated;
    point.position = {1, 2, 3};
    spot.position = {1, 2, 3};
    // Twice unit length on purpose: the world direction must come out normalised.
    spot.direction = {0, 2, 0};
    simulated.position = {1, 2, 3};
    for (cLight* light : std::initializer_list<cLight*>{&sun, &point, &spot, &simulated})
        light->SetParent(&parent);

    // The sun keeps its default direction, +z. A translation moves positions but must not leak
    // into directions.
    ExpectLightVector(sun.GetWorldDirection(), {0, 0, 1}, "a moved parent keeps the direction");
    ExpectLightVector(point.GetWorldPosition(), {101, 2, 3}, "point");
    // No direction was set on the point light. Normalising a zero vector would divide by zero, so
    // it is passed through.
    ExpectLightVector(point.GetWorldDirection(), {0, 0, 0}, "a zero local direction stays zero");
    ExpectLightVector(spot.GetWorldDirection(), {0, 1, 0}, "unit length");

    const float half = std::sqrt(0.5f);
    // The turn takes x to y and y to -x, so the local {1, 2, 3} becomes {-2, 1, 3}, and the move
    // below makes it {-2, 51, 3}. The signs of z and w decide which way it goes.
    parent.SetRotation({0, 0, half, -half}); // x goes to y
    parent.SetPosition({0, 50, 0});
    // No update call stands between moving the parent and reading the lights; the getters must
    // notice the change themselves.
    ExpectLightVector(sun.GetWorldDirection(), {0, 0, 1}, "z stays z");
    ExpectLightVector(point.GetWorldPosition(), {-2, 51, 3}, "the point light follows");
    ExpectLightVector(spot.GetWorldPosition(), {-2, 51, 3}, "so does the spot light");
    ExpectLightVector(spot.GetWorldDirection(), {-1, 0, 0}, "and turns");
    ExpectLightVector(simulated.GetWorldPosition(), {-2, 51, 3}, "and the simulated point light");
    // The lights leave the parent while every object is still alive, before the locals are
    // destroyed.
    for (cLight* light : std::initializer_list<cLight*>{&sun, &point, &spot, &simulated})
        light->SetParent(nullptr);
}

class SceneLightDevice : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        // The base must set up the recording before the device starts.
        cRecordingGfx::SetUp();
        StartDevice();
    }
};

TEST_F(SceneLightDevice, ApplyWritesTheRecordWithItsColours)
{
    cSpotLight spot;
    spot.SetDiffuse({1, 0.5f, 0.25f, 1});
    spot.SetSpecular({0.5f, 0.5f, 0.5f, 0.5f});
    spot.SetIntensity(2);
    spot.SetTheta(0.5f);
    // A spot light needs no model, so null is accepted here, unlike the simulated point light
    // below, which aims by it.
    spot.Apply(nullptr, 2);
    // The logged numbers are the slot and the D3DLIGHTTYPE value, 2 for a spot light.
    EXPECT_EQ(Calls("SetLight"), tCallLog{"SetLight 2 2"});
    const D3DLIGHT8& record = spot.GetRecord();
    // Intensity 2 doubles each channel, alpha included: green 0.5 becomes 1, blue 0.25 becomes 0.5
    // and specular alpha 0.5 becomes 1.
    EXPECT_EQ(record.Diffuse.g, 1.0f);
    EXPECT_EQ(record.Diffuse.b, 0.5f);
    EXPECT_EQ(record.Specular.a, 1.0f);
    EXPECT_EQ(record.Ambient.r, 0.0f);
    EXPECT_EQ(record.Theta, 0.5f);
}

TEST_F(SceneLightDevice, ASimulatedPointLightAimsAtTheModel)
{
    cSimulatedPointLight lamp;
    lamp.position = {0, 0, 10};
    // Without a model there is nothing to aim at, so the record gets the marker direction and the
    // device slot is left untouched.
    lamp.Apply(nullptr, 0);
    EXPECT_TRUE(Calls("SetLight").empty()) << "no model, no device light";
    EXPECT_FLOAT_EQ(lamp.GetRecord().Direction.x, cSimulatedPointLight::kUnaimedDirection);

    cTestModel model;
    // From the lamp to the model is {0, 3, -4}, of length 5, so the direction is {0, 0.6, -0.8}.
    // It runs from the light to the model, not back.
    model.SetPosition({0, 3, 6});
    lamp.Apply(&model, 1);
    EXPECT_EQ(Calls("SetLight"), tCallLog{"SetLight 1 3"}) << "a directional light on the device";
    EXPECT_FLOAT_EQ(lamp.GetRecord().Direction.y, 0.6f);
    EXPECT_FLOAT_EQ(lamp.GetRecord().Direction.z, -0.8f);

    // The model now sits exactly on the lamp. The difference has no length to divide by, so the
    // direction becomes zero, and the earlier aim must not linger.
    model.SetPosition({0, 0, 10});
    lamp.Apply(&model, 1);
    EXPECT_EQ(lamp.GetRecord().Direction.x, 0.0f) << "a model on the light gets no direction";
    EXPECT_EQ(lamp.GetRecord().Direction.z, 0.0f);
}

TEST(SceneLights, ALightTakesItsDefinitionsRecordAndMotivator)
{
    // The downcast holds because the factory makes a cBasePointLight for eLightPoint.
    auto* definition = static_cast<cBasePointLight*>(LightFactory().Create("LAMP", eLightPoint));
    definition->GetRecord().Falloff = 2;
    definition->diffuse = {0.5f, 0.5f, 0.5f, 1};
    definition->intensity = 3;
    definition->SetHiddenFlag(true);
    definition->range = 10;
    definition->parameter = 7;
    definition->position = {4, 5, 6};
    // A plain definition is enough: the light makes the player that fits its own kind, as checked
    // below.
    definition->SetBaseKeyframer(new cBaseKeyframer(CString("KEYS")));

    cPointLight light;
    // Read before binding, so that the disabled state seen later must come from the definition's
    // hidden flag.
    EXPECT_FALSE(light.IsDisabled());
    light.InitFromBase(definition);
    EXPECT_EQ(light.GetDefinition(), definition) << "the point light binds the definition itself";
    EXPECT_EQ(light.GetFalloff(), 2.0f);
    EXPECT_EQ(light.GetIntensity(), 3.0f);
    EXPECT_EQ(light.GetDiffuse().r, 0.5f);
    EXPECT_TRUE(light.IsDisabled());
    EXPECT_EQ(light.GetRange(), 10.0f);
    // The range is applied and not merely copied: the quadratic term is worked out from it, 9 /
    // 100.
    EXPECT_NEAR(light.GetRecord().Attenuation2, 0.09f, 1e-7f);
    EXPECT_EQ(light.GetParameter(), 7.0f);
    ExpectLightVector(light.GetWorldPosition(), {4, 5, 6}, "position");
    ASSERT_NE(light.GetKeyframer(), nullptr);
    EXPECT_TRUE(light.GetKeyframer()->IsKindOf(cPointLightKeyframer::GetTag()));
    EXPECT_EQ(light.GetKeyframer()->GetTarget(), static_cast<cMotivator*>(&light));
    // From here the light alone keeps the definition alive, until it leaves scope at the end of
    // the test.
    definition->DropReference(); // the light's reference keeps it
}
} // namespace
