// The effects in the real game on a copy of the bundled data tree, played
// from the editor form on the demo level: a rocket's model flies where the
// camera projects it, its impact places the scorch decal at the target, and
// the decal is gone once it has faded; a scorch darkens the ground centred
// on its place. A smoke system and a track mark show
// while the level is played, stand still while it is paused and are not drawn
// in the editor. The editor's list of effect-server templates shows the
// bundled ones.
#include "Common/Scene/Scene.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Hosts/GameEffects.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/RocketShotSubEffect.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/App/Gui/TestGameClock.h"
#include "TestSupport/ImageFiles.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The game's effect host with a slow rocket launcher, one unit a second
// (the weapon types come with the entities): a loaded machine's frames may
// step the game two seconds at a time, and the rocket is still in flight.
class cSlowLauncher : public cGameEffects
{
public:
    bool FindWeaponType(const CString& name, cEffectWeaponType& type) const override
    {
        type = {1, 0, 1, 5};
        return name == "RocketLauncher";
    }
};

struct cGrey
{
    double level; // mean of r, g and b over the window
};

class EffectsGuiTest : public ReadBackAppTest
{
protected:
    // The demo level without its mission script, whose radio briefing would
    // also animate over the frames compared.
    void OpenDemoWithoutItsScript()
    {
        OpenTheDemoInEditorForm();
        world = cGame::Existing()->GetWorld();
    }

    // Where a world point falls in the last frame; false off screen.
    bool Project(const tVec3<float>& point, int& x, int& y) const
    {
        const Vec4 p = world->GetScene()->GetScene()->ProjectToViewport(point);
        x = int(std::lround(p.x));
        y = int(std::lround(p.y));
        return p.w > 0 && p.z >= 0 && p.z <= 1 && x >= 2 && y >= 2 && x < device->width - 2 && y < device->height - 2;
    }


    tVec3<float> Ground(float x, float y) const { return {x, y, world->GetHeightServer()->GetHeight(x, y)}; }

    // The pixels of the last frame in the square of the given half side about a point.
    std::vector<DWORD> Patch(int x, int y, int half) const
    {
        std::vector<DWORD> pixels;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
            {
                const int px = std::clamp(x + dx, 0, device->width - 1);
                const int py = std::clamp(y + dy, 0, device->height - 1);
                pixels.push_back(device->Pixel(px, py));
            }
        return pixels;
    }

    // How many pixels of two patches differ visibly in some channel.
    static int Changed(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
    {
        constexpr int kVisible = 12;
        int changed = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)) > kVisible)
                {
                    ++changed;
                    break;
                }
        return changed;
    }
    // "Unchanged" allows a stray pixel or two where something else of the
    // demo village keeps moving by its own clock; a particle or a mark
    // moves far more than that.
    static constexpr int kStill = 4;

    // The rocket's case, once the game starts: 200 ms of game time a frame,
    // so that its seconds of flight and fading take the same frames however
    // fast the machine draws.
    cTestGameClock m_Clock{50, 4};
    cWorld* world = nullptr;
};
} // namespace

TEST_F(EffectsGuiTest, ARocketFliesOnScreenAndItsScorchMarkIsPlacedAtTheTargetUntilItFades)
{
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    OpenDemoWithoutItsScript();
    cGame::Existing()->StartGame();
    m_Clock.Start();
    cSlowLauncher launcher;
    cEffectHost* previous = SetEffectHost(&launcher);
    auto* scorch = ObjectCast<cDirtMark>(cGame::Existing()->GetPrototypes()->Find("Scorch"));
    ASSERT_NE(scorch, nullptr);
    scorch->SetDisappearAfter(600.0f);

    // The target: the ground the camera looks at; the rocket comes from 10 units west.
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    const tVec3<float> lookAt = camera->GetPosTarget();
    const tVec3<float> target = Ground(lookAt.x, lookAt.y);
    const tVec3<float> source = Ground(lookAt.x - 10, lookAt.y) + tVec3<float>{0, 0, 3};
    // Without units of the player's side the fog of war hides the ground:
    // a beacon shows the place, and the ground comes out of the fog.
    const auto* beaconKind = ObjectCast<cEntity>(cGame::Existing()->GetPrototypes()->Find("FOWBeacon"));
    ASSERT_NE(beaconKind, nullptr);
    auto* beacon = ObjectCast<cEntity>(beaconKind->Clone(&cEntity::kShareCompanions));
    beacon->SetName("RocketRange");
    beacon->SetPos(target);
    beacon->Init();
    int tx = 0, ty = 0;
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(Project(target, tx, ty)) << "the target is in view";
    double groundBefore = 0;
    ASSERT_TRUE(PumpUntil([&] {
        const double previousGrey = groundBefore;
        if (!RunFrames(5))
            return false;
        groundBefore = GreyAround(tx, ty);
        return groundBefore > 40 && std::abs(groundBefore - previousGrey) < 1;
    })) << "the ground came out of the fog: " << groundBefore;

    cEffectServer* shot = cEffectServerCollection::Instance().CreateLiveServer("RocketLauncher");
    ASSERT_NE(shot, nullptr);
    auto* weaponType = new cNamedObject;
    weaponType->SetName("RocketLauncher");
    shot->SetParameter("WeaponType", weaponType);
    shot->SetParameter("Owner", new cNamedObject);
    shot->SetParameter("SourcePos", new cEffectTransform(source));
    shot->SetParameter("TargetPos", new cEffectTransform(target));
    shot->StartEffect("Shot");
    cEffect& flight = *shot->FindEffect("Shot");
    auto* rocket = static_cast<cRocketShotSubEffect*>(flight.GetSubEffect(0));
    ASSERT_NE(rocket->GetModel(), nullptr) << "the bundled rocket model loaded";
    // Its smoke trail, made where the rocket is: its newest puffs lie over
    // the model, as thick as chance makes them.
    cParticleSubEffect* trail = nullptr;
    for (int i = 0; i < flight.GetSubEffectCount() && !trail; ++i)
        trail = ObjectCast<cParticleSubEffect>(flight.GetSubEffect(i));
    ASSERT_TRUE(trail && trail->GetSystem()) << "the rocket leaves a trail";
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && rocket->GetPosition().x > source.x + 1; }));

    // Mid flight, paused, the rocket's model covers the point its place
    // projects to: taking the model out of the scene changes that point and
    // leaves the ground further off as it was. The trail stops a second and
    // a half of flight before, time for its last puffs to fade.
    trail->GetSystem()->SetDisableEmitters(true);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && rocket->GetPosition().x > source.x + 2.5f; }));
    cGame::Existing()->Pause();
    ASSERT_TRUE(RunFrames(2));
    ASSERT_NE(rocket->GetModel(), nullptr) << "still in flight";
    int rx = 0, ry = 0;
    ASSERT_TRUE(Project(rocket->GetPosition(), rx, ry));
    constexpr int kAside = 40;
    const std::vector<DWORD> withModel = Patch(rx, ry, 1), asideWith = Patch(rx, ry - kAside, 3);
    rocket->GetModel()->SetScene(nullptr);
    ASSERT_TRUE(RunFrames(2));
    // The model may cover only part of the small box: at least 4 of the 3 x 3
    // pixels at the point change, against at most kStill of the 7 x 7 aside.
    EXPECT_GE(Changed(Patch(rx, ry, 1), withModel), 4) << "the model at " << rx << "," << ry;
    EXPECT_LE(Changed(Patch(rx, ry - kAside, 3), asideWith), kStill) << "nothing else changed";
    rocket->GetModel()->SetScene(launcher.GetScene());
    cGame::Existing()->Resume();

    // The impact places the scorch decal at the target; once its time is
    // short it fades and leaves the world.
    cRootEntityCollection& entities = world->GetEntities();
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && entities.Find("DirtMark0") != nullptr; }));
    auto* placed = ObjectCast<cDirtMark>(entities.Find("DirtMark0"));
    ASSERT_NE(placed, nullptr);
    EXPECT_LT(Length(placed->GetPos() - target), 1.0f) << "at the target";
    placed->SetDisappearAfter(1.0f);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && entities.Find("DirtMark0") == nullptr; }));
    // The explosion plays out: its particle systems end with its server.
    ASSERT_TRUE(PumpUntil(
        [&] { return RunFrames(1) && cEffectServerCollection::Instance().GetLiveServerCount() == 0; }));
    SetEffectHost(previous);
}

namespace
{
// A round black spot, opaque in the middle and clear at the rim, without
// grain: a decal of it darkens the ground symmetrically about its middle.
std::string SpotTga()
{
    constexpr int kSide = 64;
    std::string pixels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const double dx = (x + 0.5 - kSide / 2.0) / (kSide / 2.0), dy = (y + 0.5 - kSide / 2.0) / (kSide / 2.0);
            const double alpha = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            pixels += std::string(3, '\0') + char(int(alpha * 255));
        }
    return image_files::Tga(kSide, kSide, 32, pixels);
}
} // namespace

// Dirt marks laid on open ground in plain sight, the game paused: the
// bundled scorch darkens the ground at its place; a spot of a grainless
// texture darkens it centred on its place, and the ground beyond the mark's
// square stays as it was.
TEST_F(EffectsGuiTest, AScorchMarkDarkensTheGroundCentredOnItsPlace)
{
    MakeReadBackApp("", true);
    tree.Write("textures/effects/testspot.tga", SpotTga());
    OpenDemoWithoutItsScript();
    cGame::Existing()->StartGame();
    CalmTheStorm(*world);
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    const tVec3<float> lookAt = camera->GetPosTarget();
    const tVec3<float> place = Ground(lookAt.x + 0.3f, lookAt.y - 0.4f); // off the grid lines
    cPrototypeCollection& prototypes = *cGame::Existing()->GetPrototypes();
    auto* beacon = ObjectCast<cEntity>(ObjectCast<cEntity>(prototypes.Find("FOWBeacon"))->Clone(&cEntity::kShareCompanions));
    beacon->SetName("ScorchRange");
    beacon->SetPos(place);
    beacon->Init();
    int cx = 0, cy = 0;
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(Project(place, cx, cy)) << "the place is in view";
    double settled = 0;
    ASSERT_TRUE(PumpUntil([&] {
        const double previousGrey = settled;
        if (!RunFrames(5))
            return false;
        settled = GreyAround(cx, cy);
        return settled > 40 && std::abs(settled - previousGrey) < 1;
    })) << "the ground came out of the fog: " << settled;
    cGame::Existing()->Pause();
    ASSERT_TRUE(RunFrames(2));

    // The grey of the ground at points of a grid about the place, in steps
    // of half a unit over a square of 14 units.
    constexpr int kSteps = 14;
    constexpr float kStep = 0.5f;
    const auto greys = [&] {
        std::vector<double> grid;
        for (int j = -kSteps; j <= kSteps; ++j)
            for (int i = -kSteps; i <= kSteps; ++i)
            {
                int x = 0, y = 0;
                const bool seen = Project(Ground(place.x + float(i) * kStep, place.y + float(j) * kStep), x, y);
                grid.push_back(seen ? GreyAround(x, y) : -1.0);
            }
        return grid;
    };
    const size_t centre = size_t(kSteps * (2 * kSteps + 1) + kSteps);
    const std::vector<double> before = greys();
    // A mark of the prototype "Scorch" with the given texture (empty: its own), unturned.
    const auto lay = [&](const char* texture) {
        auto* mark = ObjectCast<cDirtMark>(ObjectCast<cDirtMark>(prototypes.Find("Scorch"))->Clone(&cEntity::kShareCompanions));
        mark->SetName("MarkUnderTest");
        mark->SetRandomRot(false);
        mark->SetRotation(0.0f);
        if (*texture)
            mark->SetTexture(texture);
        mark->SetPos(place);
        mark->Init();
        return mark;
    };

    cDirtMark* scorch = lay("");
    ASSERT_NE(scorch->GetDecal(), nullptr);
    ASSERT_TRUE(RunFrames(2));
    const double scorched = GreyAround(cx, cy);
    EXPECT_LT(scorched, before[centre] * 0.7) << "the scorch darkens its place: " << before[centre] << " -> "
                                              << scorched;
    scorch->Destruct();

    cDirtMark* spot = lay("textures\\effects\\testspot.tga");
    ASSERT_NE(spot->GetDecal(), nullptr);
    ASSERT_TRUE(RunFrames(2));
    const std::vector<double> after = greys();
    spot->Destruct();
    // The darkening's centre, weighted by the share of light taken at each
    // point, and the change beyond the mark's square (radius 4; 6 units and
    // more off).
    double weight = 0, sumX = 0, sumY = 0, beyond = 0;
    int beyondCount = 0;
    for (int j = -kSteps; j <= kSteps; ++j)
        for (int i = -kSteps; i <= kSteps; ++i)
        {
            const size_t k = size_t((j + kSteps) * (2 * kSteps + 1) + (i + kSteps));
            if (before[k] < 0 || after[k] < 0)
                continue;
            const double darker = before[k] - after[k];
            if (std::max(std::abs(i), std::abs(j)) * kStep >= 6)
            {
                beyond += std::abs(darker);
                ++beyondCount;
                continue;
            }
            // The share of the ground's light the spot takes: its opacity
            // there, whatever the ground's own brightness.
            const double cover = before[k] > 0 ? darker / before[k] : 0;
            if (cover > 0)
            {
                weight += cover;
                sumX += cover * i * kStep;
                sumY += cover * j * kStep;
            }
        }
    EXPECT_LT(after[centre], before[centre] * 0.7) << "the spot is dark at its middle: " << before[centre] << " -> "
                                                   << after[centre];
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumX / weight, 0.0, 0.3) << "centred on the mark across";
    EXPECT_NEAR(sumY / weight, 0.0, 0.3) << "and along";
    ASSERT_GT(beyondCount, 0);
    EXPECT_LT(beyond / beyondCount, 2.0) << "the ground beyond the square as it was";
    cGame::Existing()->Resume();
}

TEST_F(EffectsGuiTest, SmokeAndATrackShowWhilePlayedStandStillWhilePausedAndOnlyTheTrackShowsInTheEditor)
{
    MakeReadBackApp("", true);
    OpenDemoWithoutItsScript();
    cGame::Existing()->StartGame();
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    const tVec3<float> lookAt = camera->GetPosTarget();
    const tVec3<float> smokeAt = Ground(lookAt.x + 6, lookAt.y);
    const tVec3<float> markAt = Ground(lookAt.x - 6, lookAt.y);
    ASSERT_TRUE(RunFrames(3));
    int sx = 0, sy = 0, mx = 0, my = 0;
    ASSERT_TRUE(Project(smokeAt, sx, sy));
    ASSERT_TRUE(Project(markAt, mx, my));
    constexpr int kHalf = 30;
    const std::vector<DWORD> groundAtSmoke = Patch(sx, sy - kHalf, kHalf); // the air above the source
    const std::vector<DWORD> groundAtMark = Patch(mx, my, kHalf);

    cParticleSystem* smoke = cParticleSystemCollection::Instance().CreateSystem("Inf\\Effects\\Particles\\smoke");
    ASSERT_NE(smoke, nullptr) << "the bundled definition reads";
    smoke->SetPosition(smokeAt);
    cMarkEffectServer::Instance().AddMark(100, markAt, 0, 3, "textures\\particles\\track.tga", 1, 0.01f);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && smoke->GetLiveParticles().count >= 20; }));
    ASSERT_TRUE(RunFrames(1));
    EXPECT_GT(Changed(Patch(sx, sy - kHalf, kHalf), groundAtSmoke), 40) << "smoke over the source";
    EXPECT_GT(Changed(Patch(mx, my, kHalf), groundAtMark), 40) << "the track on the ground";

    cGame::Existing()->Pause();
    ASSERT_TRUE(RunFrames(2));
    const std::vector<DWORD> pausedSmoke = Patch(sx, sy - kHalf, kHalf);
    const int pausedCount = smoke->GetLiveParticles().count;
    ASSERT_TRUE(RunFrames(15));
    EXPECT_EQ(smoke->GetLiveParticles().count, pausedCount);
    EXPECT_LE(Changed(Patch(sx, sy - kHalf, kHalf), pausedSmoke), kStill) << "paused smoke stands still";
    EXPECT_GT(Changed(Patch(mx, my, kHalf), groundAtMark), 40) << "and the track still shows";

    // In the editor (paused again, so that the rain stands still) the smoke,
    // still there, is not drawn: the view is the same once it is gone. The
    // ground's marks are drawn in the editor too, until they are deleted.
    cGame::Existing()->Resume();
    cGame::Existing()->EnterEditor();
    cGame::Existing()->Pause();
    ASSERT_TRUE(RunFrames(2));
    const std::vector<DWORD> editorAtSmoke = Patch(sx, sy - kHalf, kHalf);
    const std::vector<DWORD> editorAtMark = Patch(mx, my, kHalf);
    smoke->Delete();
    cMarkEffectServer::Instance().DeleteAll();
    ASSERT_TRUE(RunFrames(2));
    EXPECT_LE(Changed(Patch(sx, sy - kHalf, kHalf), editorAtSmoke), kStill) << "no smoke in the editor";
    EXPECT_GT(Changed(Patch(mx, my, kHalf), editorAtMark), 40) << "the track shows in the editor until it goes";
    cGame::Existing()->Resume();
}

TEST_F(EffectsGuiTest, TheEditorsListOfEffectServersShowsTheBundledTemplates)
{
    MakeReadBackApp("", true);
    OpenDemoWithoutItsScript();
    const std::string listed = cEffectServersEnum().GetText().GetString();
    for (const char* name : {"Rifle", "MachineGun", "RocketLauncher", "Mortar", "Claymore", "Soldier", "Vehicle",
                             "Building", "Water", "Smoke", "Signal"})
        EXPECT_NE(listed.find(std::string("|") + name + "|"), std::string::npos) << listed;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '|'), 12) << listed;
}
