// The squad icons and panel and the cursor of the in-game screen on the
// real game: slots, the highlight, bar colours and member states by the
// share of hit points, the badge (and one that does not load), enemy icons
// grouped by picture, and the cursor's rules for what a right click would do.
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/System/DataErrors.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Platform/Framework/MessageBox.h"

#include "InGameFixture.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class InGameIconsTest : public cInGameWorldFixture
{
protected:
    // A member of that many hit points of the maximum.
    static void SetHitPoints(cUnit& unit, int maximum, int hp)
    {
        while (unit.GetStats()->GetMaxHPCount() > 0)
            unit.GetStats()->RemoveMaxHP(0);
        unit.GetStats()->InsertMaxHP(new cInt(maximum), -1);
        unit.SetHP(hp);
        ASSERT_EQ(unit.GetHP(), hp);
    }
    bool Shown(const std::string& name) { return Panel(name.c_str()).IsVisible(); }
    static void SetEnemyIcon(cSquad& squad, const char* image)
    {
        auto* props = dynamic_cast<cSquadProps*>(squad.GetProps());
        ASSERT_NE(props, nullptr);
        props->SetEnemyIcon(image);
        props->SetEnemyIconVisible(true);
    }
    std::string Cursor() { return Str(InGame().ChooseCursor(World(), cMouse::Instance())); }
    static void SetHeadModel(cSquad& squad, const char* file)
    {
        auto* props = dynamic_cast<cSquadProps*>(squad.GetProps());
        ASSERT_NE(props, nullptr);
        props->SetHeadModel(file);
    }
    void Select(const std::vector<cSquad*>& squads)
    {
        Selector().ClearSelection();
        for (cSquad* squad : squads)
            Selector().Select(squad);
    }
};

TEST_F(InGameIconsTest, SlotsShowTheSquadsIconsAndTheHighlightSitsOnTheHoveredOne)
{
    AddSquad("One", kOwn, 1);
    cSquad& two = AddSquad("Two", kOwn, 2);
    AddSquad("Three", kOwn, 3);
    World().GetSelector()->SetFocus(&two);
    InGame().Update(cInGameScreen::kRefreshSlot);
    for (int slot = 1; slot <= 10; ++slot)
    {
        const std::string n = (slot < 10 ? "0" : "") + std::to_string(slot);
        for (const char* part : {"Button", "Image", "Progress"})
            EXPECT_EQ(Shown("SquadIcon" + n + part), slot <= 3) << n << part;
    }
    ASSERT_TRUE(Shown("SquadIconHighLight"));
    auto& highlight = dynamic_cast<cPrismImage&>(Panel("SquadIconHighLight"));
    EXPECT_FLOAT_EQ(highlight.GetX(), Place("SquadIcon02Button").x);

    Selector().SelectOnly(&two);
    InGame().UpdateIconSelectionMarks();
    EXPECT_FALSE(Shown("SquadIconSelection01"));
    EXPECT_TRUE(Shown("SquadIconSelection02"));
    World().GetSelector()->SetFocus(nullptr);
    InGame().UpdateIconSlots();
    EXPECT_FALSE(Shown("SquadIconHighLight"));
}

TEST_F(InGameIconsTest, BarsAndMemberStatesFollowTheShareOfHitPointsLeft)
{
    cSquad& squad = AddSquad("Squad");
    Selector().SelectOnly(&squad);
    struct cCase
    {
        int maximum, hp;
        Argb bar;
        const char* state;
    };
    for (const cCase& c : {cCase{100, 67, 0xFF40FF40, "Default"}, cCase{100, 66, 0xFFFFFF40, "Damaged"},
                           cCase{3, 1, 0xFFFFFF40, "Damaged"}, cCase{100, 33, 0xFFFF4040, "Severe"},
                           cCase{100, 0, 0xFFFF4040, "Dead"}})
    {
        SetHitPoints(MemberOf(squad), c.maximum, c.hp);
        InGame().Update(cInGameScreen::kRefreshSlot);
        auto& bar = dynamic_cast<cPrismProgressBar&>(Panel("SquadIcon01Progress"));
        EXPECT_EQ(*bar.GetColor(), c.bar) << c.hp << " of " << c.maximum;
        EXPECT_EQ(bar.GetSteps(), c.maximum);
        EXPECT_EQ(bar.GetPosition(), c.hp);
        auto& state = dynamic_cast<cPrismImage&>(Panel("Member01State"));
        EXPECT_TRUE(state.IsVisible());
        EXPECT_EQ(Str(state.GetCurrentName()), c.state) << c.hp << " of " << c.maximum;
        EXPECT_FALSE(Shown("Member02State")) << "no second member";
        EXPECT_EQ(dynamic_cast<cPrismProgressBar&>(Panel("SquadHPProgressBar")).GetPosition(), c.hp);
    }

    // Two squads: no member states, and the panel leaves the name to the count.
    cSquad& other = AddSquad("Other", kOwn, 1);
    Selector().Select(&other);
    InGame().Update(cInGameScreen::kRefreshSlot);
    EXPECT_FALSE(Shown("Member01State"));
    const std::string name = Str(dynamic_cast<cPrismText&>(Panel("SquadName")).GetText());
    EXPECT_EQ(name.rfind("2 ", 0), 0u) << name;
}

// One selected squad is named on the panel: a placed squad by its
// prototype's name, whatever it was named itself, one linked to no
// prototype by its own, and either by its first member's name while his
// props fix it.
TEST_F(InGameIconsTest, TheSquadNameIsThePrototypesOrTheFirstMembersWhenHisPropsFixIt)
{
    cSquad& placed = PlaceSquad("AlphaSquads", "Alpha");
    placed.SetDisplayedName("First platoon");
    MemberOf(placed).SetDisplayedName("Smith");
    cSquad& alone = AddSquad("Charlie", kOwn, 1);
    alone.SetDisplayedName("Charlie squad");
    const auto shown = [this](cSquad& squad) {
        Selector().SelectOnly(&squad);
        InGame().Update(cInGameScreen::kRefreshSlot);
        return Str(dynamic_cast<cPrismText&>(Panel("SquadName")).GetText());
    };
    EXPECT_EQ(shown(placed), "Alpha squad");
    EXPECT_EQ(shown(alone), "Charlie squad");

    auto* props = dynamic_cast<cUnitProps*>(MemberOf(placed).GetProps());
    ASSERT_NE(props, nullptr);
    props->SetFixedName(true);
    EXPECT_EQ(shown(placed), "Smith");
}

TEST_F(InGameIconsTest, EnemySquadsSharingAPictureShareASlotWithTheirCount)
{
    cSquad& a = AddSquad("A", kEnemy, 0);
    cSquad& b = AddSquad("B", kEnemy, 1);
    cSquad& c = AddSquad("C", kEnemy, 2);
    SetEnemyIcon(a, "gfx/tank.tga");
    SetEnemyIcon(b, "gfx/rifle.tga");
    SetEnemyIcon(c, "gfx/tank.tga");
    InGame().Update(cInGameScreen::kRefreshSlot);
    EXPECT_TRUE(InGame().GetEnemyIcons().empty()) << "the side sees none of them";

    Sight().seenBy = {kOwn};
    InGame().Update(cInGameScreen::kRefreshSlot);
    ASSERT_EQ(InGame().GetEnemyIcons().size(), 3u);
    EXPECT_EQ(&InGame().GetEnemyIcons()[0]->GetSquad(), &b) << "sorted by picture";
    EXPECT_TRUE(Shown("EnemyIcon01Button"));
    EXPECT_FALSE(Shown("EnemyIcon01Count"));
    EXPECT_TRUE(Shown("EnemyIcon02Image"));
    EXPECT_TRUE(Shown("EnemyIcon02Count"));
    EXPECT_EQ(Str(dynamic_cast<cPrismText&>(Panel("EnemyIcon02Count")).GetText()), "2");
    EXPECT_FALSE(Shown("EnemyIcon03Button"));

    // A squad leaving the world takes its icon along.
    World().GetEntities().RemoveObject(&c);
    EXPECT_EQ(InGame().GetEnemyIcons().size(), 2u);
    World().GetEntities().AddObject(&c);
}

TEST_F(InGameIconsTest, ClicksOnASharedEnemyIconCycleTheCameraThroughItsSquads)
{
    cSquad& a = AddSquad("A", kEnemy, 0);
    cSquad& b = AddSquad("B", kEnemy, 1);
    cSquad& c = AddSquad("C", kEnemy, 2);
    SetEnemyIcon(a, "gfx/tank.tga");
    SetEnemyIcon(b, "gfx/rifle.tga");
    SetEnemyIcon(c, "gfx/tank.tga");
    Sight().seenBy = {kOwn};
    InGame().Update(cInGameScreen::kRefreshSlot);
    auto& camera = dynamic_cast<cCameraController&>(*World().GetCameraController());
    const tVec3<float> nowhere = {-1, -1, -1};
    const auto flownTo = [&](uint32_t slot) {
        camera.SetPosTargetSet(false);
        InGame().GoToEnemyIcon(slot);
        return camera.GetPosTargetSet() ? camera.GetPosTarget() : nowhere;
    };
    // The tank slot holds A then C: clicks go A, C, and round to A.
    for (const cSquad* expected : {&a, &c, &a})
        EXPECT_EQ(flownTo(1), expected->GetPos()) << expected->GetName().GetString();
    EXPECT_EQ(flownTo(0), b.GetPos());
    EXPECT_EQ(flownTo(3), nowhere) << "no icon there";

    // A squad that leaves takes the cycle's memory along.
    World().GetEntities().RemoveObject(&b);
    EXPECT_EQ(flownTo(1), a.GetPos());
    World().GetEntities().AddObject(&b);
}

TEST_F(InGameIconsTest, TheCursorTellsWhatARightClickWouldDo)
{
    cSquad& own = AddSquad("Own", kOwn, 0, "MOVE|FIRE|REQUEST_ARTILLERY");
    cSquad& enemy = AddSquad("Enemy", kEnemy, 0);
    cPrism& root = *cPrism::Instance();
    View().SetPickedPoint({12, 7, 0});
    View().SetPickedEntity(nullptr);
    s_Cursor = {400, 300};
    Frame();
    ASSERT_EQ(root.GetMouseOver(), &Panel("Background"));
    // The edges stay out of it (a drag suppresses them).
    cMouse::Instance().SetCursorSuppressed(true);

    EXPECT_EQ(Cursor(), "NONE") << "nothing selected, nothing picked";
    View().SetPickedEntity(&enemy);
    EXPECT_EQ(Cursor(), "SELECTION");
    View().SetPickedEntity(nullptr);

    Selector().SelectOnly(&own);
    EXPECT_EQ(Cursor(), "MOVE") << "open ground";
    KeyDown(VK_CONTROL);
    EXPECT_EQ(Cursor(), "Rotate");
    KeyUp(VK_CONTROL);
    Frame();

    // Unexplored ground shows nothing while the fog is on.
    Map("StaticFOWMap").SetCell(12, 7, 0);
    EXPECT_EQ(Cursor(), "NONE");
    World().SetFOWEnabled(false);
    EXPECT_EQ(Cursor(), "MOVE");
    World().SetFOWEnabled(true);
    Map("StaticFOWMap").SetCell(12, 7, 255);

    // Artillery needs ground the side sees now: 191 is not, 192 is.
    InGame().SelectCommand(16);
    Map("FOWMap").SetCell(12, 7, 191);
    EXPECT_EQ(Cursor(), "NONE");
    Map("FOWMap").SetCell(12, 7, 192);
    EXPECT_EQ(Cursor(), "Strike");

    // Fire at a unit no member sees.
    InGame().SelectCommand(cInGameScreen::eOrderFire);
    View().SetPickedEntity(&MemberOf(enemy));
    EXPECT_EQ(Cursor(), "NoLOS");
    Sight().seenBy = {kOwn};
    EXPECT_EQ(Cursor(), "CantDamage") << "the member carries no fire weapon";

    // Over the panel the cursor shows nothing, whatever lies under it.
    s_Cursor = {Place("SquadIcon01Button").x + 5, Place("SquadIcon01Button").y + 5};
    InGame().Update(cInGameScreen::kRefreshSlot);
    Frame();
    EXPECT_EQ(Cursor(), "NONE");
    cMouse::Instance().SetCursorSuppressed(false);
}

TEST_F(InGameIconsTest, ADeviceResetBuildsTheMapsFogMaskAgain)
{
    cEventHolder* device = cGfxApi::GetDeviceEvents();
    ASSERT_NE(device, nullptr);
    const std::vector<uint32_t>& fog = InGame().GetMap()->GetFogImage();
    const auto blackCount = [&] { return std::count(fog.begin(), fog.end(), cInGameMap::kBlack); };
    ASSERT_FALSE(fog.empty()) << "the level's map has its mask";
    const auto before = blackCount();
    for (int& cell : Map("StaticFOWMap").cells)
        cell = 0;
    device->Fire(cGfxApi::kDeviceResetEvent, -1);
    EXPECT_GT(blackCount(), before) << "the mask follows the unexplored ground after the reset";
    EXPECT_EQ(size_t(blackCount()), fog.size());
}

TEST_F(InGameIconsTest, TheBadgeOfTheSelectionTurnsInThePanelAndTheLogoShowsWithoutOne)
{
    WriteFile("badges/eagle.bmod", InGameBadgeFile(4, false));
    cSquad& eagle = AddSquad("Eagle", kOwn, 1);
    cSquad& lone = AddSquad("Lone", kOwn, 2);
    SetHeadModel(eagle, "badges/eagle.bmod");
    SetHeadModel(lone, "");
    const auto& control = dynamic_cast<cPrismModel&>(Panel("SquadInfoModel"));
    struct cCase
    {
        std::vector<cSquad*> selection;
        const char* model; // null: none shown
        bool turns;
    };
    const cCase cases[] = {
        {{}, "gfx/objects/additional/unit_patch.bmod", true},
        {{&eagle}, "badges/eagle.bmod", false},
        {{&lone}, nullptr, false},
        {{&eagle, &lone}, "gfx/objects/additional/unit_patch.bmod", true},
    };
    for (const cCase& c : cases)
    {
        Select(c.selection);
        InGame().Update(cInGameScreen::kRefreshSlot);
        const std::string what = std::to_string(c.selection.size()) + " selected, " + (c.model ? c.model : "none");
        EXPECT_EQ(Shown("VantrelLogo"), c.selection.empty()) << what;
        EXPECT_EQ(Shown("Ikon"), !c.selection.empty()) << what;
        cModel* model = InGame().GetInfoModel();
        EXPECT_EQ(control.GetModel(), model) << what;
        ASSERT_EQ(model != nullptr, c.model != nullptr) << what;
        if (!model)
            continue;
        EXPECT_EQ(Str(InGame().GetInfoModelName()), c.model);
        cBaseBoundingHull& hull = *model;
        EXPECT_NEAR(hull.GetRadius() * model->GetScale().x, 3.0f, 1e-3f) << what << ": every badge the same size";
        const tVec3<float> at = model->GetPosition();
        EXPECT_FLOAT_EQ(at.y, -370.0f);
        EXPECT_FALSE(model->IsHidden());
        const cPrismModelAnimator* player = InGame().GetInfoAnimator();
        EXPECT_EQ(player && player->IsPlaying(), c.turns) << what;
        if (player && c.turns)
        {
            EXPECT_EQ(player->GetRunning(0).playMode, cPrismModelAnimator::eLoop);
        }
    }

    Select({});
    InGame().Update(cInGameScreen::kRefreshSlot);
    Screen("MessagesScreen").Activate();
    InGame().Update(cInGameScreen::kRefreshSlot);
    ASSERT_NE(InGame().GetInfoModel(), nullptr);
    EXPECT_TRUE(InGame().GetInfoModel()->IsHidden()) << "the radio message's head takes its place";
    Screen("MessagesScreen").Deactivate();
    InGame().Update(cInGameScreen::kRefreshSlot);
    EXPECT_FALSE(InGame().GetInfoModel()->IsHidden());

    Screen("InGameScreen").Deactivate();
    EXPECT_EQ(InGame().GetInfoModel(), nullptr) << "the badge goes with the screen";
    EXPECT_EQ(control.GetModel(), nullptr);
}

// A badge that is missing or does not read: played, the refresh that first
// meets it raises the loader's error; in the editor form the designer is
// told once in the "Vantrel" box. Either way the panel shows no badge, and
// the selection coming back to the squad meets the fault without a word.
TEST_F(InGameIconsTest, ABadgeThatDoesNotLoadIsRaisedPlayedOrToldInTheEditorFormTheFirstTimeOnly)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        cDataErrors::NewRun();
        if (editorForm)
            PlayNewWorld("[Default]\n{\nEditorMode = 1\n}\n");
        squadCount = 0;
        WriteFile("badges/broken.bmod", "OMOD and nothing else");
        cSquad& lost = AddSquad("Lost", kOwn, 1);
        cSquad& broken = AddSquad("Broken", kOwn, 2);
        SetHeadModel(lost, "badges/missing.bmod");
        SetHeadModel(broken, "badges/broken.bmod");
        // The designer's boxes; the fixture's squads lack their icons' pictures, a warning of its own.
        std::vector<std::string> boxes;
        const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
            if (std::string(caption) == "Vantrel")
                boxes.push_back(text);
            return IDOK;
        });
        const struct
        {
            cSquad* squad;
            const char* fault; // in the error or the box; null: met before
        } meetings[] = {{&lost, "BADGES/MISSING.BMOD"}, {&broken, "Error in reading Chunk file!"}, {&lost, nullptr}};
        for (const auto& meeting : meetings)
        {
            Select({meeting.squad});
            const std::string raised = ThrownMessage([&] { InGame().Update(cInGameScreen::kRefreshSlot); });
            std::string told;
            for (const std::string& box : boxes)
                told += box;
            boxes.clear();
            const std::string& met = editorForm ? told : raised;
            EXPECT_EQ(editorForm ? raised : told, "");
            if (meeting.fault)
                EXPECT_NE(met.find(meeting.fault), std::string::npos) << met;
            else
                EXPECT_EQ(met, "") << "met before";
            EXPECT_EQ(InGame().GetInfoModel(), nullptr);
            EXPECT_EQ(dynamic_cast<cPrismModel&>(Panel("SquadInfoModel")).GetModel(), nullptr);
        }
        SetMessageBoxHandler(previous);
    }
}

// The game's fire levels over a rifle that any test may change.
class InGameFireCursorTest : public InGameIconsTest
{
protected:
    void WriteGameData() override
    {
        WriteFile("inf/Gamelogic/WeaponTypes.inf", "[Rifle : cWeaponType]\n{\nName = \"Rifle\"\n}\n");
        WriteFile("inf/Gamelogic/GlobalParameters.inf",
                  m_Tree.Read("inf/Gamelogic/GlobalParameters.inf") + GlobalParameterRow("FirePowerLevel1", "10") +
                      GlobalParameterRow("FirePowerLevel2", "20") + GlobalParameterRow("FirePowerLevel3", "40") +
                      GlobalParameterRow("FirePowerLevel4", "80"));
    }
    cWeaponType& Rifle() { return *game->GetWeaponTypes()->Find("Rifle"); }

    // The first member of a squad of the player's, a rifle in hand and FIRE
    // chosen, with the pointer on an enemy his side sees; the enemy.
    cUnit& AimTheRifleAtASeenEnemy()
    {
        cSquad& own = AddSquad("Own", kOwn, 0, "MOVE|FIRE");
        cSquad& enemy = AddSquad("Enemy", kEnemy, 0);
        auto* rifle = static_cast<cWeapon*>(cWeapon::GetStaticClass()->CreateObject());
        rifle->SetWeaponTypeName("Rifle");
        shooter = &MemberOf(own);
        shooter->InsertWeapon(rifle, -1);
        cUnit& victim = MemberOf(enemy);
        View().SetPickedPoint(victim.GetPos());
        View().SetPickedEntity(&victim);
        s_Cursor = {400, 300};
        Frame();
        cMouse::Instance().SetCursorSuppressed(true);
        Sight().seenBy = {kOwn};
        Selector().SelectOnly(&own);
        InGame().SelectCommand(cInGameScreen::eOrderFire);
        return victim;
    }

    cUnit* shooter = nullptr;
};

// The game's fire levels with the third bound left out of the table.
constexpr int kRefreshMs = 100;

class InGameFireCursorWithoutALevelTest : public InGameFireCursorTest
{
protected:
    void WriteGameData() override
    {
        InGameFireCursorTest::WriteGameData();
        std::string rows = m_Tree.Read("inf/Gamelogic/GlobalParameters.inf");
        const size_t from = rows.find("[FirePowerLevel3");
        rows.erase(from, rows.find('[', from + 1) - from);
        WriteFile("inf/Gamelogic/GlobalParameters.inf", rows);
    }
};

TEST_F(InGameFireCursorTest, FireAtASeenEnemyNamesTheLevelOfTheHitAgainstTheWeaponsLeastPower)
{
    cUnit& victim = AimTheRifleAtASeenEnemy();
    // A rifle hits the unit it aims at. At no range every shot has the
    // weapon's most power; one point of it does this much harm to the victim.
    Rifle().SetTargetType(cTargetTypeEnum::eUnit);
    Rifle().SetMaxRange(0);
    Rifle().SetFirePowerMin(1);
    Rifle().SetFirePowerMax(1);
    const float harmOfOne = shooter->GetWeaponByStyle(cInGameScreen::eOrderFire)->ComputeDamage(victim, *shooter);
    ASSERT_GT(harmOfOne, 0.0f);

    // The hit over the least power, against the bounds 10, 20, 40 and 80.
    struct cCase
    {
        float times;
        const char* cursor;
    };
    const cCase cases[] = {{5, "FIRE0"}, {15, "FIRE1"}, {30, "FIRE2"}, {60, "FIRE3"}, {200, "FIRE4"}};
    for (const cCase& c : cases)
    {
        Rifle().SetFirePowerMax(int(std::lround(c.times / harmOfOne)));
        EXPECT_EQ(Cursor(), c.cursor) << c.times << " times the least power";
    }
    // No least power weighs nothing: the lowest level, never a division by zero.
    Rifle().SetFirePowerMin(0);
    EXPECT_EQ(Cursor(), "FIRE0");
    // A light weapon cannot harm an armoured target.
    Rifle().SetFirePowerMin(1);
    Rifle().SetLevel(1);
    victim.GetStats()->SetDamageLevel(2);
    EXPECT_EQ(Cursor(), "CantDamage");
    cMouse::Instance().SetCursorSuppressed(false);
}

// The screen's refresh asks for every bound ten times a second: the missing
// one is raised by the first refresh, through the timers, to the frame that
// ran them; the refreshes after it go on quietly with the bounds there are.
TEST_F(InGameFireCursorWithoutALevelTest, AMissingBoundIsRaisedByTheFirstRefreshAndThenLeftOut)
{
    cUnit& victim = AimTheRifleAtASeenEnemy();
    Rifle().SetTargetType(cTargetTypeEnum::eUnit);
    Rifle().SetFirePowerMin(1);
    const std::string raised = ThrownMessage([] { Advance(kRefreshMs); });
    EXPECT_NE(raised.find("Global parameter FirePowerLevel3 not found"), std::string::npos) << raised;
    EXPECT_EQ(ThrownMessage([] { Advance(kRefreshMs); }), "") << "raised once";
    // The view has picked again under the pointer meanwhile.
    View().SetPickedEntity(&victim);
    const std::string cursor = Cursor();
    EXPECT_EQ(cursor.rfind("FIRE", 0), 0u) << cursor << ": the cursor still offers fire";
    cMouse::Instance().SetCursorSuppressed(false);
}

} // namespace
