// The game view's own input in the real game: camera drags over the bare
// view and through the in-game screen, the options' inversion, scrolling
// at the screen edges, the debug kills, the numbered screenshots and the
// chat key.
#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/System/LogChannel.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/OptionSettings.h"

#include "InGameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Given to PlayNewWorld by the cases that want the debug kills; the others pass null and play
// without DebugMode.
constexpr const char* kDebugProgram = "[Default]\n{\nEditorMode = 0\nDebugMode = 1\n}\n";

class MainViewportInputTest : public cInGameFixture
{
protected:
    // The enemy's hit points at the easiest difficulty, which a kill reads.
    void WriteGameData() override
    {
        // The row is added behind the file's present content, since WriteFile alone would replace
        // the other parameters.
        WriteFile("inf/Gamelogic/GlobalParameters.inf",
                  m_Tree.Read("inf/Gamelogic/GlobalParameters.inf") + GlobalParameterRow("enemy_hp_mul_0", "1"));
    }
    // The cast to a reference throws if the world has another kind of controller, so a wrong setup
    // fails here and not through a null pointer.
    cCameraController& Camera() { return dynamic_cast<cCameraController&>(*World().GetCameraController()); }

    // Made on first use and shared by all units of the test. The test keeps ownership; the units
    // are given only its address.
    cUnit& Prototype()
    {
        if (!prototype)
            prototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        return *prototype;
    }
    std::unique_ptr<cUnit> prototype;

    // Every member has lost all its hit points (it dies at its next step).
    static bool AllKilled(const cSquad& squad)
    {
        // A squad without members would count as killed, so the squads compared need at least one
        // member.
        for (int i = 0; i < squad.GetMemberCount(); ++i)
            if (squad.GetMember(i)->GetHP() > 0)
                return false;
        return true;
    }
};

TEST_F(MainViewportInputTest, ARotateDragTurnsByEveryMovedPixelInvertedAsTheOptionsSay)
{
    cMouse& mouse = cMouse::Instance();
    cOptionSettings& options = game->GetOptionSettings();
    // turned and pitched are the changes expected, not the final angles. One pixel is one unit: 10
    // to the right turns by -10 and 3 down pitches by 3, and each inversion flips the sign of its
    // own axis only.
    struct cCase
    {
        const char* what;
        bool invertX, invertY;
        int dx, dy;
        float turned, pitched;
    };
    const cCase cases[] = {
        {"the first pixel already turns", false, false, 1, 0, -1, 0},
        {"right and down", false, false, 10, 3, -10, 3},
        {"inverted across", true, false, 10, 3, 10, 3},
        {"inverted up and down", false, true, -4, 2, 4, -2},
        {"both inverted", true, true, 6, -5, 6, 5},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        options.SetInvertMouseX(c.invertX);
        options.SetInvertMouseY(c.invertY);
        // Starting away from zero shows that the drag adds to the targets instead of replacing
        // them.
        Camera().SetRotateTarget(1);
        Camera().SetPitchTarget(0.5f);
        mouse.SetPosition(200, 200);
        // The drag remembers the cursor's place at this moment, so the position has to be set
        // first. Every RotateDrag measures from there and puts the cursor back.
        View().BeginCameraDrag();
        mouse.SetLastPosition(200 + c.dx, 200 + c.dy);
        View().RotateDrag();
        // For 10 pixels to the right the target goes from 1 to -9.
        EXPECT_FLOAT_EQ(Camera().GetRotateTarget(), 1 + c.turned);
        EXPECT_FLOAT_EQ(Camera().GetPitchTarget(), 0.5f + c.pitched);
        EXPECT_EQ(mouse.GetLastPosition().x, 200) << "the cursor went back to where the drag began";
        EXPECT_EQ(mouse.GetLastPosition().y, 200);
        // A step without movement changes nothing.
        View().RotateDrag();
        EXPECT_FLOAT_EQ(Camera().GetRotateTarget(), 1 + c.turned);
        // Closes the drag so that the next case starts one with its own origin.
        View().EndCameraDrag();
    }
}

// Over the bare view (no screen above it takes the mouse) the left and
// middle buttons turn the camera and the right one zooms it; over the
// in-game screen the left and right buttons do so only with Ctrl held, the
// middle one always.
TEST_F(MainViewportInputTest, DragsOverTheBareViewNeedNoCtrlOverTheInGameScreenLeftAndRightDo)
{
    cCameraController& camera = Camera();
    cMouse& mouse = cMouse::Instance();
    enum eMoves
    {
        eNothing,
        eTurns,
        eZooms,
    };
    // Each row names the screen whose background gets the events, the three events of one button,
    // whether Ctrl is down, and what the camera must do.
    const struct
    {
        const char* screen;
        int press, held, release;
        bool ctrl;
        eMoves moves;
    } cases[] = {
        {"GameViewport", kGuiLeftPressed, kGuiLeftHeld, kGuiLeftReleased, false, eTurns},
        {"GameViewport", kGuiRightPressed, kGuiRightHeld, kGuiRightReleased, false, eZooms},
        {"GameViewport", kGuiMiddlePressed, kGuiMiddleHeld, kGuiMiddleReleased, false, eTurns},
        {"InGameScreen", kGuiLeftPressed, kGuiLeftHeld, kGuiLeftReleased, false, eNothing},
        {"InGameScreen", kGuiLeftPressed, kGuiLeftHeld, kGuiLeftReleased, true, eTurns},
        {"InGameScreen", kGuiRightPressed, kGuiRightHeld, kGuiRightReleased, false, eNothing},
        {"InGameScreen", kGuiRightPressed, kGuiRightHeld, kGuiRightReleased, true, eZooms},
        {"InGameScreen", kGuiMiddlePressed, kGuiMiddleHeld, kGuiMiddleReleased, false, eTurns},
    };
    // The drag's step: 10 pixels right and 4 down.
    const float turned = 10 - 10, zoomTurned = 10 - 10 * cMainViewport::kZoomDragTurn;
    // Each pixel down divides the distance by kCloserStep once, so 4 pixels divide the starting
    // 100 by its fourth power.
    const float drawnBack = 100 / std::pow(cMainViewport::kCloserStep, 4.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screen << " press " << c.press << (c.ctrl ? " with Ctrl" : ""));
        // A Ctrl left from the case before would let a drag start where none is expected.
        ClearPressedKeys();
        if (c.ctrl)
            PressKey(VK_CONTROL);
        camera.SetRotateTarget(10);
        camera.SetDistanceTarget(100);
        // The press takes this as the origin; the held event then finds the cursor 10 right and 4
        // down of it.
        mouse.SetLastPosition(100, 100);
        Control(c.screen, "Background").FireEvent(c.press);
        mouse.SetLastPosition(110, 104);
        Control(c.screen, "Background").FireEvent(c.held);
        // A turning drag takes the full 10 pixels off the starting 10, a zooming one only the
        // share kZoomDragTurn, and without a drag the target stays at 10.
        EXPECT_FLOAT_EQ(camera.GetRotateTarget(), c.moves == eTurns ? turned : c.moves == eZooms ? zoomTurned : 10);
        EXPECT_FLOAT_EQ(camera.GetDistanceTarget(), c.moves == eZooms ? drawnBack : 100);
        // Set by hand, so that finding it cleared after the release proves that the release was
        // handled as the end of a drag.
        mouse.SetCursorSuppressed(true);
        Control(c.screen, "Background").FireEvent(c.release);
        // Over the in-game screen without Ctrl no drag began, so nothing is asked of the release
        // there.
        if (std::string(c.screen) == "GameViewport" || c.moves != eNothing)
        {
            EXPECT_FALSE(mouse.GetCursorSuppressed()) << "the release ends the drag";
        }
    }
    ClearPressedKeys();
}

// The window loses the activation in the middle of a drag and the button
// is let go elsewhere: the drag ends there, and the cursor's return to the
// window turns nothing.
TEST_F(MainViewportInputTest, LosingTheActivationMidDragEndsTheDrag)
{
    cMouse& mouse = cMouse::Instance();
    Camera().SetRotateTarget(1);
    s_Cursor = {400, 300};
    mouse.SetPosition(200, 200);
    // One frame with the button up comes first, so that the next one sees it go down; the frame
    // after the move then sees it held.
    Frame();
    KeyDown(VK_MBUTTON);
    Frame();
    mouse.SetLastPosition(210, 200);
    Frame();
    // An assertion, because without a running drag the checks below would pass for no reason.
    ASSERT_FLOAT_EQ(Camera().GetRotateTarget(), 1 - 10) << "the middle button drags";

    // Takes the place of the window losing its activation; the key is never let go by the test
    // itself.
    game->GetGui().ReleaseHeldButtons();
    // 200 pixels to the right of the drag's origin: a drag still alive would turn the camera by
    // them in the next frames.
    mouse.SetLastPosition(400, 250);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Camera().GetRotateTarget(), 1 - 10);
    EXPECT_FALSE(IsKeyPressed(kMiddleButtonKey));
    // The system's own key state must be up as well, or a later frame could read the button as
    // held again.
    EXPECT_EQ(GetAsyncKeyState(VK_MBUTTON), 0);
    // Buttons that were not held stay unpressed: no click from nowhere.
    EXPECT_FALSE(IsKeyPressed(kLeftButtonKey));
    EXPECT_FALSE(IsKeyPressed(kRightButtonKey));
}

TEST_F(MainViewportInputTest, TheCursorAtAnEdgeScrollsUnlessAButtonOrAFlightHoldsTheCamera)
{
    cMouse& mouse = cMouse::Instance();
    // Fixes the edges the cases rely on: columns 0 and 799, rows 0 and 599.
    mouse.SetFullScreen(800, 600);
    Camera().SetDistance(100);
    // The scroll speed grows with the camera's distance, here 100.
    const float speed = View().EdgeScrollSpeedRef() * 100;
    enum eHold
    {
        eNothing,
        eLeftButton,
        eRightButton,
        eFlight,
        eNoPlayerControl,
        eSuppressed,
    };
    // A 7 in the expected columns means that the axis was left alone, since every case starts with
    // a velocity of 7 on all three. Up and left are negative, and a corner sets both axes.
    struct cCase
    {
        const char* what;
        int x, y;
        eHold hold;
        float forward, lateral;
    };
    const cCase cases[] = {
        {"middle", 400, 300, eNothing, 7, 7},
        {"left", 0, 300, eNothing, 7, -speed},
        {"right", 799, 300, eNothing, 7, speed},
        {"top", 400, 0, eNothing, -speed, 7},
        {"bottom", 400, 599, eNothing, speed, 7},
        {"top left corner sets both", 0, 0, eNothing, -speed, -speed},
        {"bottom right corner", 799, 599, eNothing, speed, speed},
        {"left button held", 0, 0, eLeftButton, 7, 7},
        {"right button held", 0, 0, eRightButton, 7, 7},
        {"flying to a position", 0, 0, eFlight, 7, 7},
        {"the player commands nothing", 0, 0, eNoPlayerControl, 7, 7},
        {"edge tests suppressed", 0, 0, eSuppressed, 7, 7},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        mouse.SetPosition(c.x, c.y);
        ClearPressedKeys();
        if (c.hold == eLeftButton)
            PressKey(kLeftButtonKey);
        if (c.hold == eRightButton)
            PressKey(kRightButtonKey);
        // All the holds are set in every case, on or off, so none carries over from the row
        // before.
        Camera().SetPosTargetSet(c.hold == eFlight);
        World().SetSquadPlayerControlEnabled(c.hold != eNoPlayerControl);
        mouse.SetCursorSuppressed(c.hold == eSuppressed);
        // A value no edge would give tells an untouched axis from one set to zero.
        Camera().SetScrollVelocity(7, 7, 7);
        View().EdgeScroll(cMainViewport::kEdgeScrollSlot);
        EXPECT_FLOAT_EQ(Camera().GetScrollVelocity().x, c.forward);
        EXPECT_FLOAT_EQ(Camera().GetScrollVelocity().y, c.lateral);
        EXPECT_FLOAT_EQ(Camera().GetScrollVelocity().z, 7);
    }
    // Keys and mouse outlive the loop, so they are put back to neutral.
    ClearPressedKeys();
    mouse.SetCursorSuppressed(false);
}

TEST_F(MainViewportInputTest, TheDebugKillsEndTheEnemysSquadsOrTheOneSelectedOnlyInDebugSinglePlayer)
{
    // ownDies speaks of the first own squad only; the spare one has to survive in every row.
    struct cCase
    {
        const char* what;
        bool debug, multiplayer, killAll;
        int selected; // own squads selected
        bool ownDies, enemyDies;
    };
    // Kill all strikes the enemy and spares the own side; the single kill strikes the selected
    // squad, even an own one, and only if exactly one is selected. Each needs DebugMode and a game
    // without network.
    const cCase cases[] = {
        {"kill all: the enemy side", true, false, true, 0, false, true},
        {"kill: the one selected squad", true, false, false, 1, true, false},
        {"kill with two selected", true, false, false, 2, false, false},
        {"kill with none selected", true, false, false, 0, false, false},
        {"kill all without DebugMode", false, false, true, 0, false, false},
        {"kill without DebugMode", false, false, false, 1, false, false},
        {"kill all in a network game", true, true, true, 0, false, false},
        {"kill in a network game", true, true, false, 1, false, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case plays a new world, so the count of squads starts over with it.
        squadCount = 0;
        PlayNewWorld(c.debug ? kDebugProgram : nullptr);
        cSquad& own = AddSquad("Own", kOwn, 0);
        cSquad& spare = AddSquad("Spare", kOwn, 1);
        cSquad& enemy = AddSquad("Enemy", kEnemy, 0);
        // Only units placed from a prototype take damage.
        for (cSquad* squad : {&own, &spare, &enemy})
        {
            MemberOf(*squad).SetPrototype(&Prototype());
            // Well above zero, so a squad counts as killed only if the kill took the points.
            MemberOf(*squad).SetHP(50);
        }
        for (cSquad* squad : {&own, &spare})
            if (c.selected > (squad == &own ? 0 : 1))
                Selector().Select(squad);
        // Switched on only around the kill, so that building the world and the next case run as
        // single player.
        game->SetMultiplayer(c.multiplayer);
        if (c.killAll)
            View().KillAllSquads();
        else
            View().KillSelectedSquad();
        game->SetMultiplayer(false);
        EXPECT_EQ(AllKilled(own), c.ownDies);
        // Holds even where the spare squad is selected too, because two selected squads make the
        // kill do nothing.
        EXPECT_FALSE(AllKilled(spare));
        EXPECT_EQ(AllKilled(enemy), c.enemyDies);
    }
}

TEST_F(MainViewportInputTest, ScreenshotsTakeTheNextFreeNumberAndAFailedWriteIsAWarning)
{
    const std::string kept = "an earlier shot";
    WriteFile("ScreenShot000.tga", kept);
    WriteFile("ScreenShot001.tga", kept);
    // A folder under the next name: free to take, impossible to write.
    std::filesystem::create_directory(m_Tree.Root() / "ScreenShot002.tga");
    std::vector<std::string> logged;
    // The tap writes into a local vector, so it must be taken off again before the test ends.
    WarningLog.SetLineTap([&](const CString& line) { logged.push_back(Str(line)); });

    View().SaveScreenshot();
    WarningLog.SetLineTap(nullptr);
    // Only the first save ran under the tap: one failed write, one warning.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("ScreenShot002.tga"), std::string::npos) << logged[0];
    // The failed number is passed over, not tried again, so these two saves give 003 and 004.
    View().SaveScreenshot();
    View().SaveScreenshot();

    EXPECT_EQ(m_Tree.Read("ScreenShot000.tga"), kept);
    EXPECT_EQ(m_Tree.Read("ScreenShot001.tga"), kept);
    for (const char* name : {"ScreenShot003.tga", "ScreenShot004.tga"})
    {
        ASSERT_TRUE(std::filesystem::is_regular_file(m_Tree.Root() / name)) << name;
        // Bytes 12 to 15 of a TGA header hold width and height, low byte first: 0x0320 is 800 and
        // 0x0258 is 600. The length of 4 is given so that the string does not depend on a
        // terminator.
        EXPECT_EQ(m_Tree.Read(name).substr(12, 4), std::string("\x20\x03\x58\x02", 4)) << "800 x 600";
    }
}

TEST_F(MainViewportInputTest, TheChatKeyVeilsASinglePlayerGameAndTogglesTheChatOfANetworkGame)
{
    // pleaseWait and chatShown are the states expected after one press of the chat key.
    struct cCase
    {
        const char* what;
        bool multiplayer, inGameShown;
        bool pleaseWait, chatShown;
    };
    const cCase cases[] = {
        {"single player: please wait", false, true, true, false},
        {"network game: the chat opens", true, true, false, true},
        {"network game without the in-game screen", true, false, false, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world for each case, so a veil or chat opened by the row before does not count in
        // this one.
        PlayNewWorld();
        if (!c.inGameShown)
            Screen("InGameScreen").Deactivate();
        game->SetMultiplayer(c.multiplayer);
        View().OpenChat();
        EXPECT_EQ(game->GetPleaseWait(), c.pleaseWait);
        EXPECT_EQ(Active("InGameChat"), c.chatShown);
        // Only an open chat can show the second half of the toggle.
        if (c.chatShown)
        {
            View().OpenChat();
            EXPECT_FALSE(Active("InGameChat")) << "a second press closes it";
        }
        // Back to single player before the next case builds its world.
        game->SetMultiplayer(false);
    }
}
} // namespace
