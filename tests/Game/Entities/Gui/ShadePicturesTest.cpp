// Unit shades as a player sees them, drawn through the OpenGL device in a
// real window with the bundled shadow material: the sun low in the west
// (its light travelling east and down), a soldier's strip runs east from
// his feet, a vehicle's rectangle is pushed east by its ShadowDistance, and
// a tank's hull shadow lies under it with its turret strip east of the
// barrel. Each shade's picture is opaque black inside a clear border, so
// the black pixels show exactly where the computed square lies on the
// ground and the background shows everywhere else.
#include "UnitPictures.h"

#include "Common/Reflection/Class.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Terrain/TerrainQuads.h"

#include "BmodWriter/BmodPieces.h"
#include "Game/Entities/NodeBoxModel.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/ImageFiles.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kShadePicture = "models/shade.tga";
const cRgb kShadow = {0, 0, 0};

// Editing (every enabled shade may show), the camera the picture is drawn
// with (a unit casts its shadow only where that camera sees it), a fixed
// sun, and the shades' squares laid on flat ground at height 0 by the
// terrain quads.
class cPictureShadeHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    bool IsEditing() const override { return true; }
    cCamera* GetCamera() const override { return camera; }
    bool GetSunDirection(tVec3<float>& direction) const override
    {
        direction = sun;
        return true;
    }
    void DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity,
                         cMaterial* material, float uScale, float vScale) override
    {
        ::DrawTerrainQuad({m_Flat, nullptr}, x, y, halfSize, angle, texture, opacity, material, uScale, vScale);
    }

    cCamera* camera = nullptr;
    tVec3<float> sun{1.0f, 0.0f, -1.0f};

private:
    cGroundHeights m_Flat{[](float, float) { return 0.0f; }};
};

// 16 x 16 texels: a clear border two texels wide round opaque black, so
// that the clamped edges of the square stay clear.
std::string ShadeTga()
{
    std::string texels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
            texels += inside ? std::string("\0\0\0\xff", 4) : std::string(4, '\0');
        }
    return image_files::Tga(16, 16, 32, texels);
}

class cShadePictures : public cUnitPictures<cPictureShadeHost>
{
protected:
    void SetUp() override
    {
        cUnitPictures::SetUp();
        m_Host->camera = &m_Camera;
        CopyBundledMaterial("shadow.mat");
        WriteFile(kShadePicture, ShadeTga());
    }

    // A coloured box with a small box at each node.
    std::string WriteNodeModel(const std::string& name, const std::vector<cNamedNode>& nodes)
    {
        cBmodWriter writer = ColourWriter();
        bmod_pieces::ColouredBox(writer, 0, "Body", 0.2f, 0xFF808080);
        AddNodeBoxes(writer, nodes);
        return WriteModel(name, writer.Finish());
    }

    // A unit of the kind at the origin with its shade on the test's picture.
    template <class T, class tShade>
    T& Place(const std::string& model, tShade*& shade)
    {
        auto& prototype = m_Prototypes.emplace_back(MakeKind<T>("Kind"));
        prototype->GetProps()->SetModelName(model.c_str());
        shade = ObjectCast<tShade>(static_cast<cUnitProps*>(prototype->GetProps())->GetShade());
        EXPECT_NE(shade, nullptr);
        shade->SetEnabled(true);
        shade->SetImageName(kShadePicture);
        auto& unit = m_Units.emplace_back(PlaceKind(static_cast<T&>(*prototype), "Placed"));
        unit->SetPos({0, 0, 0});
        m_Squad->Join(static_cast<T&>(*unit));
        unit->Reinit();
        EXPECT_NE(unit->GetModel(), nullptr);
        return static_cast<T&>(*unit);
    }

    // The unit drawn alone on a cleared back buffer, seen from 6 units above `at`.
    void Frame(cEntity& unit, const tVec3<float>& at)
    {
        LookFromAbove(at, 6);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_Camera.ApplyToDevice();
        unit.Draw();
    }

    // The colour on the ground at (x, y) against the wanted one.
    void ExpectGround(float x, float y, const cRgb& wanted, const char* what)
    {
        const auto [px, py] = PixelOf({x, y, 0});
        ASSERT_TRUE(px >= 0 && px < W && py >= 0 && py < H) << what;
        SCOPED_TRACE(::testing::Message() << what << " at (" << x << ", " << y << ")");
        ExpectPixel(px, py, wanted, 12);
    }
};
} // namespace

// Feet either side of the origin, the head 1.8 above: the head's shadow
// falls at x 1.8, the strip runs from 1.3 before the feet to 1.3 past it,
// centre x 0.9, drawn as a square of side 2.2 (half size 1.1 x 0.5 of its
// length 4.4) turned along the light. The picture's black covers the
// middle of that square: x 0.24 to 1.56.
TEST_F(cShadePictures, ASoldiersStripRunsFromHisFeetAwayFromTheSun)
{
    cSoldierShade* shade = nullptr;
    cSoldier& soldier = Place<cSoldier>(WriteNodeModel("soldier.bmod", {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}},
                                                                  {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}},
                                                                  {"Bip01 Head", {0.0f, 0.0f, 1.8f}}}),
                                        shade);
    Frame(soldier, {0.9f, 0, 0});
    ExpectGround(0.9f, 0.0f, kShadow, "the strip's middle");
    ExpectGround(0.4f, 0.5f, kShadow, "beside the feet, towards the head's shadow");
    ExpectGround(-0.9f, 0.0f, RgbOf(kBackground), "towards the sun");
    ExpectGround(2.6f, 0.0f, RgbOf(kBackground), "past the strip's end");
    ExpectGround(0.9f, 1.6f, RgbOf(kBackground), "beside the strip");

    // The sun in the east: the strip turns round to the west.
    m_Host->sun = {-1.0f, 0.0f, -1.0f};
    Frame(soldier, {-0.9f, 0, 0});
    ExpectGround(-0.9f, 0.0f, kShadow, "the strip's middle, west");
    ExpectGround(0.9f, 0.0f, RgbOf(kBackground), "towards the eastern sun");
}

// Size (4, 2), pushed by ShadowDistance 1 along the light: s = sqrt(20) + 1,
// half size s / 4 with u and v scales s / 4 and s / 2, so the picture
// covers x 0 to 2 and y -0.5 to 0.5 round the centre (1, 0); its black
// x 0.4 to 1.6, y -0.3 to 0.3. Unpushed, the black would cover x -0.6 to 0.6.
TEST_F(cShadePictures, AVehiclesRectangleIsPushedAwayFromTheSun)
{
    cVehicleShade* shade = nullptr;
    cVehicle& vehicle = Place<cVehicle>(WriteNodeModel("jeep.bmod", {}), shade);
    shade->SetSize({4.0f, 2.0f, 0.0f});
    shade->SetLightEnabled(true);
    shade->SetShadowDistance(1.0f);
    Frame(vehicle, {1, 0, 0});
    ExpectGround(1.0f, 0.0f, kShadow, "the pushed centre");
    ExpectGround(1.4f, 0.2f, kShadow, "east of the vehicle, inside the pushed rectangle");
    ExpectGround(-0.4f, 0.0f, RgbOf(kBackground), "west of the vehicle, where the unpushed shadow lay");
    ExpectGround(2.5f, 0.0f, RgbOf(kBackground), "past the pushed rectangle");
    ExpectGround(1.0f, 0.8f, RgbOf(kBackground), "beside it: the rectangle is half as wide as long");

    shade->SetLightEnabled(false);
    Frame(vehicle, {1, 0, 0});
    ExpectGround(-0.4f, 0.0f, kShadow, "without the light: centred on the vehicle");
    ExpectGround(1.4f, 0.0f, RgbOf(kBackground), "without the light: not pushed");
}

// The hull: default Size (2, 2) without the light, black x and y -0.3 to
// 0.3. The turret at (0, 0, 2) and the muzzle at (3, 0, 2) meet the ground
// along the light at x 2 and 5; the strip runs from 0.9 to 6.1, centre 3.5,
// half size 1.3: its black covers x 2.72 to 4.28.
TEST_F(cShadePictures, ATanksHullShadowLiesUnderItAndItsTurretStripEastOfTheBarrel)
{
    cTankShade* shade = nullptr;
    const std::string model =
        WriteNodeModel("tank.bmod", {{"turret", {0.0f, 0.0f, 2.0f}}, {"_MUZZLE", {3.0f, 0.0f, 2.0f}}});
    cTank& tank = Place<cTank>(model, shade);
    shade->SetTurretImageName(kShadePicture);
    Frame(tank, {2.5f, 0, 0});
    ExpectGround(0.0f, 0.0f, kShadow, "the hull");
    ExpectGround(1.5f, 0.0f, RgbOf(kBackground), "between the hull and the turret's strip");
    ExpectGround(3.5f, 0.0f, kShadow, "the turret strip's middle");
    ExpectGround(3.0f, 0.6f, kShadow, "inside the turret strip");
    ExpectGround(5.4f, 0.0f, RgbOf(kBackground), "past the muzzle's shadow");
}
