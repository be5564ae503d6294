// What the in-game screen tells of the place under the cursor: the clock,
// the view's tool tip on units and ground, the outline of the cursor's
// terrain patch, the box size label, and the chat lines rising apart.
#include "Common/Prism/PrismToolTip.h"
#include "Common/Reflection/TerrainTable.h"
#include "Game/Screens/OptionSettings.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include "InGameFixture.h"

#include <cmath>
#include <set>
#include <utility>

namespace
{
constexpr const char* kInfoTerrainRows =
    "[Open : cTerrainTableEntry]\n{\nName = \"Open\"\nDisplayedName = \"#iOpen#\"\nID = 0\n"
    "VisibleInRangeStanding = 40\nVisibleInRangeLaying = 20\nDefenceModifier = 1\n}\n"
    "[Marsh : cTerrainTableEntry]\n{\nName = \"Marsh\"\nDisplayedName = \"#iMarsh#\"\nID = 1\n"
    "VisibleInRangeStanding = 0.5\nVisibleInRangeLaying = 0\nDefenceModifier = 2\n}\n"
    "[Wood : cTerrainTableEntry]\n{\nName = \"Wood\"\nDisplayedName = \"#iWood#\"\nID = 2\n"
    "VisibleInRangeStanding = 60\nVisibleInRangeLaying = 30\nDefenceModifier = 0.8\n}\n";

class InGameInformationTest : public cInGameWorldFixture
{
protected:
    void SetUp() override
    {
        cInGameWorldFixture::SetUp();
        WriteFile("inf/Gamelogic/TerrainTable.inf", kInfoTerrainRows);
        game->GetTerrainTable()->Load(cTerrainTable::kFileName);
        static_cast<cInGameMaps*>(World().GetTerrainMaps())->maps["TerrainType"] =
            std::make_unique<cInGameByteMap>(65, 65, 0);
    }
    void TearDown() override
    {
        SetKeyState(VK_CONTROL, false);
        cInGameWorldFixture::TearDown();
    }

    CString ViewToolTip() { return Panel(cInGameScreen::kBackground).GetToolTip().GetText(); }
    void PointAt(const tVec3<float>& at, cEntity* entity = nullptr)
    {
        View().PickedPointRef() = at;
        View().PickedEntityRef() = entity;
    }
};
} // namespace

TEST_F(InGameInformationTest, ClockShowsMinutesWithoutWrappingAtTheHour)
{
    for (const auto& [hundredths, shown] : {std::pair{0, "00:00"}, {62 * 6000 + 345, "62:03"}, {5999, "00:59"}})
    {
        World().SetGameTime(hundredths);
        InGame().UpdateTimeText(World());
        EXPECT_STREQ(static_cast<cPrismText&>(Panel("TimeText")).GetText(), shown) << hundredths;
    }
}

TEST_F(InGameInformationTest, GroundToolTipGivesTerrainVisibilityAndDefence)
{
    const struct
    {
        int type;
        const char* text;
    } cases[] = {
        {0, "#iTERRAIN#: #iOpen##b##iVISIBILITY#: 40m / 20m#b##iDEFENSE#: 0%"}, // no plus at 0 for ground
        {1, "#iTERRAIN#: #iMarsh##b##iVISIBILITY#: #iNone# #b##iDEFENSE#: +50%"},
        {2, "#iTERRAIN#: #iWood##b##iVISIBILITY#: 60m / 30m#b##iDEFENSE#: -25%"},
    };
    for (const auto& c : cases)
    {
        Map("TerrainType").SetCell(12, 7, c.type);
        PointAt({12.7f, 7.2f, 0});
        InGame().UpdateViewToolTip();
        EXPECT_STREQ(ViewToolTip(), c.text);
    }
    Map("StaticFOWMap").SetCell(12, 7, 0);
    EXPECT_FALSE(InGame().UpdateViewToolTip()) << "unexplored ground has no outline";
    EXPECT_STREQ(ViewToolTip(), "#iUNKNOWN_AREA#");
}

// A placed squad goes by its prototype's name, whatever name it was given
// itself; one made alone, linked to none, by its own.
TEST_F(InGameInformationTest, UnitToolTipNamesTheSquadAsItsPrototypeOwnUnitsAndOnlyTheSquadOfTheDead)
{
    cSquad& own = PlaceSquad("AlphaSquads", "Alpha");
    own.SetDisplayedName("First platoon");
    MemberOf(own).SetDisplayedName("Smith");
    cSquad& enemy = PlaceSquad("BravoSquads", "Bravo", kEnemy);
    enemy.SetDisplayedName("Second platoon");
    MemberOf(enemy).SetDisplayedName("Jones");
    cSquad& alone = AddSquad("Charlie");
    alone.SetDisplayedName("Charlie squad");

    PointAt(MemberOf(own).GetPos(), &MemberOf(own));
    EXPECT_FALSE(InGame().UpdateViewToolTip());
    const CString ownText = ViewToolTip();
    EXPECT_EQ(ownText.Find("Alpha squad - Smith#b##iDEFENSE#: "), 0) << ownText.GetString();
    EXPECT_NE(ownText.Find("#b##iTERRAIN#: #iOpen#"), -1) << ownText.GetString();

    PointAt(MemberOf(alone).GetPos(), &MemberOf(alone));
    InGame().UpdateViewToolTip();
    EXPECT_EQ(ViewToolTip().Find("Charlie squad - "), 0) << ViewToolTip().GetString();

    PointAt(MemberOf(enemy).GetPos(), &MemberOf(enemy));
    InGame().UpdateViewToolTip();
    EXPECT_EQ(ViewToolTip().Find("Bravo squad#b##iDEFENSE#: "), 0) << ViewToolTip().GetString();

    MemberOf(enemy).SetUnitStatus(cUnit::eDead);
    InGame().UpdateViewToolTip();
    EXPECT_STREQ(ViewToolTip(), "Bravo squad");
}

TEST_F(InGameInformationTest, OutlineRingsTheCursorsTerrainPatch)
{
    // Patches of marsh, the cursor in each: 3 x 3 in open ground, and 2 x 2
    // in the map's corner, where the cells off the map count as another type.
    const struct
    {
        int first, last;
    } patches[] = {{29, 31}, {0, 1}};
    SetKeyState(VK_CONTROL, true);
    for (const auto& patch : patches)
    {
        SCOPED_TRACE(patch.first);
        for (int y = patch.first; y <= patch.last; ++y)
            for (int x = patch.first; x <= patch.last; ++x)
                Map("TerrainType").SetCell(x, y, 1);
        const float middle = float(patch.first + patch.last + 1) / 2;
        PointAt({middle, middle, 0});
        ASSERT_TRUE(InGame().UpdateViewToolTip());
        InGame().UpdateTerrainOutline();
        std::set<std::pair<int, int>> ring;
        for (const cInGameScreen::cTerrainTypeVertex& vertex : InGame().GetTerrainOutline())
            ring.insert({int(std::floor(vertex.position.x)), int(std::floor(vertex.position.y))});
        std::set<std::pair<int, int>> expected;
        for (int i = patch.first; i <= patch.last; ++i)
            expected.insert({{patch.first - 1, i}, {patch.last + 1, i}, {i, patch.first - 1}, {i, patch.last + 1}});
        EXPECT_EQ(ring, expected);
    }
    // The screen's going takes the outline with it.
    ASSERT_FALSE(InGame().GetTerrainOutline().empty());
    Screen("InGameScreen").Deactivate();
    EXPECT_TRUE(InGame().GetTerrainOutline().empty());
    Screen("InGameScreen").Activate();

    // With the terrain info on, only Ctrl asks for the outline.
    SetKeyState(VK_CONTROL, false);
    game->GetOptionSettings().SetTerrainInfo(true);
    EXPECT_FALSE(InGame().UpdateViewToolTip());
    game->GetOptionSettings().SetTerrainInfo(false);
    EXPECT_TRUE(InGame().UpdateViewToolTip());
    // Without Ctrl and without a shown tool tip there is no outline.
    InGame().UpdateTerrainOutline();
    EXPECT_TRUE(InGame().GetTerrainOutline().empty());
}

TEST_F(InGameInformationTest, OutlineFadesFromFiveToTenUnitsAndTheBoxLabelGivesMetres)
{
    const struct
    {
        float distance;
        uint32_t alpha;
    } fades[] = {{0, 192}, {5, 192}, {7.5f, 96}, {10, 0}, {30, 0}};
    for (const auto& f : fades)
        EXPECT_EQ(cInGameScreen::OutlineColour({f.distance, 0}, {0, 0}), f.alpha << 24 | 0xFFFFFF) << f.distance;
    EXPECT_STREQ(cInGameScreen::BoxSizeLabel({1, 1, 0}, {4, 5, 12}), "#c128,255,128,192#13.0m");
}

TEST_F(InGameInformationTest, ChatLinesRiseTogetherAndKeepTheirDistance)
{
    game->SetMultiplayer(true);
    InGame().AddChatLine("first");
    InGame().AddChatLine("second");
    const auto& lines = InGame().GetChatMessages();
    uint32_t now = 1000;
    InGame().DrawChatMessages(now);
    EXPECT_FLOAT_EQ(lines[0].y, 430.0f) << "nothing moves in the first frame";
    for (int frame = 0; frame < 400 && lines.size() == 2; ++frame)
    {
        InGame().DrawChatMessages(now += 50);
        // The second line waits at the bottom until the first is 25 pixels up.
        if (lines.size() == 2 && lines[1].y != 430.0f)
        {
            EXPECT_GT(lines[1].y - lines[0].y, 25.0f) << frame;
        }
    }
    ASSERT_EQ(lines.size(), 1u) << "the top line goes near the top";
    EXPECT_STREQ(lines[0].text, "second");

    // A new showing starts the lines' clock again: a line of the next game
    // does not rise by the time the screen was away.
    Screen("InGameScreen").Deactivate();
    Screen("InGameScreen").Activate();
    InGame().AddChatLine("next game");
    InGame().DrawChatMessages(now += 60000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].y, 430.0f);
}
