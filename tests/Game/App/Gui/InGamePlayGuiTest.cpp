// The game view and the in-game screen as a player meets them: the real
// program on a copy of the bundled tree, in the editor form on the demo
// level and played, its frames read back. The veil lifts from black, a
// clicked squad shows its rings on the ground under its members and a green
// frame round its icon, a right
// click sends it with a marker at the goal, the camera keys and the wheel move
// the camera, the screenshot key writes numbered pictures and the pause key
// stops the game. A number key selects a squad, pressed twice it takes the
// camera there; the map shows the squad as a green dot, and its clicks move
// the camera and order the squad; the map's explored area grows as the squad
// walks. A box dragged over a squad is drawn filled and selects it, over two
// squads it selects both. A Shift right click turns the squad and its marker
// shrinks onto the point. Over a seen enemy the cursor offers fire, and FIRE
// then a right click on him gives the aimed fire order. A squad's icon
// bar turns yellow, then red, as its members are hurt, and its command
// buttons fill the panel five a row. While a fire order waits for its
// target, the squad's range shows as a red circle; in the world's debug
// mode a heard event shows its circles. Each of the squad's
// command buttons shows a picture of its own and, under the pointer, its
// tool tip in the game's texts. A member hit by an enemy the side does not
// see shows a red bar beside him, towards the shot. The map's edge walls
// show in the level's panel colour while the eye is over the map, and not
// from off it. Ctrl with a right drag draws the camera back and with a left
// drag turns it, and neither release orders; every showing of the view
// starts with two black frames; the view gone under the letterbox takes its
// bars with it. The in-game menu and the boxes it opens hide the command
// panel under them; a squad selected alone shows its kind's emblem on the
// badge at the bottom left. Ctrl held over the ground outlines its terrain
// type's patch, faint where the outline runs nine units from the cursor.
#include "Common/Image/Tga.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/StringUtils.h"
#include "DemoModels/DemoModels.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/AI/PFMap.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "GuiImages/GuiImages.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/WideScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/App/World/EntityCollection.h"
#include "TestSupport/StdString.h"
#include "Game/AI/SightServer.h"
#include "Common/Network/Commands.h"
#include "Game/Audio/SpeechManager.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/Win32/SystemClock.h"
#include "TestSupport/EnvironmentVariable.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace
{
// Hot keys of the bundled GUI: Print, Pause, Delete (turn left), page down (turn right).
constexpr UINT kScreenshotKey = 44;
constexpr UINT kPauseKey = 19;
constexpr UINT kRotateLeftKey = 46;
constexpr UINT kRotateRightKey = 34;
constexpr UINT kFirstSquadKey = '1';
// Escape opens the in-game menu.
constexpr UINT kEscapeKey = 27;
// The command panel's columns.
constexpr int kPanelColumns = 5;
// The command panel's buttons.
constexpr const char* kCommandButtons[] = {
    "MOVE_Button", "HIDE_Button", "FIRE_Button", "FIRE_MULTIPLE_Button", "STOP_Button", "FIRE_SECONDARY_Button",
    "GUARD_Button", "ASSAULT_Button", "FORMATION_Button", "PLACE_CLAYMORE_Button", "DETONATE_CLAYMORE_Button",
    "REQUEST_SMOKE_Button", "FIRE_ILLUMINATION_Button", "REQUEST_AIR_STRIKE_Button", "REQUEST_ARTILLERY_Button",
    "REMOVE_TRAP_Button", "THROW_SATCHEL_Button", "THROW_GRENADE_Button", "THROW_SMOKE_GRENADE_Button",
    "HEAL_Button", "MOUNT_Button", "UNMOUNT_Button"};
// Device pixels the dragged box reaches beyond the members' feet.
constexpr int kBoxMargin = 30;
// The map's dot of an allied squad.
constexpr uint32_t kAlliedDotGreen = 0x40FF40;
// The squad icons' bar colours.
constexpr uint32_t kBarGreen = 0x40FF40;
constexpr uint32_t kBarYellow = 0xFFFF40;
constexpr uint32_t kBarRed = 0xFF4040;
// Device pixels round the pointer's hot spot its picture may cover.
constexpr int kPointerReach = 48;
// How far round the dragged box its fill must not spill, in device pixels.
constexpr int kBoxSpill = 40;
// Pixels round a member's feet where his ring lies once it has shrunk.
constexpr int kRingRadius = 14;
// The goal of the move order, in units from the squad, and the marker's
// reach from it that is looked at (it shows up to 4 units wide).
constexpr float kGoalDistance = 16.0f;
constexpr float kMarkerReach = 8.0f;
// Units round its point within which the order's marker lies: it shows 4
// units wide, then shrinks.
constexpr float kPingReach = 3.0f;
// Units round a hit member within which his enemy marker lies (its far end,
// a model's radius and the bob beyond).
constexpr float kMarkerLookReach = cEnemyMarker::kFarGap + 3.0f;

// Green above red and blue: the rings' and the marker's green (0x40FF40),
// drawn small or half faded into the ground.
bool IsGreenish(DWORD pixel)
{
    const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
    return green > red + 30 && green > blue + 30;
}

// The mean of red, green and blue over every eighth pixel each way.
double MeanGrey(const cReadBackGraphics& frame)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.height; y += 8)
        for (int x = 0; x < frame.width; x += 8)
        {
            const DWORD pixel = frame.Pixel(x, y);
            sum += double((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
            ++count;
        }
    return count ? sum / count : 0;
}

// The program's millisecond clock (timeGetTime, GetTickCount) standing
// still while it is installed. Two quick presses of a key are timed on that
// clock; between them the GUI must draw a few frames, which a loaded machine
// running the sanitized program may stretch past the half second a player's
// double press takes, however long: with the clock held, no time passes
// between the presses.
class cStillMilliseconds : public cSystemClock
{
public:
    cStillMilliseconds() : m_Now(cSystemClock::GetMilliseconds()), m_Previous(InstallSystemClock(this)) {}
    ~cStillMilliseconds() override { InstallSystemClock(m_Previous); }
    cStillMilliseconds(const cStillMilliseconds&) = delete;
    cStillMilliseconds& operator=(const cStillMilliseconds&) = delete;

    uint32_t GetMilliseconds() const override { return m_Now; }

private:
    uint32_t m_Now;
    const cSystemClock* m_Previous;
};

class InGamePlayGuiTest : public BundledAppTest
{
protected:
    // Pixels of a frame, as rows.
    using tFrame = std::vector<std::vector<uint8_t>>;

    // The demo level played in the editor form, the rain stopped so that
    // its streaks change no pixel a case compares.
    cWorld& PlayTheDemo(const std::function<void()>& prepareTree = {})
    {
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm(false, prepareTree);
        cGame::Existing()->StartGame();
        cWorld& world = *cGame::Existing()->GetWorld();
        if (auto* weather = ObjectCast<cWeather>(world.GetWeather()))
            weather->GetRain()->SetEnable(false);
        EXPECT_TRUE(FramesUntil([&] { return Active(cInGameScreen::kName); })) << "the in-game screen shows";
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        EXPECT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
        return world;
    }

    // Round a device pixel: the most any pixel brightened since `before`,
    // in its least brightened channel; `white` tells whether one is white now.
    int MostBrightened(const tFrame& before, int px, int py, int radius, bool& white) const
    {
        int most = 0;
        white = false;
        for (int y = std::max(0, py - radius); y <= std::min(device->height - 1, py + radius); ++y)
            for (int x = std::max(0, px - radius); x <= std::min(device->width - 1, px + radius); ++x)
            {
                const DWORD now = device->Pixel(x, y);
                const uint8_t* was = &before[size_t(y)][size_t(x) * 4];
                int gain = 255;
                for (int channel = 0; channel < 3; ++channel)
                    gain = std::min(gain, int(now >> (8 * channel) & 0xFF) - was[channel]);
                most = std::max(most, gain);
                white = white || (now & 0xFFFFFF) == 0xFFFFFF;
            }
        return most;
    }

    // The first squad, selected alone by its number key; null if the key
    // selected anything else.
    cSquad* SelectTheFirstSquad(cWorld& world)
    {
        Key(kFirstSquadKey);
        auto* selector = world.GetSelector();
        return selector->GetSelectionCount() == 1 ? ObjectCast<cSquad>(selector->GetSelected(0)) : nullptr;
    }

    cSquad* Riflemen(cWorld& world) const { return ObjectCast<cSquad>(world.GetEntities().Find(kPlayersRiflemen)); }

    // Pixels within `radius` of the ground under a world point that are
    // greenish in the last frame and were clearly less green in `before`
    // (-1 when the point is off the frame); `farthest`, when given, is set to
    // the greatest distance of such a pixel from the point's.
    int GreenedAround(const tFrame& before, cWorld& world, tVec3<float> point, int radius,
                      float* farthest = nullptr) const
    {
        point.z = world.GetHeightServer()->GetHeight(point.x, point.y);
        int px = 0, py = 0;
        if (!DevicePoint(world, point, px, py))
            return -1;
        int count = 0;
        for (int y = std::max(0, py - radius); y <= std::min(device->height - 1, py + radius); ++y)
            for (int x = std::max(0, px - radius); x <= std::min(device->width - 1, px + radius); ++x)
            {
                const DWORD now = device->Pixel(x, y);
                const bool greened =
                    IsGreenish(now) && int(now >> 8 & 0xFF) > before[size_t(y)][size_t(x) * 4 + 1] + 40;
                count += greened;
                if (greened && farthest)
                    *farthest = std::max(*farthest, std::hypot(float(x - px), float(y - py)));
            }
        return count;
    }

    // Pixels of the rectangle of the 800 x 600 space that are greenish in
    // the last frame and were clearly less green in `before`.
    int GreenedIn(const tFrame& before, int x0, int y0, int x1, int y1) const
    {
        const float sx = float(device->width) / 800.0f, sy = float(device->height) / 600.0f;
        int count = 0;
        for (int y = int(float(y0) * sy); y < int(float(y1) * sy); ++y)
            for (int x = int(float(x0) * sx); x < int(float(x1) * sx); ++x)
            {
                const DWORD now = device->Pixel(x, y);
                count += IsGreenish(now) && int(now >> 8 & 0xFF) > before[size_t(y)][size_t(x) * 4 + 1] + 40;
            }
        return count;
    }

    // A control's name for an icon slot, from its pattern ("SquadIcon%02dButton", 1 → "SquadIcon01Button").
    static std::string SlotControl(const char* pattern, int slot)
    {
        char name[64];
        std::snprintf(name, sizeof name, pattern, slot);
        return name;
    }

    // The system cursor over the middle of the in-game map in the panel's corner.
    void MouseOverTheMap()
    {
        const cPrism2dAreas::cRect& area = Control(cInGameScreen::kName, "MapButton").GetAreas().GetArea(0);
        MouseOver(area.x + area.width / 2, area.y + area.height / 2);
    }

    // A point of the circle of `range` round `centre` that lies on the map
    // (the first of eight directions).
    static tVec3<float> RimPoint(cWorld& world, const tVec3<float>& centre, float range)
    {
        for (int i = 0; i < 8; ++i)
        {
            const float angle = float(i) * float(M_PI) / 4.0f;
            const tVec3<float> rim = centre + tVec3<float>{range * std::cos(angle), range * std::sin(angle), 0};
            if (rim.x > 10 && rim.y > 10 && rim.x < world.GetWidth() - 10 && rim.y < world.GetLength() - 10)
                return rim;
        }
        return centre;
    }

    // Device pixels a unit of ground spans across the view at a point.
    float PixelsPerUnitAt(cWorld& world, const tVec3<float>& point) const
    {
        const Vec4 a = world.GetScene()->GetScene()->ProjectToViewport(point);
        const Vec4 b = world.GetScene()->GetScene()->ProjectToViewport(point + tVec3<float>{1, 0, 0});
        const Vec4 c = world.GetScene()->GetScene()->ProjectToViewport(point + tVec3<float>{0, 1, 0});
        return std::max(std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - a.x, c.y - a.y));
    }

    // Ground kGoalDistance from `from`, in view, whose passability cells
    // round it are all open to soldiers.
    bool OpenGroundInView(cWorld& world, const tVec3<float>& from, tVec3<float>& goal) const
    {
        const cPFMap* map = world.GetPathFinder() ? world.GetPathFinder()->GetPathMap() : nullptr;
        if (!map)
            return false;
        const auto open = [&](int cx, int cy) {
            for (int y = cy - 2; y <= cy + 2; ++y)
                for (int x = cx - 2; x <= cx + 2; ++x)
                    if (!map->Contains(x, y) || map->GetStaticGrid()[map->CellIndex(x, y)] == 255)
                        return false;
            return true;
        };
        constexpr int kDirections = 16;
        for (int i = 0; i < kDirections; ++i)
        {
            const float angle = float(i) * 2.0f * float(M_PI) / kDirections;
            goal = from + tVec3<float>{kGoalDistance * std::cos(angle), kGoalDistance * std::sin(angle), 0};
            goal.z = world.GetHeightServer()->GetHeight(goal.x, goal.y);
            int px = 0, py = 0;
            if (open(int(goal.x), int(goal.y)) && DevicePoint(world, goal, px, py) && py < device->height * 2 / 3)
                return true;
        }
        return false;
    }

    // A key held down for that many frames.
    void HoldKey(UINT key, int frames)
    {
        Frame()->GetView().SendMessage(WM_KEYDOWN, key, 1);
        RunFrames(frames);
        Frame()->GetView().SendMessage(WM_KEYUP, key, 1);
        RunFrames(2);
    }

    // A real drag with the left button (the GUI reads the held button from
    // the pointer's state) from the box's top left corner to its bottom
    // right in four moves, in device pixels. `beforePress` runs once the
    // pointer rests on the first corner, `whileHeld` once it rests on the
    // second, before the button is let go.
    void DragBox(const cPixelRect& box, const std::function<void()>& beforePress,
                 const std::function<void()>& whileHeld)
    {
        RECT window, client;
        CChildView& view = Frame()->GetView();
        view.GetWindowRect(&window);
        view.GetClientRect(&client);
        const auto onScreen = [&](int x, int y) {
            return wxPoint(window.left + x * client.right / device->width, window.top + y * client.bottom / device->height);
        };
        wxUIActionSimulator user;
        user.MouseMove(onScreen(box.left, box.top));
        RunFrames(3);
        beforePress();
        user.MouseDown();
        RunFrames(2);
        for (int step = 1; step <= 4; ++step)
        {
            user.MouseMove(onScreen(box.left + (box.right - box.left) * step / 4, box.top + (box.bottom - box.top) * step / 4));
            RunFrames(2);
        }
        RunFrames(3);
        whileHeld();
        user.MouseUp();
        RunFrames(3);
    }

    // The game's clocks stepped by `stepMs` a frame once started, made
    // before the program: they live as long as the test's program.
    cTestGameClock& ClocksByFrame(int32_t stepMs)
    {
        frameClock = std::make_unique<cTestGameClock>(stepMs, 1);
        stepTimer = [clock = frameClock.get()](cTimerServer& server) { clock->Step(server); };
        return *frameClock;
    }
    std::unique_ptr<cTestGameClock> frameClock;

    cCameraController& Camera(cWorld& world) const
    {
        return *ObjectCast<cCameraController>(world.GetCameraController());
    }
};
} // namespace

TEST_F(InGamePlayGuiTest, PlayStartsBlackAndTheVeilLiftsOntoTheScene)
{
    // The veil steps every 25 ms of the clock: one 25 ms step a frame lifts
    // it by a step a frame, however fast or slowly the machine draws.
    cTestGameClock& clock = ClocksByFrame(25);
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    std::vector<double> greys;
    frameWatch = [&] { greys.push_back(MeanGrey(*device)); };
    clock.Start();
    cGame::Existing()->StartGame();
    // The storm calmed: a lightning flash fading while the veil lifts would
    // darken a frame, however the veil goes.
    CalmTheStorm(*cGame::Existing()->GetWorld());
    ASSERT_TRUE(RunFrames(60));
    frameWatch = nullptr;
    ASSERT_GE(greys.size(), 60u);
    // The veil falls on the frame the view counts as its third and lifts by
    // a step a frame: black frames first, then brighter frame by frame
    // until the (dark) scene shows.
    const auto lifting = std::find_if(greys.begin(), greys.end(), [](double grey) { return grey >= 1.0; });
    EXPECT_GE(lifting - greys.begin(), 2) << "two black frames or more";
    ASSERT_LE(lifting - greys.begin(), 6) << "then the veil lifts";
    std::vector<double> last(greys.end() - 20, greys.end());
    std::nth_element(last.begin(), last.begin() + 10, last.end());
    const double scene = last[10];
    EXPECT_GT(scene, 8.0) << "the scene shows at the end";
    constexpr int kLiftFrames = 12;
    for (auto frame = lifting + 1; frame != lifting + kLiftFrames; ++frame)
        EXPECT_GT(*frame, *(frame - 1) - 1.5) << "no darker while the veil lifts, frame " << frame - greys.begin();
    EXPECT_LT(*lifting, scene / 2) << "from near black";
    EXPECT_GT(*(lifting + kLiftFrames), *lifting + 3) << "brightening";
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, AClickedSquadShowsRingsUnderItsMembersAndARightClickSendsItWithAMarker)
{
    cWorld& world = PlayTheDemo();
    cSquad* squad = Riflemen(world);
    ASSERT_NE(squad, nullptr);
    ASSERT_GT(squad->GetMemberCount(), 1);
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    // Paused, the soldiers and the weather stand still while the rings come.
    cGame& game = *cGame::Existing();
    game.Pause();
    MouseOverTheMap();
    const tFrame unselected = device->rows;

    ASSERT_TRUE(PointTheMouseAt(world, squad->GetMember(1)->GetPos() + tVec3<float>{0, 0, kBodyHeight}));
    ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    ASSERT_TRUE(world.GetSelector()->IsSelected(squad)) << "selected by the click";
    MouseOverTheMap();
    EXPECT_STREQ(cMouse::Instance().GetCurrentCursor()->name.GetString(), "NONE") << "over the panel's map";
    // The rings shrink onto their members within a second.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    ASSERT_TRUE(FramesUntil([&] { return std::chrono::steady_clock::now() > settled; }));
    // A ring is a flat quad at the feet: the ground of a hillside can hide
    // one, so most members, not every one, show theirs.
    int ringed = 0;
    for (int m = 0; m < squad->GetMemberCount(); ++m)
        ringed += GreenedAround(unselected, world, squad->GetMember(m)->GetPos(), kRingRadius) > 8 ? 1 : 0;
    EXPECT_GE(2 * ringed, squad->GetMemberCount()) << "green rings under most members";
    // Its icon, and no other, wears the green selection frame.
    const std::vector<cInGameScreen::cFriendlySquadIcon*>& icons = Dialog<cInGameScreen>().GetFriendlyIcons();
    for (size_t slot = 0; slot < icons.size(); ++slot)
    {
        const cPrism2dAreas::cRect& icon =
            Control(cInGameScreen::kName, SlotControl("SquadIcon%02dButton", int(slot) + 1).c_str()).GetAreas().GetArea(0);
        const int framed = GreenedIn(unselected, int(icon.x), int(icon.y), int(icon.x + icon.width),
                                     int(icon.y + icon.height));
        if (&icons[slot]->GetSquad() == squad)
            EXPECT_GT(framed, int(icon.width) * 2) << "a frame round the squad's icon";
        else
            EXPECT_EQ(framed, 0) << "none round icon " << slot + 1;
    }
    game.Resume();

    // Open ground away from them: the cursor offers a move, a right click sends them.
    tVec3<float> goal;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), goal));
    const int markerRadius = int(kMarkerReach * PixelsPerUnitAt(world, goal));
    ASSERT_TRUE(PointTheMouseAt(world, goal));
    EXPECT_STREQ(cMouse::Instance().GetCurrentCursor()->name.GetString(), "MOVE") << "over open ground";
    const std::vector<tVec3<float>> before = MemberPlaces(*squad);
    // Let go, the order is given and its marker shows, paused or not.
    const tFrame beforeOrder = device->rows;
    CChildView& view = Frame()->GetView();
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    ASSERT_TRUE(RunFrames(2));
    view.SendMessage(WM_RBUTTONUP, 0, 0);
    game.Pause();
    std::vector<int> greened;
    frameWatch = [&] { greened.push_back(GreenedAround(beforeOrder, world, goal, markerRadius)); };
    ASSERT_TRUE(FramesUntil([&] { return greened.size() > 3 && greened.back() == 0; }, std::chrono::seconds(30)))
        << "the marker goes";
    frameWatch = nullptr;
    game.Resume();
    EXPECT_GT(*std::max_element(greened.begin(), greened.end()), 20) << "a marker at the goal";
    const auto walked = [&] { return AMemberWalkedFrom(*squad, before); };
    EXPECT_TRUE(FramesUntil(walked)) << "the ordered squad walks";
    CloseLikeAPlayer();
}

// Shift and a right click on the ground turn the selected squad that way
// and leave the order's marker there: faint and wide at first, it shrinks
// onto the point as it grows solid, then goes.
TEST_F(InGamePlayGuiTest, AShiftRightClickTurnsTheSquadAndItsMarkerShrinksOntoThePoint)
{
    // From the order on, one 25 ms step of the clocks a frame: the marker's
    // third of a second spans frames enough to watch however slowly the
    // machine draws.
    cTestGameClock& clock = ClocksByFrame(25);
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr) << "the first squad's key selects it alone";
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    tVec3<float> point;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), point));
    ASSERT_TRUE(PointTheMouseAt(world, point));
    const int lookRadius = int(kPingReach * PixelsPerUnitAt(world, point));
    clock.Start();
    const tFrame before = device->rows;
    std::vector<int> turnOrders;
    struct cHookGuard
    {
        ~cHookGuard() { CommandSubmit::SetHook(nullptr); }
    } const hookGuard;
    CommandSubmit::SetHook([&](const cCommand& command) { turnOrders.push_back(command.GetCommandType()); });
    // Shift held as the keyboard holds it: down for the whole click. While
    // the button is held, the formation's places show at the point.
    CChildView& view = Frame()->GetView();
    SetKeyState(VK_SHIFT, true);
    view.SendMessage(WM_KEYDOWN, VK_SHIFT, 1);
    RunFrames(1);
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 0);
    RunFrames(2);
    // Let go: each frame's green pixels round the point and how far from it
    // they reach, once the formation's places have gone (the frames the
    // release takes to be seen).
    std::vector<int> greened;
    std::vector<float> reach;
    bool watching = false;
    frameWatch = [&] {
        if (!watching)
            return;
        reach.push_back(0.0f);
        greened.push_back(GreenedAround(before, world, point, lookRadius, &reach.back()));
    };
    view.SendMessage(WM_RBUTTONUP, 0, 0);
    RunFrames(2);
    SetKeyState(VK_SHIFT, false);
    view.SendMessage(WM_KEYUP, VK_SHIFT, 1);
    watching = true;
    // It lasts 13 steps of the clocks, a frame each.
    ASSERT_TRUE(RunFrames(30));
    frameWatch = nullptr;
    EXPECT_EQ(greened.back(), 0) << "the marker has gone";
    EXPECT_EQ(turnOrders, std::vector<int>{cInGameScreen::eOrderTurnTo}) << "one turn order";

    // The frames that show it, in order. Its wide first rings are too faint
    // to count until it has grown a little solid (and the formation's places
    // may still show in the first frame); from a quarter of its frames on it
    // only shrinks, to well under half that reach.
    constexpr int kShown = 8;
    std::vector<float> shownReach;
    for (size_t frame = 0; frame < greened.size(); ++frame)
        if (greened[frame] >= kShown)
            shownReach.push_back(reach[frame]);
    ASSERT_GE(shownReach.size(), 8u) << "the marker shows for most of its frames";
    const size_t quarter = shownReach.size() / 4;
    EXPECT_GT(shownReach[quarter], 2.0f * shownReach.back()) << "the marker shrinks";
    for (size_t frame = quarter + 1; frame < shownReach.size(); ++frame)
        EXPECT_LE(shownReach[frame], shownReach[frame - 1] + 1.5f) << "no wider again, frame " << frame;
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, TheTurnKeysAndTheWheelMoveTheCamera)
{
    cTestGameClock& clock = ClocksByFrame(25);
    cWorld& world = PlayTheDemo();
    cCameraController& camera = Camera(world);
    const float start = *camera.GetRotation();
    // A held key sets the turn's speed; let go, the turn dies away.
    HoldKey(kRotateLeftKey, 6);
    ASSERT_TRUE(RunFrames(30));
    const float left = *camera.GetRotation();
    EXPECT_LT(left, start - 0.01f) << "turned one way";
    HoldKey(kRotateRightKey, 6);
    ASSERT_TRUE(RunFrames(30));
    EXPECT_GT(*camera.GetRotation(), left + 0.01f) << "and back the other";

    // From the wheel on, one 25 ms step of the clocks a frame: the camera
    // glides to its new distance in about three quarters of a second (some
    // thirty frames), so the frames looked at find it still on its way
    // however slowly the machine draws; three frames of a loaded machine
    // could step the whole glide, and the target is then gone.
    clock.Start();
    const float distance = camera.GetDistanceTargetSet() ? camera.GetDistanceTarget() : *camera.GetDistance();
    MouseOver(400, 300);
    Frame()->GetView().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    ASSERT_TRUE(RunFrames(3));
    ASSERT_TRUE(camera.GetDistanceTargetSet());
    EXPECT_NEAR(camera.GetDistanceTarget(), distance / std::pow(0.99f, 26.0f), distance * 1e-3f)
        << "a notch towards the player draws back by 26 steps of 0.99";
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, TheScreenshotKeyWritesNumberedPicturesAndThePauseKeyStopsTheGame)
{
    cWorld& world = PlayTheDemo();
    ASSERT_TRUE(RunFrames(5));
    Key(kScreenshotKey);
    const std::filesystem::path first = tree.Root() / "ScreenShot000.tga";
    ASSERT_TRUE(std::filesystem::exists(first));
    const std::string picture = ReadWholeFile(first);
    ASSERT_GE(picture.size(), 18u);
    EXPECT_EQ(picture[2], 2) << "an uncompressed true-colour picture";
    EXPECT_EQ(uint8_t(picture[12]) | uint8_t(picture[13]) << 8, device->width);
    EXPECT_EQ(uint8_t(picture[14]) | uint8_t(picture[15]) << 8, device->height);
    EXPECT_EQ(picture.size(), 18u + size_t(device->width) * size_t(device->height) * 4u);
    Key(kScreenshotKey);
    EXPECT_TRUE(std::filesystem::exists(tree.Root() / "ScreenShot001.tga")) << "the next number";

    cGame& game = *cGame::Existing();
    ASSERT_FALSE(game.IsPaused());
    Key(kPauseKey);
    EXPECT_TRUE(game.IsPaused());
    const int pausedAt = world.GetGameTime();
    ASSERT_TRUE(RunFrames(10));
    EXPECT_EQ(world.GetGameTime(), pausedAt) << "the game's clock stands";
    Key(kPauseKey);
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(FramesUntil([&] { return world.GetGameTime() != pausedAt; }, std::chrono::seconds(30)))
        << "and goes on";
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, ANumberKeySelectsASquadAndTheMapsClicksMoveTheCameraAndOrderIt)
{
    cWorld& world = PlayTheDemo();
    cWorldSelector& selector = *world.GetSelector();
    cCameraController& camera = Camera(world);
    MouseOverTheMap();
    Key(kFirstSquadKey);
    ASSERT_EQ(selector.GetSelectionCount(), 1) << "the first squad's key selects it alone";
    auto* squad = ObjectCast<cSquad>(selector.GetSelected(0));
    ASSERT_NE(squad, nullptr);

    // The map's left click sends the camera to the ground under the cursor.
    cInGameMap& map = *Dialog<cInGameScreen>().GetMap();
    ASSERT_TRUE(map.IsMapped());
    const tVec2 origin = map.GetPictureOrigin();
    const auto onMap = [&](const tVec3<float>& point) {
        const tVec2 window = map.WorldToWindow(point.x, point.y);
        return tVec2{origin.x + window.x, origin.y + window.y};
    };
    // The squad is a green dot on the map where it stands.
    const tVec2 squadOnMap = onMap(squad->GetPos());
    EXPECT_GT(CountColourAround(int(squadOnMap.x * float(device->width) / 800.0f),
                                int(squadOnMap.y * float(device->height) / 600.0f), kAlliedDotGreen, 3, 24),
              0)
        << "a green dot at the squad";
    const tVec3<float> middle{world.GetWidth() / 2, world.GetLength() / 2, 0};
    const tVec2 middleOnMap = onMap(middle);
    ClickAt(middleOnMap.x, middleOnMap.y);
    ASSERT_TRUE(camera.GetPosTargetSet() || CameraComesToRest());
    // A map pixel spans 1 / scale units; the click lands within two of them.
    const float slack = 2.0f / map.GetWindowScale();
    EXPECT_NEAR(camera.GetPosTarget().x, middle.x, slack);
    EXPECT_NEAR(camera.GetPosTarget().y, middle.y, slack);
    ASSERT_TRUE(CameraComesToRest());

    // Two quick presses of the squad's key take the camera back to the squad
    // (the presses as quick as a player's however slowly the frames come).
    CChildView& view = Frame()->GetView();
    {
        const cStillMilliseconds quickHands;
        for (int press = 0; press < 2; ++press)
        {
            view.SendMessage(WM_KEYDOWN, kFirstSquadKey, 1);
            RunFrames(1);
            view.SendMessage(WM_KEYUP, kFirstSquadKey, 1);
            RunFrames(1);
        }
    }
    ASSERT_TRUE(camera.GetPosTargetSet() || CameraComesToRest());
    EXPECT_NEAR(camera.GetPosTarget().x, squad->GetPos().x, 1.0f) << "to the squad";
    EXPECT_NEAR(camera.GetPosTarget().y, squad->GetPos().y, 1.0f);
    EXPECT_EQ(selector.GetSelectionCount(), 1) << "still selected";
    ASSERT_TRUE(CameraComesToRest());

    // The map's right click orders the selected squad to the ground under the cursor.
    tVec3<float> goal;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), goal));
    const tVec3<float> start = squad->GetPos();
    const tVec2 goalOnMap = onMap(goal);
    MouseOver(goalOnMap.x, goalOnMap.y);
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    const auto nearer = [&] {
        const tVec3<float> now = squad->GetPos();
        return std::hypot(goal.x - now.x, goal.y - now.y) < std::hypot(goal.x - start.x, goal.y - start.y) - 3.0f;
    };
    EXPECT_TRUE(FramesUntil(nearer)) << "the squad walks towards the goal";
    CloseLikeAPlayer();
}

// The map darkens ground never seen; the explored area ("History") grows
// round the squad as it walks, and what was explored stays so.
TEST_F(InGamePlayGuiTest, TheMapsExploredAreaGrowsAsTheSquadWalks)
{
    // Once the demo plays, 100 ms of game time a frame: the walk and the
    // map's refreshes take the same frames however fast the machine draws.
    cTestGameClock& clock = ClocksByFrame(100);
    cWorld& world = PlayTheDemo();
    clock.Start();
    ASSERT_TRUE(world.GetFOWEnabled()) << "the map shows the explored area only under the fog of war";
    cSquad* squad = Riflemen(world);
    ASSERT_NE(squad, nullptr);
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    cInGameMap& map = *Dialog<cInGameScreen>().GetMap();
    ASSERT_TRUE(map.IsMapped());
    // The map window in device pixels, and the squad's dot on it.
    const cPrism2dAreas::cRect& area = Control(cInGameScreen::kName, "MapButton").GetAreas().GetArea(0);
    const float sx = float(device->width) / 800.0f, sy = float(device->height) / 600.0f;
    const auto dotAt = [&](const tVec3<float>& point) {
        const tVec2 window = map.WorldToWindow(point.x, point.y);
        const tVec2 origin = map.GetPictureOrigin();
        return tVec2{(origin.x + window.x) * sx, (origin.y + window.y) * sy};
    };

    tVec3<float> goal;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), goal));
    const tVec3<float> start = squad->GetPos();
    ASSERT_TRUE(PointTheMouseAt(world, squad->GetMember(0)->GetPos() + tVec3<float>{0, 0, kBodyHeight}));
    ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    ASSERT_TRUE(world.GetSelector()->IsSelected(squad));
    // A few refreshes (every 500 ms) round the squad where it stands.
    const auto waitMs = [&](int32_t ms) {
        const int32_t until = clock.Played() + ms;
        return FramesUntil([&] { return clock.Played() >= until; });
    };
    ASSERT_TRUE(PointTheMouseAt(world, goal));
    ASSERT_TRUE(waitMs(1500));
    const tFrame before = device->rows;
    const tVec2 startDot = dotAt(start);
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    // Its formation halts short of the goal: half way is a walk.
    const auto walked = [&] {
        const tVec3<float> now = squad->GetPos();
        return std::hypot(now.x - start.x, now.y - start.y) > kGoalDistance / 2;
    };
    ASSERT_TRUE(FramesUntil(walked)) << "the squad walks towards the goal";
    ASSERT_TRUE(waitMs(1500));
    const tVec2 endDot = dotAt(squad->GetPos());

    // Away from the squad's dots, pixels of the window that brightened and darkened.
    constexpr int kDotReach = 8;
    const auto brightness = [](const uint8_t* bgra) { return (int(bgra[0]) + bgra[1] + bgra[2]) / 3; };
    int brightened = 0, darkened = 0;
    for (int y = int(area.y * sy); y < int((area.y + area.height) * sy); ++y)
        for (int x = int(area.x * sx); x < int((area.x + area.width) * sx); ++x)
        {
            if (std::hypot(float(x) - startDot.x, float(y) - startDot.y) < kDotReach * sx ||
                std::hypot(float(x) - endDot.x, float(y) - endDot.y) < kDotReach * sx)
                continue;
            const int change = brightness(&device->rows[size_t(y)][size_t(x) * 4]) -
                               brightness(&before[size_t(y)][size_t(x) * 4]);
            brightened += change > 30;
            darkened += change < -30;
        }
    // The squad walked half of kGoalDistance: a band at least that long and
    // four window pixels wide is newly explored.
    EXPECT_GT(brightened, int(kGoalDistance / 2 * map.GetWindowScale() * sx * sy * 4)) << "newly explored ground";
    EXPECT_LT(darkened, brightened / 10) << "nothing explored goes dark again";
    CloseLikeAPlayer();
}

// A member of the player's squad hit by an enemy the side does not see: a
// red bar lies beside him, on his side towards the shot.
TEST_F(InGamePlayGuiTest, AMemberHitByAnUnseenEnemyShowsARedMarkerBesideHimTowardsTheShotForTenSeconds)
{
    // Once resumed, 100 ms of game time a frame: the marker's life is counted
    // in frames, however slowly the machine draws them.
    cTestGameClock& clock = ClocksByFrame(100);
    cWorld& world = PlayTheDemo();
    clock.Start();
    cSquad* squad = Riflemen(world);
    ASSERT_NE(squad, nullptr);
    auto* victim = ObjectCast<cUnit>(squad->GetMember(0));
    ASSERT_NE(victim, nullptr);
    ASSERT_TRUE(LookAt(world, victim->GetPos()));
    cGame& game = *cGame::Existing();
    // Paused, the marker's game time stands still and it stays in view.
    game.Pause();
    MouseOverTheMap();
    const tFrame before = device->rows;

    // The damage path's report of the hit, from the first enemy that makes a marker.
    const cOnScreenMarkers& markers = Dialog<cInGameScreen>().GetMarkers();
    const cUnit* attacker = nullptr;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount() && !attacker; ++i)
    {
        const auto* enemy = ObjectCast<cSquad>(squads.GetAt(i));
        const auto* unit = enemy && enemy->GetOwner() != game.GetLocalSide() && enemy->GetMemberCount() > 0
                               ? ObjectCast<cUnit>(enemy->GetMember(0))
                               : nullptr;
        if (!unit)
            continue;
        GetEntityHost().OnUnitHit(*victim, *unit);
        if (markers.GetCount() > 0)
            attacker = unit;
    }
    ASSERT_NE(attacker, nullptr) << "an unseen enemy's hit makes a marker";
    RunFrames(3);

    // Pixels round the victim that turned red, and where they lie.
    int vx = 0, vy = 0, ax = 0, ay = 0;
    ASSERT_TRUE(DevicePoint(world, victim->GetPos(), vx, vy));
    const tVec3<float> towards = victim->GetPos() + (attacker->GetPos() - victim->GetPos()) * 0.05f;
    ASSERT_TRUE(DevicePoint(world, towards, ax, ay));
    const int reach = int(kMarkerLookReach * PixelsPerUnitAt(world, victim->GetPos()));
    int reddened = 0;
    double along = 0;
    for (int y = std::max(0, vy - reach); y <= std::min(device->height - 1, vy + reach); ++y)
        for (int x = std::max(0, vx - reach); x <= std::min(device->width - 1, vx + reach); ++x)
        {
            const DWORD now = device->Pixel(x, y);
            const int red = int(now >> 16 & 0xFF), green = int(now >> 8 & 0xFF), blue = int(now & 0xFF);
            if (red > green + 80 && red > blue + 80 && red > before[size_t(y)][size_t(x) * 4 + 2] + 40)
            {
                ++reddened;
                along += double(x - vx) * (ax - vx) + double(y - vy) * (ay - vy);
            }
        }
    EXPECT_GT(reddened, 10) << "a red bar beside the hit member";
    EXPECT_GT(along, 0) << "on his side towards the shot";

    // The bundled parameters keep the marker ten seconds of game time, then
    // drop it three seconds later.
    const cOnScreenMarker* marker = &markers.GetAt(0);
    const auto held = [&] {
        for (int i = 0; i < markers.GetCount(); ++i)
            if (&markers.GetAt(i) == marker)
                return true;
        return false;
    };
    game.Resume();
    RunFrames(50);
    EXPECT_TRUE(held()) << "five seconds after the hit the marker is still there";
    RunFrames(90);
    EXPECT_FALSE(held()) << "fourteen seconds after the hit it has gone";
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, ABoxDraggedOverASquadIsFilledWhileDraggedAndSelectsTheSquad)
{
    // A step of 50 ms of the clocks a frame: the screen's refresh, which
    // follows the pointer with the box's corner, runs in the frames the drag
    // waits for however fast the machine draws them.
    cTestGameClock& clock = ClocksByFrame(50);
    cWorld& world = PlayTheDemo();
    clock.Start();
    cSquad* squad = Riflemen(world);
    ASSERT_NE(squad, nullptr);
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    // The soldiers stand still unordered.
    // The box round the members' feet, kBoxMargin device pixels wider each way.
    cPixelRect box{device->width, device->height, 0, 0};
    for (int m = 0; m < squad->GetMemberCount(); ++m)
    {
        int px = 0, py = 0;
        ASSERT_TRUE(DevicePoint(world, squad->GetMember(m)->GetPos(), px, py)) << "member " << m << " in view";
        box = {std::min(box.left, px - kBoxMargin), std::min(box.top, py - kBoxMargin),
               std::max(box.right, px + kBoxMargin), std::max(box.bottom, py + kBoxMargin)};
    }
    tFrame before;
    DragBox(box, [&] { before = device->rows; }, [&] {
        // The fill tints the frame a little towards its green; the edge is stronger.
        int tinted = 0, inside = 0, tintedOutside = 0;
        for (int y = 0; y < device->height; y += 2)
            for (int x = 0; x < device->width; x += 2)
            {
                const DWORD now = device->Pixel(x, y);
                const int red = int(now >> 16 & 0xFF) - before[size_t(y)][size_t(x) * 4 + 2];
                const int green = int(now >> 8 & 0xFF) - before[size_t(y)][size_t(x) * 4 + 1];
                const bool in = x > box.left + 2 && x < box.right - 2 && y > box.top + 2 && y < box.bottom - 2;
                // Beside the box, not farther: vehicles and their rotors move
                // elsewhere in view while the game runs.
                const bool beside = x > box.left - kBoxSpill && x < box.right + kBoxSpill && y > box.top - kBoxSpill &&
                                    y < box.bottom + kBoxSpill;
                const bool out = beside && (x < box.left - 2 || x > box.right + 2 || y < box.top - 2 || y > box.bottom + 2);
                inside += in;
                tinted += in && green >= 4 && green > red;
                // Away from the pointer's two places, where it was drawn, and the panel.
                const bool nearPointer = (std::abs(x - box.left) < kPointerReach && std::abs(y - box.top) < kPointerReach) ||
                                         (std::abs(x - box.right) < kPointerReach && std::abs(y - box.bottom) < kPointerReach);
                tintedOutside += out && !nearPointer && y < device->height * 2 / 3 && green >= 4 && green > red;
            }
        EXPECT_GT(tinted, inside / 2) << "most of the box is tinted green";
        EXPECT_LT(tintedOutside, inside / 10) << "and nothing beyond it";
    });
    EXPECT_TRUE(world.GetSelector()->IsSelected(squad)) << "the squad inside the box is selected";
    CloseLikeAPlayer();
}

// Of the player's squads, the two standing nearest each other: a box
// dragged round both selects both and no other squad.
TEST_F(InGamePlayGuiTest, ABoxDraggedOverTwoSquadsSelectsBoth)
{
    // A step of 50 ms of the clocks a frame: the screen's refresh, which
    // follows the pointer with the box's corner, runs in the frames the drag
    // waits for however fast the machine draws them.
    cTestGameClock& clock = ClocksByFrame(50);
    cWorld& world = PlayTheDemo();
    clock.Start();
    const int local = cGame::Existing()->GetLocalSide();
    std::vector<cSquad*> own;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() == local)
            own.push_back(squad);
    ASSERT_GE(own.size(), 3u);
    const auto apart = [](const cSquad* a, const cSquad* b) {
        return std::hypot(a->GetPos().x - b->GetPos().x, a->GetPos().y - b->GetPos().y);
    };
    std::pair<cSquad*, cSquad*> pair{own[0], own[1]};
    for (size_t i = 0; i < own.size(); ++i)
        for (size_t j = i + 1; j < own.size(); ++j)
            if (apart(own[i], own[j]) < apart(pair.first, pair.second))
                pair = {own[i], own[j]};
    const tVec3<float> middle = (pair.first->GetPos() + pair.second->GetPos()) * 0.5f;
    ASSERT_TRUE(LookAt(world, middle));
    // The box round both squads' places, kBoxMargin device pixels wider each way.
    cPixelRect box{device->width, device->height, 0, 0};
    for (const cSquad* squad : {pair.first, pair.second})
    {
        int px = 0, py = 0;
        ASSERT_TRUE(DevicePoint(world, squad->GetPos(), px, py)) << Str(squad->GetName()) << " in view";
        box = {std::min(box.left, px - kBoxMargin), std::min(box.top, py - kBoxMargin),
               std::max(box.right, px + kBoxMargin), std::max(box.bottom, py + kBoxMargin)};
    }
    ASSERT_LT(box.bottom, device->height * 2 / 3) << "the box lies above the panel";
    world.GetSelector()->ClearSelection();
    DragBox(box, [] {}, [] {});
    cWorldSelector& selector = *world.GetSelector();
    EXPECT_EQ(selector.GetSelectionCount(), 2) << "two squads selected";
    EXPECT_TRUE(selector.IsSelected(pair.first)) << Str(pair.first->GetName());
    EXPECT_TRUE(selector.IsSelected(pair.second)) << Str(pair.second->GetName());
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, ASquadIconsBarTurnsYellowThenRedAsItsMembersAreHurt)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr) << "the first squad's key selects it alone";
    // The first icon's bar, in device pixels.
    const cPrism2dAreas::cRect& area = Control(cInGameScreen::kName, "SquadIcon01Progress").GetAreas().GetArea(0);
    const int left = int(area.x * float(device->width) / 800.0f), right = int((area.x + area.width) * float(device->width) / 800.0f);
    const int top = int(area.y * float(device->height) / 600.0f), bottom = int((area.y + area.height) * float(device->height) / 600.0f);
    const auto barPixels = [&](uint32_t colour) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += CountColourAround(x, y, colour, 0);
        return count;
    };
    const int whole = (right - left) * (bottom - top);
    ASSERT_TRUE(FramesUntil([&] { return barPixels(kBarGreen) > whole / 2; }, std::chrono::seconds(30)))
        << "a healthy squad's bar is green and full";
    // The bar's colour steps at two thirds and one third of the squad's hit points.
    const struct
    {
        float share;
        uint32_t colour;
        const char* name;
    } steps[] = {{0.5f, kBarYellow, "yellow"}, {0.2f, kBarRed, "red"}};
    for (const auto& step : steps)
    {
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            cUnit& member = *squad->GetMember(m);
            member.SetHP(std::max(1, int(float(member.GetMaxHP()) * step.share)));
        }
        EXPECT_TRUE(FramesUntil([&] { return barPixels(step.colour) > 0; }, std::chrono::seconds(30))) << step.name;
        EXPECT_LT(barPixels(step.colour), whole * 2 / 3) << step.name << ": the bar no longer full";
        EXPECT_EQ(barPixels(kBarGreen), 0) << step.name << ": no green left";
    }
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, ASelectedSquadsCommandButtonsFillThePanelFiveARow)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    // The panel's grid starts where "MOVE_Button" stands in the GUI file.
    const cPrismControl& move = Control(cInGameScreen::kName, "MOVE_Button");
    const cPrism2dAreas::cRect cell = move.GetAreas().GetArea(0);
    // The panel follows the selection when the screen next refreshes, ten
    // times a second of the visual clock, and the frame after shows it.
    world.GetSelector()->ClearSelection();
    ASSERT_TRUE(FramesUntil([&] { return !move.IsVisible(); }, std::chrono::seconds(30)) && RunFrames(2))
        << "no squad selected, no buttons";
    const tFrame empty = device->rows;
    Key(kFirstSquadKey);
    ASSERT_EQ(world.GetSelector()->GetSelectionCount(), 1);
    // A grid cell counts as drawn when a third of its pixels changed (left
    // of `right`, in GUI units).
    const auto drawnAt = [&](int column, int row, float right) {
        const float x0 = cell.x + float(column) * cell.width, y0 = cell.y + float(row) * cell.height;
        const float x1 = std::min(x0 + cell.width, right), y1 = y0 + cell.height;
        int changed = 0, all = 0;
        for (int y = int(y0 * float(device->height) / 600.0f) + 2; y < int(y1 * float(device->height) / 600.0f) - 2; ++y)
            for (int x = int(x0 * float(device->width) / 800.0f) + 2; x < int(x1 * float(device->width) / 800.0f) - 2; ++x)
            {
                const DWORD now = device->Pixel(x, y);
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference += std::abs(int(now >> (8 * c) & 0xFF) - int(empty[size_t(y)][size_t(x) * 4 + size_t(c)]));
                changed += difference > 30;
                ++all;
            }
        return changed * 3 > all;
    };
    const auto drawn = [&](int place) { return drawnAt(place % kPanelColumns, place / kPanelColumns, 800.0f); };
    EXPECT_TRUE(FramesUntil([&] { return drawn(0); }, std::chrono::seconds(30)) && RunFrames(2))
        << "the first button shows";
    int buttons = 0;
    while (buttons < 4 * kPanelColumns && drawn(buttons))
        ++buttons;
    EXPECT_GT(buttons, kPanelColumns) << "the riflemen's commands need a second row";
    for (int place = buttons; place < 4 * kPanelColumns; ++place)
        EXPECT_FALSE(drawn(place)) << "the buttons fill the grid in order, place " << place;
    // Nothing beside the fifth place of the first row (up to the map): the
    // sixth button went to the second row.
    const float mapLeft = Control(cInGameScreen::kName, "MapButton").GetAreas().GetArea(0).x;
    EXPECT_FALSE(drawnAt(kPanelColumns, 0, mapLeft));
    CloseLikeAPlayer();
}

// Each button the first squad is offered shows a picture of its own: inside
// its bevel it differs from the plain plate, which an empty button would
// show, and from every other button; and with the pointer resting on it,
// its tool tip comes up beside the pointer in the game's own words.
TEST_F(InGamePlayGuiTest, EachCommandButtonShowsItsPictureAndItsToolTip)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    Key(kFirstSquadKey);
    ASSERT_EQ(world.GetSelector()->GetSelectionCount(), 1);
    const cPrismControl& move = Control(cInGameScreen::kName, "MOVE_Button");
    ASSERT_TRUE(FramesUntil([&] { return move.IsVisible(); }, std::chrono::seconds(30)) && RunFrames(2));
    std::vector<const cPrismControl*> offered;
    for (const char* name : kCommandButtons)
        if (const cPrismControl& button = Control(cInGameScreen::kName, name); button.IsVisible())
            offered.push_back(&button);
    ASSERT_GT(offered.size(), size_t(kPanelColumns)) << "the squad has a panel of commands";

    // The plain plate, as the images' generator draws it (rows bottom first).
    const std::vector<cGuiImageFile> images = MakeCommandImages();
    const auto plain =
        std::find_if(images.begin(), images.end(), [](const cGuiImageFile& f) { return f.name == "command.tga"; });
    ASSERT_NE(plain, images.end());
    const auto platePixel = [&](int x, int y) {
        const size_t pixel = size_t(plain->height - 1 - y) * size_t(plain->width) + size_t(x);
        const uint8_t* p = &plain->bytes[size_t(kTgaHeaderSize) + pixel * 4];
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
    };
    const auto parted = [](DWORD a, DWORD b) {
        int difference = 0;
        for (int shift : {0, 8, 16})
            difference += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        return difference > 60;
    };
    // The ammunition labels lie over the buttons' left edges: not looked at.
    std::vector<cPrism2dAreas::cRect> labels;
    for (int label = 1; label <= 10; ++label)
    {
        const cPrismControl& text = Control(cInGameScreen::kName, ("SpecAmmo" + std::to_string(label)).c_str());
        if (text.IsVisible())
            labels.push_back(text.GetAreas().GetArea(0));
    }
    // A button's face inside its bevel: the frame's colour at each GUI point of the cell.
    constexpr float kBevel = 3.0f;
    using tFace = std::map<std::pair<int, int>, DWORD>;
    const float toDeviceX = float(device->width) / 800.0f, toDeviceY = float(device->height) / 600.0f;
    const auto face = [&](const cPrismControl& button) {
        const cPrism2dAreas::cRect& cell = button.GetAreas().GetArea(0);
        tFace pixels;
        const int bottom = int((cell.y + cell.height - kBevel) * toDeviceY);
        const int right = int((cell.x + cell.width - kBevel) * toDeviceX);
        for (int y = int((cell.y + kBevel) * toDeviceY); y < bottom; ++y)
            for (int x = int((cell.x + kBevel) * toDeviceX); x < right; ++x)
            {
                const float gx = float(x) / toDeviceX, gy = float(y) / toDeviceY;
                const bool labelled = std::any_of(labels.begin(), labels.end(), [&](const cPrism2dAreas::cRect& r) {
                    return gx >= r.x && gx < r.x + r.width && gy >= r.y && gy < r.y + r.height;
                });
                if (!labelled)
                    pixels[{int(gx - cell.x), int(gy - cell.y)}] = device->Pixel(x, y);
            }
        return pixels;
    };
    std::vector<tFace> faces;
    for (const cPrismControl* button : offered)
    {
        SCOPED_TRACE(button->GetName().GetString());
        faces.push_back(face(*button));
        int differing = 0;
        for (const auto& [point, colour] : faces.back())
            differing += parted(colour, platePixel(point.first, point.second));
        EXPECT_GT(differing, int(faces.back().size()) / 8) << "a picture on the plate";
    }
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
        {
            int differing = 0, shared = 0;
            for (const auto& [point, colour] : faces[a])
                if (const auto other = faces[b].find(point); other != faces[b].end())
                {
                    differing += parted(colour, other->second);
                    ++shared;
                }
            EXPECT_GT(differing, shared / 20)
                << offered[a]->GetName().GetString() << " and " << offered[b]->GetName().GetString();
        }

    // The tool tips: with the delay held off the pointer rests on the button
    // and the frame is kept; let go, the tip shows beside the pointer, in a
    // band of the screen that reaches this far above and below the button.
    constexpr float kTipReach = 30.0f;
    cPrism& gui = *cPrism::Instance();
    const int delay = gui.GetToolTipDelay();
    const cPrism2dAreas::cRect badge = Control(cInGameScreen::kName, "SquadInfoScene").GetAreas().GetArea(0);
    std::set<std::string> tips;
    for (const cPrismControl* button : offered)
    {
        SCOPED_TRACE(button->GetName().GetString());
        const cPrism2dAreas::cRect& cell = button->GetAreas().GetArea(0);
        gui.SetToolTipDelay(1 << 30);
        MouseOver(cell.x + cell.width / 2, cell.y + cell.height / 2);
        RunFrames(2);
        ASSERT_EQ(gui.GetMouseOver(), button);
        const tFrame resting = device->rows;
        gui.SetToolTipDelay(delay);
        // Pixels changed in a band across the screen at the pointer's height,
        // outside the button and right of the squad's badge, which sways.
        const auto tipShown = [&] {
            int changed = 0;
            const int bottom = int((cell.y + cell.height + kTipReach) * toDeviceY);
            for (int y = int((cell.y - kTipReach) * toDeviceY); y < bottom; ++y)
                for (int x = int((badge.x + badge.width) * toDeviceX); x < device->width; ++x)
                {
                    const float gx = float(x) / toDeviceX, gy = float(y) / toDeviceY;
                    if (gx >= cell.x && gx < cell.x + cell.width && gy >= cell.y && gy < cell.y + cell.height)
                        continue;
                    const uint8_t* was = &resting[size_t(y)][size_t(x) * 4];
                    changed += parted(device->Pixel(x, y), DWORD(was[0]) | DWORD(was[1]) << 8 | DWORD(was[2]) << 16);
                }
            return changed > 100;
        };
        EXPECT_TRUE(FramesUntil(tipShown, std::chrono::seconds(30))) << "the tool tip shows";
        const std::string tip = button->GetToolTip().GetText().GetString();
        EXPECT_FALSE(tip.empty());
        EXPECT_EQ(tip.find('#'), std::string::npos) << tip << ": its text ids are the game's texts";
        EXPECT_EQ(tip.find(kTextNotFoundSuffix), std::string::npos) << tip;
        tips.insert(tip);
    }
    EXPECT_EQ(tips.size(), offered.size()) << "each button says what it does";
    MouseOverTheMap();
    CloseLikeAPlayer();
}

// The in-game menu and every box it opens lie over the command panel: with
// a squad's buttons up under it, each box's frame shows exactly what it
// shows with no squad selected and the panel gone.
TEST_F(InGamePlayGuiTest, TheInGameMenuAndTheBoxesItOpensHideTheCommandPanelUnderThem)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr);
    const cPrismControl& move = Control(cInGameScreen::kName, "MOVE_Button");
    ASSERT_TRUE(FramesUntil([&] { return move.IsVisible(); }, std::chrono::seconds(30)));
    Key(kEscapeKey);
    ASSERT_TRUE(Active(cInGameOptions::kName)) << "Escape opens the menu";
    cInGameOptions& menu = Dialog<cInGameOptions>();
    cWorldSelector& selector = *world.GetSelector();

    const float toDeviceX = float(device->width) / 800.0f, toDeviceY = float(device->height) / 600.0f;
    // The last frame's pixels inside a frame's area, its outer pixel row left out.
    const auto inside = [&](const cPrism2dAreas::cRect& area) {
        std::vector<DWORD> pixels;
        for (int y = int(area.y * toDeviceY) + 1; y < int((area.y + area.height) * toDeviceY) - 1; ++y)
            for (int x = int(area.x * toDeviceX) + 1; x < int((area.x + area.width) * toDeviceX) - 1; ++x)
                pixels.push_back(device->Pixel(x, y) & 0xFFFFFF);
        return pixels;
    };
    const auto overlaps = [](const cPrism2dAreas::cRect& a, const cPrism2dAreas::cRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const struct
    {
        const char* screen;
        std::function<void()> open;
    } boxes[] = {
        {cInGameOptions::kName, [] {}},
        {"DetailedObjectives", [&] { menu.OpenObjectives(); }},
        {"ConversationHistory", [&] { menu.OpenConversations(); }},
        {"Options", [&] { menu.OpenOptions(); }},
        {"AreYouSure", [&] { menu.AskQuit(); }},
    };
    int boxesOverThePanel = 0;
    for (const auto& box : boxes)
    {
        SCOPED_TRACE(box.screen);
        box.open();
        ASSERT_TRUE(FramesUntil([&] { return Active(box.screen); }));
        const cPrism2dAreas::cRect frame = Control(box.screen, "Frame").GetAreas().GetArea(0);

        selector.Select(squad);
        ASSERT_TRUE(FramesUntil([&] { return move.IsVisible(); }, std::chrono::seconds(30)) && RunFrames(2));
        bool overThePanel = false;
        for (const char* name : kCommandButtons)
            if (const cPrismControl& button = Control(cInGameScreen::kName, name); button.IsVisible())
                overThePanel = overThePanel || overlaps(button.GetAreas().GetArea(0), frame);
        boxesOverThePanel += overThePanel;
        const std::vector<DWORD> withPanel = inside(frame);

        selector.ClearSelection();
        ASSERT_TRUE(FramesUntil([&] { return !move.IsVisible(); }, std::chrono::seconds(30)) && RunFrames(2));
        const std::vector<DWORD> withoutPanel = inside(frame);
        ASSERT_EQ(withPanel.size(), withoutPanel.size());
        int differing = 0;
        for (size_t i = 0; i < withPanel.size(); ++i)
            differing += withPanel[i] != withoutPanel[i];
        EXPECT_EQ(differing, 0) << "of " << withPanel.size() << " pixels inside the frame";

        if (std::strcmp(box.screen, cInGameOptions::kName) != 0)
        {
            cDialog::DeactivateGuiScreen(box.screen);
            cDialog::ActivateGuiScreen(cInGameOptions::kName);
        }
    }
    EXPECT_GE(boxesOverThePanel, 3) << "the menu and the two lists reach over the panel's buttons";
    menu.BackToGame();
    CloseLikeAPlayer();
}

// A squad selected alone shows its kind's badge in the ring at the bottom
// left: the shield carrying the picture of its icon, upright. On the screen
// the picture's share of glyph to plate is its own kind's, not another
// kind's, and the glyph's weight lies above or below the plate's middle as
// in the icon.
TEST_F(InGamePlayGuiTest, ASquadSelectedAloneShowsItsKindsEmblemOnItsBadge)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    const cInGameScreen& screen = Dialog<cInGameScreen>();
    const std::vector<cGuiImageFile> emblems = MakeSquadEmblems(demo_models::kEmblemSide);
    // The icon's plate and glyph colours as the generator draws them.
    constexpr DWORD kPlate = 0xC8B890, kGlyph = 0x3C4A20;
    const auto near = [](DWORD pixel, DWORD colour) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > 24)
                return false;
        return true;
    };
    // How a picture of glyph on plate looks within a rectangle, y downwards:
    // the glyph's share of their pixels, and how far the glyph's middle lies
    // below the plate's, in heights of the two together.
    struct cLook
    {
        double share = 0, drop = 0;
        int pictured = 0;
    };
    const auto look = [&](int x0, int y0, int x1, int y1, const std::function<DWORD(int, int)>& pixelAt) {
        int glyph = 0, plate = 0, top = y1, bottom = y0;
        double glyphY = 0, plateY = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const DWORD pixel = pixelAt(x, y);
                const bool isGlyph = near(pixel, kGlyph), isPlate = near(pixel, kPlate);
                glyph += isGlyph;
                glyphY += isGlyph ? y : 0;
                plate += isPlate;
                plateY += isPlate ? y : 0;
                if (isGlyph || isPlate)
                    top = std::min(top, y), bottom = std::max(bottom, y);
            }
        cLook seen;
        seen.pictured = glyph + plate;
        if (glyph > 0 && plate > 0)
        {
            seen.share = double(glyph) / seen.pictured;
            seen.drop = (glyphY / glyph - plateY / plate) / double(bottom - top + 1);
        }
        return seen;
    };
    // An emblem's pixel (x, y), its rows stored bottom first, BGRA.
    const auto emblemLook = [&](const cGuiImageFile& emblem) {
        return look(0, 0, emblem.width, emblem.height, [&](int x, int y) {
            const uint8_t* p =
                &emblem.bytes[size_t(kTgaHeaderSize) + (size_t(emblem.height - 1 - y) * size_t(emblem.width) + size_t(x)) * 4];
            return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
        });
    };
    const cPrism2dAreas::cRect badge = Control(cInGameScreen::kName, "SquadInfoScene").GetAreas().GetArea(0);
    const float toDeviceX = float(device->width) / 800.0f, toDeviceY = float(device->height) / 600.0f;
    std::vector<cLook> shown, own;
    for (UINT slot = 0; slot < 2; ++slot)
    {
        Key(kFirstSquadKey + slot);
        auto* selector = world.GetSelector();
        ASSERT_EQ(selector->GetSelectionCount(), 1);
        const auto* squad = ObjectCast<cSquad>(selector->GetSelected(0));
        ASSERT_NE(squad, nullptr);
        const CString headModel = ObjectCast<cSquadProps>(squad->GetProps())->GetHeadModel();
        SCOPED_TRACE(headModel.GetString());
        ASSERT_TRUE(FramesUntil([&] { return screen.GetInfoModel() && screen.GetInfoModelName() == headModel; },
                                std::chrono::seconds(30)) &&
                    RunFrames(2))
            << "the squad's own badge is loaded";
        const auto emblem = std::find_if(emblems.begin(), emblems.end(), [&](const cGuiImageFile& e) {
            return ToLower(CString(demo_models::SquadBadgeFile(e.name).c_str())) == ToLower(headModel);
        });
        ASSERT_NE(emblem, emblems.end()) << "the squad's badge is its kind's";
        own.push_back(emblemLook(*emblem));
        shown.push_back(look(int(badge.x * toDeviceX), int(badge.y * toDeviceY), int((badge.x + badge.width) * toDeviceX),
                             std::min(device->height, int((badge.y + badge.height) * toDeviceY)),
                             [&](int x, int y) { return device->Pixel(x, y); }));
    }
    ASSERT_GT(std::abs(own[0].share - own[1].share), 0.1) << "the two kinds' pictures tell apart";
    for (size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE("slot " + std::to_string(i + 1));
        EXPECT_GT(shown[i].pictured, 400) << "the picture fills the shield's face";
        EXPECT_LT(std::abs(shown[i].share - own[i].share), std::abs(shown[i].share - own[1 - i].share))
            << "shows " << shown[i].share << ", its kind's picture " << own[i].share;
        if (std::abs(own[i].drop) > 0.05)
            EXPECT_GT(shown[i].drop * own[i].drop, 0.0)
                << "upright: the glyph's middle " << shown[i].drop << " off the plate's, in the icon " << own[i].drop;
    }
    MouseOverTheMap();
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, WhileAFireOrderWaitsForItsTargetTheSquadsRangeIsARedCircleAndInDebugModeHeardEventsShowTheirs)
{
    cWorld& world = PlayTheDemo();
    MouseOverTheMap();
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr) << "the first squad's key selects it alone";
    ASSERT_GT(squad->GetMaxPrimaryMaxRange(), 0);
    // The camera on a point of the rim of the squad's reach (whole, it is
    // wider than the view).
    const tVec3<float> centre = squad->GetPos();
    const float range = float(squad->GetMaxPrimaryMaxRange());
    ASSERT_TRUE(LookAt(world, RimPoint(world, centre, range)));
    MouseOverTheMap();
    const auto redPixels = [&] {
        int count = 0;
        for (int y = 0; y < device->height; ++y)
            for (int x = 0; x < device->width; ++x)
            {
                const DWORD pixel = device->Pixel(x, y);
                count += int(pixel >> 16 & 0xFF) > 200 && int(pixel >> 8 & 0xFF) < 60 && int(pixel & 0xFF) < 60;
            }
        return count;
    };
    const int before = redPixels();
    // The panel's FIRE button: the squad waits for a target.
    Click(cInGameScreen::kName, "FIRE_Button");
    ASSERT_NE(Dialog<cInGameScreen>().GetTargetingMode(), 0) << "a fire order waits";
    MouseOverTheMap();
    // The circle round the squad at its weapons' reach, opaque red.
    int onCircle = 0;
    for (int step = 0; step < 64; ++step)
    {
        const float angle = float(step) * 2.0f * float(M_PI) / 64.0f;
        const tVec3<float> rim = centre + tVec3<float>{range * std::cos(angle), range * std::sin(angle), 0};
        int px = 0, py = 0;
        if (DevicePoint(world, rim, px, py) && py < device->height * 2 / 3)
            onCircle += CountColourAround(px, py, 0xFF0000, 3, 60) > 0;
    }
    EXPECT_GT(redPixels(), before + 100) << "a red circle appears";
    EXPECT_GT(onCircle, 2) << "on the rim of the squad's range";

    // In the world's debug mode each heard event draws its circles: an
    // impact's in half-opaque yellow, one across each axis. The game is
    // paused, so that the queue keeps the event (it forgets its events once
    // a second of play) and nothing moves between the frames compared.
    Dialog<cInGameScreen>().ClearTargetingMode();
    Game().Pause();
    tVec3<float> heard = RimPoint(world, centre, range);
    heard.z = world.GetHeightServer()->GetHeight(heard.x, heard.y);
    constexpr float kHeardRange = 4.0f;
    world.GetSoundEventQueue()->AddEvent(new cSoundEvent(heard, kHeardRange, cSoundEvent::eImpact, nullptr));
    RunFrames(2);
    const tFrame quiet = device->rows;
    // The rim's points of the level circle (1 above the event) that turned clearly yellower than in `quiet`.
    const auto yellowedRim = [&](int& visible) {
        const auto yellowness = [](const uint8_t* bgr) { return int(bgr[2]) + int(bgr[1]) - 2 * int(bgr[0]); };
        int yellowed = 0;
        visible = 0;
        for (int step = 0; step < 32; ++step)
        {
            const float angle = float(step) * 2.0f * float(M_PI) / 32.0f;
            const tVec3<float> rim = heard + tVec3<float>{kHeardRange * std::cos(angle), kHeardRange * std::sin(angle), 1};
            int px = 0, py = 0;
            if (!DevicePoint(world, rim, px, py) || py >= device->height * 2 / 3)
                continue;
            ++visible;
            bool found = false;
            for (int y = std::max(0, py - 2); y <= std::min(device->height - 1, py + 2) && !found; ++y)
                for (int x = std::max(0, px - 2); x <= std::min(device->width - 1, px + 2) && !found; ++x)
                    found = yellowness(&device->rows[size_t(y)][size_t(x) * 4]) >
                            yellowness(&quiet[size_t(y)][size_t(x) * 4]) + 60;
            yellowed += found;
        }
        return yellowed;
    };
    world.SetDebugMode(true);
    RunFrames(2);
    int visible = 0;
    const int shown = yellowedRim(visible);
    ASSERT_GT(visible, 8) << "the event's rim lies in the view";
    EXPECT_GT(shown, visible / 2) << "its level circle shows in yellow";
    world.SetDebugMode(false);
    RunFrames(2);
    EXPECT_LT(yellowedRim(visible), visible / 4) << "without debug mode the event draws nothing";
    Game().Resume();
    CloseLikeAPlayer();
}

// An enemy the selected squad sees: over him the cursor offers fire at one
// of the weapon's five power levels; the panel's FIRE and then a right click
// on him send the squad's fire command aimed at him through the command path.
TEST_F(InGamePlayGuiTest, OverASeenEnemyTheCursorOffersFireAndFireThenARightClickOnHimOrdersTheSquadToFireAtHim)
{
    // A step of 50 ms of the clocks a frame: the view picks what lies under
    // the pointer every 100 ms, within the frames a move of it waits for.
    cTestGameClock& clock = ClocksByFrame(50);
    cWorld& world = PlayTheDemo();
    clock.Start();
    MouseOverTheMap();
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr) << "the first squad's key selects it alone";
    auto* enemy = ObjectCast<cSquad>(world.GetEntities().Find(kEnemyRiflemen));
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    tVec3<float> spot;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), spot));
    enemy->SetPos(spot);
    const int local = cGame::Existing()->GetLocalSide();
    const auto seen = [&] {
        for (int m = 0; m < enemy->GetMemberCount(); ++m)
            if (world.GetSightServer()->IsSeenBySide(*enemy->GetMember(m), local))
                return true;
        return false;
    };
    ASSERT_TRUE(FramesUntil(seen, std::chrono::seconds(30))) << "the squad sees the enemy in front of it";
    cUnit* target = nullptr;
    for (int m = 0; m < enemy->GetMemberCount() && !target; ++m)
        if (world.GetSightServer()->IsSeenBySide(*enemy->GetMember(m), local))
            target = enemy->GetMember(m);
    // As a player nudges the pointer onto him: points up his drawn height
    // until the view's ray meets his model (thin in some postures).
    cMainViewport& view = *Dialog<cInGameScreen>().GetViewport();
    tVec3<float> aim;
    bool onHim = false;
    for (const float share : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
    {
        aim = target->GetPos() + tVec3<float>{0, 0, target->GetModelHeight() * share};
        onHim = PointTheMouseAt(world, aim) && view.PickedEntityRef() == target;
        if (onHim)
            break;
    }
    ASSERT_TRUE(onHim) << "the pointer on him";
    const std::string cursor = cMouse::Instance().GetCurrentCursor()->name.GetString();
    EXPECT_TRUE(cursor.size() == 5 && cursor.rfind("FIRE", 0) == 0 && cursor[4] >= '0' && cursor[4] <= '4')
        << cursor << " over the enemy";

    // What the command path is handed: squad, command type and target of each aimed command.
    struct cAimed
    {
        int32_t squadId;
        int commandType;
        int32_t entityId;
    };
    std::vector<cAimed> sent;
    int others = 0;
    struct cHookGuard
    {
        ~cHookGuard() { CommandSubmit::SetHook(nullptr); }
    } const hookGuard;
    CommandSubmit::SetHook([&](const cCommand& command) {
        if (const auto* aimed = dynamic_cast<const cEntityTargetCommand*>(&command))
            sent.push_back({aimed->GetSquadId(), aimed->GetCommandType(), aimed->entityId});
        else
            ++others;
    });
    Click(cInGameScreen::kName, "FIRE_Button");
    EXPECT_NE(Dialog<cInGameScreen>().GetTargetingMode(), 0) << "a fire order waits for its target";
    ASSERT_TRUE(PointTheMouseAt(world, aim));
    ASSERT_EQ(view.PickedEntityRef(), target) << "the pointer back on him";
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    ASSERT_EQ(sent.size(), 1u) << "one aimed command";
    EXPECT_EQ(others, 0);
    EXPECT_EQ(sent[0].squadId, int32_t(squad->GetID()));
    EXPECT_EQ(sent[0].commandType, cInGameScreen::eOrderFire);
    bool atAnEnemy = false;
    for (int m = 0; m < enemy->GetMemberCount(); ++m)
        atAnEnemy = atAnEnemy || sent[0].entityId == int32_t(enemy->GetMember(m)->GetID());
    EXPECT_TRUE(atAnEnemy) << "aimed at the enemy under the pointer";
    EXPECT_EQ(Dialog<cInGameScreen>().GetTargetingMode(), 0) << "the order is given";
    CloseLikeAPlayer();
}

TEST_F(InGamePlayGuiTest, TheMapsEdgeWallsShowInThePanelColourOnlyWhileTheEyeIsOverTheMap)
{
    cWorld& world = PlayTheDemo();
    constexpr Argb kWallColour = 0xFFFF00FF; // nothing else of the demo is this magenta
    world.SetPanelColor(kWallColour);
    const auto isWall = [](DWORD pixel) {
        const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
        return red > 150 && blue > 150 && green < 90;
    };
    // The camera held where the case puts it, a little above the ground
    // half-way along the west edge, looking along x.
    Camera(world).SetEnabled(false);
    cCamera& camera = *world.GetScene()->GetCamera();
    const float y = world.GetLength() / 2, ground = world.GetHeightServer()->GetHeight(2, y);
    const auto wallPixels = [&](float eyeX, float lookX) {
        camera.SetEye({eyeX, y, ground + 6});
        camera.SetTarget({lookX, y, ground + 4});
        camera.Invalidate();
        EXPECT_TRUE(RunFrames(3));
        int count = 0;
        for (int py = 0; py < device->height; py += 4)
            for (int px = 0; px < device->width; px += 4)
                count += isWall(device->Pixel(px, py));
        return count;
    };
    const int samples = (device->width / 4) * (device->height / 4);
    EXPECT_GT(wallPixels(10, -30), samples / 3) << "from over the map, the west wall fills the view";
    EXPECT_EQ(wallPixels(-1, 30), 0) << "from a step off the map, looking in, no wall";
    Camera(world).SetEnabled(true);
    CloseLikeAPlayer();
}

namespace
{
// The power of one frequency in one channel of interleaved 16-bit samples
// (Goertzel's filter), per sample.
double TonePower(const std::vector<int16_t>& samples, int channels, double hz, int rate)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double previous = 0, beforePrevious = 0;
    size_t count = 0;
    for (size_t i = 0; i < samples.size(); i += size_t(channels), ++count)
    {
        const double next = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return count ? power / double(count) / double(count) : 0;
}
} // namespace

TEST_F(InGamePlayGuiTest, AMoveOrderedFromTheViewIsAcknowledgedByVoice)
{
    // The sound output written to a file, 44.1 kHz stereo.
    const std::filesystem::path output = tree.Root() / "mixed.raw";
    cEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    cEnvironmentVariable file("SDL_DISKAUDIOFILE", output.string());
    cEnvironmentVariable delay("SDL_DISKAUDIODELAY", "20");
    ResetAudioOutputDevices();
    // The soldiers (actor L) acknowledge a move with a 1 kHz tone, always,
    // and have nothing else to say.
    constexpr double kVoiceHz = 1000, kElsewhereHz = 640;
    cWorld& world = PlayTheDemo([this] {
        tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\nL_m1\tL\t200\n");
        const std::string root = tree.Root().string();
        ASSERT_EQ(std::system(("cd '" + root + "' && sox -n -r 44100 -c 1 -b 16 v.wav synth 1.5 sine 1000 vol 0.5 && "
                               "twolame -b 96 -m m v.wav sounds/speeches/l/l_m1.mp2 >/dev/null 2>&1").c_str()),
                  0);
    });
    cSquad* squad = SelectTheFirstSquad(world);
    ASSERT_NE(squad, nullptr);
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    tVec3<float> goal;
    ASSERT_TRUE(OpenGroundInView(world, squad->GetPos(), goal));
    ASSERT_TRUE(PointTheMouseAt(world, goal));
    ASSERT_STREQ(cMouse::Instance().GetCurrentCursor()->name.GetString(), "MOVE");

    cSpeechManager& speech = *Game().GetSpeechManager();
    const int moveSpeech = ParseSpeechType("m");
    const int spokenBefore = speech.GetLastSpoken(moveSpeech);
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(output); }));
    const auto heardFrom = std::filesystem::file_size(output) & ~uintmax_t(3);
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    EXPECT_NE(speech.GetLastSpoken(moveSpeech), spokenBefore) << "the move is acknowledged";

    // The loudest half second of the voice's tone in the eight seconds of
    // sound after the order: a loaded machine mixes the answer a few frames
    // late, so where in those seconds it starts is not asked.
    constexpr uintmax_t kSecondBytes = 44100 * 4;
    constexpr uintmax_t kHeardBytes = 8 * kSecondBytes, kWindowBytes = kSecondBytes / 2;
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::file_size(output) >= heardFrom + kHeardBytes; }));
    std::ifstream in(output, std::ios::binary);
    in.seekg(std::streamoff(heardFrom));
    std::vector<int16_t> heard(kHeardBytes / 2);
    in.read(reinterpret_cast<char*>(heard.data()), std::streamsize(kHeardBytes));
    double voice = 0, elsewhere = 0;
    for (uintmax_t at = 0; at + kWindowBytes <= kHeardBytes; at += kSecondBytes / 10)
    {
        const auto first = heard.begin() + std::ptrdiff_t(at / 2);
        const std::vector<int16_t> window(first, first + std::ptrdiff_t(kWindowBytes / 2));
        const double tone = TonePower(window, 2, kVoiceHz, 44100);
        if (tone > voice)
        {
            voice = tone;
            elsewhere = TonePower(window, 2, kElsewhereHz, 44100);
        }
    }
    EXPECT_GT(voice, 10 * elsewhere) << "the voice's tone stands out";
    EXPECT_GT(std::sqrt(voice), 500) << "loud enough to hear";
    CloseLikeAPlayer();
    ResetAudioOutputDevices();
}

// Ctrl held, the right button dragged down draws the camera back by a step
// of 1/0.99 a pixel, and the left button dragged turns it; the cursor stays
// where the drag began. Neither release gives the selected squad an order.
TEST_F(InGamePlayGuiTest, CtrlAndARightDragDrawTheCameraBackCtrlAndALeftDragTurnItAndNeitherGivesAnOrder)
{
    // One 25 ms step of the clocks a frame: the camera's glide to its new
    // distance spans some thirty frames, so its target stands while the drag runs.
    cTestGameClock& clock = ClocksByFrame(25);
    cWorld& world = PlayTheDemo();
    ASSERT_NE(SelectTheFirstSquad(world), nullptr) << "a selected squad, which a right release could order";
    cCameraController& camera = Camera(world);
    cMainViewport& view = Dialog<cMainViewport>();
    std::vector<int> orders;
    struct cHookGuard
    {
        ~cHookGuard() { CommandSubmit::SetHook(nullptr); }
    } const hookGuard;
    CommandSubmit::SetHook([&](const cCommand& command) { orders.push_back(command.GetCommandType()); });

    // Off the middle of the view, where drawing the camera back moves the ground under the cursor.
    RECT window, client;
    Frame()->GetView().GetWindowRect(&window);
    Frame()->GetView().GetClientRect(&client);
    const wxPoint at(window.left + client.right / 6, window.top + client.bottom / 3);
    wxUIActionSimulator user;
    user.MouseMove(at);
    ASSERT_TRUE(RunFrames(3));
    clock.Start();
    const auto pickSettled = [&] {
        const uint32_t from = VisualTimerServer.GetClock();
        return FramesUntil([&] { return VisualTimerServer.GetClock() - from >= 250; });
    };
    ASSERT_TRUE(pickSettled());
    const tVec3<float> pressed = view.PickedPointRef();
    const float distance = camera.GetDistanceTargetSet() ? camera.GetDistanceTarget() : *camera.GetDistance();

    constexpr int kSteps = 4, kStepPixels = 10;
    user.KeyDown(WXK_CONTROL);
    user.MouseDown(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(RunFrames(2));
    for (int step = 0; step < kSteps; ++step)
    {
        user.MouseMove(at + wxPoint(0, kStepPixels));
        ASSERT_TRUE(RunFrames(2));
    }
    ASSERT_TRUE(camera.GetDistanceTargetSet());
    EXPECT_NEAR(camera.GetDistanceTarget(), distance / std::pow(cMainViewport::kCloserStep, float(kSteps * kStepPixels)),
                distance * 1e-3f)
        << "forty pixels down draw the camera back by forty steps";
    EXPECT_EQ(wxGetMousePosition(), at) << "the cursor stays where the drag began";
    ASSERT_TRUE(pickSettled());
    const tVec3<float> moved = view.PickedPointRef();
    ASSERT_GT(std::hypot(moved.x - pressed.x, moved.y - pressed.y), 1.0f) << "the ground under the cursor moved";
    user.MouseUp(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(RunFrames(3));
    EXPECT_TRUE(orders.empty()) << "the right release after the zoom gives no order";

    const float rotation = camera.GetRotateTargetSet() ? camera.GetRotateTarget() : *camera.GetRotation();
    const float pitch = camera.GetPitchTargetSet() ? camera.GetPitchTarget() : *camera.GetPitch();
    user.MouseDown(wxMOUSE_BTN_LEFT);
    ASSERT_TRUE(RunFrames(2));
    for (int step = 0; step < kSteps; ++step)
    {
        user.MouseMove(at + wxPoint(8, 2));
        ASSERT_TRUE(RunFrames(2));
    }
    ASSERT_TRUE(camera.GetRotateTargetSet());
    EXPECT_NEAR(camera.GetRotateTarget(), rotation - float(kSteps * 8), 1e-3f) << "dragged right, the camera turns";
    ASSERT_TRUE(camera.GetPitchTargetSet());
    EXPECT_GT(camera.GetPitchTarget(), pitch) << "and dragged down it pitches";
    user.MouseUp(wxMOUSE_BTN_LEFT);
    user.KeyUp(WXK_CONTROL);
    ASSERT_TRUE(RunFrames(3));
    EXPECT_TRUE(orders.empty()) << "no order follows either release";
    CloseLikeAPlayer();
}

// However the view is shown again (the mission restarted from the in-game
// menu, or the view's screen brought back by itself), its first two frames
// are black and the scene then shows.
TEST_F(InGamePlayGuiTest, EveryShowingOfTheViewStartsWithTwoBlackFrames)
{
    cWorld& world = PlayTheDemo();
    CalmTheStorm(world);
    const auto firstFrames = [&](const std::function<void()>& show) {
        std::vector<double> greys;
        // The loading screen draws frames of its own while a restart loads
        // the level; the view's frames are those drawn while it is up.
        frameWatch = [&] {
            if (Active(cMainViewport::kName))
                greys.push_back(MeanGrey(*device));
        };
        show();
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        EXPECT_TRUE(FramesUntil([&] { return greys.size() > 2 && veil.GetFadeState() == 0.0f; })) << "the veil lifts";
        frameWatch = nullptr;
        return greys;
    };
    const struct
    {
        const char* how;
        std::function<void()> show;
    } paths[] = {
        {"the mission restarted from the in-game menu",
         [&] {
             cDialog::ActivateGuiScreen(cInGameOptions::kName);
             Dialog<cInGameOptions>().AskRestart();
             Press("AreYouSure", "Yes");
         }},
        {"the view's screen shown again by itself",
         [&] {
             cDialog::DeactivateGuiScreen(cMainViewport::kName);
             cDialog::ActivateGuiScreen(cMainViewport::kName);
         }},
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.how);
        const std::vector<double> greys = firstFrames(path.show);
        ASSERT_GE(greys.size(), 3u);
        EXPECT_LT(greys[0], 1.0) << "the first frame is black";
        EXPECT_LT(greys[1], 1.0) << "the second frame is black";
        if (cWorld* played = Game().GetWorld())
            CalmTheStorm(*played);
        ASSERT_TRUE(RunFrames(20));
        EXPECT_GT(MeanGrey(*device), 8.0) << "then the scene shows";
    }
    CloseLikeAPlayer();
}

// A cut scene's letterbox is down when the view goes: the bars go with it
// at once, and the view shown again has none over its scene.
TEST_F(InGamePlayGuiTest, TheViewGoneUnderTheLetterboxTakesItsBarsWithIt)
{
    cWorld& world = PlayTheDemo();
    CalmTheStorm(world);
    cScreenCover& covers = Dialog<cScreenCover>();
    covers.HideInterface(true);
    ASSERT_TRUE(FramesUntil([&] { return covers.GetLetterbox().GetFadeState() == 1.0f; })) << "the bars are down";
    ASSERT_TRUE(RunFrames(2));
    // The share of lit pixels in a band of the frame's rows, from `top` to
    // `bottom` in 24ths of its height. The bar covers the top tenth; the
    // demo's ground shows in the rows below it.
    const auto litShare = [&](int top, int bottom) {
        int lit = 0, count = 0;
        for (int y = device->height * top / 24; y < device->height * bottom / 24; y += 2)
            for (int x = 0; x < device->width; x += 4)
            {
                const DWORD pixel = device->Pixel(x, y);
                lit += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) >= 24;
                ++count;
            }
        return count ? double(lit) / count : 0.0;
    };
    ASSERT_LT(litShare(0, 2), 0.02) << "a black bar over the top";
    const double ground = litShare(3, 5);
    ASSERT_GT(ground, 0.2) << "the ground under the bar";

    cDialog::DeactivateGuiScreen(cMainViewport::kName);
    EXPECT_EQ(covers.GetLetterbox().GetFadeState(), 0.0f) << "the bars went with the view";
    EXPECT_EQ(covers.GetLetterbox().GetTarget(), 0.0f);
    cDialog::ActivateGuiScreen(cMainViewport::kName);
    const cFullScreenCover& veil = covers.GetFade();
    ASSERT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
    ASSERT_TRUE(RunFrames(2));
    EXPECT_GT(litShare(0, 2), ground / 2) << "the ground reaches the top: no bar";
    CloseLikeAPlayer();
}

namespace
{
// The pause source the outline's case holds the picture still with.
constexpr int kOutlineHeldStill = 0;

// The visual clock held still and Ctrl held as the keyboard holds it, both
// let go however the case ends: the next case of the process starts free.
class cOutlineHold
{
public:
    explicit cOutlineHold(CChildView& view) : m_View(view) { VisualTimerServer.SetPauseSource(kOutlineHeldStill); }
    ~cOutlineHold()
    {
        if (m_Ctrl)
        {
            SetKeyState(VK_CONTROL, false);
            m_View.SendMessage(WM_KEYUP, VK_CONTROL, 1);
        }
        VisualTimerServer.ClearPauseSource(kOutlineHeldStill);
    }
    cOutlineHold(const cOutlineHold&) = delete;
    cOutlineHold& operator=(const cOutlineHold&) = delete;

    void PressCtrl()
    {
        SetKeyState(VK_CONTROL, true);
        m_View.SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
        m_Ctrl = true;
    }

private:
    CChildView& m_View;
    bool m_Ctrl = false;
};

struct cOutlineSpot
{
    tVec3<float> cursor;
    tVec2 border; // a cell of another terrain type, about nine units from the cursor
};

// Ground where the cursor's terrain type fills the disc of 8.5 units round
// it and another type begins between 8.6 and 9.4 units, in view, on
// explored ground; on the frame the border lies clear of the pointer's
// picture and of its tool tip below and right of it.
bool FindOutlineSpot(cWorld& world, const std::function<bool(const tVec3<float>&, int&, int&)>& onFrame,
                     cOutlineSpot& spot)
{
    const cWorldTerrainMap* types = world.GetTerrainMaps()->FindMap("TerrainType");
    const cWorldTerrainMap* explored = world.GetTerrainMaps()->FindMap("StaticFOWMap");
    if (!types)
        return false;
    const auto typeAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < types->GetColumns() && y < types->GetRows() ? types->GetCell(x, y) : -1;
    };
    const tVec3<float> look = ObjectCast<cCameraController>(world.GetCameraController())->GetLookAt();
    for (int py = int(look.y) - 25; py <= int(look.y) + 25; ++py)
        for (int px = int(look.x) - 25; px <= int(look.x) + 25; ++px)
        {
            const int own = typeAt(px, py);
            if (own < 0 || (explored && explored->GetCell(px, py) < 1))
                continue;
            bool filled = true;
            const tVec2* border = nullptr;
            tVec2 candidate;
            for (int dy = -10; dy <= 10 && filled; ++dy)
                for (int dx = -10; dx <= 10 && filled; ++dx)
                {
                    const float d = std::hypot(float(dx), float(dy));
                    const int type = typeAt(px + dx, py + dy);
                    if (d < 8.5f)
                        filled = type == own;
                    else if (d >= 8.6f && d <= 9.4f && type != own && type >= 0 && !border)
                    {
                        candidate = {float(px + dx), float(py + dy)};
                        border = &candidate;
                    }
                }
            if (!filled || !border)
                continue;
            const tVec3<float> cursor = {float(px) + 0.5f, float(py) + 0.5f,
                                         world.GetHeightServer()->GetHeight(float(px) + 0.5f, float(py) + 0.5f)};
            int cx = 0, cy = 0, bx = 0, by = 0;
            const tVec3<float> lifted = {border->x, border->y,
                                         world.GetHeightServer()->GetHeight(border->x, border->y) + 0.5f};
            if (onFrame(cursor, cx, cy) && onFrame(lifted, bx, by) && std::hypot(bx - cx, by - cy) > 60 &&
                (bx < cx - 20 || by < cy - 20) && cy < 500)
            {
                spot = {cursor, *border};
                return true;
            }
        }
    return false;
}
} // namespace

// The outline is white at 192 near the cursor and fades out from five to ten
// units: nine units away it is a faint blend over the ground, never white.
TEST_F(InGamePlayGuiTest, CtrlOutlinesTheCursorsTerrainPatchFaintlyNineUnitsAway)
{
    cTestGameClock& clock = ClocksByFrame(25);
    cWorld& world = PlayTheDemo();
    CalmTheStorm(world);
    // Over the player's explored corner of the valley.
    ASSERT_TRUE(LookAt(world, Riflemen(world)->GetPos()));
    Game().Pause();
    // From the pointer's move on, 25 ms of the clocks a frame: the picture
    // without the outline is taken before the tool tip's half second of
    // rest has passed (its showing outlines the patch too), however slowly
    // the machine draws.
    clock.Start();
    cOutlineSpot spot;
    const auto onFrame = [&](const tVec3<float>& point, int& x, int& y) { return DevicePoint(world, point, x, y); };
    ASSERT_TRUE(FindOutlineSpot(world, onFrame, spot)) << "a terrain border nine units from open ground in view";
    ASSERT_TRUE(PointTheMouseAt(world, spot.cursor));
    int brightest = 0;
    bool white = false;
    {
        // The picture, the pick and the tool tip's wait stand still from here.
        cOutlineHold hold(Frame()->GetView());
        ASSERT_TRUE(RunFrames(2));
        auto& screen = Dialog<cInGameScreen>();
        ASSERT_TRUE(screen.GetTerrainOutline().empty());
        const tFrame before = device->rows;

        hold.PressCtrl();
        ASSERT_TRUE(RunFrames(2));
        const tVec3<float> picked = Game().GetGui().GetPickedGroundPoint();
        // The segments that can end at the border cell run 8 to 10 units from the cursor.
        bool listed = false;
        for (const cInGameScreen::cTerrainTypeVertex& vertex : screen.GetTerrainOutline())
        {
            listed = listed || (vertex.position.x == spot.border.x && vertex.position.y == spot.border.y);
            const tVec2 d = {vertex.position.x - spot.border.x, vertex.position.y - spot.border.y};
            if (std::fabs(d.x) <= 1.5f && std::fabs(d.y) <= 1.5f)
            {
                const float middle = std::hypot((vertex.position.x + spot.border.x) / 2 - picked.x,
                                                (vertex.position.y + spot.border.y) / 2 - picked.y);
                ASSERT_GT(middle, 8.0f);
                ASSERT_LT(middle, 10.0f);
            }
        }
        ASSERT_TRUE(listed) << "the border cell is on the outline";
        int bx = 0, by = 0;
        ASSERT_TRUE(DevicePoint(world,
                                {spot.border.x, spot.border.y,
                                 world.GetHeightServer()->GetHeight(spot.border.x, spot.border.y) + 0.5f},
                                bx, by));
        brightest = MostBrightened(before, bx, by, 3, white);
    }
    EXPECT_GE(brightest, 3) << "the outline is drawn there";
    EXPECT_LT(brightest, 60) << "a faint blend over the ground";
    EXPECT_FALSE(white) << "never opaque white";
    CloseLikeAPlayer();
}
