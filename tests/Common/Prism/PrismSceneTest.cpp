// Scene and model controls: the rectangles a scene control clears and
// with what, the whole screen without areas, an assigned scene, and the
// placement a model control keeps.
#include "PrismFixture.h"
#include "PrismModelFiles.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"

#include <gtest/gtest.h>

namespace
{
// Renders scene controls and reads the Clear calls they send to a recording device, then checks
// scene ownership, input and model placement. The first three controls share one area and differ
// in their delete flags. "Assigned" makes no scene of its own and waits for SetScene, while "Own"
// uses the screen's scene. Of the two model controls, "Turned" names a file and "Placed" does not.
constexpr const char* kStage = R"(
[Stage]
{
    [Both] { type = "Scene" TwoDArea = 100, 100, 200, 150 DeleteBackground = 1 DeleteZBuffer = 1 }
    [ColourOnly] { type = "Scene" TwoDArea = 100, 100, 200, 150 DeleteBackground = 1 }
    [Nothing] { type = "Scene" TwoDArea = 100, 100, 200, 150 }
    [Assigned] { type = "Scene" Create = 0 DeleteBackground = 1 }
    [Own] { type = "Scene" Render_Screen_Model = 1 }
    [Placed] { type = "Model" Pos = 1, 2, 3 Scale = 2, 2, 2 Rot = 0, 1, 0, 1.5708 }
    [Turned] { type = "Model" Filename = "models/box.bmod" Pos = 4, 5, 6 Rot = 0, 1, 0, 1.5708 }
}
)";

class PrismSceneTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        // A back buffer of 1024 x 768 against the GUI's 800 x 600 scales both axes by 1.28, so a
        // rectangle left in GUI units would show up in the checks.
        UseBackBuffer(1024, 768);
        WriteFile("models/box.bmod", BoxesFile({{"BOX"}}));
        Build(kStage);
        Activate({"Stage"});
    }

    cPrismScene& Scene(const char* name) { return dynamic_cast<cPrismScene&>(Control("Stage", name)); }

    // The clears one render of the control sends to the device.
    tCallLog ClearsOf(const char* name)
    {
        // Empties the log first, so that calls made by the setup or an earlier render are not
        // counted.
        log->clear();
        Scene(name).Render();
        return Calls("Clear");
    }
};
} // namespace

TEST_F(PrismSceneTest, AreasBecomeDevicePixelsOfTheBackBuffer)
{
    // The area is x, y, width and height, the result left, top, right and bottom: 100 * 1.28 =
    // 128, (100 + 200) * 1.28 = 384 and (100 + 150) * 1.28 = 320.
    const D3DRECT rect = cPrismScene::DeviceRect(100, 100, 200, 150);
    EXPECT_EQ(rect.x1, 128);
    EXPECT_EQ(rect.y1, 128);
    EXPECT_EQ(rect.x2, 384);
    EXPECT_EQ(rect.y2, 320);
}

TEST_F(PrismSceneTest, TheFlagsChooseWhatTheAreasClearInTheClearColour)
{
    // Masked with the flags the graphics layer reports, so the expected number also fits a depth
    // format without stencil.
    const uint32_t depth = (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL) & uint32_t(cGfxApi::GetClearFlags());
    EXPECT_EQ(ClearsOf("Both"), (tCallLog{"Clear 1 " + std::to_string(D3DCLEAR_TARGET | depth) + " FF667C93 1 0 128,128,384,320"}));
    EXPECT_EQ(ClearsOf("ColourOnly"), (tCallLog{"Clear 1 1 FF667C93 1 0 128,128,384,320"})) << "depth stays";
    EXPECT_EQ(ClearsOf("Nothing"), tCallLog{});
}

TEST_F(PrismSceneTest, WithoutAreasTheControlCoversTheWholeScreen)
{
    const cPrism2dAreas& areas = Scene("Assigned").GetAreas();
    ASSERT_EQ(areas.GetCount(), 1);
    EXPECT_EQ(areas.GetArea(0).width, 800.0f);
    EXPECT_EQ(areas.GetArea(0).height, 600.0f);
    // DeleteBackground is set for this control, yet without a scene its render clears nothing. The
    // same call below, with a scene, clears the whole back buffer.
    EXPECT_EQ(ClearsOf("Assigned"), tCallLog{}) << "nothing assigned yet";
    Scene("Assigned").SetScene(&Screen("Stage").GetScene());
    const D3DRECT whole = cPrismScene::DeviceRect(0, 0, 800, 600);
    EXPECT_EQ(whole.x2, 1024);
    EXPECT_EQ(whole.y2, 768);
    EXPECT_EQ(ClearsOf("Assigned"), (tCallLog{"Clear 1 1 FF667C93 1 0 0,0,1024,768"}));
}

TEST_F(PrismSceneTest, AnAssignedSceneCanBeTakenBackAndIsNotOwned)
{
    cPrismScene& assigned = Scene("Assigned");
    // The scene belongs to the screen, so the control must not count as its owner. Setting null
    // afterwards brings back the state in which nothing is cleared.
    assigned.SetScene(&Screen("Stage").GetScene());
    EXPECT_FALSE(assigned.OwnsScene());
    EXPECT_TRUE(assigned.IsEnabled()) << "a control waiting for its scene takes input";
    assigned.SetScene(nullptr);
    EXPECT_EQ(assigned.GetScene(), nullptr);
    EXPECT_EQ(ClearsOf("Assigned"), tCallLog{});
}

TEST_F(PrismSceneTest, TheScreensSceneAndMadeScenesTakeNoInput)
{
    // "Own" borrows the screen's scene and "Both" owns the one made for it; both are disabled,
    // unlike "Assigned", which was told not to create one.
    EXPECT_EQ(Scene("Own").GetScene(), &Screen("Stage").GetScene());
    EXPECT_FALSE(Scene("Own").OwnsScene());
    EXPECT_FALSE(Scene("Own").IsEnabled());
    EXPECT_TRUE(Scene("Both").OwnsScene());
    EXPECT_FALSE(Scene("Both").IsEnabled());
}

TEST_F(PrismSceneTest, AModelControlWithoutAModelKeepsItsPlacement)
{
    auto& placed = dynamic_cast<cPrismModel&>(Control("Stage", "Placed"));
    // Without a Filename there is no model to hold the placement, so the position and scale are
    // read back from the control.
    EXPECT_EQ(placed.GetModel(), nullptr);
    EXPECT_EQ(placed.GetPosition(), (tVec3<float>{1, 2, 3}));
    EXPECT_EQ(placed.GetScale(), (tVec3<float>{2, 2, 2}));
}

TEST_F(PrismSceneTest, AModelControlPlacesItsModelInTheScreensScene)
{
    cModel* model = dynamic_cast<cPrismModel&>(Control("Stage", "Turned")).GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetScene(), static_cast<iSceneRegistry*>(&Screen("Stage").GetScene()));
    EXPECT_EQ(model->GetPosition(), (tVec3<float>{4, 5, 6}));
    // A turn by an angle about an axis stores the half angle: for 1.5708 about y, both the sine
    // (y) and the cosine (w) of 0.7854 are about 0.7071.
    const Quaternion& turn = model->GetRotation();
    EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.y, 0.70710678f, 1e-5f) << "a quarter turn about y";
    EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.w, 0.70710678f, 1e-5f);
}
