/*
 * Drives the whole application object from start to exit inside a test process. A test makes the
 * app from a short settings text, calls InitInstance, and then either hands control to Run or
 * pumps the message loop itself. Actions go in as window messages, commands or queued toolkit
 * events. Results come back through the fixture: `trace` records a word for each step of a frame,
 * `boxes` holds the message boxes shown and `answer` is the reply they get. The ReadBackAppTest
 * cases also measure the size and colours of the device's back buffer.
 */
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GfxApiGraphics.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/Recorder.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/World.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/Profile.h"
#include "Platform/Framework/SingleInstance.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxNative.h"
#include "Platform/Win32/PathResolver.h"

#include "Game/App/Gui/AppTestFixture.h"
#include "Platform/Framework/Gui/GuiTestSupport.h"

#include "Game/App/StartupData.h"
#include "Common/Image/Tga.h"
#include "Common/System/Startup.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/UserInterface.h"
#include "Common/System/TimerServer.h"
#include "GuiImages/GuiImages.h"
#include "TestSupport/DataRootGuard.h"
#include <gtest/gtest.h>
#include <wx/event.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// GoogleTest takes ownership of the environment and deletes it, so the pointer is kept only to
// make the registration run during static initialisation, before the tests start.
testing::Environment* const g_Gui = testing::AddGlobalTestEnvironment(new cGuiEnvironment);

// A window of the program whose key handler fails as it is told.
class cFailingPanel : public CWnd
{
public:
    // Must be set before a key reaches the panel: calling an empty std::function throws
    // std::bad_function_call, which would be reported in place of the intended error.
    std::function<void()> fail;

protected:
    void OnKeyDown(UINT, UINT, UINT) override { fail(); }
};

// What the user does, queued as the toolkit queues it for the message loop.
void QueueKey(CWnd& window, int keyCode)
{
    // QueueEvent takes ownership of the event, so it has to come from the heap and must not be
    // deleted here. Being queued, it is dispatched by the message loop, so what the handler throws
    // leaves through the program's own path and not straight into the test body.
    auto* key = new wxKeyEvent(wxEVT_KEY_DOWN);
    key->m_keyCode = keyCode;
    window.GetSafeHwnd()->Window()->GetEventHandler()->QueueEvent(key);
}

void QueueMenuCommand(CWnd& frame, UINT command)
{
    // The toolkit numbers its menu entries its own way, so the command is converted to the
    // toolkit's id first; the raw command number would not name the entry.
    frame.GetSafeHwnd()->Window()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, WxIdFromCommand(command)));
}

// Searching backwards from position 0 can match only at the very start, so the rest of a long text
// is not scanned. An empty `start` matches every text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
} // namespace

// Five frames are counted by the word "pressed-keys", and the close is sent from inside the fifth.
// All the per-frame counts must still be 5, which shows that the frame in progress is finished
// before the loop ends and that no sixth one begins.
TEST_F(AppTest, GameFormRunsOneFramePerIdlePassAndShutsDownInOrderWhenClosed)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->HasMenu()) << "out of editor form the frame has no menu";
    EXPECT_FALSE(Frame()->HasToolBar());
    EXPECT_EQ(cGame::Existing(), nullptr) << "the game is made on the first idle pass";

    int frames = 0;
    // The hook runs inside the frame, at the moment the word is recorded, so the close arrives in
    // the middle of a frame and not between two.
    trace.onWord = [&](const std::string& word) {
        if (word == "pressed-keys" && ++frames == 5)
            Frame()->SendMessage(WM_CLOSE);
    };
    EXPECT_EQ(app->Run(), 0);
    // The hook refers to the local `frames`, while `trace` belongs to the fixture and lives
    // longer. It is taken off so that no later word, such as one from the teardown, calls into a
    // variable that is gone.
    trace.onWord = nullptr;

    EXPECT_EQ(frames, 5);
    EXPECT_EQ(Count("logic"), 5);
    EXPECT_EQ(Count("visual"), 5);
    EXPECT_EQ(Count("network"), 5);
    EXPECT_EQ(Count("present"), 5);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel: Are you sure want to quit Vantrel?"}));
    EXPECT_EQ(trace.words.back(), "graphics-shutdown") << trace.Text();
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_EQ(app->GetMainWnd(), nullptr);
}

TEST_F(AppTest, DecliningTheQuitQuestionKeepsTheProgramRunning)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    PumpFor(3);
    // Set only now, so that the start-up is not affected: the quit question raised by the close
    // below is answered No.
    answer = IDNO;
    Frame()->SendMessage(WM_CLOSE);
    ASSERT_NE(Frame(), nullptr);
    // The frames pumped before the question have already recorded "present"; without clearing them
    // the check below would pass even if the loop had stopped.
    trace.Clear();
    PumpFor(3);
    EXPECT_GE(Count("present"), 1) << "the loop goes on";
}

TEST_F(AppTest, EditorFormBuildsTheGameInsideTheFrameAndKeepsTheEditModeInTheProfile)
{
    // The profile has to be written before the app starts, since the stored mode is read while the
    // frame is set up. 7 lies outside the modes the frame accepts, so the start must end in
    // eNormal and not in a mode with no tool button.
    cProfile(cProfile::PathFor(CVantrelApp::kRegistryKey, CVantrelApp::kAppName)).WriteInt("Main", "Mode", 7);
    MakeApp(kEditorForm);
    ASSERT_TRUE(app->InitInstance());
    cGame* game = cGame::Existing();
    ASSERT_NE(game, nullptr) << "editor form: the game starts up during the frame's creation";
    EXPECT_EQ(game->GetState(), cGame::eEditing);
    EXPECT_TRUE(game->GetGui().IsScreenActive("Editor"));
    EXPECT_TRUE(Frame()->HasMenu());
    EXPECT_TRUE(Frame()->HasToolBar());
    EXPECT_TRUE(Frame()->HasStatusBar());
    EXPECT_EQ(Frame()->GetEditMode(), CMainFrame::eNormal) << "a stored mode of 7 is clamped before use";

    CChildView& view = Frame()->GetView();
    Frame()->SendMessage(WM_KEYDOWN, 'K', 1);
    const auto& keys = static_cast<cBasicGui&>(game->GetGui()).GetPressedKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().key, UINT('K')) << "keys reaching the frame go on to the viewport";

    // The key is pressed three times, starting from eNormal. The first press goes to placement,
    // and from there the key switches between placement and move, never back to normal. The last
    // press leaves placement chosen, which the tool button and the stored profile value are
    // checked against further down.
    const int expected[] = {CMainFrame::eEntityPlacement, CMainFrame::eEntityMove, CMainFrame::eEntityPlacement};
    for (int mode : expected)
    {
        view.SendMessage(WM_KEYDOWN, CChildView::kConsoleKey, 1);
        view.SendMessage(WM_KEYUP, CChildView::kConsoleKey, 1);
        EXPECT_EQ(Frame()->GetEditMode(), mode);
    }
    EXPECT_TRUE(Frame()->IsToolButtonChecked(CMainFrame::kModeNormalCommand + CMainFrame::eEntityPlacement));

    // Starting the game leaves the editing state, so the request for eEntityMove must be dropped
    // without a trace. The editor is entered again before the close, and the profile must then
    // hold placement, not the refused move.
    game->StartGame();
    Frame()->SetEditMode(CMainFrame::eEntityMove);
    EXPECT_EQ(Frame()->GetEditMode(), CMainFrame::eEntityPlacement) << "edit modes change only while editing";
    game->EnterEditor();

    Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(app->GetProfileInt("Main", "Mode", -1), CMainFrame::eEntityPlacement);
    EXPECT_GT(app->GetProfileInt("Main", "Right", 0), 0) << "the frame's place is kept";
}

// The editor form opens the generated demo landscape: its height map in
// the world and the landscape cut into 8 x 8 meshes over it.
TEST_F(AppTest, TheEditorFormOpensTheDemoLandscape)
{
    // The order matters: MakeApp writes the start-up data first, the copies below go over it, and
    // only then does InitInstance open the level named here. A file copied after InitInstance
    // would come too late for the level.
    MakeApp("[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n");
    // The bundled maps and the generated level, over the start-up data MakeApp wrote.
    const std::filesystem::path bundled = VANTREL_DATA_DIR;
    std::filesystem::create_directories(tree.Root() / "levels");
    // A level is a set of files sharing one base name. These copies have no overwrite option, so
    // copy_file throws if the tree already holds one of them.
    for (const char* side : {"level", "world", "entity", "events", "prevariables", "shade"})
        std::filesystem::copy_file(bundled / "levels" / (std::string("demo.") + side),
                                   tree.Root() / "levels" / (std::string("demo.") + side));
    // The world's message popups read their times from the global parameters,
    // the level's squads their formations.
    for (const char* file : {"inf/TerrainMaps.inf", "inf/Gamelogic/GlobalParameters.inf", "inf/Gamelogic/Formations.inf"})
    {
        // copy_file does not make folders, so the target's parent is created first. Overwriting is
        // allowed because the tree may already hold a start-up version of the same file.
        std::filesystem::create_directories((tree.Root() / file).parent_path());
        std::filesystem::copy_file(bundled / file, tree.Root() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The level's meadow, pond, weather and village, and the selection's images.
    for (const char* folder : {"inf/Prototypes", "textures/nature", "sounds/nature", "models", "shaders", "Gfx/Interface/Ingame"})
    {
        std::filesystem::create_directories(tree.Root() / folder);
        std::filesystem::copy(bundled / folder, tree.Root() / folder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(app->InitInstance());
    const cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetWidth(), 257.0f);
    // The cast gives null if the landscape is of any other mesh type, so the assertion below
    // checks the type as well as the presence.
    const auto* landscape = dynamic_cast<const cHeightMapMeshServer*>(world->GetLandscapeMesh());
    ASSERT_NE(landscape, nullptr);
    // The tree of meshes splits each node into four: one root, then 4, 16 and 64 nodes, 85 in all.
    // The 64 leaves are the 8 x 8 meshes.
    EXPECT_EQ(landscape->GetRoot()->CountNodes(), 1 + 4 + 16 + 64);
    EXPECT_GT(world->GetHeightServer()->GetHeight(10, 10), 0.0f);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front());
}

TEST_F(AppTest, TheEditorOpensTheLevelProgramInfNames)
{
    // The two floats go into the level file as raw bytes, in memory order. They come back as the
    // world's width and length, 65 and 33; being different, they would show the two being swapped.
    const float size[2] = {65, 33};
    // The length is given explicitly because the text contains zero bytes: 13 characters and 4
    // bytes after them make 17. Without it the string would end at the first zero and the size
    // would be read from the wrong place.
    tree.Write("levels/written.level", std::string("Vantrel level\x07\0\0\0", 17) +
                                           std::string(reinterpret_cast<const char*>(size), sizeof size) +
                                           "WorldTerrainMaps");
    tree.Write("levels/written.world", "[World : cWorld]\n{\nLevelID = \"Written\"\n}\n");
    for (const char* side : {"entity", "events", "prevariables", "shade"})
        tree.Write(std::string("levels/written.") + side);
    // The level's files are written before this point because InitInstance opens the level at once
    // in editor form. The path is spelled as the frame and the recent file list must give it back
    // below.
    MakeApp("[Default]\n{\nEditorMode = 1\nLevel = \"levels/written.level\"\n}\n");
    ASSERT_TRUE(app->InitInstance());
    const cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetWidth(), 65.0f);
    EXPECT_EQ(world->GetLength(), 33.0f);
    EXPECT_STREQ(world->GetLevelID(), "Written");
    EXPECT_STREQ(Frame()->GetLastFilePath(), "levels/written.level");
    EXPECT_STREQ(app->GetLastRecentFile(), "levels/written.level");
    EXPECT_EQ(cGame::Existing()->GetState(), cGame::eEditing);
}

TEST_F(AppTest, LosingTheActivationPausesTheGameLetsGoOfTheButtonsAndStopsStepping)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    PumpFor(3);
    cGame* game = cGame::Existing();
    ASSERT_NE(game, nullptr);

    // A button held as the activation goes is let go: its release would never come.
    SetKeyState(VK_MBUTTON, true);
    // Sent directly, so the pause and the release of the button have taken effect by the time the
    // call returns; no pumping is needed before the checks.
    Frame()->SendMessage(WM_ACTIVATEAPP, FALSE);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(app->GetActive());
    EXPECT_EQ(GetAsyncKeyState(VK_MBUTTON), 0);
    // Clears the words of the frames run while active, so that a count of 0 after five more pumps
    // really means no frame began.
    trace.Clear();
    PumpFor(5);
    EXPECT_EQ(Count("begin"), 0) << "inactive: the game is not stepped";

    Frame()->SendMessage(WM_ACTIVATEAPP, TRUE);
    EXPECT_FALSE(game->IsPaused());
    PumpFor(3);
    EXPECT_GE(Count("begin"), 1);

    // A pause the frame did not cause outlives the activation's return.
    game->Pause();
    Frame()->SendMessage(WM_ACTIVATEAPP, FALSE);
    Frame()->SendMessage(WM_ACTIVATEAPP, TRUE);
    EXPECT_TRUE(game->IsPaused());
    game->Resume();
}

TEST_F(AppTest, ASecondInstanceIsRefused)
{
    MakeApp(kGameForm);
    // Two one-byte pipes put the processes in step: the child reports on `ready` once it has the
    // instance, and waits on `release` until the parent has made its checks.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0)
    {
        cSingleInstance first;
        // The child takes the same name as the program and keeps it for as long as `first` lives,
        // which is until the process ends. The result is sent over as one byte, so the parent can
        // tell a failed acquire from a refused second instance.
        const char ok = first.Acquire(CVantrelApp::kAppName) ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        char done;
        (void)!read(release[0], &done, 1);
        // Leaves without running exit handlers or static destructors. The child is a copy of the
        // test process, and those would otherwise act a second time on the test framework and the
        // toolkit.
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has reported. Without this wait InitInstance could run before the
    // name is taken, and would start normally.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);

    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetMainWnd(), nullptr) << "no window is made";
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel 0.6AP: Vantrel is already running"}));

    (void)!write(release[1], &ok, 1);
    // Collects the child once it has been released, so that the name is free again and no ended
    // process is left behind for the tests that follow.
    int status = 0;
    waitpid(holder, &status, 0);
    app.reset();
}

TEST_F(AppTest, TheViewportCapturesTheMouseAndScalesTheCursorToTheVirtualScreen)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    CChildView& view = Frame()->GetView();
    // The game is made on an idle pass and the window appears while the loop runs, so both are
    // waited for: the capture and the screen positions below need a view that is really on the
    // screen.
    PumpUntil([&] { return cGame::Existing() && view.GetSafeHwnd()->Window()->IsShownOnScreen(); });

    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(GetCapture(), view.GetSafeHwnd());
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 0);
    // The flags sent with a button's release name the buttons still held. MK_RBUTTON here means
    // the right one is down, so the capture stays; the next release carries 0 and ends it.
    view.SendMessage(WM_LBUTTONUP, MK_RBUTTON, 0);
    EXPECT_EQ(GetCapture(), view.GetSafeHwnd()) << "kept until the last button is up";
    view.SendMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    RECT window;
    RECT client;
    view.GetWindowRect(&window);
    view.GetClientRect(&client);
    struct cCase
    {
        POINT cursor;
        float x;
        float y;
    };
    // The virtual screen is 800 x 600 whatever the view's size. In a view 640 wide the middle is
    // 320, which becomes 320 * 800 / 640 = 400. The halving is done in integers first, just as in
    // the cursor position below, so an odd width such as 641 gives 320 on both sides.
    const float midX = static_cast<float>(client.right / 2) * 800.0f / static_cast<float>(client.right);
    const float midY = static_cast<float>(client.bottom / 2) * 600.0f / static_cast<float>(client.bottom);
    // The cursor is put 50 pixels outside the top left corner, then 50 outside the bottom right,
    // then in the middle. Outside positions are held to 0 and to 799 and 599, the last pixel and
    // not the size.
    const cCase cases[] = {
        {{window.left - 50, window.top - 50}, 0.0f, 0.0f},
        {{window.left + client.right + 50, window.top + client.bottom + 50}, 799.0f, 599.0f},
        {{window.left + client.right / 2, window.top + client.bottom / 2}, midX, midY},
    };
    for (const cCase& c : cases)
    {
        SetCursorPos(c.cursor.x, c.cursor.y);
        PumpFor(1);
        // The message itself carries zero coordinates, so the expected values can come only from
        // the cursor's position on the screen, set just above.
        view.SendMessage(WM_MOUSEMOVE, 0, 0);
        EXPECT_FLOAT_EQ(Controls.cursorX, c.x) << c.cursor.x;
        EXPECT_FLOAT_EQ(Controls.cursorY, c.y) << c.cursor.y;
    }
}

namespace
{
// A model that fills the level, so the world camera always sees it, and
// draws a flat green square on the screen when the scene has it submit its
// passes.
class cScreenSquareModel : public cModel
{
public:
    static constexpr DWORD kColour = 0xFF00C000;
    // In back buffer pixels: the square covers 100 to 160 across and 80 to 140 down, 3600 pixels.
    // It must lie wholly inside the back buffer, or the share of the picture measured by the test
    // would be too small.
    static constexpr float kLeft = 100, kTop = 80, kSide = 60;

    cScreenSquareModel()
    {
        // Wider than the level, so wherever the camera controller takes the
        // camera the square stays in view.
        cBaseBoundingHull::SetBox({-1000, -1000, -100}, {1000, 1000, 100});
        auto* layer = new cMaterialLayer;
        // The first argument, the vertex colour, is passed through unchanged, and lighting is
        // switched off below. The pixels therefore carry exactly kColour, which is what the test
        // looks for in the back buffer.
        layer->ColorOp = D3DTOP_SELECTARG1;
        layer->ColorArg1 = D3DTA_DIFFUSE;
        layer->AlphaOp = D3DTOP_DISABLE;
        m_Pass.AddLayer(layer);
        m_Pass.LightingEnable = 0;
        m_Pass.RenderEffect = 0;
    }
    void UpdateHull() override { SetFromLocal(*this, GetWorldMatrix()); }
    void Render(cCamera*, int) override
    {
        // A refused stamp ends the call before anything is submitted, so `submitted` counts the
        // calls that really drew and not every call made.
        if (!TakeFrameStamp())
            return;
        // The layout has to match the vertex format given to Set: D3DFVF_XYZRHW means four floats,
        // and D3DFVF_DIFFUSE the colour after them. Positions of this kind are already in screen
        // pixels, so neither the camera nor the world matrix moves the square.
        struct cVertex
        {
            float x, y, z, rhw;
            DWORD colour;
        };
        const float right = kLeft + kSide, bottom = kTop + kSide;
        // The order is that of a strip: top left, top right, bottom left, bottom right. Four
        // vertices give 4 - 2 = 2 triangles, the counts handed to Set; drawing round the edge
        // instead would leave part of the square out.
        const cVertex square[4] = {{kLeft, kTop, 0.5f, 1, kColour}, {right, kTop, 0.5f, 1, kColour},
                                   {kLeft, bottom, 0.5f, 1, kColour}, {right, bottom, 0.5f, 1, kColour}};
        cRenderPassIndexedPrimitive* pass = cRenderPassIndexedPrimitive::Allocate();
        pass->Set(&m_Pass, D3DPT_TRIANGLESTRIP, 0, 4, 2, nullptr, D3DFMT_INDEX16, square,
                  D3DFVF_XYZRHW | D3DFVF_DIFFUSE, sizeof(cVertex));
        cScene::Of(GetScene())->SubmitRenderPass(pass);
        ++submitted;
    }
    void Destruct() override
    {
        // The model leaves the scene before it is deleted, so the scene does not go on to draw a
        // freed object. It must have been made with new, and must not be touched after this call.
        SetScene(nullptr);
        delete this;
    }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }

    int submitted = 0;

private:
    cMaterialPass m_Pass;
};
} // namespace

TEST_F(ReadBackAppTest, TheGameClearsEachFrameOnTheDeviceAndFollowsTheViewsSize)
{
    MakeReadBackApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(3));

    RECT client;
    Frame()->GetView().GetClientRect(&client);
    EXPECT_EQ(device->width, client.right) << "windowed, the back buffer is the view's size";
    EXPECT_EQ(device->height, client.bottom);
    EXPECT_FALSE(cGfxApi::IsFullScreen());
    EXPECT_EQ(device->ShareOf(cBasicGui::kBackgroundColour), 1.0);

    RECT frame;
    Frame()->GetWindowRect(&frame);
    Frame()->MoveWindow(frame.left, frame.top, 640, 400);
    // Moving the window is only the beginning; the view's layout and the device's reset follow as
    // messages are handled. The client rectangle is read again at every look because it changes
    // along the way.
    ASSERT_TRUE(PumpUntil([&] {
        Frame()->GetView().GetClientRect(&client);
        return device->frames > 0 && device->width == client.right && device->height == client.bottom &&
               client.right < frame.right - frame.left;
    })) << "the device is reset to the view's new size";
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(int(cGfxApi::GetPresentParameters().BackBufferWidth), client.right);
    EXPECT_EQ(device->ShareOf(cBasicGui::kBackgroundColour), 1.0) << "the whole new back buffer is cleared";

    Frame()->SendMessage(WM_CLOSE);
    ASSERT_EQ(Frame(), nullptr);
    // This test pumps frames itself and does not call Run, so it makes the closing call by hand.
    // The game, and the device with it, has to be gone before the check below.
    app->ExitInstance();
    EXPECT_EQ(cGfxApi::GetDevice(), nullptr) << "the device goes with the game object";
}

TEST_F(ReadBackAppTest, TheDeviceMadeInsideTheEditorFramesCreationFollowsTheLaidOutView)
{
    MakeReadBackApp(kEditorForm);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(cGame::Existing(), nullptr);
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(3));
    RECT client;
    Frame()->GetView().GetClientRect(&client);
    // The device was made while the frame was still being created. No resize is asked for here, so
    // an equal size shows that the device followed the view's first layout.
    EXPECT_EQ(device->width, client.right);
    EXPECT_EQ(device->height, client.bottom);
    EXPECT_EQ(device->ShareOf(cBasicGui::kSceneBackgroundColour), 1.0) << "the new level's empty scene";
    Frame()->DestroyWindow();
}

TEST_F(ReadBackAppTest, EachFrameDrawsTheModelsOfTheWorldsScene)
{
    MakeReadBackApp(kEditorForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    ASSERT_NE(scene, nullptr);
    auto* model = new cScreenSquareModel;
    model->SetScene(scene);
    ASSERT_TRUE(RunFrames(3));

    EXPECT_GE(model->submitted, 3) << "prepared through the sector grid every frame";
    const double square = cScreenSquareModel::kSide * cScreenSquareModel::kSide;
    // The square's 3600 pixels are compared as a share of the whole: on a back buffer of 800 x 600
    // that is 3600 / 480000 = 0.0075. The tolerance of 0.001 would there allow 480 pixels either
    // way.
    EXPECT_NEAR(device->ShareOf(cScreenSquareModel::kColour), square / (device->width * device->height), 1e-3);
    EXPECT_NEAR(device->ShareOf(cBasicGui::kSceneBackgroundColour), 1 - square / (device->width * device->height),
                1e-3);

    // Deletes the model, so `model` is not used again below. The frames that follow must show the
    // background alone.
    model->Destruct();
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(device->ShareOf(cBasicGui::kSceneBackgroundColour), 1.0) << "a model leaving the scene is not drawn";

    // A reference and not a copy, so the checks after the window has been moved read the camera's
    // new values.
    const cCamera& camera = *scene->GetCamera();
    EXPECT_EQ(camera.GetRight(), float(device->width));
    RECT frame;
    Frame()->GetWindowRect(&frame);
    Frame()->MoveWindow(frame.left, frame.top, 640, 400);
    ASSERT_TRUE(PumpUntil([&] { return device->frames > 0 && device->width < frame.right - frame.left; }));
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(camera.GetRight(), float(device->width)) << "the view follows the back buffer's new size";
    EXPECT_EQ(camera.GetBottom(), float(device->height));
    Frame()->DestroyWindow();
}

TEST_F(ReadBackAppTest, TheBundledLegalScreenShowsAndItsPanelLightsUpUnderTheCursor)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 0\n}\n"
                    "[Screen]\n{\nFullScreen = 1\nXResolution = 800\nYResolution = 600\n}\n",
                    true);
    RunStartupRegistration(); // as the program's main does: the GUI draws with the predefined passes
    const std::filesystem::path data = VANTREL_DATA_DIR;
    // Each file is announced to the path resolver as it is written, so that a lookup made before
    // it existed does not stand in its way.
    const auto copy = [this](const std::string& relative, const std::filesystem::path& from) {
        cPathResolver::Instance().NotifyChanged(tree.Write(relative, ReadWholeFile(from)));
    };
    for (const char* file : {"inf/prism/prism.inf", "shaders/materials/image.mat", "shaders/materials/font.mat"})
        copy(file, data / file);
    for (const auto& entry : std::filesystem::directory_iterator(data / "textures/gui"))
        copy("textures/gui/" + entry.path().filename().string(), entry.path());
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);

    // The panel's pictures are drawn 1:1 at (320, 260) on the 800 x 600 back
    // buffer: the mean colour of its middle is the picture's there (a mean,
    // so that the sampling's half-pixel rules do not decide).
    const std::vector<cGuiImageFile> images = MakeGuiImages();
    // The rectangle starts 16 pixels inside the panel's corner at (320, 260) and is 128 x 48,
    // which keeps the panel's edges out of the mean. The right and bottom values are not
    // themselves included.
    constexpr int kLeft = 336, kTop = 276, kRight = 464, kBottom = 324;
    // Gives the mean of the first three bytes of each pixel over the rectangle. `pixelAt` returns
    // a pointer to a pixel's bytes, so the same sum serves both the stored picture and the back
    // buffer, provided both keep the channels in the same order.
    const auto meanOf = [&](const auto& pixelAt) {
        std::array<double, 3> sum{};
        for (int y = kTop; y < kBottom; ++y)
            for (int x = kLeft; x < kRight; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += pixelAt(x, y)[c];
        for (double& channel : sum)
            channel /= double((kRight - kLeft) * (kBottom - kTop));
        return sum;
    };
    const auto expectedOf = [&](const char* name) {
        const auto image = std::find_if(images.begin(), images.end(), [name](const cGuiImageFile& i) { return i.name == name; });
        EXPECT_NE(image, images.end()) << name;
        // EXPECT_NE records the failure but goes on, and an ASSERT cannot be used in a lambda that
        // returns a value. The early return keeps the end iterator from being dereferenced below.
        if (image == images.end())
            return std::array<double, 3>{};
        return meanOf([&](int x, int y) {
            // The picture's rows are stored from the bottom up, four bytes a pixel, after the
            // header. For screen pixel (336, 276) the column is 16 and the row is 16 from the top,
            // so row height - 17 is read.
            return image->bytes.data() + kTgaHeaderSize + (size_t(image->height - 1 - (y - 260)) * image->width + (x - 320)) * 4;
        });
    };
    const auto actualPanel = [&] { return meanOf([&](int x, int y) { return device->rows[size_t(y)].data() + size_t(x) * 4; }); };
    // Gives the largest difference among the three channels, not their average: differences of 2,
    // 1 and 7 give 7, which is over the limit of 6 used below.
    const auto meanDistance = [&](const char* name) {
        const auto expected = expectedOf(name);
        const auto actual = actualPanel();
        double most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(actual[c] - expected[c]));
        return most;
    };
    const auto expectPanel = [&](const char* name) {
        const auto expected = expectedOf(name);
        const auto actual = actualPanel();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 6.0) << name << " channel " << "BGR"[c];
    };

    // The screen fades in by the clock, which a slow machine outruns in
    // frames: each picture is waited for, then compared.
    const auto settlesOn = [&](const char* name) {
        // A fresh frame is run before every comparison, since the rows would otherwise be the ones
        // already looked at. When the wait runs out, the comparison after it still tells which
        // channel is off and by how much.
        EXPECT_TRUE(PumpUntil([&] { return RunFrames(1) && meanDistance(name) <= 6.0; }, 400)) << name;
        expectPanel(name);
    };

    // The cursor is put well away from the panel before the first picture is taken, as a cursor
    // left over it would light the panel from the start.
    SetCursorPos(20, 20);
    ASSERT_TRUE(RunFrames(4));
    ASSERT_EQ(device->width, 800);
    // Under load the frames below may outlast the screen's five seconds: the
    // test holds it, shown again if it has moved on, its deadline taken off.
    if (!cGame::Existing()->GetGui().IsScreenActive("LegalScreen"))
    {
        cDialog::DeactivateGuiScreen("MainMenu");
        cDialog::ActivateGuiScreen("LegalScreen");
    }
    VisualTimerServer.RemoveCallbacks(
        static_cast<cLegalScreen*>(cGame::Existing()->GetUserInterface()->FindDialog(cLegalScreen::kName)));
    ASSERT_TRUE(cGame::Existing()->GetGui().IsScreenActive("LegalScreen"));
    settlesOn("panel.tga");
    EXPECT_LT(device->ShareOf(cBasicGui::kBackgroundColour), 0.01) << "the backdrop covers the frame";

    // This is the middle of the measured rectangle, (336 + 464) / 2 by (276 + 324) / 2, and so
    // well inside the panel. Moving away afterwards must bring the unlit picture back.
    SetCursorPos(400, 300);
    settlesOn("panel_lit.tga");
    SetCursorPos(20, 20);
    settlesOn("panel.tga");
    Frame()->SendMessage(WM_CLOSE);
}

TEST_F(ReadBackAppTest, ScreenshotOfTheRunningFullScreenWindow)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 0\n}\n"
                    "[Screen]\n{\nFullScreen = 1\nXResolution = 1024\nYResolution = 768\n}\n");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(3));

    RECT frame;
    Frame()->GetWindowRect(&frame);
    EXPECT_EQ(frame, (RECT{0, 0, 800, 600})) << "full screen: a pop-up of the chosen mode's size at the origin";
    RECT client;
    Frame()->GetView().GetClientRect(&client);
    EXPECT_EQ(client, (RECT{0, 0, 800, 600})) << "the viewport fills it";
    EXPECT_TRUE(cGfxApi::IsFullScreen());
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_EQ(clip, (RECT{0, 0, 799, 599})) << "the cursor is confined to the screen";

    // What the running loop drew into the window's back buffer.
    EXPECT_EQ(device->width, 800);
    EXPECT_EQ(device->height, 600);
    EXPECT_EQ(device->ShareOf(cBasicGui::kBackgroundColour), 1.0);

    EXPECT_FALSE(Frame()->HasMenu());
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_TRUE(boxes.empty()) << "closing in full screen asks nothing";
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(AppTest, AUserErrorInAFrameShowsItsBoxAndTheNextFrameRuns)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    int renders = 0;
    trace.onWord = [&](const std::string& word) {
        if (word != "render")
            return;
        // Counted before the throw, so a frame that fails still counts as a render. The second
        // throws a user error, the third a log exception; the first and the fourth reach
        // "present", which gives the 2 asked for at the end.
        ++renders;
        if (renders == 2)
            throw cUserError("Level is read-only");
        if (renders == 3)
            throw cLogException("Effect not found");
    };
    PumpUntil([&] { return renders >= 5; });
    trace.onWord = nullptr;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel: Level is read-only"})) << "a log exception only prints";
    EXPECT_GE(Count("present"), 2);
}

TEST_F(AppTest, AFatalExceptionAsksAndOkEndsTheLoopWithMinusOne)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    int renders = 0;
    trace.onWord = [&](const std::string& word) {
        // The counter goes up once for each "render" and only then, because of the order of the
        // conditions; the second comparison reads the value already raised. The exception
        // therefore comes in renders 2 and 4.
        if (word == "render" && (++renders == 2 || renders == 4))
            throw cException("Broken table", kSimpleExceptionKind);
    };
    // Replaces the fixture's reply by one that depends on the count. The box is stored first, so
    // the first one sees a size of 1 and gets Cancel, and the second gets OK.
    SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return boxes.size() == 1 ? IDCANCEL : IDOK;
    });
    EXPECT_EQ(app->Run(), -1);
    trace.onWord = nullptr;
    ASSERT_EQ(boxes.size(), 2u) << "Cancel went on working; OK ended the program";
    EXPECT_EQ(boxes[0].rfind("Fatal exception caught: Broken table\n\nIf you choose cancel", 0), 0u) << boxes[0];
    EXPECT_EQ(renders, 4);
    EXPECT_EQ(cGame::Existing(), nullptr) << "the game is still shut down";
}

TEST_F(AppTest, TheEditorDressHidesForTestPlayAndComesBackForEditing)
{
    MakeApp(kEditorForm, false);
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = Frame();
    CWnd console;
    ASSERT_TRUE(console.CreatePanel(frame, 10003));
    // The pane is known by the same number as the panel, and that number is how its visibility is
    // asked for below.
    frame->AddDockingPane(&console, "Console", 10003, eDockSide::eBottom);

    cGame::Existing()->StartGame();
    EXPECT_FALSE(frame->IsEditorDressShown());
    EXPECT_FALSE(frame->HasMenu());
    EXPECT_FALSE(frame->HasToolBar());
    EXPECT_FALSE(frame->HasStatusBar());
    EXPECT_FALSE(frame->IsDockingPaneShown(10003));
    PumpFor(3);
    RECT view;
    RECT client;
    frame->GetView().GetClientRect(&view);
    frame->GetClientRect(&client);
    EXPECT_EQ(view, client) << "in play the viewport fills the frame";

    cGame::Existing()->EnterEditor();
    EXPECT_TRUE(frame->HasMenu());
    EXPECT_TRUE(frame->HasToolBar());
    EXPECT_TRUE(frame->IsDockingPaneShown(10003)) << "the layout held in memory comes back";
    // The docked panel is a local of this test, so the frame holding it is destroyed while the
    // panel object still exists.
    frame->DestroyWindow();
}

TEST_F(AppTest, ABoxShownInsideAFrameDoesNotStartAnotherFrame)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    int renders = 0;
    int rendersDuringBox = -1;
    trace.onWord = [&](const std::string& word) {
        // The pump below runs inside the second render only. Were a frame started from within it,
        // this hook would raise `renders` to 3 before it is copied, and the check for 2 would
        // fail. The starting value of -1 tells that case from a hook that never ran.
        if (word != "render" || ++renders != 2)
            return;
        // A modal box runs the event loop, idle passes included.
        PumpFor(5);
        rendersDuringBox = renders;
    };
    PumpUntil([&] { return renders >= 4; });
    trace.onWord = nullptr;
    EXPECT_EQ(rendersDuringBox, 2);
}

TEST_F(AppTest, TheViewMenuShowsAndHidesEachBarOfTheEditorDress)
{
    MakeApp(kEditorForm);
    ASSERT_TRUE(app->InitInstance());
    struct cBar
    {
        UINT command;
        bool (CFrameWnd::*shown)() const;
    };
    // Both bars start out shown. The command is run twice for each, so a bar is back before the
    // next one is tried, and the menu's check mark is asked for after every step to see that it
    // follows.
    for (const cBar& bar : {cBar{ID_VIEW_TOOLBAR, &CFrameWnd::HasToolBar}, cBar{ID_VIEW_STATUS_BAR, &CFrameWnd::HasStatusBar}})
    {
        bool enabled = false, checked = false;
        Frame()->RunCommand(bar.command);
        EXPECT_FALSE((Frame()->*bar.shown)()) << bar.command;
        Frame()->OnUpdateCommand(bar.command, enabled, checked);
        EXPECT_TRUE(enabled && !checked) << bar.command;
        Frame()->RunCommand(bar.command);
        EXPECT_TRUE((Frame()->*bar.shown)()) << bar.command;
        Frame()->OnUpdateCommand(bar.command, enabled, checked);
        EXPECT_TRUE(checked) << bar.command;
    }
    EXPECT_TRUE(Frame()->HasToolBar() && Frame()->HasStatusBar()) << "each toggle leaves the other bar alone";
}

TEST_F(AppTest, TheMainLoopSamplesTheProfilerCaptureEveryFrame)
{
    MakeApp("[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    Frame()->RunCommand(32887);
    ASSERT_NE(Frame()->GetProfilerCapture(), nullptr);
    // No frame is run between the start of the capture and this clearing, so the sample counter
    // and the count of "present" begin together. They can then be compared for equality, not just
    // for growth.
    trace.Clear();
    PumpUntil([&] { return Count("present") >= 3; });
    EXPECT_EQ(Frame()->GetProfilerCapture()->sampleCounter, Count("present"));
    Frame()->RunCommand(32888);
    PumpFor(3);
    EXPECT_EQ(Frame()->GetProfilerCapture(), nullptr);
}

TEST_F(AppTest, WhatAWindowsHandlerLetsEscapeIsShownByItsKindAndTheNextFrameRuns)
{
    MakeApp(kGameForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cFailingPanel panel;
    ASSERT_TRUE(panel.CreatePanel(Frame(), 10010));
    // The start-up's console lines are printed before the cases look.
    ASSERT_TRUE(PumpUntil([] { return cGame::Existing() != nullptr; }));
    std::vector<std::string> console;
    // Puts the previous console sink back however the test ends, an ASSERT's early return
    // included. The new sink refers to `console`, which is declared before the guard and therefore
    // outlives it.
    const struct cSinkGuard
    {
        tConsoleSink previous;
        ~cSinkGuard() { SetConsoleSink(previous); }
    } sink{SetConsoleSink([&](const CString& line) { console.push_back(line.GetString()); })};
    answer = IDCANCEL;
    // An empty `box` means that no message box may appear, and an empty `consoleLine` that nothing
    // may be printed; each case fills exactly one of the two. The box text is only a beginning, as
    // the fatal message goes on after it.
    struct cCase
    {
        std::function<void()> fail;
        std::string box;
        std::string consoleLine;
    };
    const cCase cases[] = {
        {[] { throw cLogException("Effect not found"); }, "", "Effect not found"},
        {[] { throw cUserError("Level is read-only"); }, "Vantrel: Level is read-only", ""},
        {[] { throw cException("Broken table", kSimpleExceptionKind); },
         "Fatal exception caught: Broken table\n\nIf you choose cancel", ""},
        // The platform's and the library's own errors are as fatal.
        {[] { throw std::runtime_error("Path refused"); },
         "Fatal exception caught: Path refused\n\nIf you choose cancel", ""},
    };
    for (const cCase& c : cases)
    {
        boxes.clear();
        console.clear();
        panel.fail = c.fail;
        QueueKey(panel, 'A');
        // Waits for either sign, since which of the two comes depends on the kind of error. The
        // checks after it then make sure that the other one stayed away.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty() || !console.empty(); })) << c.box << c.consoleLine;
        if (c.box.empty())
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        else
            EXPECT_TRUE(boxes.size() == 1 && StartsWith(boxes.front(), c.box)) << boxes.front();
        EXPECT_EQ(console, c.consoleLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.consoleLine});
        trace.Clear();
        EXPECT_TRUE(PumpUntil([&] { return Count("present") >= 2; })) << "the loop goes on after " << c.box;
    }
    panel.DestroyWindow();
}

TEST_F(AppTest, AFailedOpeningFromTheMenuAsksAndCancelKeepsTheEditorRunningWhereOkEndsIt)
{
    MakeApp(kEditorForm);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    // A level file cut short inside its header.
    tree.Write("levels/cut.level", "Vantrel le");
    // The entry has to head the recent file list, because the menu command used below opens the
    // first one.
    app->AddToRecentFileList("levels/cut.level");
    // The small data tree's warnings (a material it lacks) are not the case's.
    SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
        const std::string title = caption;
        if (title != "WARNING")
            boxes.push_back(title + ": " + text);
        // The program's own questions, titled "Vantrel", are answered Yes so that the opening goes
        // ahead. The fatal box has another title and gets `answer`, which the test changes between
        // the two rounds.
        return title == "Vantrel" ? IDYES : answer;
    });
    boxes.clear();
    answer = IDCANCEL;

    QueueMenuCommand(*Frame(), ID_FILE_MRU_FILE1);
    // Two boxes are expected in order, the question about the current level and then the failure,
    // so waiting for only one would look too early.
    ASSERT_TRUE(PumpUntil([&] { return boxes.size() >= 2; }));
    EXPECT_EQ(boxes[0], "Vantrel: Discard current level?");
    EXPECT_TRUE(StartsWith(boxes[1], "Fatal exception caught: ")) << boxes[1];
    EXPECT_NE(boxes[1].find("cut.level"), std::string::npos) << boxes[1];
    trace.Clear();
    EXPECT_TRUE(PumpUntil([&] { return Count("present") >= 2; })) << "Cancel: the editor goes on";
    ASSERT_NE(Frame(), nullptr);

    boxes.clear();
    answer = IDOK;
    // The same menu entry is used again, so the failed opening must have left it in its place. The
    // command is only queued here; Run handles it, and OK makes Run return -1.
    QueueMenuCommand(*Frame(), ID_FILE_MRU_FILE1);
    EXPECT_EQ(app->Run(), -1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(StartsWith(boxes[1], "Fatal exception caught: ")) << boxes[1];
    EXPECT_EQ(cGame::Existing(), nullptr) << "OK ends the program in order";
}
