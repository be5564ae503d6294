// Orders from the game view: a right click through the real GUI moves the
// selected squad through the game's command road; with the commands taken
// by a hook, the rules of the double click, Shift, Ctrl drags, fire
// targets, the claymore block, traps, the formation menu and the movement
// style keys.
#include "Common/Network/Commands.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/Formation.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Screens/CommandSubmit.h"

#include "InGameFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The tests reach the order rules by two roads. Without Capture a command runs through the game
// and shows up as a task of the squad. After Capture each command becomes one line of text in
// sent, which Take hands over and empties, so an expected list names exactly what was ordered
// since the last look, in order. The helpers place the picks, the selection and the clock by hand,
// which leaves the rule under test as the one thing that varies.
class InGameOrdersTest : public cInGameWorldFixture
{
protected:
    void TearDown() override
    {
        // The hook holds this fixture's this pointer, so it has to go before the fixture does; a
        // command sent later would otherwise write into a dead object.
        CommandSubmit::SetHook(nullptr);
        cInGameWorldFixture::TearDown();
    }

    // From now on the commands are written down instead of run.
    void Capture()
    {
        // Captured commands have no effect on the squads. A squad ordered to run still walks
        // afterwards, and later expectations in a test must count on that.
        CommandSubmit::SetHook([this](const cCommand& command) { sent.push_back(Describe(command)); });
    }

    // The text is class tag, squad name, then what the command type carries, as in "PRCM A MOVE
    // (300,400)". The type id picks the cast, which is unchecked at run time, so each case must
    // match its class. A squad or target that is not found prints as "?" rather than stopping the
    // test.
    std::string Describe(const cCommand& command)
    {
        const cNamedObject* squad = World().GetEntities().FindByID(uint32_t(command.GetSquadId()));
        std::string text = command.ClassTag() + std::string(" ") + (squad ? Str(squad->GetName()) : "?") + " ";
        switch (command.GetType())
        {
        case cMovementStyleCommand::kTypeId: return text + "style " + std::to_string(command.GetCommandType());
        case cSetFormationCommand::kTypeId:
            return text + "formation " + std::to_string(static_cast<const cSetFormationCommand&>(command).formation);
        case cEntityTargetCommand::kTypeId:
        {
            const cNamedObject* target =
                World().GetEntities().FindByID(uint32_t(static_cast<const cEntityTargetCommand&>(command).entityId));
            return text + Str(GetCommandTypeName(command.GetCommandType())) + " at " + (target ? Str(target->GetName()) : "?");
        }
        case cPosTargetCommand::kTypeId:
        {
            const auto& at = static_cast<const cPosTargetCommand&>(command);
            return text + Str(GetCommandTypeName(command.GetCommandType())) + " " + Point(at.x, at.y);
        }
        case cPosRotCommand::kTypeId:
        {
            const auto& at = static_cast<const cPosRotCommand&>(command);
            return text + Str(GetCommandTypeName(command.GetCommandType())) + " " + Point(at.x, at.y);
        }
        default: return text + Str(GetCommandTypeName(command.GetCommandType()));
        }
    }
    // Coordinates are rounded to whole tenths, so 30 prints as 300 and 29.9999 does too. That
    // keeps float noise out of the string comparisons.
    static std::string Point(float x, float y)
    {
        return "(" + std::to_string(int(std::lround(x * 10))) + "," + std::to_string(int(std::lround(y * 10))) + ")";
    }

    // A right press and release with the picks where the test puts them.
    void RightClick(tVec3<float> at, cEntity* entity = nullptr)
    {
        // Press and release use the same picks with no frame between them. A test that needs the
        // ground to move in between calls the two handlers itself.
        View().SetPickedPoint(at);
        View().SetPickedEntity(entity);
        InGame().OnViewRightButtonDown();
        InGame().OnViewRightButtonUp();
    }
    void SelectAll(std::initializer_list<cSquad*> squads)
    {
        Selector().ClearSelection();
        for (cSquad* squad : squads)
            Selector().Select(squad);
    }
    // Swapping with an empty list clears sent in the same step, so no command is counted by two
    // checks.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(sent);
        return taken;
    }

    std::vector<std::string> sent;
    // The order clock (timeGetTime) moves only when a test moves it.
    cManualClock clock;
};

using tSent = std::vector<std::string>;

TEST_F(InGameOrdersTest, ARightClickOnGroundMovesTheSelectedSquadThroughTheGame)
{
    // There is no Capture here: the order has to arrive as a real task, which needs a command
    // manager on the squad.
    cSquad& squad = AddSquad("Squad", kOwn, 0, "MOVE|STOP");
    // A squad placed from a prototype makes its command manager; this one is given it.
    squad.SetCommandManager(new cSquadCommandManager(&squad));
    ASSERT_NE(squad.GetCommandManager(), nullptr);
    Selector().SelectOnly(&squad);
    View().SetPickedPoint({30, 40, 0});
    View().SetPickedEntity(nullptr);

    // Pressed in one frame and released in the next, over the game view.
    s_Cursor = {400, 300};
    Frame();
    KeyDown(VK_RBUTTON);
    Frame();
    KeyUp(VK_RBUTTON);
    Frame();
    Frame();

    cSquadCommandManager& manager = *squad.GetCommandManager();
    // One press and release must make one task; a handler answering to both would leave two.
    ASSERT_EQ(manager.GetTaskCount(), 1);
    const cAICommand& order = *manager.GetTask(0);
    EXPECT_EQ(order.GetType(), cInGameScreen::eOrderMove);
    EXPECT_TRUE(order.GetIssuedByUser());
    EXPECT_FLOAT_EQ(order.GetTarget().GetPosition().x, 30);
    EXPECT_FLOAT_EQ(order.GetTarget().GetPosition().y, 40);
    EXPECT_TRUE(InGame().RunArmedRef()) << "a second click soon after makes it run";
}

TEST_F(InGameOrdersTest, ASecondClickSoonAfterMakesTheSquadsRunInsteadOfMovingAgain)
{
    Capture();
    cSquad& a = AddSquad("A", kOwn, 0, "MOVE|MOVEMENT_STYLE_RUN");
    cSquad& b = AddSquad("B", kOwn, 1, "MOVE|MOVEMENT_STYLE_RUN");
    cSquad& c = AddSquad("C", kOwn, 2, "MOVE|MOVEMENT_STYLE_RUN");
    cSquad& slow = AddSquad("Slow", kOwn, 3, "MOVE");
    const tVec3<float> ground = {30, 40, 0};
    struct cCase
    {
        const char* what;
        std::vector<cSquad*> squads;
        uint32_t gap;
        tSent second;
    };
    // The gap alone decides between the first four outcomes: 300 ms counts as a double click,
    // while 4 ms is too short and 500 ms too long, and both of those send a second move. The last
    // case has the right gap but lacks MOVEMENT_STYLE_RUN.
    const std::vector<cCase> cases = {
        {"300 ms: run", {&a}, 300, {"SCMD A style 3"}},
        {"three squads all run", {&a, &b, &c}, 300, {"SCMD A style 3", "SCMD B style 3", "SCMD C style 3"}},
        {"4 ms is no double click", {&a}, 4, {"PRCM A MOVE (300,400)"}},
        {"500 ms is too late", {&a}, 500, {"PRCM A MOVE (300,400)"}},
        {"a squad that cannot run moves again", {&slow}, 300, {"PRCM Slow MOVE (300,400)"}},
    };
    for (const cCase& c : cases)
    {
        SelectAll(std::initializer_list<cSquad*>());
        for (cSquad* squad : c.squads)
            Selector().Select(squad);
        // Five seconds put the last click of the previous case out of double-click range; without
        // them the first click here could be taken as a second one.
        clock.Advance(5000);
        RightClick(ground);
        EXPECT_EQ(Take().size(), c.squads.size()) << c.what << ": the first click moves every squad";
        clock.Advance(c.gap);
        RightClick(ground);
        EXPECT_EQ(Take(), c.second) << c.what;
    }

    // After the run the next click moves again.
    SelectAll({&a});
    clock.Advance(5000);
    RightClick(ground);
    clock.Advance(300);
    RightClick(ground);
    // The run uses up the armed state. Of three clicks at 0, 300 and 600 ms, the third is again
    // 300 ms after its forerunner, yet it moves the squad because the second disarmed the run.
    EXPECT_FALSE(InGame().RunArmedRef());
    clock.Advance(300);
    RightClick(ground);
    EXPECT_EQ(Take(), (tSent{"PRCM A MOVE (300,400)", "SCMD A style 3", "PRCM A MOVE (300,400)"}));
}

TEST_F(InGameOrdersTest, ShiftTurnsAndACtrlDragThatMovedTheGroundIsNoOrder)
{
    Capture();
    cSquad& a = AddSquad("A", kOwn, 0);
    cSquad& b = AddSquad("B", kOwn, 1);
    SelectAll({&a, &b});
    KeyDown(VK_SHIFT);
    RightClick({20, 25, 0});
    KeyUp(VK_SHIFT);
    EXPECT_EQ(Take(), (tSent{"PCMD A TURNTO (200,250)", "PCMD B TURNTO (200,250)"}));

    SelectAll({&a});
    for (float moved : {0.5f, 1.5f})
    {
        clock.Advance(5000);
        View().SetPickedPoint({30, 40, 0});
        View().SetPickedEntity(nullptr);
        InGame().OnViewRightButtonDown();
        // Ctrl is down just for the held step and up again at the release, so the drag must be
        // remembered from there. The release then compares its ground point with the pressed one:
        // 0.5 apart still counts as a click and orders a move, 1.5 does not.
        KeyDown(VK_CONTROL);
        InGame().OnViewRightButtonHeld();
        KeyUp(VK_CONTROL);
        View().SetPickedPoint({30 + moved, 40, 0});
        InGame().OnViewRightButtonUp();
        EXPECT_EQ(Take().size(), moved < 1 ? 1u : 0u) << "moved by " << moved;
    }
}

TEST_F(InGameOrdersTest, FireAtUnitsTakesEnemiesAndRefusesFriends)
{
    Capture();
    cSquad& squad = AddSquad("Own", kOwn, 0, "MOVE|FIRE");
    cSquad& friendly = AddSquad("Friend", kOwn, 1);
    cSquad& enemy = AddSquad("Enemy", kEnemy, 0);
    Selector().SelectOnly(&squad);
    for (cEntity* target : std::initializer_list<cEntity*>{&MemberOf(squad), &MemberOf(friendly), &squad})
    {
        // The fire command is chosen anew for each target, so a refusal is tested every time and
        // not a plain click after a command that has lapsed.
        InGame().SelectCommand(cInGameScreen::eOrderFire);
        RightClick(target->GetPos(), target);
    }
    EXPECT_TRUE(Take().empty()) << "its own member, a friend and itself are refused";
    InGame().SelectCommand(cInGameScreen::eOrderFire);
    RightClick({12, 7, 0});
    EXPECT_TRUE(Take().empty()) << "ground needs a weapon aimed at positions";

    InGame().FireAtCursor();
    EXPECT_TRUE(Take().empty()) << "the picks are still the squad itself";
    View().SetPickedEntity(&MemberOf(enemy));
    // FireAtCursor works from the current picks and needs no mouse button.
    InGame().FireAtCursor();
    EXPECT_EQ(Take(), tSent{"ECMD Own FIRE at Enemy_member"});

    // The enemy's icon stands for its first living member; the own squad's
    // icon orders a move to it.
    MemberOf(friendly).SetPos({15, 20, 0});
    // The member is moved first and the icons are refreshed after it. Icon 1 is the friend's, as
    // the own squad takes 0, and the order goes to the member's place: (15, 20) prints as
    // (150,200).
    InGame().Update(cInGameScreen::kRefreshSlot);
    ASSERT_FALSE(InGame().GetFriendlyIcons().empty());
    clock.Advance(5000);
    InGame().OrderOnSquadIcon(1);
    EXPECT_EQ(Take(), tSent{"PRCM Own MOVE (150,200)"}) << "to the friend's member";
    InGame().OrderOnSquadIcon(7);
    EXPECT_TRUE(Take().empty()) << "no such icon";
}

// A squad whose mortar fires at places.
class InGameGroundFireTest : public InGameOrdersTest
{
protected:
    // The weapon type has to be in the game data before the game loads, because the test uses the
    // result of Find("Mortar") without a check.
    void WriteGameData() override
    {
        WriteFile("inf/Gamelogic/WeaponTypes.inf", "[Mortar : cWeaponType]\n{\nName = \"Mortar\"\n}\n");
    }
};

TEST_F(InGameGroundFireTest, GroundUnderTheFogOrOffTheMapIsNoFireTarget)
{
    Capture();
    cSquad& squad = AddSquad("Gunners", kOwn, 0, "MOVE|FIRE");
    game->GetWeaponTypes()->Find("Mortar")->SetTargetType(cTargetTypeEnum::ePosition);
    auto* mortar = static_cast<cWeapon*>(cWeapon::GetStaticClass()->CreateObject());
    mortar->SetWeaponTypeName("Mortar");
    MemberOf(squad).InsertWeapon(mortar, -1);
    Selector().SelectOnly(&squad);
    // This makes the refusals below meaningful: with a weapon that can fire at places, a shot not
    // ordered is due to the fog or the map's edge.
    ASSERT_TRUE(squad.HasPositionTargetWeapon(cInGameScreen::eOrderFire));
    // What the side sees of the cell now: above 192 only is a target.
    struct cCase
    {
        bool fog;
        int seen;
        tVec3<float> at;
        bool fired;
    };
    const float beyond = World().GetWidth() + 3;
    // 192 and 193 stand on either side of the limit. With the fog off even a cell at 0 is a
    // target. The last two points lie past the east and west edges and are refused although the
    // value written is 255.
    const cCase cases[] = {{true, 192, {12, 7, 0}, false}, {true, 193, {12, 7, 0}, true},
                           {false, 0, {12, 7, 0}, true},   {true, 255, {beyond, 7, 0}, false},
                           {true, 255, {-1, 7, 0}, false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fog " << c.fog << ", seen " << c.seen << ", x " << c.at.x);
        World().SetFOWEnabled(c.fog);
        Map("FOWMap").SetCell(12, 7, c.seen);
        clock.Advance(5000);
        InGame().SelectCommand(cInGameScreen::eOrderFire);
        RightClick(c.at);
        EXPECT_EQ(Take(), c.fired ? tSent{"PCMD Gunners FIRE (120,70)"} : tSent{});
    }
}

TEST_F(InGameOrdersTest, AfterAClaymoreOtherPositionOrdersWaitAndATrapIsNoPosition)
{
    Capture();
    cSquad& squad = AddSquad("Sapper", kOwn, 0, "MOVE|PLACE_CLAYMORE|ASSAULT");
    Selector().SelectOnly(&squad);
    const auto order = [&](int type, tVec3<float> at, cEntity* entity = nullptr) {
        clock.Advance(5000);
        InGame().SelectCommand(uint32_t(type));
        RightClick(at, entity);
    };
    // Types 9 and 11 are PLACE_CLAYMORE and ASSAULT, as the expected texts show.
    order(9, {5, 5, 0});
    EXPECT_EQ(Take(), tSent{"PRCM Sapper PLACE_CLAYMORE (50,50)"});
    EXPECT_TRUE(InGame().IsClaymorePlaced());
    order(11, {6, 5, 0});
    EXPECT_TRUE(Take().empty()) << "ASSAULT waits";
    order(cInGameScreen::eOrderMove, {7, 5, 0});
    order(11, {8, 5, 0});
    // The refused ASSAULT at (60,50) is dropped, not queued: it does not appear here. The move
    // went through despite the block and lifted it, so the next ASSAULT is ordered.
    EXPECT_EQ(Take(), (tSent{"PRCM Sapper MOVE (70,50)", "PRCM Sapper ASSAULT (80,50)"}));

    auto* trap = static_cast<cTrap*>(cTrap::GetStaticClass()->CreateObject());
    trap->SetName("Trap");
    World().GetEntities().AddObject(trap);
    order(cInGameScreen::eOrderMove, {9, 5, 0}, trap);
    EXPECT_TRUE(Take().empty()) << "a trap under a position command";
}

TEST_F(InGameOrdersTest, TheFormationMenuAndTheStyleKeysOrderEverySelectedSquad)
{
    Capture();
    cSquad& a = AddSquad("A", kOwn, 0, "MOVE|FORMATION|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL");
    cSquad& b = AddSquad("B", kOwn, 1, "MOVE|FORMATION|MOVEMENT_STYLE_CRAWL");
    SelectAll({&a, &b});

    InGame().SetMovementStyleByKey(cInGameScreen::eOrderRun);
    InGame().SetMovementStyleByKey(cInGameScreen::eOrderCrawl);
    // A key orders its style for the squads able to take it. B lacks MOVEMENT_STYLE_RUN, so the
    // run goes to A alone, while the crawl goes to both.
    EXPECT_EQ(Take(), (tSent{"SCMD A style 3", "SCMD A style 1", "SCMD B style 1"}));

    // A walks: up makes it run (B cannot), down makes both crawl.
    InGame().MovementStyleUp();
    // Down steps from walking, not from the run just ordered, because captured commands leave A's
    // style as it was. That is why A gets style 1 here.
    InGame().MovementStyleDown();
    EXPECT_EQ(Take(), (tSent{"SCMD A style 3", "SCMD A style 1", "SCMD B style 1"}));

    // Commands without a target go out at once, with no right click, one for each squad.
    InGame().StopSquads();
    InGame().SelectCommand(cInGameScreen::eOrderDetonateClaymore);
    EXPECT_EQ(Take(), (tSent{"SCMD A STOP", "SCMD B STOP", "SCMD A DETONATE_CLAYMORE", "SCMD B DETONATE_CLAYMORE"}));

    cFormations* formations = game->GetFormations();
    ASSERT_NE(formations, nullptr);
    // The menu's rows count the usable formations, while the order carries the index in the whole
    // collection. With formations 0 and 2 usable, row 1 would mean formation 2, so this list turns
    // a row into the expected number.
    std::vector<int> usable;
    for (int i = 0; i < formations->GetCount(); ++i)
        if (formations->GetAt(i)->GetUsableByPlayer())
            usable.push_back(i);
    auto& menu = dynamic_cast<cPrismPopupMenu&>(Panel("FormationSelectorMenu"));
    // Choosing the formation command orders nothing by itself; the command goes out when a row is
    // picked.
    InGame().SelectCommand(cInGameScreen::eOrderFormation);
    menu.selected = int(usable.size()) - 1;
    InGame().OnFormationMenuSelect();
    // Without any available formation the order names none (-1).
    const std::string chosen = usable.empty() ? "-1" : std::to_string(usable.back());
    const tSent expected{"FCMD A formation " + chosen, "FCMD B formation " + chosen};
    EXPECT_EQ(Take(), expected);

    // A choice past the available ones takes the last; with none left available the order names -1.
    menu.selected = int(usable.size()) + 3;
    InGame().OnFormationMenuSelect();
    EXPECT_EQ(Take(), expected);
    for (int i = 0; i < formations->GetCount(); ++i)
        formations->GetAt(i)->SetUsableByPlayer(false);
    // The menu is not opened again after the formations are switched off, so the pick itself must
    // look up what is available now. With none left, clamping the row has no last entry to fall
    // back on, and -1 is sent.
    InGame().OnFormationMenuSelect();
    EXPECT_EQ(Take(), (tSent{"FCMD A formation -1", "FCMD B formation -1"}));
}
} // namespace
