// The demo's unit kinds as a player sees them in the real program on a copy
// of the bundled tree, its frames read back: in the editor form every kind
// casts its shadow on the ground where the sun puts it; once switched to the
// game the parked helicopter's rotor washes the ground below it; and a scene
// of every kind on the march ends in the same state whether each of its
// frames is drawn in a window or nothing is drawn.
#include "Common/Network/Commands.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Random.h"
#include "Game/App/DemoMissionOrders.h"
#include "Game/App/Hosts/UnitParticleSystem.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/ScreenNames.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "TestSupport/EnvironmentVariable.h"
#include "TestSupport/ResetOnOwnTime.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr unsigned kSwitchToGame = 32821;
// A pixel counts as darkened (or changed) when its grey (or a channel) moved this much.
constexpr double kDarkenedGrey = 8.0;
constexpr int kChangedChannel = 6;
// The fewest pixels a rotor's wash changes: its drops are small and few.
constexpr int kShownWashPixels = 25;
// Pixels beyond a particle's projected size that its soft edge may reach.
constexpr int kSpriteMargin = 2;
// How far round the particles a stray change is looked for.
constexpr int kBandPixels = 30;
// The fewest darkened pixels a shadow shows beside its unit.
constexpr int kShownShadowPixels = 40;

// The ground square a shade lies on: its centre and half its side.
struct cGroundSquare
{
    float x = 0, y = 0, half = 0;
};

tVec3<float> NodePosition(cUnit& unit, const char* name)
{
    c3dRoot* node = unit.GetModel() ? unit.GetModel()->FindNode(name) : nullptr;
    EXPECT_NE(node, nullptr) << name;
    return node ? node->GetWorldPosition() : tVec3<float>{};
}

// The horizontal part of the sun's direction, made one long.
void Horizontal(const tVec3<float>& light, float& lx, float& ly)
{
    const float length = std::hypot(light.x, light.y);
    lx = length > 0 ? light.x / length : 0.0f;
    ly = length > 0 ? light.y / length : 0.0f;
}

// A strip on the level of `start`: from beyond it to beyond where the line
// from `top` along the sun meets that level.
cGroundSquare Strip(const tVec3<float>& start, const tVec3<float>& top, const tVec3<float>& light, float overhang)
{
    const float t = (start.z - top.z) / light.z;
    const float ax = top.x + t * light.x, ay = top.y + t * light.y;
    const float length = std::hypot(ax - start.x, ay - start.y);
    const float dx = (ax - start.x) / length, dy = (ay - start.y) / length;
    const float sx = start.x - overhang * dx, sy = start.y - overhang * dy;
    const float ex = ax + overhang * dx, ey = ay + overhang * dy;
    return {(sx + ex) / 2, (sy + ey) / 2, std::hypot(ex - sx, ey - sy) / 4};
}

// A soldier's strip runs from his feet to his head's shadow.
cGroundSquare SoldierShadow(cUnit& soldier, const tVec3<float>& light)
{
    const tVec3<float> left = NodePosition(soldier, "Bip01 L Foot"), right = NodePosition(soldier, "Bip01 R Foot");
    const tVec3<float> feet{(left.x + right.x) / 2, (left.y + right.y) / 2, (left.z + right.z) / 2};
    return Strip(feet, NodePosition(soldier, "Bip01 Head"), light, 1.3f);
}

// A turret's strip is its barrel's shadow on the level the tank stands on:
// from the turret's shadow to the muzzle's.
cGroundSquare TurretShadow(cUnit& tank, const tVec3<float>& light)
{
    const tVec3<float> turret = NodePosition(tank, "turret"), muzzle = NodePosition(tank, "_MUZZLE");
    const float z0 = tank.GetPos().z;
    const float t = (z0 - turret.z) / light.z;
    const tVec3<float> base{turret.x + t * light.x, turret.y + t * light.y, z0};
    return Strip(base, muzzle, light, 1.1f);
}

// A vehicle's rectangle, pushed away from the sun; a helicopter's push
// grows with its height above the ground.
cGroundSquare VehicleShadow(cUnit& vehicle, const cVehicleShade& shade, const tVec3<float>& light)
{
    const tVec3<float> origin = vehicle.GetModel()->GetWorldPosition();
    float push = shade.GetShadowDistance();
    if (ObjectCast<const cHelicopterShade>(&shade))
        push += (origin.z - GetEntityHost().GetGroundHeight(origin.x, origin.y)) * light.z;
    float lx = 0, ly = 0;
    Horizontal(light, lx, ly);
    const tVec3<float> size = shade.GetSize();
    return {origin.x + lx * push, origin.y + ly * push,
            (std::hypot(size.x, size.y) + shade.GetShadowDistance()) / 4};
}

// Counts what the OpenGL device draws.
class cDrawCounter : private cGLCallListener
{
public:
    cDrawCounter() { cGLDevice::SetCallListener(this); }
    ~cDrawCounter() { cGLDevice::SetCallListener(nullptr); }
    cDrawCounter(const cDrawCounter&) = delete;
    cDrawCounter& operator=(const cDrawCounter&) = delete;

    int draws = 0;

private:
    void Drawing(const cGLDrawCall&) override { ++draws; }
    void Clearing(unsigned) override {}
};

class UnitKindsAppTest : public BundledAppTest
{
protected:
    using tFrame = std::vector<std::vector<uint8_t>>;

    // The demo level in the editor form, its rain stopped so that its
    // streaks change no pixel a case compares.
    cWorld& OpenTheDemo()
    {
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm();
        cWorld& world = *Game().GetWorld();
        if (auto* weather = ObjectCast<cWeather>(world.GetWeather()))
            weather->GetRain()->SetEnable(false);
        return world;
    }

    cUnit& Member(cWorld& world, const char* squadName)
    {
        auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(squadName));
        EXPECT_NE(squad, nullptr) << squadName;
        return *squad->GetMember(0);
    }

    // The unit set down on the nearest ground of the terrain (the nearest
    // point of a 2-unit grid round it); false when none lies within 40 units.
    static bool SetDownOn(cWorld& world, cUnit& unit, const char* terrain)
    {
        const tVec3<float> from = unit.GetPos();
        const cTerrainTable& table = *GetEntityHost().GetTerrainTable();
        for (float reach = 0; reach <= 40; reach += 2)
            for (float dy = -reach; dy <= reach; dy += 2)
                for (float dx = -reach; dx <= reach; dx += 2)
                {
                    const float x = from.x + dx, y = from.y + dy;
                    const tVec3<float> spot{x, y, world.GetHeightServer()->GetHeight(x, y)};
                    const bool onTheRing = std::max(std::fabs(dx), std::fabs(dy)) >= reach;
                    if (!onTheRing || std::string(table.GetTerrainTextAt(spot).GetString()) != terrain)
                        continue;
                    unit.SetPos(spot);
                    return true;
                }
        return false;
    }

    static double Grey(const uint8_t* p) { return (double(p[0]) + p[1] + p[2]) / 3; }

    // The frame's pixels round where a ground square lies (its corners and
    // those of the square turned by 45 degrees); false when off the frame.
    bool SquareOnScreen(cWorld& world, const cGroundSquare& square, cPixelRect& rect) const
    {
        const float reach = square.half * std::sqrt(2.0f);
        if (!GroundOnScreen(world, square.x - reach, square.y - reach, square.x + reach, square.y + reach, 2, rect))
            return false;
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, device->width - 1);
        rect.bottom = std::min(rect.bottom, device->height - 1);
        return rect.left < rect.right && rect.top < rect.bottom;
    }

    // Where the unit's shadow falls on the frame, computed from its model and
    // the sun: a soldier's strip, a vehicle's rectangle and a tank's turret
    // strip; false when it is not on the frame.
    bool ShadowOnScreen(cWorld& world, cUnit& unit, const cShade& shade, const tVec3<float>& light,
                        cPixelRect& rect) const
    {
        const auto* vehicleShade = ObjectCast<cVehicleShade>(&shade);
        std::vector<cGroundSquare> squares;
        squares.push_back(vehicleShade ? VehicleShadow(unit, *vehicleShade, light) : SoldierShadow(unit, light));
        if (ObjectCast<cTankShade>(&shade))
            squares.push_back(TurretShadow(unit, light));
        rect = {device->width, device->height, 0, 0};
        for (const cGroundSquare& square : squares)
        {
            cPixelRect one{};
            if (!SquareOnScreen(world, square, one))
                return false;
            rect = {std::min(rect.left, one.left), std::min(rect.top, one.top), std::max(rect.right, one.right),
                    std::max(rect.bottom, one.bottom)};
        }
        return true;
    }

    static cShade* ShadeOf(const cUnit& unit)
    {
        const auto* props = ObjectCast<cUnitProps>(unit.GetProps());
        return props ? ObjectCast<cShade>(props->GetShade()) : nullptr;
    }

    static bool Contains(const cPixelRect& rect, int x, int y)
    {
        return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
    }

    // Pixels of the last frame darker than in `lit` inside the rectangle,
    // and in the band of its own size round it outside the other rectangles.
    std::pair<int, int> DarkenedInsideAndAround(const tFrame& lit, const cPixelRect& rect,
                                                const std::vector<cPixelRect>& others) const
    {
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        int inside = 0, around = 0;
        for (int y = std::max(0, rect.top - h); y <= std::min(device->height - 1, rect.bottom + h); ++y)
            for (int x = std::max(0, rect.left - w); x <= std::min(device->width - 1, rect.right + w); ++x)
            {
                const double now = Grey(&device->rows[size_t(y)][size_t(x) * 4]);
                if (now + kDarkenedGrey >= Grey(&lit[size_t(y)][size_t(x) * 4]))
                    continue;
                const auto inOther = [&](const cPixelRect& other) { return Contains(other, x, y); };
                if (Contains(rect, x, y))
                    ++inside;
                else if (std::none_of(others.begin(), others.end(), inOther))
                    ++around;
            }
        return {inside, around};
    }
};
} // namespace

// Each kind's shade is switched off and on again: the pixels it darkens lie
// on the ground square computed here from the unit's model and the sun.
TEST_F(UnitKindsAppTest, InTheEditorFormEveryDemoUnitCastsItsShadowWhereTheSunPutsIt)
{
    cWorld& world = OpenTheDemo();
    EXPECT_EQ(Game().GetState(), cGame::eEditing);
    tVec3<float> light;
    ASSERT_TRUE(FramesUntil([&] { return GetEntityHost().GetSunDirection(light); }, std::chrono::seconds(30)));
    ASSERT_NE(light.z, 0.0f) << "the sun is not on the horizon";
    std::vector<cUnit*> units;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
            for (int m = 0; m < squad->GetMemberCount(); ++m)
                units.push_back(squad->GetMember(m));
    int shaded = 0, allInside = 0, allAround = 0;
    for (cUnit* each : units)
    {
        cUnit& unit = *each;
        SCOPED_TRACE(unit.GetName().GetString());
        cShade* shade = ShadeOf(unit);
        if (!shade)
            continue;
        ++shaded;
        ASSERT_TRUE(LookAt(world, unit.GetPos()));
        ASSERT_TRUE(RunFrames(2));
        cPixelRect rect{};
        ASSERT_TRUE(ShadowOnScreen(world, unit, *shade, light, rect));
        // The units sharing its shade lose their shadows with it.
        std::vector<cPixelRect> sharers;
        for (cUnit* other : units)
            if (cPixelRect theirs{}; other != &unit && ShadeOf(*other) == shade &&
                                     ShadowOnScreen(world, *other, *shade, light, theirs))
                sharers.push_back(theirs);

        shade->SetEnabled(false);
        ASSERT_TRUE(RunFrames(2));
        const tFrame unshaded = device->rows;
        shade->SetEnabled(true);
        ASSERT_TRUE(RunFrames(2));
        const auto [inside, around] = DarkenedInsideAndAround(unshaded, rect, sharers);
        // A vehicle stands over most of its shadow: what shows round its hull counts.
        EXPECT_GT(inside, kShownShadowPixels) << "the shadow darkens the ground where it was computed";
        // Where shadows of other kinds lie near (two squads side by side on
        // a slope), one unit's band may take a few of theirs: the bands are
        // counted over the whole demo.
        allInside += inside;
        allAround += around;
    }
    EXPECT_GT(shaded, 20) << "the demo's soldiers and vehicles";
    EXPECT_LT(allAround, allInside / 10) << "the shadows darken nothing round where they were computed";
}

// The parked helicopter's rotor washes the ground below it: on the marsh
// where the demo parks it, it sprays water; set down on open ground in the
// editor, it raises dust. Paused, the wash is looked at and then shrunk to
// nothing: the pixels that change lie round the ground under the rotor, up
// to the spray's height, and were drawn in the wash's colour.
TEST_F(UnitKindsAppTest, SwitchedToTheGameTheParkedHelicoptersRotorWashesTheGroundBelow)
{
    constexpr float kWashReach = 24.0f; // the emitters' circle, their particles' drift and the spray's rise
    struct cCase
    {
        const char* terrain;
        int system; // its index among the helicopter's terrains
        int colour[3]; // blue, green, red as the frame holds them
    };
    for (const cCase& wash : {cCase{"#iMarsh#", 6, {255, 225, 210}}, cCase{"#iOpen#", 0, {110, 140, 160}}})
    {
        SCOPED_TRACE(wash.terrain);
        cWorld& world = OpenTheDemo();
        auto* helicopter = ObjectCast<cHelicopter>(&Member(world, "AlliedHelicopterCrew1"));
        ASSERT_NE(helicopter, nullptr);
        ASSERT_TRUE(SetDownOn(world, *helicopter, wash.terrain));
        ASSERT_TRUE(LookAt(world, helicopter->GetPos()));
        ASSERT_TRUE(Frame()->RunCommand(kSwitchToGame));
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        ASSERT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
        const auto* system = dynamic_cast<const cGameUnitParticleSystem*>(helicopter->GetDustSystem(wash.system));
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->GetSystem(), nullptr);
        const tArray<cParticle*>& particles = system->GetSystem()->GetLiveParticles();
        ASSERT_TRUE(FramesUntil([&] { return particles.count > 50; }, std::chrono::seconds(40)));

        // The in-game screen is put away: its compass and map move on their own.
        Game().GetGui().SetScreenActive(ScreenNames::kInGameScreen, false);
        Game().Pause();
        ASSERT_TRUE(RunFrames(2));
        const tFrame washed = device->rows;
        std::vector<std::pair<tVec3<float>, float>> sprites;
        for (int i = 0; i < particles.count; ++i)
        {
            sprites.emplace_back(particles[i]->Position, particles[i]->Size);
            particles[i]->Size = 0.0f;
        }
        ASSERT_TRUE(RunFrames(2));
        const tFrame clean = device->rows;
        // Grown again, the wash must come back: what does not is the scene's own slow motion.
        for (int i = 0; i < particles.count; ++i)
            particles[i]->Size = sprites[size_t(i)].second;
        ASSERT_TRUE(RunFrames(2));
        const tFrame again = device->rows;

        // Where each particle was drawn (2: a square of its size round its
        // place) and the band round that (1).
        const tVec3<float> rotor = helicopter->GetPos();
        std::vector<std::vector<uint8_t>> drawn(size_t(device->height), std::vector<uint8_t>(size_t(device->width)));
        const auto mark = [&](int px, int py, int r, uint8_t value) {
            for (int y = std::max(0, py - r); y <= std::min(device->height - 1, py + r); ++y)
                for (int x = std::max(0, px - r); x <= std::min(device->width - 1, px + r); ++x)
                    drawn[size_t(y)][size_t(x)] = std::max(drawn[size_t(y)][size_t(x)], value);
        };
        int nearGround = 0;
        cScene* scene = world.GetScene()->GetScene();
        for (const auto& [place, size] : sprites)
        {
            nearGround += std::hypot(place.x - rotor.x, place.y - rotor.y) < kWashReach &&
                          std::fabs(place.z - world.GetHeightServer()->GetHeight(place.x, place.y)) < kWashReach;
            // Its centre may lie off the frame while its edge shows.
            const Vec4 centre = scene->ProjectToViewport(place);
            const Vec4 edge = scene->ProjectToViewport(place + tVec3<float>{size, 0, 0});
            if (centre.w <= 0 || edge.w <= 0)
                continue;
            const int px = int(std::lround(centre.x)), py = int(std::lround(centre.y));
            const int r = int(std::hypot(edge.x - centre.x, edge.y - centre.y)) + kSpriteMargin;
            mark(px, py, r + kBandPixels, 1);
            mark(px, py, r, 2);
        }
        EXPECT_GT(nearGround * 2, int(sprites.size())) << "most of the wash lies on the ground round the rotor";
        const auto changed = [](const uint8_t* a, const uint8_t* b) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[c]) - int(b[c])) > kChangedChannel)
                    return true;
            return false;
        };
        int inside = 0, around = 0, towardsWash = 0;
        for (int y = 0; y < device->height; ++y)
            for (int x = 0; x < device->width; ++x)
            {
                const uint8_t* was = &washed[size_t(y)][size_t(x) * 4];
                const uint8_t* now = &clean[size_t(y)][size_t(x) * 4];
                const uint8_t where = drawn[size_t(y)][size_t(x)];
                if (where == 0 || !changed(was, now) || changed(was, &again[size_t(y)][size_t(x) * 4]))
                    continue;
                (where == 2 ? inside : around) += 1;
                int closer = 0;
                for (int c = 0; c < 3; ++c)
                    closer += std::abs(int(was[c]) - wash.colour[c]) <= std::abs(int(now[c]) - wash.colour[c]) ? 1 : 0;
                towardsWash += where == 2 && closer == 3 ? 1 : 0;
            }
        EXPECT_GT(inside, kShownWashPixels) << "the wash is drawn where its particles are";
        EXPECT_LT(around, inside / 10) << "and nowhere else";
        EXPECT_GT(towardsWash, inside * 8 / 10) << "in its colour";
        Game().Resume();
        EndTheProgram();
    }
}

namespace
{
constexpr int kSceneMoveOrder = 1;
// The scene's game time (3,000 of the 20 ms ticks) and its clocks: 40 ms
// steps of game logic, four a frame.
constexpr int32_t kScenePlayMs = 60000;
constexpr int32_t kSceneStepMs = 40;
constexpr int kSceneStepsPerFrame = 4;
// How far some squad has gone by the end, at least.
constexpr float kSceneMarch = 15.0f;
constexpr int kSceneSeed = 4242;

class UnitKindsLockStepTest : public UnitKindsAppTest
{
protected:
    // The demo level played from the editor form for the scene's time, the
    // sides sent against each other at its start; the desynchronisation
    // check's snapshot at its last step, how far the farthest squad went and
    // how many units were hurt by then. Drawn, on the real device in a window, `frames` and
    // `draws` count what it drew; else the program draws nothing.
    std::vector<uint8_t> PlayTheScene(bool drawing, int& frames, int& draws, float& marched, int& hurt)
    {
        cTestGameClock clock(kSceneStepMs, kSceneStepsPerFrame);
        stepTimer = [&clock](cTimerServer& server) { clock.Step(server); };
        std::vector<uint8_t> snapshot;
        std::vector<std::pair<cSquad*, tVec3<float>>> starts;
        clock.afterStep = [&](int32_t played) {
            if (played != kScenePlayMs)
                return;
            snapshot = TakeSnapshot();
            for (const auto& [squad, from] : starts)
            {
                marched = std::max(marched, std::hypot(squad->GetPos().x - from.x, squad->GetPos().y - from.y));
                for (int m = 0; m < squad->GetMemberCount(); ++m)
                    hurt += squad->GetMember(m)->GetHPMultiplier() < 1.0f ? 1 : 0;
            }
        };
        cDrawCounter counter;
        if (drawing)
        {
            MakeReadBackApp("", true);
        }
        else
        {
            MakeApp("", true);
            cGame::SetServiceFactory([this] {
                cGame::cServices services = RecordingServices(trace, app->GetSettings());
                services.stepTimer = stepTimer;
                return services;
            });
        }
        namespace fs = std::filesystem;
        fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\nFmvOn = 0\n}\n");
        tree.Write("levels/demo.events", "");
        EXPECT_TRUE(app->InitInstance());
        app->SetActive(true);
        cWorld* world = cGame::Existing() ? Game().GetWorld() : nullptr;
        EXPECT_NE(world, nullptr);
        if (!world)
            return {};
        // As a network game starts: the streams seeded alike and the game
        // logic's clock back to 0.
        cRandom::Instance()->SeedAll(kSceneSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        clock.Start();
        Game().StartGame();
        const cSquadCollection& squads = world->GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                starts.emplace_back(squad, squad->GetPos());
        SendSidesAgainstEachOther(*world);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        while (clock.Played() < kScenePlayMs && std::chrono::steady_clock::now() < end)
            PumpFor(1);
        EXPECT_GE(clock.Played(), kScenePlayMs) << "the scene played to its end";
        frames = device ? device->frames : 0;
        draws = counter.draws;
        EndTheProgram();
        device = nullptr;
        stepTimer = nullptr;
        return snapshot;
    }

    std::vector<uint8_t> TakeSnapshot() const
    {
        cWorldSyncState state;
        cMPApi::Instance()->SetSyncStateSource(&state);
        std::vector<uint8_t> bytes;
        {
            const cSyncChecker checker(*cMPApi::Instance(), tree.Root() / "desync.log");
            bytes = checker.TakeSnapshot().Bytes();
        }
        cMPApi::Instance()->SetSyncStateSource(nullptr);
        return bytes;
    }
};
} // namespace

// The same scene (every squad of the demo sent against its counterpart on
// the other side, the tanks, trucks and helicopters among them, until they
// meet and fight) is played drawn in a window, every frame on the real
// device, then twice with nothing drawn: the world's state at its end is
// the same, however it was drawn and however often it was played. What it
// drew is counted.
TEST_F(UnitKindsLockStepTest, TheSameSceneDrawnEveryFrameEndsInTheStateItEndsInWithoutDrawing)
{
    std::vector<std::vector<uint8_t>> ends;
    for (const bool drawing : {true, false, false})
    {
        SCOPED_TRACE(drawing ? "drawn" : "not drawn");
        int frames = 0, draws = 0;
        float marched = 0;
        int hurt = 0;
        ends.push_back(PlayTheScene(drawing, frames, draws, marched, hurt));
        ASSERT_FALSE(ends.back().empty()) << "a snapshot was taken at the end";
        EXPECT_GT(marched, kSceneMarch) << "the squads set off";
        EXPECT_GT(hurt, 0) << "the sides met and fought";
        if (drawing)
        {
            EXPECT_GE(frames, kScenePlayMs / (kSceneStepMs * kSceneStepsPerFrame)) << "a frame for each of its steps";
            EXPECT_GT(draws, frames * 20) << "the frames drew the ground, the units and their effects";
        }
        else
        {
            EXPECT_EQ(draws, 0);
        }
    }
    for (size_t run = 1; run < ends.size(); ++run)
        EXPECT_TRUE(ends[run] == ends[0]) << "run " << run + 1 << " ended elsewhere than the first";
}

namespace
{
// The mixer's output: 16-bit stereo at 44.1 kHz.
constexpr int kOutputRate = 44100;
constexpr int kOutputFrameBytes = 4;
// How long each part of the drive is listened to, in seconds of output.
constexpr double kListenSeconds = 1.5;
// How far inside the map's edges the camera looks from afar.
constexpr float kMapEdge = 20.0f;
// A level well above the silence every other sound is made of (full scale 32767).
constexpr double kHeardRms = 200;
// How far each vehicle is sent.
constexpr float kDrive = 40.0f;
// The game's clocks while listening: two 25 ms steps of game logic a frame.
// The motor's tenth-second update then always follows two frames of driving,
// however slowly the machine draws; on the real clock a frame longer than a
// tenth of a second runs the update twice in a row, the second time with the
// vehicle not moved since, and drops the pitch to nothing.
constexpr int32_t kListenStepMs = 25;
constexpr int kListenStepsPerFrame = 2;

// One channel's loudness and how often it crosses zero a second: a
// pitch raised by an octave doubles the crossings.
struct cHeard
{
    double rms = 0;
    double crossings = 0;
};

cHeard Listen(const std::vector<int16_t>& samples)
{
    cHeard heard;
    if (samples.size() < 4)
        return heard;
    double sum = 0;
    int crossings = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
    {
        sum += double(samples[i]) * samples[i];
        crossings += i >= 2 && (samples[i - 2] < 0) != (samples[i] < 0);
    }
    const double frames = double(samples.size() / 2);
    heard.rms = std::sqrt(sum / frames);
    heard.crossings = crossings / (frames / kOutputRate);
    return heard;
}

// A mono WAV of silence, a second long.
std::string SilentWave()
{
    constexpr uint32_t kRate = 22050, kBytes = kRate * 2;
    std::string wave = "RIFF";
    const auto put32 = [&wave](uint32_t v) { wave.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&wave](uint16_t v) { wave.append(reinterpret_cast<const char*>(&v), 2); };
    put32(36 + kBytes);
    wave += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    wave += "data";
    put32(kBytes);
    wave.append(kBytes, '\0');
    return wave;
}

class UnitKindsAudioTest : public UnitKindsAppTest
{
protected:
    // The output the mixer has written to its file so far, in whole frames.
    std::uintmax_t OutputSize() const
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(m_Output, error);
        return error ? 0 : size / kOutputFrameBytes * kOutputFrameBytes;
    }

    // What the mixer writes over the next stretch of listening, frames drawn
    // meanwhile until the game has played as long: the mixer writes in real
    // time, and a loaded machine plays the game slower than that, so that
    // what is heard is of the game as it went on through the stretch.
    cHeard ListenFor(double seconds)
    {
        const std::uintmax_t from = OutputSize();
        const std::uintmax_t until = from + std::uintmax_t(seconds * kOutputRate) * kOutputFrameBytes;
        const int32_t playedUntil = m_Clock.Played() + int32_t(seconds * 1000);
        FramesUntil([&] { return OutputSize() >= until && m_Clock.Played() >= playedUntil; }, std::chrono::minutes(2));
        std::ifstream in(m_Output, std::ios::binary);
        in.seekg(std::streamoff(from));
        std::vector<int16_t> samples((until - from) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
        samples.resize(size_t(in.gcount() / 2));
        return Listen(samples);
    }

    cTestGameClock m_Clock{kListenStepMs, kListenStepsPerFrame};
    const std::filesystem::path m_Output = tree.Root() / "mixed.raw";
    cEnvironmentVariable m_Driver{"SDL_AUDIODRIVER", "disk"};
    cEnvironmentVariable m_File{"SDL_DISKAUDIOFILE", m_Output.string()};
    cEnvironmentVariable m_Delay{"SDL_DISKAUDIODELAY", "20"};
};
} // namespace

// The demo's tank, truck and helicopter in turn, switched to the game with
// every other sound silenced and the other vehicles hidden, listened to
// through SDL's disk driver with the camera over it: standing, its engine is
// heard; driving, it is heard at a higher pitch; with the camera across the
// map it is not heard.
TEST_F(UnitKindsAudioTest, EachVehiclesEngineIsHeardItsPitchRisesAsItDrivesAndFromAfarItIsNotHeard)
{
    ResetAudioOutputDevices();
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(VANTREL_DATA_DIR))
    {
        const fs::path relative = fs::relative(entry.path(), VANTREL_DATA_DIR);
        const std::string name = relative.generic_string();
        if (!entry.is_regular_file() || name.rfind("Fmv/", 0) == 0 || name.rfind("sounds/music/", 0) == 0)
            continue;
        const bool otherSound = relative.extension() == ".wav" && name.rfind("sounds/vehicles/", 0) != 0;
        tree.Write(name, otherSound ? SilentWave() : ReadWholeFile(entry.path()));
    }
    tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\nFmvOn = 0\n}\n");
    tree.Write("levels/demo.events", "");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld& world = *Game().GetWorld();
    ASSERT_TRUE(CameraComesToRest());
    ASSERT_TRUE(Frame()->RunCommand(kSwitchToGame));
    m_Clock.Start();
    ASSERT_TRUE(FramesUntil([&] { return OutputSize() > 0; }, std::chrono::seconds(30))) << "the mixer writes";
    std::vector<cVehicle*> vehicles;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
            for (int m = 0; m < squad->GetMemberCount(); ++m)
                if (auto* vehicle = ObjectCast<cVehicle>(squad->GetMember(m)))
                    vehicles.push_back(vehicle);
    for (const char* squadName : {"AlliedTankCrew1", "AlliedTruckCrew1", "AlliedHelicopterCrew1"})
    {
        SCOPED_TRACE(squadName);
        cSquad& squad = *ObjectCast<cSquad>(world.GetEntities().Find(squadName));
        auto* listened = ObjectCast<cVehicle>(squad.GetMember(0));
        ASSERT_NE(listened, nullptr);
        // The level's other vehicles hidden: their engines fall silent.
        for (cVehicle* vehicle : vehicles)
            if (vehicle != listened)
                vehicle->Hide();
        listened->Show();
        ASSERT_TRUE(LookAt(world, listened->GetPos()));
        ASSERT_NE(listened->GetMotorSoundId(), -1);
        const cHeard standing = ListenFor(kListenSeconds);

        const tVec3<float> start = listened->GetPos();
        const auto driven = [&] { return std::hypot(listened->GetPos().x - start.x, listened->GetPos().y - start.y); };
        tVec3<float> goal = start - tVec3<float>{kDrive, 0, 0};
        goal.z = world.GetHeightServer()->GetHeight(goal.x, goal.y);
        CommandSubmit::Submit(new cPosRotCommand(int32_t(squad.GetID()), kSceneMoveOrder, goal.x, goal.y, goal.z, 0.0f));
        ASSERT_TRUE(FramesUntil([&] { return driven() > 1.0f; }, std::chrono::seconds(30))) << "it sets off";
        const float setOff = driven();
        const cHeard driving = ListenFor(kListenSeconds);
        EXPECT_GT(driven(), setOff + 1.0f) << "it was listened to while it drove";
        // The map's far side, beyond the engine's range.
        const float acrossX = start.x < world.GetWidth() / 2 ? world.GetWidth() - kMapEdge : kMapEdge;
        const float acrossY = start.y < world.GetLength() / 2 ? world.GetLength() - kMapEdge : kMapEdge;
        ASSERT_TRUE(LookAt(world, {acrossX, acrossY, 0}));
        const cHeard afar = ListenFor(kListenSeconds);

        EXPECT_GT(standing.rms, kHeardRms) << "standing, its engine is heard";
        EXPECT_GT(driving.rms, kHeardRms) << "driving, its engine is heard";
        EXPECT_GT(driving.crossings, standing.crossings * 1.2) << "at a higher pitch";
        EXPECT_LT(afar.rms, driving.rms / 10) << "from afar it is not heard";
    }
    Frame()->SendMessage(WM_CLOSE);
    stepTimer = nullptr;
    ResetAudioOutputDevices();
}
