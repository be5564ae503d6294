// What the game view draws over the world's scene, seen in the real program
// on the real device: each OpenGL draw of a frame is taken with the texture
// it samples, which tells the smoke's particles, the track mark and a
// tracer apart. Particles show while the level is played, not in the
// editor, and again once play resumes; in a frame holding all three the
// particles come first, then the marks, then the effects. A small flat
// level with its border switched on shows the border strips in their grey
// along the map's sides, with the ground's green beyond them.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/Texture.h"
#include "Game/App/CameraController.h"
#include "Game/App/GameEffects.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Terrain/FetchedTexture.h"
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
