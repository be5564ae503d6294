// The game view's drawing over the world's scene in the real game: the
// world's parts drawn after the scene come in their fixed order (weather,
// selection, each entity's own drawing, then the map's border strips and
// edge walls); the view comes up black and the level's veil starts lifting
// on the third frame; as the view goes, the bars and the covered phase go.
#include "InGameFixture.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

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

TEST_F(MainViewportSceneTest, TheVeilStartsLiftingOnTheThirdFrameAfterTheViewIsShown)
{
    cFullScreenCover& fade = Dialog<cScreenCover>().GetFade();
    Screen("GameViewport").Deactivate();
    fade.SetFadeState(0.0f);
    fade.SetTarget(0.0f);
    fade.SetMessage("left over");
    Screen("GameViewport").Activate();
    EXPECT_FLOAT_EQ(fade.GetFadeState(), 1.0f) << "shown behind the black veil";
    EXPECT_FLOAT_EQ(fade.GetTarget(), 1.0f);
    EXPECT_EQ(Str(fade.GetMessage()), "");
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

// A scripted text screen holds the covers (the game's clocks run fast
// behind it) and a cut scene's letterbox is down when the view goes: the
// bars go at once and the game's covered phase ends with it.
TEST_F(MainViewportSceneTest, GoingTheViewTakesTheBarsAtOnceAndEndsTheCoveredPhase)
{
    cScreenCover& covers = Dialog<cScreenCover>();
    covers.GetLetterbox().SetTarget(1.0f);
    covers.GetLetterbox().SetFadeState(1.0f);
    World().SetSquadPlayerControlEnabled(false);
    game->OnCoversShown();
    ASSERT_TRUE(game->GetCoversShown());
    ASSERT_NE(VisualTimerServer.GetSpeed(), 1);
    Screen("GameViewport").Deactivate();
    EXPECT_FLOAT_EQ(covers.GetLetterbox().GetFadeState(), 0.0f) << "no bar left";
    EXPECT_FLOAT_EQ(covers.GetLetterbox().GetTarget(), 0.0f);
    EXPECT_FALSE(game->GetCoversShown());
    EXPECT_EQ(VisualTimerServer.GetSpeed(), 1) << "the clocks at their pace again";
    EXPECT_FLOAT_EQ(covers.GetFade().GetTarget(), 0.0f) << "the veil lifts";
}
} // namespace
