// The application under Xvfb: a test that makes the program object on a
// data tree of its own and answers its message boxes, and one whose game
// draws on the real device and keeps a copy of each frame it drew.
#pragma once

#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/BasicGui.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/GameObject/GfxApiGraphics.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Game/Entities/Entity.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include "Platform/Framework/Gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The level's storm stopped: its rain streaks and lightning flashes change
// the pixels a case compares, paused or not.
inline void CalmTheStorm(cWorld& world)
{
    auto* weather = ObjectCast<cWeather>(world.GetWeather());
    ASSERT_NE(weather, nullptr) << "the level has weather";
    weather->GetRain()->SetEnable(false);
    weather->GetFlash()->SetEnable(false);
}

inline constexpr const char* kGameForm = "[Default]\n{\nEditorMode = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
inline constexpr const char* kEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";

class AppTest : public testing::Test
{
protected:
    void TearDown() override
    {
        EndTheProgram();
        cGame::SetServiceFactory(nullptr);
        SetMessageBoxHandler(std::move(previousHandler));
    }

    // The program's windows and game gone, as at a test's end; a test may
    // make another program in the same process after it.
    void EndTheProgram()
    {
        if (app)
        {
            if (CWnd* frame = app->GetMainWnd())
                frame->DestroyWindow();
            if (cGame::Existing())
                app->ExitInstance();
            app.reset();
        }
        // The next program the test starts is a run of its own: the faults
        // this one told are told again.
        cDataErrors::NewRun();
        // The loaded models outlive the program, whose vertex and index buffers belong to
        // the device of the program that loaded them (none under the
        // recording graphics): the next program's device would clone them
        // and draw nothing of them.
        cModelServer::Instance()->RemoveAllModels();
        // The mouse lives until the process ends, as in the program: its
        // cursors and the switches one program left (a cursor not drawn)
        // would hide the next program's tool tips.
        cMouse::DeleteInstance();
    }

    // Writes the settings, makes the application object and answers its boxes.
    void MakeApp(const std::string& programInf, bool recording = true)
    {
        // As the program's main does: the scene's kinds (the landscape's
        // models among them) and predefined passes are registered first.
        RunStartupRegistration();
        WriteStartupData(tree);
        tree.Write("inf/program.inf", programInf);
        // A new world's ground fetches its default textures.
        CopyBundled({"Gfx/Terrain/vegyesdetail.tga", "Gfx/Terrain/level_01/m1_000_000.dds"});
        if (recording)
            cGame::SetServiceFactory([this] { return RecordingServices(trace, app->GetSettings()); });
        tMessageBoxHandler previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return answer;
        });
        // A test's later program keeps the handler the test found to put back.
        if (!answering)
            previousHandler = std::move(previous);
        answering = true;
        app = std::make_unique<CVantrelApp>();
    }

    // Bundled files (the generated ones among them) copied into the test's tree.
    void CopyBundled(const std::vector<const char*>& files)
    {
        for (const char* file : files)
        {
            std::ifstream in(std::filesystem::path(VANTREL_DATA_DIR) / file, std::ios::binary);
            ASSERT_TRUE(in) << file;
            tree.Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }

    int Count(const std::string& word) const
    {
        return static_cast<int>(std::count(trace.words.begin(), trace.words.end(), word));
    }

    cTempTree tree;
    cDataRootGuard dataRoot{tree.Root()};
    cTrace trace;
    std::unique_ptr<CVantrelApp> app;
    std::vector<std::string> boxes;
    int answer = IDYES;
    tMessageBoxHandler previousHandler;
    bool answering = false;
};

// The game's own device, keeping a copy of what each frame drew just before
// it is presented: the game's frames and the loading screen's alike.
class cReadBackGraphics : public cGfxApiGraphics
{
public:
    using cGfxApiGraphics::cGfxApiGraphics;

    void EndFrame(bool withStatistics) override
    {
        Keep();
        cGfxApiGraphics::EndFrame(withStatistics);
    }

    // The share of pixels of the last frame that are of the colour (0xAARRGGBB, alpha not compared).
    double ShareOf(DWORD colour) const
    {
        long matching = 0;
        for (const std::vector<uint8_t>& row : rows)
            for (size_t x = 0; x + 3 < row.size(); x += 4)
                matching += row[x] == (colour & 0xFF) && row[x + 1] == ((colour >> 8) & 0xFF) &&
                            row[x + 2] == ((colour >> 16) & 0xFF);
        return width * height > 0 ? double(matching) / double(width * height) : 0.0;
    }

    // The pixel of the last frame as 0xRRGGBB.
    DWORD Pixel(int x, int y) const
    {
        const uint8_t* p = &rows[size_t(y)][size_t(x) * 4];
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
    }

    std::vector<std::vector<uint8_t>> rows;
    int width = 0;
    int height = 0;
    int frames = 0;
    // Runs after each frame is kept, before the next replaces it.
    std::function<void()> afterFrame;

private:
    void Keep()
    {
        cGfxApiGraphics::LockBackBuffer();
        uint8_t* bits = nullptr;
        int pitch = 0;
        if (cGfxApi::GetLockedBackBuffer(bits, pitch))
        {
            width = GetBackBufferWidth();
            height = GetBackBufferHeight();
            // Each row is copied into the one kept before it: a frame's rows
            // allocated afresh every frame cost more than the copy.
            rows.resize(size_t(height));
            for (int y = 0; y < height; ++y)
                rows[size_t(y)].assign(bits + size_t(y) * pitch, bits + size_t(y) * pitch + size_t(width) * 4);
            ++frames;
        }
        cGfxApiGraphics::UnlockBackBuffer();
        if (afterFrame)
            afterFrame();
    }
};

// The program's own services, with the device reading its frames back.
class ReadBackAppTest : public AppTest
{
protected:
    // `prismGui`: the game's GUI on the GUI toolkit instead of the stand-in.
    void MakeReadBackApp(const std::string& programInf, bool prismGui = false)
    {
        MakeApp(programInf, false);
        cGame::SetServiceFactory([this, prismGui] {
            cGame::cServices services;
            auto graphics = std::make_unique<cReadBackGraphics>([this] {
                return Frame() ? Frame()->GetView().GetSafeHwnd() : nullptr;
            });
            device = graphics.get();
            graphics->afterFrame = [this] {
                if (frameWatch)
                    frameWatch();
            };
            services.graphics = std::move(graphics);
            if (prismGui)
                services.gui = std::make_unique<cPrismGui>();
            else
                services.gui = std::make_unique<cBasicGui>();
            services.settings = app->GetSettings();
            services.fontMaker = &MakeTextFont;
            services.stepTimer = stepTimer;
            return services;
        });
    }

    // The bundled tree with "EditorMode" switched on in its program.inf, and
    // "FmvOn" off: the intro movies play in real time at start-up, seconds of
    // every case spent waiting, and the editor's cases do not look at them
    // (the front end's and the movie player's do).
    void CopyDataTreeInEditorForm()
    {
        namespace fs = std::filesystem;
        fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ifstream in(tree.Root() / "inf/program.inf");
        std::string editor(std::istreambuf_iterator<char>(in), {});
        for (const auto& [bundled, changed] :
             {std::pair{"EditorMode = 0", "EditorMode = 1"}, std::pair{"FmvOn = 1", "FmvOn = 0"}})
        {
            const size_t at = editor.find(bundled);
            ASSERT_NE(at, std::string::npos) << "the bundled program.inf says " << bundled;
            editor.replace(at, std::strlen(bundled), changed);
        }
        tree.Write("inf/program.inf", editor);
    }

    // The program on a copy of the bundled tree, in the editor form on the
    // demo level. Without its mission script, whose opening cut scene moves
    // the camera and hides the interface for its first seconds, the camera
    // comes to rest before the test looks. `prepareTree`, when given, changes
    // the copy before the program starts on it.
    void OpenTheDemoInEditorForm(bool withMissionScript = false, const std::function<void()>& prepareTree = {})
    {
        namespace fs = std::filesystem;
        fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\nFmvOn = 0\n}\n");
        if (!withMissionScript)
            tree.Write("levels/demo.events", "");
        if (prepareTree)
            prepareTree();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_NE(cGame::Existing()->GetWorld(), nullptr);
        if (!withMissionScript)
        {
            ASSERT_TRUE(CameraComesToRest());
        }
    }

    // Frames until the world's camera has reached the place it was sent to.
    bool CameraComesToRest()
    {
        const auto* camera = ObjectCast<cCameraController>(cGame::Existing()->GetWorld()->GetCameraController());
        return camera && PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); });
    }

    bool RunFrames(int count)
    {
        const int until = (device ? device->frames : 0) + count;
        return PumpUntil([&] { return device && device->frames >= until; });
    }

    // Frames until the condition holds, for at most `limit`. A loaded
    // machine draws frames at any pace, so the limit holds in frames as well
    // as in real time: a wait gives up once `limit` of real time has passed
    // and as many frames have been drawn as a machine drawing ten a second
    // would have drawn in it; a program that stops drawing altogether, at
    // ten times the limit. The game on the real clock has then played at
    // least `limit` by either count, and on a test's clock as much game time
    // as that many frames carry.
    template <class tCondition>
    bool FramesUntil(tCondition condition, std::chrono::seconds limit = std::chrono::minutes(2))
    {
        constexpr long kFramesASecond = 10;
        constexpr int kStalledLimits = 10;
        const auto start = std::chrono::steady_clock::now();
        const int firstFrame = device ? device->frames : 0; // no device: real time alone
        while (!condition())
        {
            const auto spent = std::chrono::steady_clock::now() - start;
            const bool framed = !device || long(device->frames - firstFrame) >= kFramesASecond * long(limit.count());
            if (spent >= kStalledLimits * limit || (spent >= limit && framed))
                break;
            RunFrames(1);
        }
        return condition();
    }

    // As FramesUntil, for what comes by real time however fast the program
    // draws (speech said out, a peer's turns): a frame each `period`, so that
    // the wait leaves the processor to the programs beside it.
    template <class tCondition>
    bool FramesEveryUntil(std::chrono::milliseconds period, tCondition condition,
                          std::chrono::seconds limit = std::chrono::minutes(2))
    {
        const std::function<void()> watch = frameWatch;
        auto next = std::chrono::steady_clock::now();
        frameWatch = [&] {
            if (watch)
                watch();
            next += period;
            std::this_thread::sleep_until(next);
            next = std::max(next, std::chrono::steady_clock::now());
        };
        const bool reached = FramesUntil(condition, limit);
        frameWatch = watch;
        return reached;
    }

    // Frames until the camera has glided to look at the point.
    bool LookAt(cWorld& world, tVec3<float> point)
    {
        point.z = world.GetHeightServer()->GetHeight(point.x, point.y);
        auto* camera = ObjectCast<cCameraController>(world.GetCameraController());
        camera->SetPosTarget(point);
        return PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); });
    }

    // The world point projected through the game's camera to the 800 x 600
    // screen, as the system cursor's place over the view; false when it is
    // off the view.
    bool PointTheMouseAt(cWorld& world, const tVec3<float>& point)
    {
        tVec2 at;
        if (!cCamera::ProjectToScreen(point, *world.GetScene()->GetCamera(), at, true) || at.x < 0 || at.y < 0 ||
            at.x >= 800 || at.y >= 600)
            return false;
        CChildView& view = Frame()->GetView();
        RECT window, client;
        view.GetWindowRect(&window);
        view.GetClientRect(&client);
        SetCursorPos(window.left + int(at.x * float(client.right) / 800.0f),
                     window.top + int(at.y * float(client.bottom) / 600.0f));
        PumpFor(1);
        view.SendMessage(WM_MOUSEMOVE, 0, 0);
        // The view picks what lies under the cursor every 100 ms of the
        // visual clock: three frames at least, and two of its periods.
        constexpr int32_t kPickWaitMs = 200;
        const int32_t from = VisualTimerServer.GetClock();
        return RunFrames(3) && FramesUntil([&] { return VisualTimerServer.GetClock() - from >= kPickWaitMs; },
                                           std::chrono::seconds(30));
    }

    // A press and release of a mouse button where the cursor is.
    void ClickMouse(UINT down, UINT up, WPARAM held)
    {
        CChildView& view = Frame()->GetView();
        view.SendMessage(down, held, 0);
        RunFrames(2);
        view.SendMessage(up, 0, 0);
        RunFrames(2);
    }

    // The program ends as a player closes it, and its music with it.
    void CloseLikeAPlayer()
    {
        bool closing = false;
        frameWatch = [this, &closing] {
            if (!closing)
                Frame()->SendMessage(WM_CLOSE);
            closing = true;
        };
        EXPECT_EQ(app->Run(), 0);
        frameWatch = nullptr;
    }

    // The mean grey of the 5 x 5 pixels around a point of the last frame
    // (those inside the frame; -1 when none is).
    double GreyAround(int x, int y) const
    {
        double sum = 0;
        int count = 0;
        for (int py = std::max(0, y - 2); py <= std::min(device->height - 1, y + 2); ++py)
            for (int px = std::max(0, x - 2); px <= std::min(device->width - 1, x + 2); ++px)
            {
                const DWORD pixel = device->Pixel(px, py);
                sum += double((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
                ++count;
            }
        return count > 0 ? sum / count : -1.0;
    }

    // A new program in the editor form on a copy of the bundled tree, with a
    // copy of the bundled prototype, named `name`, on the ground seen in the
    // middle of its view.
    void PlaceInANewEditorForm(const char* prototypeName, const char* name, cEntity*& placed, tVec3<float>& spot)
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(RunFrames(2));
        cGame* game = cGame::Existing();
        ASSERT_NE(game->GetWorld(), nullptr);
        ASSERT_TRUE(CameraComesToRest());
        ASSERT_TRUE(GroundAtMiddle(*game->GetWorld(), spot)) << "the camera sees the ground";
        auto* prototype = ObjectCast<cEntity>(game->GetPrototypes()->Get(prototypeName));
        ASSERT_NE(prototype, nullptr);
        placed = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
        placed->SetName(name);
        placed->SetPos(spot);
        placed->Init();
    }

    // The ground point (on a 2-unit grid, 8 units inside the edges) seen
    // nearest the middle of the frame; false when the camera sees no ground.
    bool GroundAtMiddle(cWorld& world, tVec3<float>& spot) const
    {
        cScene* scene = world.GetScene()->GetScene();
        double best = 1e30;
        for (float y = 8; y < world.GetLength() - 8; y += 2)
            for (float x = 8; x < world.GetWidth() - 8; x += 2)
            {
                const tVec3<float> ground = {x, y, world.GetHeightServer()->GetHeight(x, y)};
                const Vec4 p = scene->ProjectToViewport(ground);
                const double dx = p.x - device->width / 2.0, dy = p.y - device->height / 2.0;
                if (p.w > 0 && p.z >= 0 && p.z <= 1 && dx * dx + dy * dy < best)
                {
                    best = dx * dx + dy * dy;
                    spot = ground;
                }
            }
        return best < 1e30;
    }

    // How many pixels of the square of `radius` around the screen point
    // show the colour (red, green and blue each within `steps`: filtering
    // and 16-bit back buffers move a drawn colour a little).
    int CountColourAround(int px, int py, uint32_t argb, int radius, int steps = 12) const
    {
        const auto near = [&](DWORD pixel) {
            for (int shift : {0, 8, 16})
                if (std::abs(int(pixel >> shift & 0xFF) - int(argb >> shift & 0xFF)) > steps)
                    return false;
            return true;
        };
        int count = 0;
        for (int y = py - radius; y <= py + radius; ++y)
            for (int x = px - radius; x <= px + radius; ++x)
                count += x >= 0 && y >= 0 && x < device->width && y < device->height && near(device->Pixel(x, y));
        return count;
    }

    // A rectangle of the frame's pixels, edges included.
    struct cPixelRect
    {
        int left, top, right, bottom;
    };

    // The pixels round where the ground rectangle (world x and y, its
    // corners stood on the height map) lies in the last frame, `margin`
    // beyond its corners; false when a corner lies behind the camera.
    bool GroundOnScreen(cWorld& world, float x0, float y0, float x1, float y1, int margin, cPixelRect& rect) const
    {
        rect = {device->width, device->height, 0, 0};
        for (const float y : {y0, y1})
            for (const float x : {x0, x1})
            {
                const Vec4 p = world.GetScene()->GetScene()->ProjectToViewport(
                    {x, y, world.GetHeightServer()->GetHeight(x, y)});
                if (p.w <= 0)
                    return false;
                rect.left = std::min(rect.left, int(p.x) - margin);
                rect.right = std::max(rect.right, int(p.x) + margin);
                rect.top = std::min(rect.top, int(p.y) - margin);
                rect.bottom = std::max(rect.bottom, int(p.y) + margin);
            }
        return true;
    }

    // The meadow's blades in their lit green: brighter and greener than any
    // tile of the ground, which is darker and browner (and the water bluer).
    static bool IsBladeGreen(DWORD pixel)
    {
        const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
        return green > 140 && green > red + 40 && green > blue + 40;
    }
    // Water: clearly more blue than red.
    static bool IsWaterBlue(DWORD pixel) { return int(pixel & 0xFF) > int(pixel >> 16 & 0xFF) + 30; }

    // How many pixels of the last frame inside and outside the rectangle
    // pass the test.
    std::pair<int, int> CountInsideAndOutside(const cPixelRect& rect, bool (*test)(DWORD)) const
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < device->height; ++y)
            for (int x = 0; x < device->width; ++x)
                if (test(device->Pixel(x, y)))
                    (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom ? inside : outside) += 1;
        return {inside, outside};
    }

    cReadBackGraphics* device = nullptr;
    // Steps the game's timer servers each frame when set before the program
    // is made (a test may run the game's clocks itself); null: the game's own.
    std::function<void(cTimerServer&)> stepTimer;
    // Sees every frame the device keeps, loading screens included.
    std::function<void()> frameWatch;
};
