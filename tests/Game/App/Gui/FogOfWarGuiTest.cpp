// The fog of war as the player sees it, on a copy of the bundled data tree
// played from the editor form on the demo level: ground the player's side
// never explored is drawn black; a beacon placed there shows it in full;
// switched off, the ground keeps the explored level (160 of 255) and stays
// drawn, never brighter than while seen. The meadow's grass follows the
// ground under it: black while unexplored, its blades drawn once seen.
// An enemy rifleman is not drawn while no one of the player's side sees
// him, and is drawn once one turns to him; the one who spotted him shows
// the sight icon above his head for a second of game time.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Terrain/DemoLandscape.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"
#include "Game/App/Gui/TestGameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The bundled beacon's reach: range 25, revealed 1.2 times as far.
constexpr int kFogBeaconReveal = 30;
// Unexplored ground at least this far round the chosen spot.
constexpr int kFogClearance = kFogBeaconReveal + 4;
// A hillside of the demo level, away from the level's own squads, where
// the ground falls steeply across the line from the watcher to the enemy
// ten units east of him.
constexpr float kFogWatchX = 90.0f, kFogWatchY = 90.77f, kFogEnemyGap = 10.0f;
constexpr float kFogPi = 3.14159265f;
// The bundled riflemen squads' range of vision.
constexpr float kFogRiflemenSight = 30.0f;
// The sight icon's pale face, and how long it shows in hundredths of a second.
constexpr uint32_t kFogSightIconFace = 0xE0F0FF;
constexpr int kFogSightIconTime = 100;
// At least this many pixels of a rifleman's body at the camera's distance.
constexpr int kFogBodyPixels = 15;

class FogOfWarGuiTest : public ReadBackAppTest
{
protected:
    ~FogOfWarGuiTest() override
    {
        for (cSquad* kind : squadKinds)
            kind->Destruct();
    }

    // The demo level played from the editor form with the camera come to
    // rest, and its "FOWMap". Each frame is 50 ms of game time, however long
    // a loaded machine takes to draw it: what a frame shows is of a known time.
    void PlayTheDemoLevel()
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm();
        m_Clock.Start();
        world = cGame::Existing()->GetWorld();
        camera = ObjectCast<cCameraController>(world->GetCameraController());
        ASSERT_NE(camera, nullptr);
        cGame::Existing()->StartGame();
        ASSERT_TRUE(CameraComesToRest());
        ASSERT_TRUE(RunFrames(5));
        auto* maps = dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps());
        ASSERT_NE(maps, nullptr);
        fog = maps->FindMap("FOWMap");
        ASSERT_NE(fog, nullptr);
    }

    // The bundled beacon, placed at the spot and shining.
    cFOWBeacon* PlaceBeacon(const tVec3<float>& spot)
    {
        const auto* beaconKind = ObjectCast<cEntity>(cGame::Existing()->GetPrototypes()->Find("FOWBeacon"));
        auto* beacon = beaconKind ? ObjectCast<cFOWBeacon>(beaconKind->Clone(&cEntity::kShareCompanions)) : nullptr;
        if (!beacon)
            return nullptr;
        beacon->SetName("FogWatch");
        beacon->SetPos(spot);
        beacon->Init();
        return beacon;
    }

    // A squad of the side with one bundled rifleman at the ground point,
    // facing `heading`; the world keeps both.
    cUnit* PlaceRifleman(const char* name, int side, float x, float y, float heading)
    {
        const tVec3<float> at = {x, y, world->GetHeightServer()->GetHeight(x, y)};
        // A made object is a prototype, which never joins the world: the
        // squad is a clone of one, kept until the world has gone.
        auto* kind = squadKinds.emplace_back(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        ObjectCast<cSquadProps>(kind->GetProps())->SetRangeOfVision(kFogRiflemenSight);
        auto* squad = static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(at);
        squad->Init();
        const auto* rifleman = ObjectCast<cEntity>(cGame::Existing()->GetPrototypes()->Find("Rifleman"));
        auto* unit = rifleman ? ObjectCast<cUnit>(rifleman->Clone(&cEntity::kShareCompanions)) : nullptr;
        if (!unit)
            return nullptr;
        unit->SetName((std::string(name) + "_0").c_str());
        unit->SetOwner(side);
        unit->SetSquadName(name);
        unit->SetPos(at);
        unit->SetDirection(heading);
        unit->Init();
        return unit;
    }

    // The screen rectangle round the unit's body in the last frame.
    cPixelRect BodyOnScreen(const cUnit& unit) const
    {
        cScene& scene = *world->GetScene()->GetScene();
        const tVec3<float> foot = unit.GetPos();
        const Vec4 low = scene.ProjectToViewport(foot);
        const Vec4 high = scene.ProjectToViewport({foot.x, foot.y, foot.z + 2.0f});
        const int half = std::max(3, int(std::abs(low.y - high.y)) / 2);
        return {int(low.x) - half, int(std::min(low.y, high.y)), int(low.x) + half, int(std::max(low.y, high.y))};
    }

    // The pixels of the rectangle in the last frame, row by row.
    std::vector<DWORD> PixelsIn(const cPixelRect& rect) const
    {
        std::vector<DWORD> pixels;
        for (int y = std::max(0, rect.top); y <= std::min(device->height - 1, rect.bottom); ++y)
            for (int x = std::max(0, rect.left); x <= std::min(device->width - 1, rect.right); ++x)
                pixels.push_back(device->Pixel(x, y));
        return pixels;
    }

    // How many pixels differ by more than a little between two reads of one rectangle.
    static int ChangedPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
    {
        int changed = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)) > 24)
                {
                    ++changed;
                    break;
                }
        return changed;
    }

    // The sight icon's pale face round where the unit's icon is anchored
    // (1 above its model's top) in the last frame: how many pixels show it.
    int SightIconPixels(cUnit& unit) const
    {
        tVec3<float> anchor = unit.GetPos();
        anchor.z += unit.GetModelHeight() + 1.0f;
        const Vec4 p = world->GetScene()->GetScene()->ProjectToViewport(anchor);
        const int radius = std::max(4, 8 * device->width / 800);
        return CountColourAround(int(std::lround(p.x)), int(std::lround(p.y)), kFogSightIconFace, radius);
    }

    // The mean grey of the 5 x 5 pixels around the spot in the last frame.
    double GreyAt(const tVec3<float>& spot) const
    {
        const Vec4 p = world->GetScene()->GetScene()->ProjectToViewport(spot);
        return GreyAround(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // Frames until the grey at the spot stops changing; its last value.
    bool SettledGrey(const tVec3<float>& spot, double& grey)
    {
        grey = -1;
        return PumpUntil([&] {
            const double previous = grey;
            if (!RunFrames(5))
                return false;
            grey = GreyAt(spot);
            return std::abs(grey - previous) < 1;
        });
    }

    // A ground point in view, away from the frame's edges, whose "FOWMap"
    // cells all round are unexplored; false when there is none.
    bool UnexploredSpot(const cTerrainMap& fog, tVec3<float>& spot) const
    {
        cScene& scene = *world->GetScene()->GetScene();
        double best = 1e30;
        for (int y = kFogClearance; y < fog.GetHeight() - kFogClearance; y += 4)
            for (int x = kFogClearance; x < fog.GetWidth() - kFogClearance; x += 4)
            {
                const tVec3<float> ground = {float(x), float(y), world->GetHeightServer()->GetHeight(float(x), float(y))};
                const Vec4 p = scene.ProjectToViewport(ground);
                const double dx = p.x - device->width / 2.0, dy = p.y - device->height / 2.0;
                if (p.w <= 0 || p.z < 0 || p.z > 1 || std::abs(dx) > device->width / 3.0 ||
                    std::abs(dy) > device->height / 3.0 || dx * dx + dy * dy >= best || !IsUnexploredAround(fog, x, y))
                    continue;
                best = dx * dx + dy * dy;
                spot = ground;
            }
        return best < 1e30;
    }

    static bool IsUnexploredAround(const cTerrainMap& fog, int x, int y)
    {
        for (int j = -kFogClearance; j <= kFogClearance; j += 2)
            for (int i = -kFogClearance; i <= kFogClearance; i += 2)
                if (fog.GetValue(x + i, y + j) != 0)
                    return false;
        return true;
    }

    cWorld* world = nullptr;
    cCameraController* camera = nullptr;
    const cTerrainMap* fog = nullptr;
    std::vector<cSquad*> squadKinds;
    cTestGameClock m_Clock{10, 5};
};
} // namespace

TEST_F(FogOfWarGuiTest, UnexploredGroundIsBlackSeenGroundBrightAndExploredGroundStaysDrawn)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoLevel());
    tVec3<float> spot;
    ASSERT_TRUE(UnexploredSpot(*fog, spot)) << "ground far from the player's squads in view";
    double unexplored = 0;
    ASSERT_TRUE(SettledGrey(spot, unexplored));

    cFOWBeacon* beacon = PlaceBeacon(spot);
    ASSERT_NE(beacon, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(spot.x), int(spot.y)) == 255; }));
    double seen = 0;
    ASSERT_TRUE(SettledGrey(spot, seen));
    EXPECT_GT(seen, 40) << "the ground in the beacon's light";
    EXPECT_LT(unexplored, 0.2 * seen) << "unexplored ground is black: " << unexplored << " against " << seen;

    beacon->SetEnabled(false);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(spot.x), int(spot.y)) == 160; }));
    double explored = 0;
    ASSERT_TRUE(SettledGrey(spot, explored));
    // The terrain material brightens the fog's grey, so 160 draws close to
    // full: the ground is shown, not dark.
    EXPECT_GT(explored, 0.5 * seen) << explored << " against " << seen;
    EXPECT_LE(explored, seen + 2) << explored << " against " << seen;
}

TEST_F(FogOfWarGuiTest, GrassOverUnexploredGroundIsBlackAndOverSeenGroundIsDrawn)
{
    using namespace demo_landscape;
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoLevel());
    // The storm's streaks and flashes would change the colours counted.
    CalmTheStorm(*world);
    const float x0 = kMeadowX - kMeadowWidth / 2, x1 = kMeadowX + kMeadowWidth / 2;
    const float y0 = kMeadowY - kMeadowHeight / 2, y1 = kMeadowY + kMeadowHeight / 2;
    for (const float y : {y0, kMeadowY, y1})
        for (const float x : {x0, kMeadowX, x1})
            ASSERT_EQ(fog->GetValue(int(x), int(y)), 0u) << "the meadow starts unexplored at " << x << ", " << y;
    const tVec3<float> middle = {kMeadowX, kMeadowY, world->GetHeightServer()->GetHeight(kMeadowX, kMeadowY)};
    camera->SetPosTarget(middle);
    ASSERT_TRUE(CameraComesToRest());
    double black = 0;
    ASSERT_TRUE(SettledGrey(middle, black));
    cPixelRect meadow{};
    ASSERT_TRUE(GroundOnScreen(*world, x0, y0, x1, y1, 0, meadow)) << "the meadow before the camera";
    const int bladesUnexplored = CountInsideAndOutside(meadow, IsBladeGreen).first;

    ASSERT_NE(PlaceBeacon(middle), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(x0), int(y0)) == 255; }));
    double seen = 0;
    ASSERT_TRUE(SettledGrey(middle, seen));
    const int bladesSeen = CountInsideAndOutside(meadow, IsBladeGreen).first;
    EXPECT_GT(bladesSeen, 500) << "the meadow's blades in the beacon's light";
    EXPECT_LT(bladesUnexplored, bladesSeen / 50) << "no blades over unexplored ground";
    EXPECT_LT(black, 0.2 * seen) << "the unexplored meadow is black: " << black << " against " << seen;
}

TEST_F(FogOfWarGuiTest, AnEnemyIsDrawnOnlyOnceSeenAndTheSightIconShowsOverHisSpotterForASecond)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoLevel());
    CalmTheStorm(*world);
    const int local = cGame::Existing()->GetLocalSide();
    // The watcher first looks west, away from where the enemy will stand.
    cUnit* watcher = PlaceRifleman("Watch", local, kFogWatchX, kFogWatchY, kFogPi);
    ASSERT_NE(watcher, nullptr);
    const float enemyX = kFogWatchX + kFogEnemyGap;
    const tVec3<float> middle = {kFogWatchX + kFogEnemyGap / 2, kFogWatchY,
                                 world->GetHeightServer()->GetHeight(kFogWatchX + kFogEnemyGap / 2, kFogWatchY)};
    camera->SetPosTarget(middle);
    ASSERT_TRUE(CameraComesToRest());
    double grey = 0;
    ASSERT_TRUE(SettledGrey({enemyX, kFogWatchY, world->GetHeightServer()->GetHeight(enemyX, kFogWatchY)}, grey));
    const cPixelRect watcherBody = BodyOnScreen(*watcher);
    ASSERT_TRUE(watcherBody.left >= 0 && watcherBody.top >= 0 && watcherBody.right < device->width &&
                watcherBody.bottom < device->height)
        << "the watcher in view";

    cUnit* enemy = PlaceRifleman("Intruders", local == 1 ? 2 : 1, enemyX, kFogWatchY, kFogPi);
    ASSERT_NE(enemy, nullptr);
    const cPixelRect body = BodyOnScreen(*enemy);
    const std::vector<DWORD> ground = PixelsIn(body);
    cSightServer& sight = *world->GetSightServer();
    const int placed = world->GetGameTime();
    ASSERT_TRUE(FramesUntil([&] { return world->GetGameTime() > placed + 3 * kFogSightIconTime; }));
    EXPECT_FALSE(sight.IsSeenBySide(*enemy, local)) << "behind the watcher's back";
    const std::vector<DWORD> unseen = PixelsIn(body);
    EXPECT_LT(ChangedPixels(ground, unseen), 3) << "no pixel of the unseen enemy is drawn";

    // The watcher turns east; each frame notes the game time and whether
    // the sight icon shows over him.
    std::vector<std::pair<int, bool>> iconFrames;
    frameWatch = [&] { iconFrames.emplace_back(world->GetGameTime(), SightIconPixels(*watcher) > 10); };
    ASSERT_NE(dynamic_cast<cSoldier*>(watcher), nullptr);
    static_cast<cSoldier*>(watcher)->GetSoldierMover()->SetTargetDirection(0.0f);
    ASSERT_TRUE(FramesUntil([&] { return sight.IsSeenBySide(*enemy, local); }, std::chrono::seconds(60)))
        << "the watcher sees the enemy once he faces him";
    const int seenAt = world->GetGameTime();
    ASSERT_TRUE(FramesUntil([&] { return world->GetGameTime() > seenAt + 2 * kFogSightIconTime; }));
    frameWatch = nullptr;
    const std::vector<DWORD> seen = PixelsIn(body);
    EXPECT_GT(ChangedPixels(ground, seen), kFogBodyPixels) << "the seen enemy is drawn";

    // Frames come at any pace on a loaded machine, and a frame's time is
    // read after it drew: the second is measured to within the longest
    // step between two frames.
    int first = -1, last = -1, longestStep = 0;
    for (size_t i = 0; i < iconFrames.size(); ++i)
    {
        const auto [time, shown] = iconFrames[i];
        if (i > 0)
            longestStep = std::max(longestStep, time - iconFrames[i - 1].first);
        if (shown)
        {
            first = first < 0 ? time : first;
            last = time;
        }
    }
    ASSERT_GE(first, 0) << "the sight icon showed over the watcher";
    EXPECT_LE(last - first, kFogSightIconTime + longestStep) << "for at most a second of game time";
    EXPECT_GE(last - first, kFogSightIconTime - 2 * longestStep) << "and for all of it";
    EXPECT_FALSE(iconFrames.back().second) << "and is gone after it";
}
