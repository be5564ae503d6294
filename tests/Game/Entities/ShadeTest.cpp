// Shades: the ground squares laid under units from their models and the
// sun: a vehicle's rectangle (and how the light pushes and grows it), a
// helicopter's push with its height, a tank's turret strip and a soldier's
// strip from the nodes of fixture models; when a unit may show one at all;
// and the frames in which none is drawn rather than a wrong one.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"

#include "EntityTestHost.h"
#include "FogMapDouble.h"
#include "NodeBoxModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Stands in for the world the shades ask about sun, fog, heights, camera and game mode. The
// answers come from the public fields, so a test changes one between two draws, and each terrain
// quad asked for is recorded instead of drawn.
class cShadeHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    struct cDrawn
    {
        cShadeQuad quad;
        cTexture* texture;
        float opacity;
    };
    bool IsEditing() const override { return editing; }
    bool GetEmperorMode() const override { return emperor; }
    cCamera* GetCamera() const override { return camera; }
    bool GetSunDirection(tVec3<float>& direction) const override
    {
        // With no sun set the caller's vector is left untouched and only the false result tells it
        // so.
        if (sun)
            direction = *sun;
        return sun.has_value();
    }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        // Fog and heights are two separate doubles, so a test can set one without moving the
        // other. Any other map name finds nothing.
        return name == "FOWMap" ? &fog : name == "HeightMap" ? &heights : nullptr;
    }
    void DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity, cMaterial*,
                         float uScale, float vScale) override
    {
        // The order in the inner braces must follow the fields of cShadeQuad, which the tests'
        // expected quads also rely on. The material is not kept, so no test can check it.
        drawn.push_back({{x, y, halfSize, angle, uScale, vScale}, texture, opacity});
    }

    // In the editor a shade shows without its unit being activated, enabled or seen, which is why
    // most tests here can draw straight after placing. The test of shadows in play turns this off.
    bool editing = true;
    bool emperor = false;
    cCamera* camera = nullptr;
    // A sun straight down pushes nothing sideways, so by default a shade lies right under what
    // casts it.
    std::optional<tVec3<float>> sun = tVec3<float>{0.0f, 0.0f, -1.0f};
    cTestFogMap fog;
    cTestFogMap heights;
    std::vector<cDrawn> drawn;
};

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

class Shades : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        host = std::make_unique<cShadeHost>(&m_Tree);
        // Looking down on the ground the units stand on.
        m_Camera.SetEye({75.0f, -150.0f, 300.0f});
        m_Camera.SetTarget({75.0f, 40.0f, 0.0f});
        m_Camera.Invalidate();
        // The host keeps a bare pointer. The camera is a member of the fixture and outlives the
        // host, which TearDown resets.
        host->camera = &m_Camera;
        WriteTexture("models/shade.tga");
        WriteTexture("models/barrel.tga");
        WriteMaterial("shadow.mat", "[Technique] { [Pass] { SrcBlend = 5\n[Layer] { TextureSource = 0 } } }");
        m_Box = Model("box.bmod", {});
        // A turret on the hull with its muzzle 3 units ahead, both 2 up.
        m_Tank = Model("tank.bmod", {{"turret", {0.0f, 0.0f, 2.0f}}, {"_MUZZLE", {3.0f, 0.0f, 2.0f}}});
        // Feet either side of the origin, the head 1.8 above.
        m_Soldier = Model("soldier.bmod", {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}},
                                           {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}},
                                           {"Bip01 Head", {0.0f, 0.0f, 1.8f}}});
        squad.reset(new cTestSquad);
    }
    void TearDown() override
    {
        // Placed units go first, as they have joined the squad and share the shades of their
        // prototypes; then the squad, the prototypes and the host. All of it must be gone before
        // the base fixture takes down what it set up.
        placed.clear();
        squad.reset();
        prototypes.clear();
        host.reset();
        cModelFixture::TearDown();
    }

    // A textured box with a small box at each node.
    std::string Model(const std::string& file, const std::vector<cNamedNode>& nodes)
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Body", "box.tga", kBoxMaterial);
        AddNodeBoxes(writer, nodes);
        return WriteModel(file, writer.Finish());
    }

    // A unit of the kind at the point, its shade enabled with the picture.
    template <class T, class tShade>
    T& Place(const std::string& model, const tVec3<float>& at, tShade*& shade)
    {
        // Each call makes a prototype of its own, so two units placed by two calls have separate
        // shades. Units that should share one must be cloned from the same prototype, as the test
        // of the strips per model does.
        auto& prototype = prototypes.emplace_back(MakeKind<T>("Kind"));
        prototype->GetProps()->SetModelName(model.c_str());
        // The shade belongs to the prototype's props, not to the placed unit. The caller gets that
        // same object back, so what it sets after placing still shows at the unit's next draw.
        shade = ObjectCast<tShade>(static_cast<cUnitProps*>(prototype->GetProps())->GetShade());
        EXPECT_NE(shade, nullptr);
        shade->SetEnabled(true);
        shade->SetImageName("models/shade.tga");
        auto& entity = placed.emplace_back(PlaceKind(static_cast<T&>(*prototype), "Placed"));
        entity->SetPos(at);
        squad->Join(static_cast<T&>(*entity));
        entity->Reinit();
        // The reference is to the entity and not to its slot in the vector, so it stays good when
        // later calls make the vector grow.
        return static_cast<T&>(*entity);
    }

    cCamera m_Camera;
    std::unique_ptr<cShadeHost> host;
    std::string m_Box, m_Tank, m_Soldier;
    std::vector<tEntityOf<cEntity>> prototypes;
    tEntityOf<cTestSquad> squad;
    std::vector<tEntityOf<cEntity>> placed;
};

// The label is printed with each field that differs, which tells the rows and steps of a test
// apart. Positions, sizes and angles share one tolerance of 0.0001.
void ExpectQuad(const cShadeQuad& actual, const cShadeQuad& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.halfSize, expected.halfSize, 1e-4f) << what;
    EXPECT_NEAR(actual.angle, expected.angle, 1e-4f) << what;
    EXPECT_NEAR(actual.uScale, expected.uScale, 1e-4f) << what;
    EXPECT_NEAR(actual.vScale, expected.vScale, 1e-4f) << what;
}
} // namespace

TEST_F(Shades, EachKindTakesItsOwnShadeFromItsProps)
{
    cVehicleShade* vehicle = nullptr;
    cTankShade* tank = nullptr;
    cHelicopterShade* helicopter = nullptr;
    cSoldierShade* soldier = nullptr;
    Place<cVehicle>(m_Box, {}, vehicle);
    Place<cTank>(m_Box, {}, tank);
    Place<cHelicopter>(m_Box, {}, helicopter);
    Place<cSoldier>(m_Box, {}, soldier);
    // Place already checks by cast that a shade of the wanted kind is there; this also rules out a
    // class derived from it.
    EXPECT_EQ(vehicle->GetClass(), cVehicleShade::GetStaticClass());
    // These defaults carry numbers in other tests: the distance of 1 is the length of the push by
    // the light in the vehicle and helicopter cases.
    EXPECT_EQ(vehicle->GetSize().x, 2.0f);
    EXPECT_EQ(vehicle->GetShadowDistance(), 1.0f);
    // The classes must also be found by name and be able to create an object, without going
    // through a unit's props.
    for (const char* name : {"cShade", "cVehicleShade", "cTankShade", "cHelicopterShade", "cSoldierShade"})
    {
        const cClass* kind = cClass::FindClass(name);
        ASSERT_NE(kind, nullptr) << name;
        cObject* made = kind->CreateObject();
        ASSERT_NE(made, nullptr) << name;
        made->Destruct();
    }
}

TEST_F(Shades, AVehicleRectangleIsPushedAndGrownByTheLight)
{
    // The sun's ground direction (1, 1) brought to length 1 is 0.7071 each way, so the whole push
    // is 1 long, the default shadow distance.
    const float diagonal = std::sqrt(0.5f);
    const struct
    {
        bool light;
        tVec3<float> sun;
        // For a size of 4 by 3 the numbers come from the diagonal, 5: halfSize is 5/4 = 1.25 and
        // the scales are 5/4 and 5/3. With the light 6 takes the place of 5, giving 1.5, 1.5 and
        // 2. The first row has a slanting sun too, to show that it is ignored while the light is
        // off.
        cShadeQuad quad;
    } rows[] = {
        {false, {1.0f, 1.0f, -1.0f}, {50.0f, 40.0f, 1.25f, 0.0f, 1.25f, 5.0f / 3.0f}},
        {true, {1.0f, 1.0f, -1.0f}, {50.0f + diagonal, 40.0f + diagonal, 1.5f, 0.0f, 1.5f, 2.0f}},
        {true, {0.0f, 0.0f, -1.0f}, {50.0f, 40.0f, 1.5f, 0.0f, 1.5f, 2.0f}}, // straight down: grown, not pushed
    };
    cVehicleShade* shade = nullptr;
    cVehicle& vehicle = Place<cVehicle>(m_Box, {50.0f, 40.0f, 0.0f}, shade);
    shade->SetSize({4.0f, 3.0f, 0.0f});
    for (const auto& row : rows)
    {
        shade->SetLightEnabled(row.light);
        host->sun = row.sun;
        host->drawn.clear();
        vehicle.Draw();
        ASSERT_EQ(host->drawn.size(), 1u);
        ExpectQuad(host->drawn[0].quad, row.quad, row.light ? "light" : "no light");
        EXPECT_EQ(host->drawn[0].opacity, 255.0f);
        EXPECT_EQ(host->drawn[0].texture, shade->GetTexture());
    }

    // Turned by the heading, DeltaPos turns with it.
    shade->SetLightEnabled(false);
    shade->SetDeltaPos({2.0f, 0.0f, 0.0f});
    // A quarter turn takes the offset (2, 0) to (0, -2), so y goes from 40 to 38, and the quad's
    // angle is the heading with its sign changed.
    vehicle.SetDirection(kHalfPi);
    host->drawn.clear();
    shade->Draw(vehicle);
    ASSERT_EQ(host->drawn.size(), 1u);
    ExpectQuad(host->drawn[0].quad, {50.0f, 38.0f, 1.25f, -kHalfPi, 1.25f, 5.0f / 3.0f}, "turned");
}

TEST_F(Shades, AHelicopterShadowMovesAwayWithItsHeight)
{
    cHelicopterShade* shade = nullptr;
    cHelicopter& helicopter = Place<cHelicopter>(m_Box, {50.0f, 40.0f, 11.0f}, shade);
    // The landscape 1 up; a roof at 5 between it and the helicopter does
    // not count: the shadow lies on the landscape.
    host->heights.interpolated = 1.0f;
    // The expected x is 50 + 10 x 0.5 + 1 = 56, from a height of 11 - 1 = 10. Measured from the
    // roof the height would be 6 and x would come to 54, so the two cannot be confused.
    host->groundHeight = 5.0f;
    shade->SetLightEnabled(true);
    host->sun = tVec3<float>{1.0f, 0.0f, 0.5f};
    helicopter.Draw();
    ASSERT_EQ(host->drawn.size(), 1u);
    EXPECT_NEAR(host->drawn[0].quad.x, 50.0f + 10.0f * 0.5f + 1.0f, 1e-4f) << "10 x L.z + ShadowDistance";
    EXPECT_NEAR(host->drawn[0].quad.y, 40.0f, 1e-4f);
}

TEST_F(Shades, TankTurretAndSoldierStripsRunFromTheirNodesAlongTheLight)
{
    cTankShade* tankShade = nullptr;
    cSoldierShade* soldierShade = nullptr;
    cTank& tank = Place<cTank>(m_Tank, {10.0f, 10.0f, 0.0f}, tankShade);
    cSoldier& soldier = Place<cSoldier>(m_Soldier, {30.0f, 10.0f, 0.0f}, soldierShade);

    host->sun = tVec3<float>{0.0f, 0.0f, -1.0f};
    tank.Draw();
    ASSERT_EQ(host->drawn.size(), 1u) << "no turret picture: the hull only";
    tankShade->SetTurretImageName("models/barrel.tga");
    host->drawn.clear();
    tank.Draw();
    // The hull is drawn first and the turret second. The strip is 3 long plus 1.1 at each end, 5.2
    // in all, and halfSize is a quarter of that, 1.3; its centre is halfway from 10 to 13.
    ASSERT_EQ(host->drawn.size(), 2u);
    // Straight down: from the turret (10, 10) to the muzzle (13, 10), 1.1 past each end.
    ExpectQuad(host->drawn[1].quad, {11.5f, 10.0f, 1.3f, kHalfPi, 1.0f, 1.0f}, "turret");
    EXPECT_EQ(host->drawn[1].texture, tankShade->GetTurretTexture());

    // A sun low in the west: the head's shadow falls 1.8 east of the feet.
    host->sun = tVec3<float>{1.0f, 0.0f, -1.0f};
    host->drawn.clear();
    soldier.Draw();
    // The feet average to (30, 10) and the head lands at 31.8, so the centre is 30.9. The length
    // is 1.8 plus 1.3 at each end, 4.4, and a quarter of it is 1.1.
    ASSERT_EQ(host->drawn.size(), 1u);
    ExpectQuad(host->drawn[0].quad, {30.9f, 10.0f, 1.1f, kHalfPi, 1.0f, 1.0f}, "soldier");

    // A sun in the ground's plane or none yet: no strip.
    for (const std::optional<tVec3<float>>& sun : {std::optional<tVec3<float>>{tVec3<float>{1.0f, 0.0f, 0.0f}},
                                                  std::optional<tVec3<float>>{}})
    {
        host->sun = sun;
        host->drawn.clear();
        soldier.Draw();
        EXPECT_TRUE(host->drawn.empty());
    }
}

// The nodes a strip runs between are looked up once per model a unit loads:
// a unit that loads another model casts that model's strip, and the units of
// a prototype, which share its shade, each cast their own.
TEST_F(Shades, EachUnitsStripFollowsTheModelItHasNow)
{
    cSoldierShade* shade = nullptr;
    cSoldier& first = Place<cSoldier>(m_Soldier, {30.0f, 10.0f, 0.0f}, shade);
    auto& prototype = static_cast<cSoldier&>(*prototypes.back());
    // Cloned from the first soldier's prototype instead of through Place, which would have given
    // it a shade of its own.
    auto& second = static_cast<cSoldier&>(*placed.emplace_back(PlaceKind(prototype, "Second")));
    second.SetPos({50.0f, 10.0f, 0.0f});
    squad->Join(second);
    second.Reinit();
    const std::string tall = Model("tall.bmod", {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}},
                                                 {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}},
                                                 {"Bip01 Head", {0.0f, 0.0f, 3.6f}}});
    const std::string headless =
        Model("headless.bmod", {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}}, {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}}});
    host->sun = tVec3<float>{1.0f, 0.0f, -1.0f};
    // Draws afresh at each call and gives an empty result when nothing was drawn, so a missing
    // strip can be told from a wrong one.
    auto strip = [&](cSoldier& soldier) {
        host->drawn.clear();
        soldier.Draw();
        return host->drawn.empty() ? std::optional<cShadeQuad>{} : host->drawn[0].quad;
    };
    // The model name goes into the prototype's props, but just the soldier passed in reloads. The
    // other one keeps the model it had, and its strip must keep to that model too.
    auto load = [&](cSoldier& soldier, const std::string& model) {
        prototype.GetProps()->SetModelName(model.c_str());
        soldier.RefreshModel();
        soldier.SetPos(soldier.GetPos());
    };
    // Head 1.8 up: the strip from the feet to 1.8 east, 1.3 past each end;
    // 3.6 up: to 3.6 east.
    const cShadeQuad shortStrip{30.9f, 10.0f, 1.1f, kHalfPi, 1.0f, 1.0f};
    // The centre is 30 + 3.6 / 2 = 31.8, and halfSize is (3.6 + 2.6) / 4 = 1.55.
    const cShadeQuad longStrip{31.8f, 10.0f, 1.55f, kHalfPi, 1.0f, 1.0f};
    const cShadeQuad secondsStrip{50.9f, 10.0f, 1.1f, kHalfPi, 1.0f, 1.0f};
    // The rest of the test rests on this: with one shade for both soldiers, nodes remembered for
    // one of them could turn up in the other's strip.
    ASSERT_EQ(shade, ObjectCast<cSoldierShade>(static_cast<cUnitProps*>(second.GetProps())->GetShade()));

    ASSERT_TRUE(strip(first));
    ExpectQuad(*strip(first), shortStrip, "first");
    ASSERT_TRUE(strip(second));
    ExpectQuad(*strip(second), secondsStrip, "second");
    load(first, tall);
    ASSERT_TRUE(strip(first));
    ExpectQuad(*strip(first), longStrip, "first, taller");
    ASSERT_TRUE(strip(second));
    ExpectQuad(*strip(second), secondsStrip, "second, its model unchanged");
    load(first, headless);
    EXPECT_FALSE(strip(first)) << "no head node, no strip";
    // Coming back after a model without a head shows that the failed lookup does not stick to the
    // unit.
    load(first, m_Soldier);
    ASSERT_TRUE(strip(first));
    ExpectQuad(*strip(first), shortStrip, "first, back to the first model");
}

TEST_F(Shades, OnlyUnitsTheLocalSideSeesInPlainSightCastShadowsInPlay)
{
    cVehicleShade* shade = nullptr;
    cVehicle& vehicle = Place<cVehicle>(m_Box, {50.0f, 40.0f, 0.0f}, shade);
    host->editing = false;
    // The steps below build on each other: each changes one condition and leaves the earlier ones
    // as they are, so their order matters.
    const auto draws = [&] {
        host->drawn.clear();
        vehicle.Draw();
        return host->drawn.size() == 1;
    };
    EXPECT_FALSE(draws()) << "not activated";
    vehicle.Activate();
    // The first argument holds the status bits to set and the second those to clear, so this takes
    // away eEnabled and the next call gives it back.
    vehicle.ModifyStatus(0, cUnit::eEnabled);
    EXPECT_FALSE(draws()) << "not enabled";
    vehicle.ModifyStatus(cUnit::eEnabled, 0);
    EXPECT_FALSE(draws()) << "not seen";
    host->sight->seenBy.insert({&vehicle, host->localSide});
    // 252 and 253 sit on either side of the limit: a cell must read at least 253 to count as plain
    // sight.
    host->fog.value = 252;
    EXPECT_FALSE(draws()) << "fog";
    host->fog.value = 253;
    EXPECT_TRUE(draws());
    // Beyond the map's edge the nearest edge cell tells.
    host->fog.value = 0;
    // The rest of the map reads 0, so a shadow at x = 150 can come only from cell 99, 40, the
    // nearest one on the edge.
    host->fog.cells = {{99, 40, 253}};
    vehicle.SetPos({150.0f, 40.0f, 0.0f});
    EXPECT_TRUE(draws()) << "beyond the edge";
    // Back over a cell that reads 0, the fog alone would hide the shadow, so EmperorMode must be
    // what shows it.
    host->fog.cells.clear();
    vehicle.SetPos({50.0f, 40.0f, 0.0f});
    host->emperor = true;
    EXPECT_TRUE(draws()) << "EmperorMode shows all";
    // Hiding the unit wins over EmperorMode, which is still on.
    vehicle.Hide();
    EXPECT_FALSE(draws()) << "hidden";
    host->editing = true;
    vehicle.Show();
    vehicle.Deactivate();
    EXPECT_TRUE(draws()) << "the editor shows every shade";
    // The shade's own switch holds even in the editor.
    shade->SetEnabled(false);
    EXPECT_FALSE(draws());
    shade->SetEnabled(true);
    shade->SetImageName("missing.tga");
    EXPECT_TRUE(draws()) << "the picture is kept once loaded";
}

TEST_F(Shades, ASquareIsNeverLargerThanEightModelRadii)
{
    cVehicleShade* shade = nullptr;
    cVehicle& vehicle = Place<cVehicle>(m_Box, {50.0f, 40.0f, 0.0f}, shade);
    // The diagonal of 1000 by 1000 is about 1414 and a quarter of it about 354, far above the
    // limit for the small box.
    shade->SetSize({1000.0f, 1000.0f, 0.0f});
    vehicle.Draw();
    ASSERT_EQ(host->drawn.size(), 1u);
    EXPECT_NEAR(host->drawn[0].quad.halfSize, 8.0f * vehicle.GetModelRadius(), 1e-3f);

    cVehicleShade* blank = nullptr;
    cVehicle& other = Place<cVehicle>(m_Box, {50.0f, 40.0f, 0.0f}, blank);
    // The name changes before the first draw, so unlike in the test above no earlier picture is
    // there to fall back on. The second draw checks that a failed load still draws nothing when
    // asked again.
    blank->SetImageName("missing.tga");
    host->drawn.clear();
    other.Draw();
    other.Draw();
    EXPECT_TRUE(host->drawn.empty()) << "a picture that does not load draws nothing";
}

TEST_F(Shades, OnlyAUnitTheCameraSeesCastsItsShadow)
{
    cVehicleShade* shade = nullptr;
    cVehicle& vehicle = Place<cVehicle>(m_Box, {50.0f, 40.0f, 0.0f}, shade);
    vehicle.Draw();
    EXPECT_EQ(host->drawn.size(), 1u);
    vehicle.SetPos({600.0f, 40.0f, 0.0f});
    host->drawn.clear();
    vehicle.Draw();
    EXPECT_TRUE(host->drawn.empty()) << "out of the camera's view";
    vehicle.SetPos({50.0f, 40.0f, 0.0f});
    // The unit is back where it was seen, so the missing camera alone accounts for the empty
    // result. The list needs no clearing, as it was just found empty.
    host->camera = nullptr;
    vehicle.Draw();
    EXPECT_TRUE(host->drawn.empty()) << "no camera, no view";
}
