// The program object on a copy of the bundled data tree (as scripts/run.sh
// runs it, without the intro movies), drawing on the real device in a window
// under Xvfb, its frames read back; settings, saves and logs stay out of the
// copy. Screens are reached as a player reaches them: keys and mouse clicks
// are window messages to the view.
#pragma once

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Common/System/TimerServer.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/Editor.h"
#include "Game/Screens/PlayScenario.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/UserInterface.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/AppTestFixture.h"
#include "Game/App/Gui/TestGameClock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

class BundledAppTest : public ReadBackAppTest
{
protected:
    // The demo level's riflemen of the player, at the valley's eastern end.
    static constexpr const char* kPlayersRiflemen = "AlliedRiflemen1";
    // The enemy's riflemen.
    static constexpr const char* kEnemyRiflemen = "InsurgentRiflemen1";
    // A soldier's chest above his feet.
    static constexpr float kBodyHeight = 0.9f;

    // The bundled tree over the test's own, with the program settings given.
    void CopyTheBundledTree(const char* programInf)
    {
        const std::filesystem::path bundled = VANTREL_DATA_DIR;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bundled))
        {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), bundled);
            if (!entry.is_regular_file() || relative == "inf/options.inf" || *relative.begin() == "log")
                continue;
            std::filesystem::create_directories((tree.Root() / relative).parent_path());
            std::filesystem::copy_file(entry.path(), tree.Root() / relative,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        tree.Write("inf/program.inf", programInf);
    }

    // game_inf\mplayer.dat for games on the given ports that announce
    // themselves on loopback only: a test's game reaches no other machine.
    static std::string LoopbackMultiplayerSettings(int serverPort, int finderPort)
    {
        return "SERVERPORT = " + std::to_string(serverPort) + "\nFINDERPORT = " + std::to_string(finderPort) +
               "\nMAXPLAYERNUM = 8\nTRANSTYPE = 1\nBROADCAST = \"127.255.255.255\"\n";
    }

    // The game form started on the copy as it stands: the start ends in
    // the shell's box, which names `message`, and its OK ends the program.
    void ExpectTheStartToEndInTheShellsBox(const std::string& message)
    {
        answer = IDOK;
        // The game form makes its game at the first idle pass of the loop.
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << "the shell's box";
        EXPECT_TRUE(IsQuitPosted()) << "OK ends the program";
        ClearPostedQuit();
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Fatal exception caught: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(message), std::string::npos) << boxes[0];
        EXPECT_EQ(cGame::Existing(), nullptr);
    }

    // The program with the given program.inf on the bundled tree, past the
    // legal screen to the main menu. Shown again, the legal screen's wait
    // starts again, so that Escape reaches it and not the menu after it.
    void ToTheMainMenu(const char* programInf)
    {
        MakeReadBackApp(programInf, true);
        CopyTheBundledTree(programInf);
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(RunFrames(1));
        cDialog::DeactivateGuiScreen("MainMenu");
        cDialog::DeactivateGuiScreen("LegalScreen");
        cDialog::ActivateGuiScreen("LegalScreen");
        Key(VK_ESCAPE);
        ASSERT_TRUE(Active("MainMenu"));
    }

    // The program in its game form with the debug switches (F11 edits) on
    // the bundled tree, the demo scenario started from the scenario screen
    // as a player starts it; false when play was not reached. The editor
    // screen dresses and strips the frame, as the program's own services do.
    bool PlayTheDemoScenarioInTheDebugGameForm()
    {
        constexpr const char* kDebugGameForm = "[Default]\n{\nEditorMode = 0\nLevel = \"levels/demo.level\"\n"
                                               "DebugMode = 1\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
        MakeReadBackApp(kDebugGameForm, true);
        CopyTheBundledTree(kDebugGameForm);
        if (!app->InitInstance())
            return false;
        app->SetActive(true);
        if (!RunFrames(1))
            return false;
        EXPECT_FALSE(Frame()->HasMenu()) << "the game form opens without a menu";
        Dialog<cEditor>().onShown = [](bool shown) {
            if (CMainFrame* frame = GetMainFrame())
                frame->ShowEditorDress(shown);
        };
        cDialog::DeactivateGuiScreen("MainMenu");
        cDialog::DeactivateGuiScreen("LegalScreen");
        cDialog::ActivateGuiScreen("PlayScenario");
        RunFrames(2);
        Dialog<cPlayScenario>().StartScenario();
        if (!Active(cDiary::kName))
            return false;
        Press(cDiary::kName, "Next");
        return Game().GetState() == cGame::ePlay;
    }

    cGame& Game() const { return *cGame::Existing(); }
    // The demo level played in the editor form with the rain stopped (its
    // streaks would cross the pixels a case compares), once the veil has lifted.
    // `started` runs as soon as the game has started, before the veil lifts.
    cWorld& PlayTheDemoWithoutRain(const std::function<void()>& started = {})
    {
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm();
        Game().StartGame();
        if (started)
            started();
        cWorld& world = *Game().GetWorld();
        if (auto* weather = ObjectCast<cWeather>(world.GetWeather()))
            weather->GetRain()->SetEnable(false);
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        EXPECT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
        return world;
    }
    // The world's entity of the class and name.
    template <class T>
    static T& Find(cWorld& world, const char* name)
    {
        auto* entity = ObjectCast<T>(world.GetEntities().Find(name));
        EXPECT_NE(entity, nullptr) << name;
        return *entity;
    }
    template <class T>
    T& Dialog() const
    {
        return *dynamic_cast<T*>(Game().GetUserInterface()->FindDialog(T::kName));
    }
    bool Active(const char* screen) const { return Game().GetGui().IsScreenActive(screen); }
    cPrismControl& Control(const char* screen, const char* name) const
    {
        return *cPrism::Instance()->FindScreen(screen)->FindControl(name);
    }
    // A key pressed for one frame, then the two frames its release takes to be seen.
    void Key(UINT key)
    {
        Frame()->GetView().SendMessage(WM_KEYDOWN, key, 1);
        RunFrames(1);
        Frame()->GetView().SendMessage(WM_KEYUP, key, 1);
        RunFrames(2);
    }
    // Each character typed as a player types it: its key going down with the
    // character message, a frame, then the key going up and a frame.
    void TypeLikeAPlayer(const std::string& text)
    {
        CChildView& view = Frame()->GetView();
        for (const char c : text)
        {
            const UINT key = c == ' ' ? VK_SPACE : UINT(std::toupper(static_cast<unsigned char>(c)));
            view.SendMessage(WM_KEYDOWN, key, 1);
            view.SendMessage(WM_CHAR, WPARAM(c), 1);
            RunFrames(1);
            view.SendMessage(WM_KEYUP, key, 1);
            RunFrames(1);
        }
    }
    // A button's release, as a click on it ends.
    void Press(const char* screen, const char* button)
    {
        Control(screen, button).GetEvents().Fire(kGuiButtonReleased, -1);
        RunFrames(2);
    }
    // The system cursor over a point of the 800 x 600 GUI space.
    void MouseOver(float x, float y)
    {
        RECT window, client;
        Frame()->GetView().GetWindowRect(&window);
        Frame()->GetView().GetClientRect(&client);
        const int px = int(x * float(client.right) / 800.0f), py = int(y * float(client.bottom) / 600.0f);
        SetCursorPos(window.left + px, window.top + py);
        PumpFor(1);
        Frame()->GetView().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(px, py));
        RunFrames(3);
    }

    // The pointer moved over the point of the 800 x 600 space, pressed and released there.
    void ClickAt(float x, float y)
    {
        CChildView& view = Frame()->GetView();
        RECT window;
        RECT client;
        view.GetWindowRect(&window);
        view.GetClientRect(&client);
        const int px = int(x * float(client.right) / 800.0f), py = int(y * float(client.bottom) / 600.0f);
        SetCursorPos(window.left + px, window.top + py);
        PumpFor(1);
        view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(px, py));
        FramesPass(1);
        // A control answers a press where the GUI last took the pointer to
        // be, which it does in a frame of its own: the press waits for it.
        const float slackX = 800.0f / float(std::max(1L, long(client.right))) + 0.5f;
        const float slackY = 600.0f / float(std::max(1L, long(client.bottom))) + 0.5f;
        FramesUntil([&] {
            const cPrismCursor pointer = cPrism::GetCursor();
            return std::fabs(pointer.x - x) <= slackX && std::fabs(pointer.y - y) <= slackY;
        }, std::chrono::minutes(1));
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
        FramesPass(2);
        view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(px, py));
        FramesPass(2);
    }
    // Frames drawn, however long a loaded machine takes to draw them (one
    // minute at most): the GUI sees a button only in a frame.
    bool FramesPass(int count)
    {
        const int until = device->frames + count;
        return FramesUntil([&] { return device->frames >= until; }, std::chrono::minutes(1));
    }
    // A click in the middle of the control's first area.
    void Click(const char* screen, const char* control)
    {
        const cPrism2dAreas::cRect& area = Control(screen, control).GetAreas().GetArea(0);
        ClickAt(area.x + area.width / 2, area.y + area.height / 2);
    }
    // Where the squad's members stand now.
    static std::vector<tVec3<float>> MemberPlaces(const cSquad& squad)
    {
        std::vector<tVec3<float>> places;
        for (int m = 0; m < squad.GetMemberCount(); ++m)
            places.push_back(squad.GetMember(m)->GetPos());
        return places;
    }
    // Whether a member has walked more than a few steps from `before`.
    static bool AMemberWalkedFrom(const cSquad& squad, const std::vector<tVec3<float>>& before)
    {
        constexpr float kSteps = 3.0f;
        for (int m = 0; m < squad.GetMemberCount() && size_t(m) < before.size(); ++m)
        {
            const tVec3<float> d = squad.GetMember(m)->GetPos() - before[size_t(m)];
            if (std::hypot(d.x, d.y) > kSteps)
                return true;
        }
        return false;
    }
    // The device pixel of a world point, or false when it is off the frame.
    bool DevicePoint(cWorld& world, const tVec3<float>& point, int& x, int& y) const
    {
        const Vec4 p = world.GetScene()->GetScene()->ProjectToViewport(point);
        x = int(std::lround(p.x));
        y = int(std::lround(p.y));
        return p.w > 0 && p.z >= 0 && p.z <= 1 && x >= 0 && y >= 0 && x < device->width && y < device->height;
    }

    // Frames until the screen is active, for at most two minutes of real time.
    bool Reaches(const char* screen)
    {
        return FramesUntil([&] { return Active(screen); });
    }
};
