// The game view's drawing over the world's scene in the real game: the
// world's parts drawn after the scene come in their fixed order (weather,
// selection, each entity's own drawing, then the map's border strips and
// edge walls), the border strips and the walls lie on the map's edges, and
// the level's veil starts lifting on the third frame.
#include "InGameFixture.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/ScreenCover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// What was drawn or called, and how many draws the device had recorded by then.
using tSceneSteps = std::vector<std::pair<std::string, size_t>>;

class cStepWeather : public cWorldWeather
{
public:
    explicit cStepWeather(std::function<void(const char*)> note) : m_Note(std::move(note)) {}
    void Update() override { m_Note("weather"); }
    void Pause() override {}
    void Resume() override {}

private:
    std::function<void(const char*)> m_Note;
};

class cStepSelector : public cWorldTestSelector
{
public:
    explicit cStepSelector(std::function<void(const char*)> note) : m_Note(std::move(note)) {}
    void Render() override { m_Note("selection"); }

private:
    std::function<void(const char*)> m_Note;
};

class cStepUnit : public cUnit
{
public:
    explicit cStepUnit(std::function<void(const char*)> note) : m_Note(std::move(note)) {}
    void Draw() override
    {
        m_Note("entity");
        cUnit::Draw();
    }

private:
    std::function<void(const char*)> m_Note;
};

class cStepWorldServices : public cScreensWorldServices
{
public:
    explicit cStepWorldServices(std::function<void(const char*)> note) : m_Note(std::move(note)) {}
    std::unique_ptr<cWorldSelector> CreateSelector(cWorld&) override { return std::make_unique<cStepSelector>(m_Note); }

private:
    std::function<void(const char*)> m_Note;
};

class MainViewportSceneTest : public cInGameFixture
{
protected:
    std::unique_ptr<cWorldServiceFactory> MakeWorldServices() override
    {
        return std::make_unique<cStepWorldServices>(Note());
    }

    std::function<void(const char*)> Note()
    {
        return [this](const char* step) { steps.emplace_back(step, UserDraws().size()); };
    }

    // The steps of one frame: the doubles' calls and, among the draws, the
    // border strips and the walls, told apart by their colours.
    std::vector<std::string> FrameSteps()
    {
        steps.clear();
        const size_t from = UserDraws().size();
        Frame();
        std::vector<std::string> order;
        size_t next = 0;
        for (size_t draw = from; draw <= UserDraws().size(); ++draw)
        {
            for (; next < steps.size() && steps[next].second <= draw; ++next)
                order.push_back(steps[next].first);
            if (draw == UserDraws().size())
                break;
            const cRecordedUserDraw& recorded = UserDraws()[draw];
            if (recorded.stride != sizeof(WorldColorVertex) || recorded.type != D3DPT_TRIANGLESTRIP)
                continue;
            const uint32_t colour = VertexOf<WorldColorVertex>(recorded, 0).colour;
            if (colour == kBorder)
                order.push_back("border");
            else if (colour == kWall)
                order.push_back("wall");
        }
        return order;
    }

    // Where one drawn quad lies: the bounds of its four corners.
    struct cSpan
    {
        float x0, y0, x1, y1, z0, z1;
        bool operator==(const cSpan&) const = default;
    };

    // The quads of one frame drawn in `colour`, in the order drawn.
    std::vector<cSpan> QuadsIn(uint32_t colour)
    {
        const size_t from = UserDraws().size();
        Frame();
        std::vector<cSpan> spans;
        for (size_t draw = from; draw < UserDraws().size(); ++draw)
        {
            const cRecordedUserDraw& recorded = UserDraws()[draw];
            if (recorded.stride != sizeof(WorldColorVertex) || recorded.type != D3DPT_TRIANGLESTRIP ||
                VertexOf<WorldColorVertex>(recorded, 0).colour != colour)
                continue;
            cSpan span = {1e9f, 1e9f, -1e9f, -1e9f, 1e9f, -1e9f};
            for (size_t corner = 0; corner < 4; ++corner)
            {
                const WorldColorVertex v = VertexOf<WorldColorVertex>(recorded, corner);
                span = {std::min(span.x0, v.x), std::min(span.y0, v.y), std::max(span.x1, v.x),
                        std::max(span.y1, v.y), std::min(span.z0, v.z), std::max(span.z1, v.z)};
            }
            spans.push_back(span);
        }
        return spans;
    }

    static constexpr uint32_t kBorder = 0xF0808080u, kWall = 0xFF123456u;
    tSceneSteps steps;
};

TEST_F(MainViewportSceneTest, TheWorldsPartsAreDrawnOverTheSceneInTheirOrder)
{
    World().SetWeather(new cStepWeather(Note()));
    auto* unit = new cStepUnit(Note());
    unit->SetName("drawn");
    World().GetEntities().AddObject(unit);
    World().SetDrawBorder(true);
    World().SetBorderWidth(5);
    World().SetPanelColor(kWall);
    World().GetScene()->GetCamera()->SetEye({10, 10, 40});

    const std::vector<std::string> expected = {"weather", "selection", "entity", "border", "border", "border",
                                               "border",  "wall",      "wall",   "wall",   "wall"};
    EXPECT_EQ(FrameSteps(), expected);

    World().SetDrawBorder(false);
    World().GetScene()->GetCamera()->SetEye({-1, 10, 40});
    EXPECT_EQ(FrameSteps(), (std::vector<std::string>{"weather", "selection", "entity"}))
        << "no border when it is off, no walls with the eye off the map";
}

TEST_F(MainViewportSceneTest, TheBorderStripsAndTheWallsLieOnTheMapsEdges)
{
    const float width = World().GetWidth(), length = World().GetLength();
    ASSERT_GT(width, 20.0f);
    World().SetDrawBorder(true);
    World().SetBorderWidth(5);
    World().SetPanelColor(kWall);
    World().GetScene()->GetCamera()->SetEye({10, 10, 40});
    // The sides over the whole length, the ends between them, all at height 0.
    const std::vector<cSpan> strips = {{0, 0, 5, length, 0, 0},
                                       {width - 5, 0, width, length, 0, 0},
                                       {5, 0, width - 5, 5, 0, 0},
                                       {5, length - 5, width - 5, length, 0, 0}};
    EXPECT_EQ(QuadsIn(kBorder), strips);
    // Upright from 30 below to 1000 above, on the last row and column of cells.
    const float right = width - 1, far = length - 1;
    const std::vector<cSpan> walls = {{0, 0, 0, far, -30, 1000},
                                      {right, 0, right, far, -30, 1000},
                                      {0, 0, right, 0, -30, 1000},
                                      {0, far, right, far, -30, 1000}};
    EXPECT_EQ(QuadsIn(kWall), walls);
    // The eye on each edge of the map still sees the walls; a step off any edge, none.
    const tVec3<float> eyes[] = {{0, 10, 40}, {right, 10, 40}, {10, 0, 40}, {10, far, 40}};
    for (const tVec3<float>& eye : eyes)
    {
        World().GetScene()->GetCamera()->SetEye(eye);
        EXPECT_EQ(QuadsIn(kWall).size(), 4u) << eye.x << ", " << eye.y;
        World().GetScene()->GetCamera()->SetEye({eye.x == right ? width - 0.5f : eye.x == 0 ? -0.5f : eye.x,
                                                 eye.y == far ? length - 0.5f : eye.y == 0 ? -0.5f : eye.y, 40});
        EXPECT_TRUE(QuadsIn(kWall).empty()) << "off the map beside " << eye.x << ", " << eye.y;
    }
}

TEST_F(MainViewportSceneTest, TheVeilStartsLiftingOnTheThirdFrameAfterTheViewIsShown)
{
    cFullScreenCover& fade = Dialog<cScreenCover>().GetFade();
    Screen("GameViewport").Deactivate();
    Screen("GameViewport").Activate();
    constexpr float kUntouched = 0.5f;
    fade.SetFadeSpeed(kUntouched);
    for (int frame = 0; frame < cMainViewport::kVeilFrame; ++frame)
    {
        Frame();
        EXPECT_FLOAT_EQ(fade.GetFadeSpeed(), kUntouched) << "frame " << frame;
    }
    Frame();
    EXPECT_FLOAT_EQ(fade.GetFadeSpeed(), cMainViewport::kVeilSpeed);
    EXPECT_FLOAT_EQ(fade.GetTarget(), 0.0f) << "nothing holds the covers: the veil lifts";
    EXPECT_GT(fade.GetFadeState(), 0.0f) << "from black";
    fade.SetFadeSpeed(kUntouched);
    Frame();
    EXPECT_FLOAT_EQ(fade.GetFadeSpeed(), kUntouched) << "once for each showing";
}
} // namespace
