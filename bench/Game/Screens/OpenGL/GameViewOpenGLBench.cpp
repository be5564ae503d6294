// The running game's frame on the demo level at 800 x 600, drawn on the real
// OpenGL device in a window: the GUI's render of the game view (its two
// scene hooks, the world's scene, the map's border and walls, the selection
// discs) and of the in-game screen. The level holds about 200 units (copies
// of its squads) and 10 of the player's squads are selected; it is seen
// through the game's own camera (argument 0) and from high over the whole
// level (argument 1).
// The baseline is the same frame's OpenGL calls, recorded as the Direct3D
// layer made them and made again by bare OpenGL in the same window (same
// buffer objects, textures, programs and states; vertices and indices the
// layer drew from memory copied once; only changed state set again),
// presented and finished the same way: the game's own GPU work without the
// GUI, the scene, the entities' drawing code and the layer over it. "draws",
// "clears" and "drawsFromMemory" tell what the recording holds;
// "drawnPixels" counts the pixels of one more frame that differ from the
// scene's clear colour, to compare the two pictures.
//
// Also the game view's pick among 2,000 and more entities against testing
// the pick ray on every entity of the world.
// Run under xvfb-run.
#include "../../App/DemoLevelCopies.h"
#include "Common/Math/Matrix.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/ScreenNames.h"
#include "Game/Screens/UserInterface.h"
#include "OpenGL/OpenGLFrames.h"
#include "RecordedGLFrame.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>

namespace
{
constexpr int kViewWidth = 800, kViewHeight = 600;
constexpr int kFrameUnits = 200;
constexpr int kPickEntities = 2000;
constexpr int kSelectedSquads = 10;
constexpr int kViewFrameMs = 40;
// Four seconds of play: the level's black veil has lifted, the discs have grown.
constexpr int kViewWarmUpFrames = 100;
// Copies for the pick stand closer, so that the level holds them all.
constexpr float kFrameCopySpacing = 6.0f, kPickCopySpacing = 1.5f;
constexpr D3DCOLOR kViewClearColour = cPrismScene::kClearColor;

// The game's frames on the device the benchmark made in its window.
class cWindowGraphics : public cGameGraphics
{
public:
    bool Init() override { return true; }
    void GetVideoModes(tArray<D3DDISPLAYMODE>& modes) override
    {
        modes.Add({kViewWidth, kViewHeight, 60, D3DFMT_X8R8G8B8});
    }
    void CreateDevice(const D3DDISPLAYMODE&, bool) override {}
    void BeginFrame() override { cGfxApi::BeginFrame(); }
    void LockBackBuffer() override {}
    void UnlockBackBuffer() override {}
    void EndFrame(bool) override
    {
        cGfxApi::EndFrame(false);
        glFinish();
    }
    void Resize(int, int) override {}
    void ResetToMode(const D3DDISPLAYMODE&) override {}
    int GetBackBufferWidth() const override { return kViewWidth; }
    int GetBackBufferHeight() const override { return kViewHeight; }
    void Shutdown() override {}
};

cPrismCursor s_ViewCursor;
cPrismCursor ReadViewCursor() { return s_ViewCursor; }

// The demo level played in the window's device, the program's GUI drawing
// it, the clock stepped by hand; the opening cut scene is left out, as it
// hides the interface for its first seconds.
class cPlayedDemo
{
public:
    cPlayedDemo(cTestWindow& window, int units, float spacing) : m_Device(window)
    {
        std::ofstream(m_Tree.root / "levels/demo.events", std::ios::trunc);
        m_Game = std::make_unique<cGame>(Services());
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        if (cPrismScreen* legal = cDialog::FindGuiScreen(ScreenNames::kLegalScreen))
            legal->Deactivate();
        ok = StartLevelPlay(kDemoLevel, [&] {
            const int have = std::max(1, UnitCount(World()));
            AddSquadCopies(*m_Game, (units + have - 1) / have - 1, spacing);
        });
        if (!ok)
            return;
        for (int frame = 0; frame < kViewWarmUpFrames; ++frame)
            Step();
        ok = cDialog::IsGuiScreenActive(ScreenNames::kGameViewport) &&
             cDialog::IsGuiScreenActive(ScreenNames::kInGameScreen);
    }
    ~cPlayedDemo()
    {
        if (m_Game)
            cEffectServerCollection::Instance().ReleaseAllLive();
        m_Game.reset();
        cModelServer::Instance()->RemoveAllModels();
    }

    void Step()
    {
        m_Now += kViewFrameMs;
        m_Game->Update();
    }

    // The GUI's frame, not yet presented.
    void Draw()
    {
        cGfxApi::BeginFrame();
        m_Game->GetGui().Render();
    }
    void Present() { m_Graphics->EndFrame(false); }

    cWorld& World() { return *m_Game->GetWorld(); }
    cCamera& Camera() { return *World().GetScene()->GetCamera(); }
    cMainViewport& View()
    {
        return *dynamic_cast<cMainViewport*>(m_Game->GetUserInterface()->FindDialog(cMainViewport::kName));
    }

    // The player's first squads, up to `count`.
    int SelectOwnSquads(int count)
    {
        cWorldSelector& selector = *World().GetSelector();
        selector.ClearSelection();
        for (cSquad* squad : DemoSquads(World()))
            if (selector.GetSelectionCount() < count && squad->GetOwner() == m_Game->GetLocalSide())
                selector.Select(squad);
        return selector.GetSelectionCount();
    }

    // The camera high over the middle of the level, seeing all of it.
    void SeeWholeLevel()
    {
        const float width = World().GetWidth(), length = World().GetLength();
        Camera().SetEye({width / 2, -length * 0.2f, std::max(width, length) * 0.8f});
        Camera().SetTarget({width / 2, length / 2, 0});
        Camera().Invalidate();
    }

    bool ok = false;

private:
    struct cDevice
    {
        explicit cDevice(cTestWindow& window)
        {
            cGfxApi::Init();
            cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1);
        }
        ~cDevice() { cGfxApi::Shutdown(); }
    };

    cGame::cServices Services()
    {
        cGame::cServices services = ClockedRecordingServices(m_Trace, m_Now);
        auto graphics = std::make_unique<cWindowGraphics>();
        m_Graphics = graphics.get();
        services.graphics = std::move(graphics);
        services.gui = std::make_unique<cPrismGui>();
        services.fontMaker = &MakeTextFont;
        return services;
    }

    cDevice m_Device;
    cDemoDataTree m_Tree;
    cTrace m_Trace;
    int32_t m_Now = 0;
    cWindowGraphics* m_Graphics = nullptr;
    std::unique_ptr<cGame> m_Game;
};

// ---------------------------------------------------------------- the benchmarks

// The window and the played level of one benchmark, with its counters.
struct cViewSetting
{
    cViewSetting(benchmark::State& state, int units, float spacing)
        : window(FrameWindow(state, "bench_ScreensOpenGL", kViewWidth, kViewHeight))
    {
        if (!window)
            return;
        demo = std::make_unique<cPlayedDemo>(*window, units, spacing);
        if (!demo->ok)
            state.SkipWithError("the demo level did not reach the game view");
    }

    bool Ready() const { return demo && demo->ok; }

    cTestWindow* window;
    std::unique_ptr<cPlayedDemo> demo;
};

// The level at its game camera or seen whole, 10 squads selected, a frame drawn.
cViewSetting& FrameScene(benchmark::State& state, cViewSetting& setting)
{
    if (!setting.Ready())
        return setting;
    cPlayedDemo& demo = *setting.demo;
    state.counters["units"] = UnitCount(demo.World());
    state.counters["selected"] = demo.SelectOwnSquads(kSelectedSquads);
    if (state.range(0) != 0)
        demo.SeeWholeLevel();
    return setting;
}

void BM_GameViewFrameOnOpenGL(benchmark::State& state)
{
    cViewSetting setting(state, kFrameUnits, kFrameCopySpacing);
    if (!FrameScene(state, setting).Ready())
        return;
    cPlayedDemo& demo = *setting.demo;
    demo.Draw(); // textures and pools warm
    demo.Present();
    for (auto _ : state)
    {
        demo.Draw();
        demo.Present();
    }
    demo.Draw();
    state.counters["triangles"] = cGfxApi::GetFrameCounters().primitives;
    state.counters["drawnPixels"] = DrawnPixels(kViewWidth, kViewHeight, kViewClearColour);
    demo.Present();
}

void BM_GameViewFrameBareOpenGL(benchmark::State& state)
{
    cViewSetting setting(state, kFrameUnits, kFrameCopySpacing);
    if (!FrameScene(state, setting).Ready())
        return;
    cPlayedDemo& demo = *setting.demo;
    demo.Draw();
    demo.Present();
    cRecordedGLFrame frame;
    frame.Record([&] { demo.Draw(); });
    demo.Present();
    const auto draw = [&] {
        frame.Replay();
        PresentBareFrame(*setting.window);
    };
    draw();
    for (auto _ : state)
        draw();
    frame.Replay();
    state.counters["draws"] = frame.Draws();
    state.counters["clears"] = frame.Clears();
    state.counters["drawsFromMemory"] = frame.DrawsFromMemory();
    state.counters["drawnPixels"] = DrawnPixels(kViewWidth, kViewHeight, kViewClearColour);
    PresentBareFrame(*setting.window);
}

// The cursor over the first unit the game camera sees.
bool AimAtAUnit(cPlayedDemo& demo)
{
    for (cSquad* squad : DemoSquads(demo.World()))
    {
        tVec2 at{};
        if (squad->GetMemberCount() > 0 &&
            cCamera::ProjectToScreen(squad->GetMember(0)->GetPos(), demo.Camera(), at, true))
        {
            s_ViewCursor = {at.x, at.y};
            cPrism::SetCursorReader(&ReadViewCursor);
            return true;
        }
    }
    return false;
}

// The played level with 2,000 and more entities and the cursor over a unit.
cViewSetting& PickScene(benchmark::State& state, cViewSetting& setting)
{
    if (setting.Ready() && !AimAtAUnit(*setting.demo))
        state.SkipWithError("no unit in view");
    if (setting.Ready())
        state.counters["entities"] = setting.demo->World().GetEntities().GetCount();
    return setting;
}

void BM_GameViewUpdatePick(benchmark::State& state)
{
    cViewSetting setting(state, kPickEntities, kPickCopySpacing);
    if (!PickScene(state, setting).Ready())
        return;
    cMainViewport& view = setting.demo->View();
    for (auto _ : state)
    {
        view.UpdatePick(cMainViewport::kPickSlot);
        benchmark::DoNotOptimize(view.GetPickedEntity());
    }
    state.counters["picked"] = view.GetPickedEntity() != nullptr;
}

void BM_PickRayOnEveryEntity(benchmark::State& state)
{
    cViewSetting setting(state, kPickEntities, kPickCopySpacing);
    if (!PickScene(state, setting).Ready())
        return;
    cWorld& world = setting.demo->World();
    cWorldScene& scene = *world.GetScene();
    cWorldEntities& services = world.GetServices().GetEntities();
    const cRootEntityCollection& entities = world.GetEntities();
    const line3 ray = scene.GetPickRay(s_ViewCursor.x, s_ViewCursor.y);
    cNamedObject* best = nullptr;
    for (auto _ : state)
    {
        best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (int i = 0; i < entities.GetCount(); ++i)
        {
            float distance = 0;
            cNamedObject& entity = *entities.GetAt(i);
            if (services.RayIntersect(entity, scene, ray, s_ViewCursor.x, s_ViewCursor.y, distance) &&
                distance < bestDistance)
            {
                best = &entity;
                bestDistance = distance;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["picked"] = best != nullptr;
}
} // namespace

BENCHMARK(BM_GameViewFrameOnOpenGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameViewFrameBareOpenGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameViewUpdatePick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickRayOnEveryEntity)->Unit(benchmark::kMicrosecond);
