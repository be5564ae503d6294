// Lens flares on the recording device: their files, the projection, the
// fade with the visual timer injected, the elements' placement and ramps,
// the markers and the batches of their quad groups.
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialServer.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/System/TimerServer.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// The flares here are held by raw pointer and ended in TearDown. Quad groups and markers are
// reached through static calls of cFlare, so what one flare submits stays there until it is drawn
// or cleared; a test that builds quads therefore draws them before it ends.
class Flare : public cDrawFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the data tree that the two files below
        // are written into.
        cDrawFixture::SetUp();
        WriteTexture("gfx/textures/flare/glow.tga");
        WriteMaterial("GLOW.MAT", "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }");
    }

    void TearDown() override
    {
        // The flares must end before the base tear-down, which resets the scene they were attached
        // to.
        for (cFlare* flare : m_Flares)
            flare->Destruct();
        cDrawFixture::TearDown();
    }

    // Both names have to lead to the files SetUp writes, whatever their case and slashes.
    cMaterial* Glow() { return cMaterialServer::Instance()->GetMaterial("GFX\\TEXTURES\\FLARE\\glow.tga", "SHADERS\\MATERIALS\\GLOW.MAT"); }

    // A flare at `position` with the elements given.
    cFlare* MakeFlare(const tVec3<float>& position, std::vector<cFGlow> elements)
    {
        auto* definition = new cBaseFlare("TEST");
        definition->settings.position = position;
        definition->settings.elements = std::move(elements);
        auto* flare = static_cast<cFlare*>(cBase3dRoot::CreateInstance(*definition));
        flare->InitFromBase(definition);
        // InitFromBase gives the flare its own hold on the definition, so the drop has to follow
        // it; dropped earlier, the definition could end before the flare had taken it.
        definition->DropReference();
        flare->SetScene(m_Scene.get());
        m_Flares.push_back(flare);
        return flare;
    }

    cFGlow Element(float size, bool faded = false, float distance = 0)
    {
        cFGlow element;
        element.material = Glow();
        element.size = size;
        // This value decides the group: 1 sends the element's quad to the faded groups, 0 to the
        // plain ones, which is what the flag of GetQuadCount selects.
        element.zAffectToIntensity = faded ? 1 : 0;
        element.distanceFromPosition = distance;
        return element;
    }

    // Project, quads and marker for this frame.
    void Submit(cFlare& flare)
    {
        // Project has to run first, since the quads and the marker are placed from the screen
        // position it finds. The identity matrix makes the definition's position the position in
        // the world.
        flare.Project(IdentityMatrix4, *m_Camera);
        flare.BuildQuads(*m_Camera);
        flare.RegisterMarker(*m_Camera);
    }

    void AdvanceVisualTime(int milliseconds)
    {
        // The step is added to the timer's own source time and taken over by Update, so a fade
        // depends on the milliseconds passed in and not on how long the test runs.
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + milliseconds);
        VisualTimerServer.Update();
    }

    std::vector<cFlare*> m_Flares;
};
} // namespace

TEST_F(Flare, RampRisesLinearlyBetweenItsEnds)
{
    struct cCase
    {
        float x, value;
    };
    // Between the ends the value is the covered share of the way: (30 - 10) / (50 - 10) = 0.5.
    // Below 10 it stays 0 and above 50 it stays 1.
    for (const cCase c : {cCase{0, 0}, cCase{10, 0}, cCase{30, 0.5f}, cCase{50, 1}, cCase{80, 1}})
        EXPECT_FLOAT_EQ(cFGlow::Ramp(10, 50, c.x), c.value) << c.x;
}

TEST_F(Flare, AFlareBehindTheCameraBuildsNothingAndCountsAsUnseen)
{
    // The fixture's camera stands at y = -10 and looks towards +y, so y = -20 is 10 units behind
    // it. An rhw of 0 and a screen x of -1 are what such a flare reports.
    cFlare* flare = MakeFlare({0, -20, 0}, {Element(10)});
    Submit(*flare);
    EXPECT_EQ(flare->GetRhw(), 0);
    EXPECT_EQ(flare->GetScreenX(), -1);
    EXPECT_EQ(cFlare::GetQuadCount(false), 0);
    EXPECT_EQ(cFlare::GetMarkerCount(), 0);
    EXPECT_FALSE(flare->IsVisible());
}

TEST_F(Flare, AFlareFadesInOverAThirdOfASecondAndOutOverAnEighth)
{
    cFlare* flare = MakeFlare({0, 0, 0}, {Element(10, true)});
    struct cStep
    {
        int milliseconds;
        bool seen;
        float fade;
    };
    // Each step gives the time since the step before. Fading in, 100 ms of 333 make 0.3, and 250
    // ms more would make 1.05, held at 1. Fading out, 62 ms of 125 take 0.496 and leave 0.504, and
    // the last 63 ms take the rest.
    const cStep steps[] = {{0, true, 0}, {100, true, 0.3f}, {250, true, 1}, {62, false, 0.504f}, {63, false, 0}};
    for (const cStep& step : steps)
    {
        AdvanceVisualTime(step.milliseconds);
        // This replaces the back-buffer test, so the direction of the fade is set by hand before
        // the flare is projected and built.
        flare->SetOcclusionSeen(step.seen);
        flare->Project(IdentityMatrix4, *m_Camera);
        flare->BuildQuads(*m_Camera);
        EXPECT_NEAR(flare->GetFade(), step.fade, 1e-3f) << step.milliseconds;
        cFlare::DrawFadedGroups();
    }
    EXPECT_EQ(cFlare::GetQuadCount(true), 0) << "a faded-out element is not drawn";
}

TEST_F(Flare, ElementsLieOnTheLineThroughTheScreenCentre)
{
    // The flare stands off the centre on both axes, so the three points differ. An element's
    // distance d puts it at flare + d * (centre - flare): 0 is the flare itself, 1 the centre, and
    // 2 gives x + 2 * (320 - x) = 640 - x.
    cFlare* flare = MakeFlare({2, 0, 1}, {Element(4, false, 0), Element(4, false, 1), Element(4, false, 2)});
    Submit(*flare);
    const std::vector<tVec2> centres = cFlare::GetQuadCentres(false);
    ASSERT_EQ(centres.size(), 3u);
    const float x = flare->GetScreenX(), y = flare->GetScreenY();
    EXPECT_NEAR(centres[0].x, x, 1e-3f);
    EXPECT_NEAR(centres[1].x, kWidth / 2, 1e-3f);
    EXPECT_NEAR(centres[1].y, kHeight / 2, 1e-3f);
    EXPECT_NEAR(centres[2].x, kWidth - x, 1e-3f) << "mirrored through the centre";
    EXPECT_NEAR(centres[2].y, kHeight - y, 1e-3f);
    cFlare::DrawPlainGroups();
}

TEST_F(Flare, WithoutTheOcclusionTestEveryListedFlareBecomesInvisible)
{
    cFlare* flare = MakeFlare({0, 0, 0}, {Element(4)});
    Submit(*flare);
    EXPECT_EQ(cFlare::GetMarkerCount(), 1);
    // The marker is already listed when the test is switched off, so FinishFrame takes its other
    // branch: it clears the markers without locking the back buffer, and the cleared flare counts
    // as unseen.
    m_Scene->SetOcclusionTest(false);
    FinishFrame();
    EXPECT_FALSE(flare->IsVisible());
    EXPECT_EQ(cFlare::GetMarkerCount(), 0);
}

TEST_F(Flare, AMarkerSeenOnTheBackBufferKeepsTheFlareVisible)
{
    cFlare* seen = MakeFlare({0, 0, 0}, {Element(4)});
    cFlare* covered = MakeFlare({2, 0, 0}, {Element(4)});
    Submit(*seen);
    Submit(*covered);
    ASSERT_EQ(cFlare::GetMarkerCount(), 2);
    cMemorySurface& back = Device().BackBuffer();
    const uint32_t colour = kOcclusionColour;
    // The marker colour is put by hand into the one pixel where the first flare projects: row
    // times pitch plus column times 4 bytes, with the screen position cut to whole pixels. It must
    // be there before FinishFrame reads the markers. The second flare stands aside at x = 2, so
    // its own pixel lacks the colour.
    std::memcpy(back.GetBits() + size_t(seen->GetScreenY()) * back.GetPitch() + size_t(seen->GetScreenX()) * 4,
                &colour, 4);
    FinishFrame();
    EXPECT_TRUE(seen->IsVisible());
    EXPECT_FALSE(covered->IsVisible());
}

TEST_F(Flare, AGroupOfMoreQuadsThanSixteenBitIndicesReachIsDrawnInBatches)
{
    MakeFlare({0, 0, 0}, std::vector<cFGlow>(20000, Element(4)));
    Submit(*m_Flares.back());
    ASSERT_EQ(cFlare::GetQuadCount(false), 20000);
    log->clear();
    cFlare::DrawPlainGroups();
    const tCallLog draws = Calls("DrawIndexedPrimitiveUP ");
    ASSERT_EQ(draws.size(), 2u);
    // A quad takes 4 vertices and 2 triangles, and 16-bit indices reach 65536 vertices, or 16384
    // quads. The other 3616 quads make 14464 vertices and 7232 triangles. Finding the text at
    // position 0 means the line starts with it.
    EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitiveUP 4 0 65536 32768 ", 0), 0u) << draws[0];
    EXPECT_EQ(draws[1].rfind("DrawIndexedPrimitiveUP 4 0 14464 7232 ", 0), 0u) << draws[1];
    EXPECT_EQ(cFlare::GetQuadCount(false), 0) << "the groups are free for the next frame";
}

TEST_F(Flare, AModelLoadsItsFlaresFromTheirFilesAndFailsWithoutThem)
{
    WriteFile("effects/flares/SUN.FLR", "[Flare] { GlobalIntensity = 0.5\nRadius = 2\n"
                                          "[Glow] { Texture = glow.tga\nMaterial = GLOW.MAT\nColor = 255, 128, 0\n"
                                          "Size = 8\nRotation = 90 }\n[glow] { Size = 1 }\n"
                                          "[Glow] { Texture = glow.tga\nMaterial = GLOW.MAT } }");
    WriteFile("effects/flares/EMPTY.FLR", "[Other] { }");
    auto flareModel = [&](const std::string& name, const std::string& file) {
        cBmodWriter writer;
        cBmodFlare flare;
        flare.position = {0, 1, 0};
        flare.globalScale = 3;
        flare.file = file;
        writer.Flare(flare);
        return WriteModel(name, writer.Finish());
    };
    cModel* model = Place(flareModel("sun.bmod", "sun.flr"));
    EXPECT_TRUE(model->IsNeverCulled()) << "a model of flares only";
    ASSERT_EQ(model->GetChildFlares().count, 1);
    const cFlareSettings& settings = model->GetChildFlares()[0]->GetSettings();
    EXPECT_EQ(settings.globalIntensity, 0.5f);
    EXPECT_EQ(settings.radius, 2.0f);
    EXPECT_EQ(settings.position.y, 1.0f);
    EXPECT_NEAR(settings.globalScale, 9.0f / 3.0f * 2.7f, 1e-4f) << "(3 / sqrt 3)^2 x 2.7";
    ASSERT_EQ(settings.elements.size(), 2u) << "\"glow\" is not \"Glow\"";
    // The first number of "Color" ends up at index 2 and the second at index 1, so the bytes are
    // stored in reverse order of the file.
    EXPECT_EQ(settings.elements[0].colour[2], 255);
    EXPECT_EQ(settings.elements[0].colour[1], 128);
    // The file gives the rotation in degrees, and the element keeps its sine: 90 degrees give 1.
    EXPECT_NEAR(settings.elements[0].rotationSine, 1.0f, 1e-6f);
    EXPECT_EQ(settings.elements[1].size, 0.0f) << "a Glow of names only keeps the defaults";
    EXPECT_EQ(settings.elements[1].intensityTotalAngle, std::numbers::pi_v<float> / 2);

    // The model names the file in lower case, but the error is expected to show it in upper case.
    EXPECT_NE(LoadError(flareModel("none.bmod", "none.flr")).find("NONE.FLR"), std::string::npos);
    EXPECT_NE(LoadError(flareModel("escape.bmod", "../../secret.flr")), "");
    const std::string withoutFlare = LoadError(flareModel("empty.bmod", "empty.flr"));
    EXPECT_NE(withoutFlare.find("EMPTY.FLR"), std::string::npos) << withoutFlare;
    EXPECT_NE(withoutFlare.find("no \"Flare\" section"), std::string::npos) << withoutFlare;
}

// A glow that leaves out "Texture" or "Material" still names the folder,
// with nothing after it, to the material server: without its texture it is
// drawn untextured after the texture cache's report; without its material
// the material file's error fails the model's load.
TEST_F(Flare, AGlowWithoutItsTextureIsDrawnUntexturedAndOneWithoutItsMaterialFailsTheLoad)
{
    std::vector<std::string> boxes;
    // The boxes are collected instead of shown, so the missing texture can be counted as exactly
    // one report.
    SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    auto flareModel = [&](const std::string& name, const std::string& glow) {
        WriteFile("effects/flares/" + name + ".flr", "[Flare] { [Glow] { Size = 8\n" + glow + " } }");
        cBmodWriter writer;
        cBmodFlare flare;
        flare.file = name + ".flr";
        writer.Flare(flare);
        return WriteModel(name + ".bmod", writer.Finish());
    };

    cModel* untextured = Place(flareModel("untextured", "Material = GLOW.MAT"));
    ASSERT_EQ(untextured->GetChildFlares().count, 1);
    const std::vector<cFGlow>& elements = untextured->GetChildFlares()[0]->GetSettings().elements;
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_NE(elements[0].material, nullptr);
    ASSERT_EQ(elements[0].material->GetPassCount(), 1);
    // The material still loads with its pass and layer; only the layer's texture stays null.
    EXPECT_EQ(elements[0].material->GetPass(0).GetLayer(0).GetTexture(), nullptr);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("Texture not found: "), std::string::npos) << boxes[0];
    log->clear();
    DrawFrame();
    // The model holds nothing but this flare with one element, so one quad in one batch is the
    // whole count.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP ").size(), 1u) << "the glow's quad is drawn";

    const std::string withoutMaterial = LoadError(flareModel("unlit", "Texture = glow.tga"));
    // The expected text has the line break directly after the folder's last backslash, which shows
    // that no file name was added.
    EXPECT_NE(withoutMaterial.find("SHADERS\\MATERIALS\\\nDetail: The name ends with its folder"), std::string::npos)
        << withoutMaterial;
}
