// The in-game screen in the real game on a GUI file holding its controls:
// its bindings, what each activation resets, the command panel, the
// selection by click, box and squad keys, and the 10 Hz refresh.
#include "InGameFixture.h"
#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Common/System/DataErrors.h"
#include "Common/System/ManualClock.h"
#include "Game/AI/Knowledge.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/MessagePopups.h"
#include "Game/ScriptFunctions/InterfaceCalls.h"
#include "Game/ScriptFunctions/MissionCalls.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/SmallWorldDialogs.h"

#include "ScreensFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the in-game screen inside a running game: each test puts squads into the fixture's world,
// feeds it keys, clicks, drags or clock time, and reads back the selection, the controls, the
// camera or the recorded draws. The tests share no state beyond what the fixture sets up, but
// within a test the order counts. A changed squad reaches the panel and the icons through an
// update call or a refresh, and a moved pointer takes effect through frames. Two sibling fixtures
// swap in another GUI text or other game data, and the later tests cover camera input, the
// mission's end and the edges drawn round the map.
class InGameScreenTest : public cInGameFixture
{
};

// The movement style's picture control lists walking and running only.
class InGameStylePictureTest : public cInGameFixture
{
protected:
    // Splices one more control into the fixture's GUI text, just before the button's section
    // header, so that both sections stay whole. The header has to be in the text: otherwise find
    // gives npos and insert throws std::out_of_range.
    std::string GuiFile() const override
    {
        std::string gui = InGameGuiFile();
        const size_t button = gui.find("[MOVEMENT_STYLE_Button]");
        return gui.insert(button, "[MOVEMENT_STYLE_Image] { type = \"Image\" Pos = 380, 380 "
                                  "Filename = \"gfx/walk.tga\", \"Walk\" Filename = \"gfx/run.tga\", \"Run\" }\n");
    }
};

// The level's objectives table holds three; its mission hands out two. The
// game's texts name the objectives' results.
class InGameMissionTest : public cInGameFixture
{
protected:
    // Writes both files as the loader expects them: bracketed key and text pairs, then a
    // tab-separated table with one header row. SCOUT is the row that is never handed out, so it
    // shows up in a result only if the finished screen reads the table instead of the mission.
    void WriteGameData() override
    {
        WriteFile("Text/English.txt", "[Open][Open ground]\n[COMPLETED][done]\n[FAILED][lost]\n[IN_PROGRESS][open]\n");
        WriteFile("inf/missionobjectives.txt", "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\n"
                                               "SCOUT\tValley\tScout the hills\tUp the hills.\n"
                                               "HOLD\tValley\tHold the ford\tAt the river.\n"
                                               "TAKE\tValley\tTake the bridge\tOver the river.\n");
    }
    // The mission script's calls, each run in a script machine of its own.
    static void Run(cESProcedure& call)
    {
        cESVirtualMachine machine;
        cESContext context(&machine);
        // Each helper below ends here, so a script call that answers false fails the test that
        // made it.
        EXPECT_TRUE(call.Execute(&context));
    }
    static void AddObjective(const char* id)
    {
        cSAddObjective call;
        call.SetID(id);
        Run(call);
    }
    static void Decide(const char* id, const char* state)
    {
        cSSetObjectiveState call;
        call.SetID(id);
        call.SetState(state);
        Run(call);
    }
    static void EndMission(const char* state)
    {
        cSSetGlobalState call;
        call.SetState(state);
        Run(call);
    }
};

// Each count of 1 rules out two failures at once: 0 would mean that the binding was lost, 2 that a
// second registration was added beside the first and the handler would run twice for one event.
TEST_F(InGameScreenTest, EachButtonKeepsOneBindingAKeyAndActivationsDoNotPileUp)
{
    cEventHolder& satchel = Panel("THROW_SATCHEL_Button").GetEvents();
    EXPECT_EQ(Bindings(satchel, kGuiLeftReleased, &InGame()), 1) << "the second pair replaced the first";
    EXPECT_EQ(Bindings(satchel, kGuiLeftPressed, &InGame()), 1);
    EXPECT_FALSE(Panel("AirStrikeText").IsVisible());

    EXPECT_TRUE(Active("InGameScreen"));
    cEventHolder& selection = Selector().GetEvents();
    EXPECT_EQ(Bindings(selection, 0, &InGame()), 1);
    // The selector belongs to the world and outlives this switch, so a binding that deactivation
    // left behind would be counted together with the one activation adds.
    Screen("InGameScreen").Deactivate();
    Screen("InGameScreen").Activate();
    EXPECT_EQ(Bindings(selection, 0, &InGame()), 1) << "deactivation took the last level's binding";

    // The world's own notification refreshes the icons' selection marks.
    cEventHolder& worldEvents = World().GetEventHolder();
    EXPECT_EQ(Bindings(worldEvents, 0, &InGame()), 1);
    cSquad& squad = AddSquad("Own");
    // The icons are built before the selection changes, and the assertion after Select shows that
    // selecting alone leaves the mark hidden. The mark seen at the end can therefore come only
    // from the world's event.
    InGame().UpdateFriendlyIcons();
    Selector().Select(&squad);
    ASSERT_FALSE(Panel("SquadIconSelection01").IsVisible());
    worldEvents.Fire(0, -1);
    EXPECT_TRUE(Panel("SquadIconSelection01").IsVisible());
}

// A cut scene takes the interface away and gives it back by the scripts'
// calls. A popup shown before it outlasts the cut scene, however long: back,
// it shows for the rest of its time, counted in the game time the interface
// was shown.
TEST_F(InGameScreenTest, APopUpShownBeforeACutSceneShowsTheRestOfItsTimeAfterIt)
{
    const auto* popups = dynamic_cast<const cMessagePopups*>(World().GetMessagePopups());
    ASSERT_NE(popups, nullptr);
    auto& text = dynamic_cast<cPrismText&>(Panel("MessagePopupText"));
    // Runs the game in small steps until the condition holds. The 400 rounds of Wait(25) are a
    // limit: a condition that never comes true ends the loop and fails in the assertion after it
    // instead of hanging the test.
    const auto play = [&](const std::function<bool()>& until) {
        for (int frames = 0; frames < 400 && !until(); ++frames)
        {
            Wait(25);
            Frame();
        }
    };
    // The world's game time counts ticks of 10 ms.
    const auto gameMs = [&] { return World().GetGameTime() * 10; };
    // The popup's whole life is its wait, display and fade times together. The test measures
    // against this sum three times: the cut scene must last longer, and the time shown after it
    // has a lower and an upper bound derived from it.
    const int ran = popups->GetWaitTime() + popups->GetDisplayTime() + popups->GetFadeTime();
    World().ShowPopupText("Hold the bridge");
    Frame();
    const int shownAt = gameMs();
    ASSERT_TRUE(popups->IsShowing());
    ASSERT_TRUE(text.IsVisible());

    cESVirtualMachine machine;
    cESContext context(&machine);
    cSUserInterfaceSwitchOff off;
    off.Execute(&context);
    play([] { return !Active("InGameScreen"); });
    ASSERT_FALSE(Active("InGameScreen")) << "the interface went";
    // Taken after the interface has gone, so it includes the time the switch-off needed while the
    // popup was still counting.
    const int shownBefore = gameMs() - shownAt;
    ASSERT_LT(shownBefore, ran);
    const int awayAt = gameMs();
    play([&] { return gameMs() - awayAt > ran; });
    ASSERT_GT(gameMs() - awayAt, ran) << "the cut scene outlasts the popup's whole time";

    cSUserInterfaceSwitchOn on;
    on.Execute(&context);
    // Stops at the first Wait after which the screen is active, so backAt lies at most one such
    // step after the return and hardly shortens the time measured from it.
    for (int ticks = 0; ticks < 100 && !Active("InGameScreen"); ++ticks)
        Wait(25);
    ASSERT_TRUE(Active("InGameScreen")) << "the interface came back";
    const int backAt = gameMs();
    Frame();
    EXPECT_TRUE(popups->IsShowing()) << "the time away did not count";
    EXPECT_TRUE(text.IsVisible());
    EXPECT_EQ(Str(text.GetText()), "Hold the bridge");
    play([&] { return !popups->IsShowing(); });
    // With a life of 5000 ms, for example, of which 400 were shown before the cut scene, this must
    // be at least 4600 and below 5000. Exactly 5000 or more would mean the popup had started over.
    const int shownAfter = gameMs() - backAt;
    EXPECT_GE(shownAfter, ran - shownBefore) << "the rest of its time";
    EXPECT_LT(shownAfter, ran) << "the time shown before the cut scene counted";
    EXPECT_FALSE(text.IsVisible());
}

// The key's binding sits in the hot keys of the always shown screen but is owned by the in-game
// screen, so it has to work while the in-game screen itself is inactive.
TEST_F(InGameScreenTest, TheOptionsKeyWorksWithOnlyTheAlwaysShownScreen)
{
    Screen("InGameScreen").Deactivate();
    Screen("GameViewport").Deactivate();
    ASSERT_NE(Screen("Continous").GetHotKeys().Find("InGameOptions"), nullptr);
    EXPECT_EQ(Bindings(Screen("Continous").GetHotKeys().Find("InGameOptions")->GetEvents(), kGuiKeyReleased, &InGame()), 1);
    EXPECT_TRUE(Active("Continous"));
    // While the options screen shows (its flag), the key opens nothing.
    game->SetOptionsVisited(true);
    Tap(VK_ESCAPE);
    EXPECT_FALSE(Active("InGameOptions"));
    EXPECT_FALSE(game->IsPaused());
    game->SetOptionsVisited(false);
    Tap(VK_ESCAPE);
    EXPECT_TRUE(Active("InGameOptions"));
    EXPECT_TRUE(InGame().OptionsPausedGameRef());
}

TEST_F(InGameScreenTest, ThePanelOffersWhatEverySelectedSquadKnowsPackedFiveARow)
{
    InGame().UpdateCommandPanel();
    for (const char* name : kCommandButtons)
        EXPECT_FALSE(Panel(name).IsVisible()) << name << ": nothing selected";
    EXPECT_FALSE(Panel("MOVEMENT_STYLE_Button").IsVisible());

    // HEAL is the one command the two squads do not share. Shown button n, counted from 0, goes to
    // column n % 5 and row n / 5: FORMATION is n = 4 and closes the first row, HEAL is n = 5 and
    // opens the second at kCellY + kCellH.
    cSquad& first = AddSquad("First", kOwn, 0, "MOVE|STOP|GUARD|ASSAULT|FORMATION|HEAL");
    cSquad& second = AddSquad("Second", kOwn, 1, "MOVE|STOP|GUARD|ASSAULT|FORMATION");
    Selector().Select(&first);
    InGame().UpdateCommandPanel();
    struct cPlace
    {
        const char* name;
        float x, y;
    };
    // HIDE is not offered: STOP takes place 1; the sixth button starts row two.
    for (const cPlace& place : {cPlace{"MOVE_Button", kCellX, kCellY}, cPlace{"STOP_Button", kCellX + kCellW, kCellY},
                                cPlace{"GUARD_Button", kCellX + 2 * kCellW, kCellY},
                                cPlace{"FORMATION_Button", kCellX + 4 * kCellW, kCellY},
                                cPlace{"HEAL_Button", kCellX, kCellY + kCellH}})
    {
        EXPECT_TRUE(Panel(place.name).IsVisible()) << place.name;
        EXPECT_FLOAT_EQ(Place(place.name).x, place.x) << place.name;
        EXPECT_FLOAT_EQ(Place(place.name).y, place.y) << place.name;
    }
    EXPECT_FALSE(Panel("HIDE_Button").IsVisible());
    EXPECT_TRUE(Panel("MOVEMENT_STYLE_Button").IsVisible());

    Selector().Select(&second);
    InGame().UpdateCommandPanel();
    EXPECT_FALSE(Panel("HEAL_Button").IsVisible()) << "the second squad does not know it";

    // The second squad is still selected and still under control, so the panel emptying shows that
    // the flag of the squad selected first is enough to withdraw the commands.
    first.SetPlayerControlEnabled(false);
    InGame().UpdateCommandPanel();
    EXPECT_FALSE(Panel("MOVE_Button").IsVisible()) << "the first squad decides control";
}

TEST_F(InGameScreenTest, TheWaitingOrHeldCommandIsDrawnPressed)
{
    cSquad& squad = AddSquad("Squad", kOwn, 0, "MOVE|STOP|FORMATION");
    Selector().Select(&squad);
    // Casting to a reference makes a control of another type throw std::bad_cast and fail the
    // test, where a pointer cast would give null.
    auto on = [&](const char* name) { return dynamic_cast<cPrismToggleButton&>(Panel(name)).on; };

    InGame().PressCommandButton(24);
    InGame().UpdateCommandPanel();
    EXPECT_TRUE(on("STOP_Button")) << "held down";

    // Selecting a command stands for letting the button go: it clears the held state and, for this
    // command, starts waiting for a position. That is why STOP goes up in the same update that
    // shows MOVE down.
    InGame().SelectCommand(1);
    InGame().UpdateCommandPanel();
    EXPECT_EQ(InGame().GetTargetingMode(), cInGameScreen::ePositionTarget);
    EXPECT_FALSE(on("STOP_Button")) << "the release let go of it";
    EXPECT_TRUE(on("MOVE_Button")) << "waiting for its target";

    // MOVE is still waiting here. The new command takes its place without a cancel in between, and
    // its choice is made in a popup menu instead of by a click on the ground.
    InGame().SelectCommand(12);
    EXPECT_EQ(InGame().GetTargetingMode(), cInGameScreen::eFormationChoice);
    EXPECT_TRUE(dynamic_cast<cPrismPopupMenu&>(Panel("FormationSelectorMenu")).IsOpen());

    // A click on the game view cancels the waiting command and selects nothing.
    InGame().OnViewLeftButtonDown();
    InGame().OnViewLeftButtonUp();
    EXPECT_EQ(InGame().GetTargetingMode(), cInGameScreen::eNoTarget);
    EXPECT_EQ(Selected(), std::vector<cNamedObject*>{&squad});

    // A selection that replaces the old one cancels it too.
    InGame().SelectCommand(1);
    // The same squad is chosen again, so the contents of the selection do not change. It is the
    // replacing itself that cancels the command.
    Selector().SelectOnly(&squad);
    EXPECT_EQ(InGame().GetTargetingMode(), cInGameScreen::eNoTarget);
}

TEST_F(InGameScreenTest, ABoxSelectsTheOwnSquadsInsideItByOrder)
{
    // Late is added first but has the higher Order, so a result in order of creation would differ
    // from the expected one. Outside has Order 0 and would come first if the box caught it.
    cSquad& late = AddSquad("Late", kOwn, 5);
    cSquad& early = AddSquad("Early", kOwn, 1);
    cSquad& enemy = AddSquad("Enemy", kEnemy, 0);
    cSquad& outside = AddSquad("Outside", kOwn, 0);
    outside.SetPos({60, 60, 0});
    // The box is the smallest rectangle round the three projected squads, so squads lie exactly on
    // its borders and are found only if the borders count as inside. The enemy is within it too
    // and must be left out for its owner.
    const tVec2 a = OnScreen(late), b = OnScreen(early), e = OnScreen(enemy);
    const tVec2 low = {std::min({a.x, b.x, e.x}), std::min({a.y, b.y, e.y})};
    const tVec2 high = {std::max({a.x, b.x, e.x}), std::max({a.y, b.y, e.y})};
    // A drag with a side of 4 counts as a click, as the third case shows. The width is therefore
    // checked to be over 4 and the height is stretched to at least 5, or the first two cases would
    // not be boxes.
    ASSERT_GT(high.x - low.x, 4.0f);
    const float height = std::max(high.y - low.y, 5.0f);

    struct cCase
    {
        const char* what;
        tVec2 from, to;
        std::vector<cNamedObject*> expected;
    };
    const std::vector<cCase> cases = {
        {"borders included", low, {high.x, low.y + height}, {&early, &late}},
        {"drawn backwards", {high.x, low.y + height}, low, {&early, &late}},
        {"10 x 4 is a click on nothing", {low.x, low.y}, {low.x + 10, low.y + 4}, {}},
    };
    for (const cCase& c : cases)
    {
        // Each case starts from an empty selection, so the click on nothing is not asked here to
        // clear anything.
        Selector().ClearSelection();
        Drag(c.from, c.to);
        EXPECT_EQ(Selected(), c.expected) << c.what;
    }

    // Three own squads are now in the box: Early with Order 1, this one with 3 and Late with 5.
    // Late is already selected, so it keeps its first place and is not added again, and the other
    // two follow by Order.
    enemy.SetOwner(kOwn);
    enemy.SetOrder(3);
    Selector().ClearSelection();
    Selector().Select(&late);
    KeyDown(VK_SHIFT);
    Drag(low, {high.x, low.y + height});
    KeyUp(VK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<cNamedObject*>{&late, &early, &enemy})) << "Shift appends by Order, once each";
}

TEST_F(InGameScreenTest, AClickSelectsThePickedUnitsSquad)
{
    cSquad& own = AddSquad("Own");
    cSquad& other = AddSquad("Other", kEnemy);
    // The view picks units, not squads, so each case hands it a member and expects the squad that
    // member belongs to.
    cUnit& ownUnit = MemberOf(own);
    cUnit& otherUnit = MemberOf(other);
    struct cCase
    {
        const char* what;
        cUnit* picked;
        bool emperor;
        std::vector<cNamedObject*> expected;
    };
    const std::vector<cCase> cases = {
        {"own squad", &ownUnit, false, {&own}},
        {"another side's", &otherUnit, false, {}},
        {"another side's with EmperorMode", &otherUnit, true, {&other}},
        {"nothing under the cursor", nullptr, false, {}},
    };
    for (const cCase& c : cases)
    {
        Selector().ClearSelection();
        // Set afresh in each case, since the mode lives in the world and would otherwise carry
        // over from the case before. With it on, the owner no longer matters for a click.
        World().SetEmperorMode(c.emperor);
        View().SetPickedEntity(c.picked);
        InGame().OnViewLeftButtonDown();
        InGame().OnViewLeftButtonUp();
        EXPECT_EQ(Selected(), c.expected) << c.what;
    }
    World().SetEmperorMode(false);
    // Both squads are selected before the pick, so Shift has something to remove. The result keeps
    // Other, which shows that only the picked squad goes and the rest of the selection stays.
    Selector().Select(&other);
    Selector().Select(&own);
    View().SetPickedEntity(&ownUnit);
    KeyDown(VK_SHIFT);
    InGame().SelectPickedSquad();
    EXPECT_EQ(Selected(), (std::vector<cNamedObject*>{&other})) << "Shift takes a selected squad away";
    KeyUp(VK_SHIFT);

    // The order matters: the unit leaves the world first, which clears the view's pick, then the
    // squad's member list, and is destructed last. Destructing it earlier would leave the squad or
    // the view with a pointer to a unit that is gone.
    World().GetEntities().RemoveObject(&ownUnit);
    EXPECT_EQ(View().PickedEntityRef(), nullptr) << "a unit leaving the world is no longer picked";
    own.ForgetMember(ownUnit);
    ownUnit.Destruct();
}

TEST_F(InGameScreenTest, ALevelTheEditorMakesUnderTheShownViewStillDropsAPickedUnitThatLeaves)
{
    // The view stays shown from play through the editor's new level and back into play.
    constexpr UINT kNewLevelCommand = 57600;
    // Entering the editor, making a level and starting the game replaces the world without the
    // view ever being deactivated. The view therefore cannot count on its own activation to start
    // listening to the new world's entities.
    game->EnterEditor();
    CMainFrame frame{true};
    frame.SetDialogs(std::make_unique<cSmallWorldDialogs>());
    ASSERT_TRUE(frame.RunCommand(kNewLevelCommand));
    // This is the premise of the test: had the view been hidden and shown again, its activation
    // could have done the binding and the check below would prove nothing.
    ASSERT_TRUE(Active(cMainViewport::kName));
    game->StartGame();

    cSquad& squad = AddSquad("Own");
    cUnit& unit = MemberOf(squad);
    View().SetPickedEntity(&unit);
    World().GetEntities().RemoveObject(&unit);
    EXPECT_EQ(View().PickedEntityRef(), nullptr) << "the unit's leaving is heard in the new level too";
    squad.ForgetMember(unit);
    unit.Destruct();
    // The refresh's cursor and tool tip read the pick: nothing of the unit is left to read.
    InGame().Update(cInGameScreen::kRefreshSlot);
    Frame();
}

TEST_F(InGameScreenTest, ASquadKeySelectsItsIconsSquadAndASecondPressSoonMovesTheCamera)
{
    // Time moves only by the Advance calls while this clock is in place, which makes the 499 ms
    // below exact and independent of how fast the test runs.
    cManualClock clock;
    cSquad& second = AddSquad("Second", kOwn, 2);
    cSquad& first = AddSquad("First", kOwn, 1);
    AddSquad("Theirs", kEnemy, 0);
    // A mounted squad still gets an icon, so three icons are expected from four squads: First,
    // Second and Mounted by Order, without the enemy's.
    cSquad& mounted = AddSquad("Mounted", kOwn, 3);
    mounted.SetStatus(cSquadStatusEnum::eSomeMemberEnabled | cSquadStatusEnum::eMounted);
    InGame().UpdateFriendlyIcons();
    ASSERT_EQ(InGame().GetFriendlyIcons().size(), 3u);
    EXPECT_EQ(&InGame().GetFriendlyIcons()[0]->GetSquad(), &first) << "icons go by Order";

    auto& camera = dynamic_cast<cCameraController&>(*World().GetCameraController());
    camera.SetPosTargetSet(false);
    Tap('2');
    EXPECT_EQ(Selected(), std::vector<cNamedObject*>{&second});
    EXPECT_FALSE(camera.GetPosTargetSet());
    // The first press only selects, as the unset camera target shows. 499 ms is just inside the
    // limit of 500, so the next press on the same key counts as the second one.
    clock.Advance(499);
    Tap('2');
    EXPECT_TRUE(camera.GetPosTargetSet()) << "the second press within 500 ms";
    EXPECT_EQ(camera.GetPosTarget(), second.GetPos());
    camera.SetPosTargetSet(false);
    clock.Advance(600);
    Tap('2');
    EXPECT_FALSE(camera.GetPosTargetSet()) << "600 ms later it only selects again";

    // Slots count from 0 while the keys count from 1: slot 2 is the third icon, Mounted, and key
    // '2' above was slot 1. A refused or empty slot leaves the old selection as it was.
    InGame().SelectSquad(2);
    EXPECT_EQ(Selected(), std::vector<cNamedObject*>{&second}) << "a mounted squad is refused";
    InGame().SelectSquad(7);
    EXPECT_EQ(Selected(), std::vector<cNamedObject*>{&second}) << "no icon in that slot";
    KeyDown(VK_SHIFT);
    Tap('1');
    KeyUp(VK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<cNamedObject*>{&second, &first})) << "AddSelectSquad adds";

    // No icon update is called between the removal and the check, so the icon must go with the
    // world's own notice: three icons become two at once.
    World().GetEntities().RemoveObject(&first);
    EXPECT_EQ(InGame().GetFriendlyIcons().size(), 2u) << "an icon never outlives its squad in the world";
    World().GetEntities().AddObject(&first);
}

TEST_F(InGameScreenTest, TheRefreshNamesTheSelectionShowsThePauseAndDropsWhatThePlayerNoLongerCommands)
{
    cSquad& first = AddSquad("First", kOwn, 0);
    cSquad& second = AddSquad("Second", kOwn, 1);
    Selector().Select(&first);
    Selector().Select(&second);
    game->Pause();
    // One refresh period at 10 Hz. The game is paused at this point, so the refresh has to run on
    // while game time stands still, or the pause text would never appear.
    Advance(100);
    const CString name = dynamic_cast<cPrismText&>(Panel("SquadName")).GetText();
    // rfind with position 0 asks whether the text starts with the given string: the name line
    // begins with the number of selected squads when there are several.
    EXPECT_EQ(Str(name).rfind("2 ", 0), 0u) << Str(name);
    EXPECT_TRUE(Panel("PausedText").IsVisible());
    EXPECT_EQ(InGame().GetFriendlyIcons().size(), 2u);

    game->Resume();
    // The squad stays in the selector when it loses control. It is the next refresh that goes
    // through the selection and drops it.
    second.SetPlayerControlEnabled(false);
    Advance(100);
    EXPECT_FALSE(Panel("PausedText").IsVisible());
    EXPECT_EQ(Selected(), std::vector<cNamedObject*>{&first}) << "no longer commandable";

    // The first squad's own flag is still on, so this shows that the world's switch overrides the
    // flags of the single squads.
    World().SetSquadPlayerControlEnabled(false);
    Advance(100);
    EXPECT_TRUE(Selected().empty()) << "the player has no control at all";
}
// A crawling squad selected: the refresh, ten times a second, asks for a
// picture the control does not list. Played, that is raised by the first
// refresh only; in the editor form it is told once; the refreshes go on.
TEST_F(InGameStylePictureTest, APictureTheControlDoesNotListIsRaisedOnceInPlayOrToldOnceInTheEditorForm)
{
    // The played round comes first and uses the fixture's own world. The second one starts a new
    // world in the editor form, so the squad and the selection are made anew in each round.
    for (const bool editorForm : {false, true})
    {
        if (editorForm)
        {
            cDataErrors::NewRun(); // a program run of its own
            PlayNewWorld("[Default]\n{\nEditorMode = 1\n}\n");
        }
        // Made once per round, so boxes shown in one round are not counted in the other.
        cShownBoxes shown;
        cSquad& crawlers = AddSquad("Crawlers");
        crawlers.SetMovementStyle(1);
        Selector().Select(&crawlers);
        // The catch sits inside the loop, so one raised refresh does not keep the others from
        // running. Of five refreshes the played form may raise one, which leaves four that must
        // pass, and an exception of another type still fails the test.
        int raised = 0;
        for (int refresh = 0; refresh < 5; ++refresh)
        {
            try
            {
                Advance(100);
            }
            catch (const cItemNotFoundException&)
            {
                ++raised;
            }
        }
        EXPECT_EQ(raised, editorForm ? 0 : 1) << (editorForm ? "editor form" : "played");
        // Counts only the boxes that name the missing picture, so a box about something else does
        // not disturb the count. The full list is printed on failure.
        const auto naming = [](const std::string& box) { return box.find("Crawl") != std::string::npos; };
        EXPECT_EQ(std::count_if(shown.boxes.begin(), shown.boxes.end(), naming), editorForm ? 1 : 0)
            << testing::PrintToString(shown.boxes);
        EXPECT_TRUE(Panel("MOVEMENT_STYLE_Button").IsVisible()) << "the panel refreshed on";
    }
}

TEST_F(InGameScreenTest, TheHoverMarkFollowsThePickedSquadWhileThePointerIsOnTheScreen)
{
    cSquad& squad = AddSquad("Squad");
    cUnit& unit = MemberOf(squad);
    View().SetPickedEntity(&unit);
    s_Cursor = {400, 300};
    Frame(); // the pointer's control is found after the frame draws
    Frame();
    EXPECT_EQ(Selector().GetFocus(), &squad) << "the view's after-render moved the mark";

    // The pick itself is unchanged here. The mark has to go because the unit's status is looked at
    // again in each frame, not because the view picked something else.
    unit.SetUnitStatus(unit.GetUnitStatus() | cUnit::eDead);
    Frame(); // the pointer's control is found after the frame draws
    Frame();
    EXPECT_EQ(Selector().GetFocus(), nullptr) << "a dead unit drops the mark";

    unit.SetUnitStatus(unit.GetUnitStatus() & ~cUnit::eDead);
    Frame(); // the pointer's control is found after the frame draws
    Frame();
    ASSERT_EQ(Selector().GetFocus(), &squad);
    // Over another screen's control the mark stays as it was.
    Screen("MainMenu").Activate();
    // Five units in from the corner of the control's first area puts the pointer on the control,
    // not on its edge.
    const cPrism2dAreas::cRect& area = Control("MainMenu", "Campaign").GetAreas().GetArea(0);
    s_Cursor = {area.x + 5, area.y + 5};
    // This frame must come before the pick is cleared. The pointer's control is found only after
    // drawing, so with the pick cleared first the game view would still count as under the pointer
    // and would drop the mark.
    Frame();
    View().SetPickedEntity(nullptr);
    Frame();
    EXPECT_EQ(Selector().GetFocus(), &squad);
    Screen("MainMenu").Deactivate();
    Frame(); // the pointer's control is found after the frame draws
    Frame();
    EXPECT_EQ(Selector().GetFocus(), nullptr) << "back over the view with nothing picked";
}

TEST_F(InGameScreenTest, ChatLinesArriveOnlyInNetworkGamesEscapedAndAtMostThirtyTwo)
{
    InGame().AddChatLine("single player");
    EXPECT_TRUE(InGame().GetChatMessages().empty());

    game->SetMultiplayer(true);
    for (int i = 0; i < 33; ++i)
        InGame().AddChatLine(("line " + std::to_string(i) + " #iQUIT#").c_str());
    game->SetMultiplayer(false);
    const auto& lines = InGame().GetChatMessages();
    ASSERT_EQ(lines.size(), cInGameScreen::kMaxChatMessages);
    EXPECT_EQ(Str(lines.front().text), "line 1  iQUIT ") << "the oldest went; codes are no codes";
    EXPECT_EQ(Str(lines.back().text), "line 32  iQUIT ");
    EXPECT_FLOAT_EQ(lines.back().x, 20);
    EXPECT_FLOAT_EQ(lines.back().y, 430);
}
} // namespace

// ---------------------------------------------------------------- camera input, hot keys and the mission's end

namespace
{
// Throws std::bad_cast if the world's controller is of another type. The reference is into the
// world's own controller, so it must not be used once that world is gone.
cCameraController& CameraOf(cWorld& world) { return dynamic_cast<cCameraController&>(*world.GetCameraController()); }
} // namespace

TEST_F(InGameScreenTest, ScrollKeysDriveTheCameraByTheirFlags)
{
    cCameraController& camera = CameraOf(World());
    camera.SetDistance(200);
    // The scroll speed is a hundredth of the camera's distance, here 0.01 * 200 = 2 per axis, so a
    // camera further away scrolls faster.
    const float speed = 0.01f * 200;
    struct cCase
    {
        uint32_t flags;
        float forward, lateral;
    };
    // The flags are bits that add up: 1 and 2 are the two lateral directions, 4 and 8 the two
    // along the view. 5 is 4 + 1 and gives -2 on both axes, so a diagonal keeps full speed on each
    // and is not scaled down.
    for (const cCase& c : {cCase{1, 0, -speed}, cCase{2, 0, speed}, cCase{4, -speed, 0}, cCase{8, speed, 0},
                           cCase{5, -speed, -speed}, cCase{6, -speed, speed}, cCase{9, speed, -speed},
                           cCase{10, speed, speed}})
    {
        SCOPED_TRACE(c.flags);
        // Starting from 7 on each axis makes a component that Scroll forgets to write stand out.
        // The expected zeros mean that it sets the whole velocity and does not add to it.
        camera.SetScrollVelocity(7, 7, 7);
        InGame().Scroll(c.flags);
        EXPECT_FLOAT_EQ(camera.GetScrollVelocity().x, c.forward);
        EXPECT_FLOAT_EQ(camera.GetScrollVelocity().y, c.lateral);
        EXPECT_FLOAT_EQ(camera.GetScrollVelocity().z, 0);
    }
}

TEST_F(InGameScreenTest, AWheelNotchOverTheGameIsTwentySixStepsOfTheDistance)
{
    cCameraController& camera = CameraOf(World());
    camera.SetDistanceTarget(100);
    // Read back rather than assumed to be 100, so the expectations hold for whatever value the
    // camera keeps.
    const float start = camera.GetDistanceTarget();
    cPrism& prism = *cPrism::Instance();
    // The frame after moving the cursor finds the control under it. Without that frame the wheel
    // would go to whatever control was found before.
    s_Cursor = {400, 300};
    Frame();
    // A turn of 120 makes 26 whole steps, each multiplying the distance by 0.99. From 100 that
    // gives about 77.0, and the same turn backward divides by the same factor and returns to the
    // start. A turn of 4 is less than one step and changes nothing.
    prism.AddWheel(120);
    Frame();
    EXPECT_NEAR(camera.GetDistanceTarget(), start * std::pow(0.99f, 26), 1e-3) << "forward: closer";
    prism.AddWheel(-120);
    Frame();
    EXPECT_NEAR(camera.GetDistanceTarget(), start, 1e-3) << "backward: as far again";
    prism.AddWheel(4);
    Frame();
    EXPECT_NEAR(camera.GetDistanceTarget(), start, 1e-3) << "less than a step";
}

TEST_F(InGameScreenTest, AZoomDragStepsPerPixelTurnsAThirdAndRestsWhileTheLeftButtonIsDown)
{
    cCameraController& camera = CameraOf(World());
    cMouse& mouse = cMouse::Instance();
    camera.SetDistanceTarget(100);
    camera.SetRotateTarget(10);
    mouse.SetLastPosition(100, 100);
    View().BeginCameraDrag();
    mouse.SetLastPosition(110, 103);
    // The drag began at (100, 100) and the mouse is now at (110, 103). While the left button is
    // down the call must not take up this movement either, since the next call, with the mouse
    // unmoved, is expected to apply all of it.
    PressKey(kLeftButtonKey);
    View().ZoomDrag();
    EXPECT_FLOAT_EQ(camera.GetDistanceTarget(), 100) << "the left button holds the zoom";
    ClearPressedKeys();
    View().ZoomDrag();
    // Three pixels down are three steps: 100 / 0.99^3 is about 103.06. Ten pixels to the right
    // turn the camera by 10 * 0.3, so its target goes from 10 to 7.
    EXPECT_NEAR(camera.GetDistanceTarget(), 100 / std::pow(0.99f, 3), 1e-3) << "dragging down moves away";
    EXPECT_FLOAT_EQ(camera.GetRotateTarget(), 10 - 10 * 0.3f);
    // The call before moved the drag's reference point to the present position, so a repeat
    // without movement finds a difference of zero.
    View().ZoomDrag();
    EXPECT_NEAR(camera.GetDistanceTarget(), 100 / std::pow(0.99f, 3), 1e-3) << "no movement since: no step";
}

TEST_F(InGameScreenTest, LoadingAGroupTwiceSoonCentresTheCameraOnIt)
{
    cManualClock clock;
    cSquad& a = AddSquad("A", kOwn, 0);
    cSquad& b = AddSquad("B", kOwn, 1);
    cCameraController& camera = CameraOf(World());
    Selector().SelectOnly(&a);
    Selector().Select(&b);
    // Keeps the two squads in row 2, after which the selection is cleared, so what the loads bring
    // back comes from the row.
    InGame().SaveSelection(2);
    Selector().ClearSelection();
    struct cCase
    {
        uint32_t row;
        int after;
        bool centres;
    };
    // Each case follows a first load of row 2.
    for (const cCase& c : {cCase{2, 400, true}, cCase{2, 600, false}, cCase{3, 100, false}})
    {
        SCOPED_TRACE(c.after);
        // A full second parts the cases, so the first load of one case cannot count as the second
        // load of the case before.
        clock.Advance(1000);
        InGame().LoadSelection(2);
        // Cleared after the first load, so the flag read below tells about the second load alone.
        // The third case loads another row after only 100 ms: being quick is not enough, it has to
        // be the same row.
        camera.SetPosTargetSet(false);
        clock.Advance(c.after);
        InGame().LoadSelection(c.row);
        EXPECT_EQ(camera.GetPosTargetSet(), c.centres);
    }
    camera.SetPosTargetSet(false);
    // Goes to the group at once, with no second press and no time limit. The target is the mean of
    // the squads' positions, which for two squads is the point halfway between them.
    InGame().GoToSelection(2);
    const tVec3<float> middle = (a.GetPos() + b.GetPos()) * 0.5f;
    EXPECT_EQ(camera.GetPosTarget(), middle);
    InGame().LoadSelection(2);
    EXPECT_EQ(Selected(), (std::vector<cNamedObject*>{&a, &b}));
}

TEST_F(InGameScreenTest, SelectAllTakesTheCommandableSquadsByOrder)
{
    cSquad& late = AddSquad("Late", kOwn, 4);
    cSquad& early = AddSquad("Early", kOwn, 1);
    AddSquad("Theirs", kEnemy, 0);
    // From here on each squad fails for one reason of its own: hidden, without player control,
    // with an inactive member, or with all members dead. Their Order of 2 lies between 1 and 4, so
    // one taken by mistake would show up in the middle of the result.
    cSquad& hidden = AddSquad("Hidden", kOwn, 2);
    hidden.SetHided(true);
    cSquad& uncontrolled = AddSquad("Uncontrolled", kOwn, 2);
    uncontrolled.SetPlayerControlEnabled(false);
    cSquad& inactive = AddSquad("Inactive", kOwn, 2);
    MemberOf(inactive).SetUnitStatus(0);
    cSquad& dead = AddSquad("Dead", kOwn, 2);
    dead.SetStatus(cSquadStatusEnum::eSomeMemberEnabled | cSquadStatusEnum::eAllMembersDead);
    // A hidden squad is selected beforehand to show that selecting all replaces the old selection
    // instead of adding to it.
    Selector().Select(&hidden);
    InGame().SelectAll();
    EXPECT_EQ(Selected(), (std::vector<cNamedObject*>{&early, &late}));
}

TEST_F(InGameScreenTest, DecidedObjectivesEndTheMissionOnTheNextGameTickOnce)
{
    World().SetMissionObjectives(new cActiveMissionObjectives);
    // The screen was activated before these objectives were set, so it is activated again to bind
    // to their events.
    Screen("InGameScreen").Deactivate();
    Screen("InGameScreen").Activate();
    cEventHolder& events = World().GetMissionObjectives()->GetEvents();
    // Both events arrive before the next tick. The second one overwrites the first, and the
    // mission must end once with the later result.
    events.Fire(cActiveMissionObjectives::kMissionFailedEvent, -1);
    events.Fire(cActiveMissionObjectives::kMissionCompletedEvent, -1);
    EXPECT_TRUE(Active("InGameScreen")) << "not inside the objectives' notification";
    EXPECT_EQ(InGame().GetObjectiveNotice(), 1) << "the last decision stands";
    // The end waits for the game tick because it takes the world down, as the null world below
    // shows, and the objectives inside that world were still sending their event. The events
    // reference must not be used after this line.
    Wait(100);
    EXPECT_FALSE(Active("InGameScreen"));
    EXPECT_FALSE(Active("GameViewport"));
    EXPECT_TRUE(Active("MissionFinished"));
    EXPECT_EQ(game->GetWorld(), nullptr);
}

// The mission's script hands out two objectives, completes the second, fails
// the first and wins: the finished screen lists exactly those two as they
// were decided, in that order, and not the level's third. A state asked of
// an objective the table lacks (the call still answers true) adds nothing.
TEST_F(InGameMissionTest, TheFinishedScreenListsTheObjectivesTheMissionDecidedInOrder)
{
    // HOLD is handed out before TAKE but decided after it, so the expected list, with the bridge
    // first, can only follow the order of the decisions.
    AddObjective("HOLD");
    AddObjective("TAKE");
    Decide("TAKE", "COMPLETED");
    Decide("NOT_LISTED", "COMPLETED");
    Decide("HOLD", "FAILED");
    EndMission("COMPLETED");
    Wait(300);
    ASSERT_TRUE(Active("MissionFinished")) << "the mission ended";
    EXPECT_EQ(game->GetWorld(), nullptr);
    auto& list = dynamic_cast<cPrismListBox&>(Control("MissionFinished", "ObjectivesList"));
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetItemCount(); ++i)
        lines.push_back(Str(list.GetItemText(i)));
    // Each line is the objective's short text, a code that sets the next column, and the text for
    // its state from English.txt: COMPLETED reads "done" and FAILED reads "lost".
    EXPECT_EQ(lines, (std::vector<std::string>{"Take the bridge#t400#done", "Hold the ford#t400#lost"}));
}

TEST_F(InGameScreenTest, TheBorderLiesAlongTheMapsSidesAndTheWallsStandWhileTheEyeIsOverTheMap)
{
    const float width = World().GetWidth(), length = World().GetLength();
    World().SetBorderWidth(5);
    // The recorded draws pile up over the whole test, so each check takes the count first and
    // looks only at what was added after it.
    size_t before = UserDraws().size();
    View().DrawMapBorder();
    EXPECT_EQ(UserDraws().size(), before) << "DrawBorder off";

    World().SetDrawBorder(true);
    before = UserDraws().size();
    View().DrawMapBorder();
    ASSERT_EQ(UserDraws().size(), before + 4);
    struct cStrip
    {
        float x0, y0, x1, y1;
    };
    // The left and right strips run the full length, while the other two start and stop 5 short of
    // the sides. Together they cover each corner once and do not overlap.
    const cStrip strips[] = {{0, 0, 5, length}, {width - 5, 0, width, length}, {5, 0, width - 5, 5},
                             {5, length - 5, width - 5, length}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Vertices 0 and 3 are opposite corners of a strip of four, so these two are enough to fix
        // the whole rectangle.
        const auto first = VertexOf<WorldColorVertex>(UserDraws()[before + i], 0);
        const auto last = VertexOf<WorldColorVertex>(UserDraws()[before + i], 3);
        EXPECT_FLOAT_EQ(first.x, strips[i].x0);
        EXPECT_FLOAT_EQ(first.y, strips[i].y0);
        EXPECT_FLOAT_EQ(last.x, strips[i].x1);
        EXPECT_FLOAT_EQ(last.y, strips[i].y1);
        EXPECT_EQ(first.colour, 0xF0808080u);
        EXPECT_FLOAT_EQ(first.z, 0);
    }

    cCamera& camera = *World().GetScene()->GetCamera();
    World().SetPanelColor(0xFF123456);
    camera.SetEye({10, 10, 40});
    before = UserDraws().size();
    View().DrawEdgeWalls();
    ASSERT_EQ(UserDraws().size(), before + 4);
    // Upright from 30 below to 1000 above, on the last row and column of cells.
    const float right = width - 1, far = length - 1;
    // Here the two points are the ends of a wall on the ground: vertex 0 is the foot at one end
    // and vertex 3 the top at the other. The first wall, for example, stands at x = 0 and runs
    // from y = 0 to far.
    const cStrip walls[] = {{0, 0, 0, far}, {right, 0, right, far}, {0, 0, right, 0}, {0, far, right, far}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const auto foot = VertexOf<WorldColorVertex>(UserDraws()[before + i], 0);
        const auto top = VertexOf<WorldColorVertex>(UserDraws()[before + i], 3);
        EXPECT_FLOAT_EQ(foot.x, walls[i].x0);
        EXPECT_FLOAT_EQ(foot.y, walls[i].y0);
        EXPECT_FLOAT_EQ(top.x, walls[i].x1);
        EXPECT_FLOAT_EQ(top.y, walls[i].y1);
        EXPECT_FLOAT_EQ(foot.z, -30);
        EXPECT_FLOAT_EQ(top.z, 1000);
        EXPECT_EQ(foot.colour, 0xFF123456u);
    }
    // The eye on any edge of the map still sees them; half a unit past it, none.
    const struct
    {
        tVec3<float> on, off;
    } edges[] = {{{0, 10, 40}, {-0.5f, 10, 40}},
                 {{right, 10, 40}, {right + 0.5f, 10, 40}},
                 {{10, 0, 40}, {10, -0.5f, 40}},
                 {{10, far, 40}, {10, far + 0.5f, 40}}};
    // The limits are the last row and column, not the map's full size: right + 0.5 is still less
    // than the width and yet no wall is drawn. Both ends of the range, 0 and right or far, count
    // as over the map.
    for (const auto& edge : edges)
    {
        SCOPED_TRACE(testing::Message() << edge.on.x << ", " << edge.on.y);
        camera.SetEye(edge.on);
        before = UserDraws().size();
        View().DrawEdgeWalls();
        EXPECT_EQ(UserDraws().size(), before + 4);
        camera.SetEye(edge.off);
        before = UserDraws().size();
        View().DrawEdgeWalls();
        EXPECT_EQ(UserDraws().size(), before) << "the eye left the map";
    }
}

TEST_F(InGameScreenTest, TheGameViewsSceneControlDrawsTheWorldsSceneAndItsHooksDrawTheEdgesOverIt)
{
    auto& control = dynamic_cast<cPrismScene&>(Control("GameViewport", cMainViewport::kMainScene));
    EXPECT_EQ(Bindings(control.GetEvents(), kGuiBeforeRender, &View()), 1);
    EXPECT_EQ(Bindings(control.GetEvents(), kGuiAfterRender, &View()), 1);
    // The control gets its scene in the course of a frame, so one frame has to run before the
    // scene is compared.
    Frame();
    EXPECT_EQ(control.GetScene(), World().GetScene()->GetScene()) << "the GUI hands the control the world's scene";

    World().SetDrawBorder(true);
    World().SetBorderWidth(5);
    World().SetPanelColor(0xFF123456);
    World().GetScene()->GetCamera()->SetEye({10, 10, 40});
    // A whole frame records the GUI's draws as well, so this keeps only triangle strips with the
    // edge vertex's stride and takes the colour of their first vertex. The draw order is kept,
    // which the comparison below depends on.
    const auto edgeColours = [this](size_t from) {
        std::vector<uint32_t> colours;
        for (size_t i = from; i < UserDraws().size(); ++i)
            if (UserDraws()[i].stride == sizeof(WorldColorVertex) && UserDraws()[i].type == D3DPT_TRIANGLESTRIP)
                colours.push_back(VertexOf<WorldColorVertex>(UserDraws()[i], 0).colour);
        return colours;
    };
    const int frames = View().GetFrameCount();
    size_t before = UserDraws().size();
    Frame();
    const uint32_t border = 0xF0808080u, wall = 0xFF123456u;
    // The order is part of the check: the border lies on the ground and is drawn before the walls.
    // The frame counter going up by one confirms that this was a single pass.
    EXPECT_EQ(edgeColours(before), (std::vector<uint32_t>{border, border, border, border, wall, wall, wall, wall}))
        << "four border strips, then four walls, in one frame";
    EXPECT_EQ(View().GetFrameCount(), frames + 1);

    // The border, the walls and the eye are left as they were, so the missing draws can only come
    // from the hidden view.
    Screen("GameViewport").Deactivate();
    before = UserDraws().size();
    Frame();
    EXPECT_TRUE(edgeColours(before).empty()) << "a hidden game view draws nothing";
    Screen("GameViewport").Activate();
    // Read before another frame runs: activation itself sets the counter back to 0 instead of
    // letting it go on from the count before hiding.
    EXPECT_EQ(View().GetFrameCount(), 0) << "the veil lifts again on the third frame after showing";
}
