// What the game view draws over the world's scene, seen in the real program
// on the real device: each OpenGL draw of a frame is taken with the texture
// it samples, which tells the smoke's particles, the track mark and a
// tracer apart. Particles show while the level is played, not in the
// editor, and again once play resumes; in a frame holding all three the
// particles come first, then the marks, then the effects. A small flat
// level with its border switched on shows the border strips in their grey
// along the map's sides, with the ground's green beyond them. Where the
// world draws nothing, the editor shows the scene colour and play does not.
// The graphics layer counts the game view's clear and the scene's
// back-buffer lock of an occlusion test, beside the lock every frame takes.
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/Prism.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Hosts/GameEffects.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/UserInterface.h"
#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "Platform/Direct3D/OpenGL/GLResources.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSmokeSystem = "Inf\\Effects\\Particles\\smoke";
constexpr const char* kSmokeTexture = "textures\\particles\\smoke.tga";
constexpr const char* kTrackTexture = "textures\\particles\\track.tga";

// One OpenGL draw: the texture bound on the first unit, and whether the
// effects' tracer line was being drawn.
struct cGLDraw
{
    unsigned texture;
    bool tracer;
};

// The game's effect host, telling when an effect draws its tracer lines.
class cTracerWatch : public cGameEffects
{
public:
    void DrawLine(const cEffectLineVertex& from, const cEffectLineVertex& to) override
    {
        drawing = true;
        cGameEffects::DrawLine(from, to);
        drawing = false;
    }
    bool drawing = false;
};

// Every OpenGL draw the device makes while it is installed.
class cGLDrawLog : public cGLCallListener
{
public:
    explicit cGLDrawLog(const cTracerWatch& tracers) : m_Tracers(tracers) { cGLDevice::SetCallListener(this); }
    ~cGLDrawLog() { cGLDevice::SetCallListener(nullptr); }
    cGLDrawLog(const cGLDrawLog&) = delete;
    cGLDrawLog& operator=(const cGLDrawLog&) = delete;

    void Drawing(const cGLDrawCall&) override
    {
        GLint unit = 0, texture = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glActiveTexture(GLenum(unit));
        current.push_back({unsigned(texture), m_Tracers.drawing});
    }
    void Clearing(unsigned) override {}

    // The draws of the frame just presented become the last frame's, and
    // the last tracer frame's when they hold a tracer.
    void FrameEnded()
    {
        lastFrame = std::move(current);
        current.clear();
        if (std::any_of(lastFrame.begin(), lastFrame.end(), [](const cGLDraw& draw) { return draw.tracer; }))
            tracerFrame = lastFrame;
    }

    std::vector<cGLDraw> current;
    std::vector<cGLDraw> lastFrame;
    std::vector<cGLDraw> tracerFrame;

private:
    const cTracerWatch& m_Tracers;
};

// The OpenGL name of a texture of the texture cache, once drawn; 0 for none.
unsigned GLNameOf(const char* file)
{
    const cFetchedTexture fetched(file, D3DFMT_A8R8G8B8, false);
    const auto* texture = fetched.Get() ? dynamic_cast<cGLTexture*>(fetched.Get()->GetDeviceTexture()) : nullptr;
    return texture ? texture->GetName() : 0;
}

class SceneDrawingGuiTest : public ReadBackAppTest
{
protected:
    void TearDown() override
    {
        frameWatch = nullptr;
        log.reset();
        if (previousHost)
            SetEffectHost(previousHost);
        ReadBackAppTest::TearDown();
    }

    // The demo level (without its script) in the editor form, played, the
    // device's draws logged from here on and the effects drawn through the
    // tracer watch; a smoke system and a track mark lie in the camera's view.
    void PlayTheDemoWithSmokeAndATrack()
    {
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm();
        cGame::Existing()->StartGame();
        world = cGame::Existing()->GetWorld();
        previousHost = SetEffectHost(&tracers);
        log = std::make_unique<cGLDrawLog>(tracers);
        frameWatch = [this] { log->FrameEnded(); };
        lookAt = ObjectCast<cCameraController>(world->GetCameraController())->GetPosTarget();
        smoke = cParticleSystemCollection::Instance().CreateSystem(kSmokeSystem);
        ASSERT_NE(smoke, nullptr) << "the bundled definition reads";
        smoke->SetPosition(Ground(lookAt.x + 6, lookAt.y));
        cMarkEffectServer::Instance().AddMark(100, Ground(lookAt.x - 6, lookAt.y), 0, 3, kTrackTexture, 1, 0.01f);
        ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && smoke->GetLiveParticles().count >= 20; }));
        smokeTexture = GLNameOf(kSmokeTexture);
        trackTexture = GLNameOf(kTrackTexture);
        ASSERT_NE(smokeTexture, 0u);
        ASSERT_NE(trackTexture, 0u);
        ASSERT_NE(smokeTexture, trackTexture);
    }

    tVec3<float> Ground(float x, float y) const { return {x, y, world->GetHeightServer()->GetHeight(x, y)}; }

    // Draws of the last frame that sample the texture.
    int DrawsOf(unsigned texture) const
    {
        return int(std::count_if(log->lastFrame.begin(), log->lastFrame.end(),
                                 [&](const cGLDraw& draw) { return draw.texture == texture; }));
    }

    cTracerWatch tracers;
    cEffectHost* previousHost = nullptr;
    std::unique_ptr<cGLDrawLog> log;
    cWorld* world = nullptr;
    tVec3<float> lookAt;
    cParticleSystem* smoke = nullptr;
    unsigned smokeTexture = 0, trackTexture = 0;
};
} // namespace

TEST_F(SceneDrawingGuiTest, ParticlesAreDrawnInPlayNotInTheEditorAndAgainOncePlayResumes)
{
    PlayTheDemoWithSmokeAndATrack();
    ASSERT_TRUE(RunFrames(2));
    EXPECT_GT(DrawsOf(smokeTexture), 0) << "the smoke in play";

    cGame::Existing()->EnterEditor();
    ASSERT_TRUE(RunFrames(3));
    ASSERT_GT(smoke->GetLiveParticles().count, 0) << "the smoke is still there";
    EXPECT_EQ(DrawsOf(smokeTexture), 0) << "but not drawn in the editor";
    EXPECT_GT(log->lastFrame.size(), 0u) << "while the editor's view is drawn";

    cGame::Existing()->StartGame();
    ASSERT_TRUE(RunFrames(3));
    EXPECT_GT(DrawsOf(smokeTexture), 0) << "drawn again in play";
    smoke->Delete();
    cMarkEffectServer::Instance().DeleteAll();
}

TEST_F(SceneDrawingGuiTest, ParticlesThenMarksThenEffectsAreDrawnOverTheScene)
{
    PlayTheDemoWithSmokeAndATrack();
    // A shot leaves a tracer by chance, drawn in one frame after it; a
    // server ends with its shot. Shots until a frame holds a tracer.
    const auto shoot = [&] {
        cEffectServer* gun = cEffectServerCollection::Instance().CreateLiveServer("MachineGun");
        ASSERT_NE(gun, nullptr);
        auto* weaponType = new cNamedObject;
        weaponType->SetName("MachineGun");
        gun->SetParameter("WeaponType", weaponType);
        gun->SetParameter("Owner", new cNamedObject);
        gun->SetParameter("SourcePos", new cEffectTransform(Ground(lookAt.x - 4, lookAt.y - 4) + tVec3<float>{0, 0, 2}));
        gun->SetParameter("TargetPos", new cEffectTransform(Ground(lookAt.x + 4, lookAt.y + 4) + tVec3<float>{0, 0, 1}));
        gun->StartEffect("Shot");
    };
    for (int shot = 0; shot < 30 && log->tracerFrame.empty(); ++shot)
    {
        shoot();
        ASSERT_TRUE(RunFrames(1));
    }
    ASSERT_FALSE(log->tracerFrame.empty()) << "a tracer in 30 shots";

    // Each pass's draws in the frame, by their position among its draws.
    std::vector<size_t> particles, marks, effects;
    for (size_t i = 0; i < log->tracerFrame.size(); ++i)
    {
        const cGLDraw& draw = log->tracerFrame[i];
        if (draw.tracer)
            effects.push_back(i);
        else if (draw.texture == smokeTexture)
            particles.push_back(i);
        else if (draw.texture == trackTexture)
            marks.push_back(i);
    }
    ASSERT_FALSE(particles.empty());
    ASSERT_FALSE(marks.empty());
    EXPECT_LT(particles.back(), marks.front()) << "the particles before the marks";
    EXPECT_LT(marks.back(), effects.front()) << "the marks before the effects";
    smoke->Delete();
    cMarkEffectServer::Instance().DeleteAll();
}

// Looking out over the map's west edge, where the world draws nothing: the
// editor's view is cleared to the scene colour; in play the scene control
// leaves its rectangle to the world, and what the world leaves shows the
// frame's own clear; back in the editor the scene colour again.
TEST_F(SceneDrawingGuiTest, TheViewIsClearedToTheSceneColourInTheEditorNotInPlay)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    world = cGame::Existing()->GetWorld();
    CalmTheStorm(*world);
    const auto lookAway = [&] {
        ObjectCast<cCameraController>(world->GetCameraController())->SetEnabled(false);
        cCamera& camera = *world->GetScene()->GetCamera();
        camera.SetEye({-20, 128, 60});
        camera.SetTarget({-120, 128, 80});
        camera.Invalidate();
        return RunFrames(3);
    };
    ASSERT_TRUE(lookAway());
    EXPECT_GT(device->ShareOf(cBasicGui::kSceneBackgroundColour), 0.5) << "the editor's view";

    cGame::Existing()->StartGame();
    // Until then the veil darkens every colour the case counts.
    const auto* covers =
        dynamic_cast<const cScreenCover*>(cGame::Existing()->GetUserInterface()->FindDialog(cScreenCover::kName));
    ASSERT_NE(covers, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return covers->GetFade().GetFadeState() == 0.0f; })) << "the veil lifts";
    ASSERT_TRUE(lookAway());
    EXPECT_EQ(device->ShareOf(cBasicGui::kSceneBackgroundColour), 0.0) << "play's view";
    EXPECT_GT(device->ShareOf(cBasicGui::kBackgroundColour), 0.3) << "the frame's clear shows where no world is";

    cGame::Existing()->EnterEditor();
    ASSERT_TRUE(lookAway());
    EXPECT_GT(device->ShareOf(cBasicGui::kSceneBackgroundColour), 0.5) << "the editor's view again";
    CloseLikeAPlayer();
}

namespace
{
// The graphics layer's counts of each frame: when the game view's scene
// control starts and ends its drawing, and when the frame has ended.
class cCountedFrames
{
public:
    explicit cCountedFrames(cPrismControl& view) : m_View(view)
    {
        view.GetEvents().AddEvent(MakeEvent(kGuiBeforeRender, this, &cCountedFrames::Before));
        view.GetEvents().AddEvent(MakeEvent(kGuiAfterRender, this, &cCountedFrames::After));
    }
    ~cCountedFrames()
    {
        m_View.GetEvents().RemoveEvent(kGuiBeforeRender, this);
        m_View.GetEvents().RemoveEvent(kGuiAfterRender, this);
    }
    cCountedFrames(const cCountedFrames&) = delete;
    cCountedFrames& operator=(const cCountedFrames&) = delete;

    struct cFrame
    {
        cGfxFrameCounters before, after, end;
    };
    void Before() { m_Current.before = cGfxApi::GetFrameCounters(); }
    void After() { m_Current.after = cGfxApi::GetFrameCounters(); }
    void FrameEnded()
    {
        m_Current.end = cGfxApi::GetFrameCounters();
        frames.push_back(m_Current);
    }

    std::vector<cFrame> frames;

private:
    cPrismControl& m_View;
    cFrame m_Current;
};
} // namespace

// In play the game view's scene control clears the depth of its rectangle,
// and the graphics layer counts that clear; a frame takes one back-buffer
// lock as it ends, and the scene a second one while a point waits for its
// occlusion test, taken within the scene control's drawing.
TEST_F(SceneDrawingGuiTest, TheGameViewsClearAndTheOcclusionTestsLockAreCountedInTheFrame)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    cGame::Existing()->StartGame();
    world = cGame::Existing()->GetWorld();
    cPrismScreen* screen = cPrism::Instance()->FindScreen(cMainViewport::kName);
    ASSERT_NE(screen, nullptr);
    auto* view = dynamic_cast<cPrismScene*>(screen->FindControl(cMainViewport::kMainScene));
    ASSERT_NE(view, nullptr);
    // The test's device reads each frame back through a lock of its own
    // after the game's frame has ended.
    constexpr int kReadBackLock = 1;
    {
        cCountedFrames counted(*view);
        frameWatch = [&] { counted.FrameEnded(); };
        ASSERT_TRUE(RunFrames(3));
        ASSERT_FALSE(counted.frames.empty());
        for (const cCountedFrames::cFrame& frame : counted.frames)
        {
            EXPECT_EQ(frame.after.clears - frame.before.clears, 1) << "the scene control's clear of its rectangle";
            EXPECT_EQ(frame.after.backBufferLocks, 0) << "nothing to test for occlusion";
            EXPECT_EQ(frame.end.backBufferLocks, 1 + kReadBackLock) << "the frame's own lock";
        }

        // A light's occlusion point where the camera looks: the next frame tests it.
        const tVec3<float> lookAt = ObjectCast<cCameraController>(world->GetCameraController())->GetPosTarget();
        cOcclusionFlag flag;
        world->GetScene()->GetScene()->AddLightOcclusionPoint(Ground(lookAt.x, lookAt.y), &flag);
        counted.frames.clear();
        ASSERT_TRUE(RunFrames(1));
        ASSERT_FALSE(counted.frames.empty());
        const cCountedFrames::cFrame& tested = counted.frames.front();
        EXPECT_EQ(tested.after.backBufferLocks - tested.before.backBufferLocks, 1) << "the scene's lock";
        EXPECT_EQ(tested.after.clears - tested.before.clears, 1);
        EXPECT_EQ(tested.end.backBufferLocks, 2 + kReadBackLock) << "and the frame's own";
        for (size_t i = 1; i < counted.frames.size(); ++i)
            EXPECT_EQ(counted.frames[i].end.backBufferLocks, 1 + kReadBackLock) << "the point was tested once";
        frameWatch = nullptr;
    }
    CloseLikeAPlayer();
}

namespace
{
// A flat level of 65 x 65 at height 0, the new world's green ground, its
// border switched on 5 units wide.
constexpr float kFlatSide = 65.0f;
constexpr float kFlatBorder = 5.0f;

void WriteFlatLevel(cTempTree& tree)
{
    const float size[2] = {kFlatSide, kFlatSide};
    tree.Write("levels/flat.level", std::string("Vantrel level\x07\0\0\0", 17) +
                                        std::string(reinterpret_cast<const char*>(size), sizeof size) +
                                        "WorldTerrainMaps");
    tree.Write("levels/flat.world", "[World : cWorld]\n{\nLevelID = \"Flat\"\n"
                                    "TextureName = \"gfx/terrain/level_01/m1_000_000.dds\"\n"
                                    "DetailName = \"gfx/terrain/vegyesdetail.tga\"\n"
                                    "DrawBorder = 1\nBorderWidth = 5\n}\n");
    for (const char* side : {"entity", "events", "prevariables", "shade"})
        tree.Write(std::string("levels/flat.") + side, "");
}

// The strips' grey (128 at opacity 240) over any ground: red, green and blue close together.
bool IsBorderGrey(DWORD pixel)
{
    const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
    return std::max({red, green, blue}) - std::min({red, green, blue}) <= 16 && green > 80 && green < 170;
}

// The new world's ground: green well above red and blue.
bool IsGroundGreen(DWORD pixel)
{
    const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
    return green > red + 20 && green > blue + 40;
}
} // namespace

TEST_F(SceneDrawingGuiTest, TheBorderStripsLieGreyAlongEachSideOfAFlatMap)
{
    MakeReadBackApp("", true);
    namespace fs = std::filesystem;
    fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nLevel = \"levels/flat.level\"\nFmvOn = 0\n}\n");
    WriteFlatLevel(tree);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_STREQ(world->GetLevelID(), "Flat");
    ASSERT_TRUE(world->GetDrawBorder());
    ASSERT_TRUE(CameraComesToRest());
    ObjectCast<cCameraController>(world->GetCameraController())->SetEnabled(false);
    cCamera& camera = *world->GetScene()->GetCamera();
    cScene* scene = world->GetScene()->GetScene();

    // From above each side, looking down across it: points in the strip
    // show its grey, points a little further in the ground's green.
    constexpr float kMid = kFlatSide / 2, kFar = kFlatSide - 1;
    struct cSide
    {
        const char* name;
        tVec3<float> eye, target;
        tVec2 stripPoint, groundPoint, along; // along: the side's direction
    };
    const cSide sides[] = {
        {"west", {18, kMid, 18}, {5, kMid, 0}, {2.5f, kMid}, {9, kMid}, {0, 1}},
        {"east", {kFar - 18, kMid, 18}, {kFar - 5, kMid, 0}, {kFlatSide - 2.5f, kMid}, {kFlatSide - 9, kMid}, {0, 1}},
        {"south", {kMid, 18, 18}, {kMid, 5, 0}, {kMid, 2.5f}, {kMid, 9}, {1, 0}},
        {"north", {kMid, kFar - 18, 18}, {kMid, kFar - 5, 0}, {kMid, kFlatSide - 2.5f}, {kMid, kFlatSide - 9}, {1, 0}},
    };
    for (const cSide& side : sides)
    {
        camera.SetEye(side.eye);
        camera.SetTarget(side.target);
        camera.Invalidate();
        ASSERT_TRUE(RunFrames(3));
        EXPECT_LE(world->GetHeightServer()->GetHeight(side.stripPoint.x, side.stripPoint.y), 0.0f) << side.name;
        int strip = 0, ground = 0, seen = 0;
        for (float step = -6; step <= 6; step += 1)
        {
            // Whether the ground point, moved along the side, is in view and passes the test.
            const auto shows = [&](tVec2 point, bool (*test)(DWORD)) {
                const Vec4 p = scene->ProjectToViewport({point.x + side.along.x * step, point.y + side.along.y * step, 0});
                const int px = int(std::lround(p.x)), py = int(std::lround(p.y));
                const bool inView = p.w > 0 && px >= 0 && py >= 0 && px < device->width && py < device->height;
                EXPECT_TRUE(inView) << side.name;
                return inView && test(device->Pixel(px, py));
            };
            ++seen;
            strip += shows(side.stripPoint, &IsBorderGrey);
            ground += shows(side.groundPoint, &IsGroundGreen);
        }
        EXPECT_GE(strip, seen - 1) << side.name << ": the strip's grey";
        EXPECT_GE(ground, seen - 1) << side.name << ": the ground beyond it";
    }
    CloseLikeAPlayer();
}
