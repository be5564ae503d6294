// The marker of unseen fire as a player watches it: on the demo level, an
// enemy rifleman the player's side does not see fires his rifle at one of
// the player's riflemen, and a red bar lies beside the hit man. Frame by
// frame, at 16 ms of game time a frame, the bar's opacity read back from
// its pixels over the ground it covers is sin(k x 0.01) x 63 + 192 of that
// marker's k (its phase plus the game time) within one step, and it stands
// still for no 200 ms: the pulse is smooth, where a pulse worked out in
// single precision holds one value for up to a quarter second, then jumps.
#include "Game/AI/AICommand.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/Weapon.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/OnScreenMarkers.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kPulseFrameMs = 16;
// Frames looked at: more than a pulse (628 ms).
constexpr int kPulseFrames = 50;
// Frames after the shot before the first look: the shot's own effects have gone.
constexpr int kPulseSettleFrames = 30;
constexpr int32_t kPulseStillMs = 200;
// How far apart two looks at the ground under the bar are, before the shot;
// a pixel that changes between them by more than kPulseSteadyGround in a
// channel is something moving, not ground.
constexpr int kPulseGroundFramesApart = 10;
constexpr int kPulseSteadyGround = 2;
// Of the bar's length, the middle part that covers its pixels whatever the bob.
constexpr float kPulseFromAlong = 0.15f;
constexpr float kPulseToAlong = 0.85f;
constexpr int kPulseSamplesAlong = 80;
// Fewer ground pixels than this under the bar read no opacity.
constexpr size_t kPulseFewestPixels = 12;
// A stretch whose read opacities differ by no more than this stood still.
constexpr double kPulseStillSpread = 2.0;

// The opacity the marker shows at k.
int PulseOpacity(uint32_t k) { return int(std::sin(double(k) * 0.01) * 63.0 + 192.0); }

class EnemyMarkerPulseGuiTest : public BundledAppTest
{
protected:
    using tFrame = std::vector<std::vector<uint8_t>>;

    // A channel of a kept frame (0 blue, 1 green, 2 red).
    static int Channel(const tFrame& frame, int x, int y, int channel)
    {
        return frame[size_t(y)][size_t(x) * 4 + size_t(channel)];
    }

    // The device pixels along the middle of the bar as it lies at that game time.
    std::set<std::pair<int, int>> BarPixels(cWorld& world, const cEnemyMarker& marker, int32_t gameTimeMs) const
    {
        tVec3<float> nearEnd, farEnd;
        marker.BarEnds(uint32_t(gameTimeMs), nearEnd, farEnd);
        std::set<std::pair<int, int>> pixels;
        for (int i = 0; i <= kPulseSamplesAlong; ++i)
        {
            const float along = kPulseFromAlong + (kPulseToAlong - kPulseFromAlong) * float(i) / kPulseSamplesAlong;
            int x = 0, y = 0;
            if (DevicePoint(world, nearEnd + (farEnd - nearEnd) * along, x, y))
                pixels.insert({x, y});
        }
        return pixels;
    }

    // The opacity of red blended over the ground that gives the pixels of
    // the last frame: the least-squares fit over every steady ground pixel
    // and channel; -1 when too few of them lie under the bar.
    double ReadOpacity(const std::set<std::pair<int, int>>& pixels, const tFrame& ground,
                       const tFrame& groundLater) const
    {
        double along = 0, squared = 0;
        size_t used = 0;
        for (const std::pair<int, int>& pixel : pixels)
        {
            const int x = pixel.first, y = pixel.second;
            const auto moved = [&](int c) {
                return std::abs(Channel(ground, x, y, c) - Channel(groundLater, x, y, c)) > kPulseSteadyGround;
            };
            if (moved(0) || moved(1) || moved(2))
                continue;
            ++used;
            for (int c = 0; c < 3; ++c)
            {
                const double under = Channel(ground, x, y, c), target = c == 2 ? 255.0 : 0.0;
                along += (Channel(device->rows, x, y, c) - under) * (target - under);
                squared += (target - under) * (target - under);
            }
        }
        return used >= kPulseFewestPixels && squared > 0 ? 255.0 * along / squared : -1.0;
    }

    // The pointer over the in-game map's button, away from the view.
    void PointerOffTheView()
    {
        const cPrism2dAreas::cRect& area = Control(cInGameScreen::kName, "MapButton").GetAreas().GetArea(0);
        MouseOver(area.x + area.width / 2, area.y + area.height / 2);
    }

    // Every frame plays 16 ms of game logic once started; the game time a
    // frame drew is the world's just before the frame stepped it.
    cTestGameClock clock{kPulseFrameMs, 1};
    int32_t drawnMs = 0;
};
} // namespace

TEST_F(EnemyMarkerPulseGuiTest, TheBarOfAnUnseenRiflemansHitPulsesFrameByFrameAsItsWaveSays)
{
    stepTimer = [this](cTimerServer& server) {
        if (&server == &GameLogicTimerServer)
            if (const cWorld* world = cGame::ExistingWorld())
                drawnMs = world->GetGameTime() * 10;
        clock.Step(server);
    };
    cWorld& world = PlayTheDemoWithoutRain();
    ASSERT_NO_FATAL_FAILURE(CalmTheStorm(world));
    clock.Start();
    auto& victim = *ObjectCast<cUnit>(Find<cSquad>(world, kPlayersRiflemen).GetMember(0));
    auto& attacker = *ObjectCast<cUnit>(Find<cSquad>(world, kEnemyRiflemen).GetMember(0));
    ASSERT_FALSE(world.GetSightServer()->IsSeenBySide(attacker, Game().GetLocalSide())) << "the enemy is unseen";
    ASSERT_NE(attacker.GetWeapon(0), nullptr);
    ASSERT_TRUE(LookAt(world, victim.GetPos()));
    PointerOffTheView();

    const tFrame ground = device->rows;
    ASSERT_TRUE(RunFrames(kPulseGroundFramesApart));
    const tFrame groundLater = device->rows;

    attacker.GetWeapon(0)->Shoot(attacker, cCommandTarget(&victim));
    const cOnScreenMarkers& markers = Dialog<cInGameScreen>().GetMarkers();
    ASSERT_TRUE(FramesUntil([&] { return markers.GetCount() > 0; })) << "the hit makes a marker";
    const auto& marker = dynamic_cast<const cEnemyMarker&>(markers.GetAt(0));
    ASSERT_TRUE(RunFrames(kPulseSettleFrames));
    ASSERT_FALSE(victim.IsDead()) << "a rifle shot from afar wounds";

    struct cLook
    {
        int32_t gameTimeMs;
        double opacity;
    };
    std::vector<cLook> looks;
    frameWatch = [&] {
        looks.push_back({drawnMs, ReadOpacity(BarPixels(world, marker, drawnMs), ground, groundLater)});
    };
    ASSERT_TRUE(RunFrames(kPulseFrames));
    frameWatch = nullptr;

    for (const cLook& look : looks)
    {
        ASSERT_GE(look.opacity, 0.0) << "the bar lies over steady ground at " << look.gameTimeMs << " ms";
        EXPECT_NEAR(look.opacity, PulseOpacity(marker.GetPhase() + uint32_t(look.gameTimeMs)), 1.0)
            << "at " << look.gameTimeMs << " ms of game time";
    }
    for (size_t from = 0; from < looks.size(); ++from)
    {
        double low = looks[from].opacity, high = low;
        size_t to = from;
        for (; to < looks.size() && looks[to].gameTimeMs - looks[from].gameTimeMs <= kPulseStillMs; ++to)
        {
            low = std::min(low, looks[to].opacity);
            high = std::max(high, looks[to].opacity);
        }
        if (to == looks.size())
            break;
        EXPECT_GT(high - low, kPulseStillSpread) << "still for 200 ms from " << looks[from].gameTimeMs << " ms";
    }
    CloseLikeAPlayer();
}
