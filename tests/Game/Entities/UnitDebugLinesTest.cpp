// A unit's debug lines on the recording device: in the world's debug mode
// a white line runs from the unit through every point of its path, 0.1
// above them, and a half-transparent green one 5 units along its heading;
// outside debug mode nothing is drawn.
#include "Game/Entities/Unit.h"

#include "NatureFixture.h"

#include "Common/Scene/Camera.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/MoverHeading.h"

#include <cstring>
#include <vector>

namespace
{
class cDebugHost : public cNatureHost
{
public:
    using cNatureHost::cNatureHost;

    bool GetWorldDebugMode() const override { return debugMode; }
    cCamera* GetCamera() const override { return camera; }
    bool ShowsNameLabels() const override { return true; }
    void DrawLabel(cEntity& entity, const cEntityLabel&) override { labelled.push_back(&entity); }

    bool debugMode = true;
    cCamera* camera = nullptr;
    std::vector<const cEntity*> labelled;
};

// Body dynamics that count their drawings.
class cCountedDynamics : public cEntityController
{
public:
    cCountedDynamics(cControlledEntity* owner, int& draws) : cEntityController(owner), m_Draws(draws) {}
    void OnDraw() override { ++m_Draws; }

private:
    int& m_Draws;
};

// A line as the device got it: two coloured vertices.
struct cDrawnLine
{
    tVec3<float> start, end;
    uint32_t colour;
};

class UnitDebugLines : public cNatureFixture
{
protected:
    UnitDebugLines() { setup.keepUserDraws = true; }

    void SetUp() override
    {
        cNatureFixture::SetUp();
        camera.SetEye({0, -20, 10});
        camera.SetTarget({0, 0, 0});
        camera.Invalidate();
        host.camera = &camera;
    }

    std::vector<cDrawnLine> LinesDrawn()
    {
        struct cVertex
        {
            tVec3<float> position;
            uint32_t colour;
        };
        std::vector<cDrawnLine> lines;
        for (const cRecordedUserDraw& draw : Device().GetUserDraws())
        {
            if (draw.type != D3DPT_LINESTRIP || draw.stride != sizeof(cVertex) || draw.vertices.size() != 2 * sizeof(cVertex))
                continue;
            cVertex ends[2];
            std::memcpy(ends, draw.vertices.data(), sizeof ends);
            EXPECT_EQ(ends[0].colour, ends[1].colour);
            lines.push_back({ends[0].position, ends[1].position, ends[0].colour});
        }
        return lines;
    }

    cCamera camera;
    cDebugHost host{root, scene};
};
} // namespace

TEST_F(UnitDebugLines, ThePathRunsWhiteAboveTheGroundAndTheHeadingGreen)
{
    cUnit& unit = Place(Prototype<cUnit>("Scout"), "Scout1", {10, 20, 1});
    unit.SetSavedPath("12 20 1;12 24 2");
    unit.SetDirection(MoverHeadingOf(1, 0)); // facing +x, as a mover walking that way counts it
    unit.Draw();

    const std::vector<cDrawnLine> lines = LinesDrawn();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].start, (tVec3<float>{10, 20, 1.1f}));
    EXPECT_EQ(lines[0].end, (tVec3<float>{12, 20, 1.1f}));
    EXPECT_EQ(lines[1].start, lines[0].end);
    EXPECT_EQ(lines[1].end, (tVec3<float>{12, 24, 2.1f}));
    EXPECT_EQ(lines[0].colour, 0xFFFFFFFFu) << "opaque white";
    EXPECT_EQ(lines[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(lines[2].start, (tVec3<float>{10, 20, 1}));
    EXPECT_NEAR(lines[2].end.x, 15.0f, 1e-5f);
    EXPECT_NEAR(lines[2].end.y, 20.0f, 1e-5f);
    EXPECT_EQ(lines[2].end.z, 1.0f);
    EXPECT_EQ(lines[2].colour, 0x8000FF00u) << "half-transparent green";

    unit.SetDirection(MoverHeadingOf(0, 1));
    unit.Draw();
    const cDrawnLine facingY = LinesDrawn().back();
    EXPECT_NEAR(facingY.end.x, 10.0f, 1e-5f) << "facing +y";
    EXPECT_NEAR(facingY.end.y, 25.0f, 1e-5f);
}

TEST_F(UnitDebugLines, OutsideDebugModeOrWithoutACameraNothingIsDrawn)
{
    cUnit& unit = Place(Prototype<cUnit>("Scout"), "Scout1", {10, 20, 1});
    unit.SetSavedPath("12 20 1");
    host.debugMode = false;
    unit.Draw();
    EXPECT_TRUE(LinesDrawn().empty());
    host.debugMode = true;
    host.camera = nullptr;
    unit.Draw();
    EXPECT_TRUE(LinesDrawn().empty());
    host.camera = &camera;
    unit.SetSavedPath("");
    unit.Draw();
    EXPECT_EQ(LinesDrawn().size(), 1u) << "an empty path: the heading alone";
}

// The unit's overlay replaces the entity's: no name label over a unit, and
// its body dynamics drawn once a frame, not again as one of its controllers.
TEST_F(UnitDebugLines, AUnitHasNoNameLabelAndDrawsItsBodyDynamicsOnce)
{
    cUnit& unit = Place(Prototype<cUnit>("Scout"), "Scout1", {0, 0, 0});
    int draws = 0;
    unit.SetEntityDynamics(new cCountedDynamics(&unit, draws));
    cEntity& plain = Place(Prototype<cEntity>("Crate"), "Crate1", {0, 0, 0});
    host.debugMode = false;
    unit.Draw();
    plain.Draw();
    EXPECT_EQ(host.labelled, std::vector<const cEntity*>{&plain}) << "only the plain entity is labelled";
    EXPECT_EQ(draws, 1);
    unit.SetEntityDynamics(nullptr);
}
