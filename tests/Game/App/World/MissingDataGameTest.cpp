// Data a designer left out or broke, in a copy of the bundled tree, read by
// the real game as it loads the demo level: a time of the message popups,
// the meadow's distribution map (gone, or a 24-bit picture), the squad its
// riflemen name, a movement of the soldiers' set. Played, the level does
// not load (world gone), or for the movement its play does not start, and
// the error reaches the caller that started it; in the editor form the
// level loads and plays and the designer is told once in a "Vantrel" box,
// however many entities meet the fault. The bundled tree
// itself loads without a word. A selection image that is not there is
// reported by the texture cache, and the level plays on without it.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDamagedDemoLevel = "levels/demo.level";
constexpr const char* kDamagedDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";

// A copy of the bundled tree, its boxes recorded as "caption: text" and answered OK.
class cDamagedTree
{
public:
    cDamagedTree()
    {
        std::filesystem::copy(VANTREL_DATA_DIR, tree.Root(), std::filesystem::copy_options::recursive);
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
    }
    ~cDamagedTree() { SetMessageBoxHandler(m_Previous); }
    cDamagedTree(const cDamagedTree&) = delete;
    cDamagedTree& operator=(const cDamagedTree&) = delete;

    // Every `from` of the file becomes `to`; false when there was none.
    bool Replace(const std::string& file, const std::string& from, const std::string& to) const
    {
        std::string text = tree.Read(file);
        bool found = false;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        {
            text.replace(at, from.size(), to);
            found = true;
        }
        tree.Write(file, text);
        return found;
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    std::vector<std::string> boxes;

private:
    tMessageBoxHandler m_Previous;
};

struct cMissingCase
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* message; // a part of the error's message; empty for the undamaged tree
    bool metByTheLoad = true; // otherwise by the start of play, when the soldiers' movers start
};

const cMissingCase kMissingCases[] = {
    {"the bundled tree", [](const cDamagedTree&) { return true; }, ""},
    {"a popup time",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Gamelogic/GlobalParameters.inf", "popup_message_display_time",
                             "popup_message_shown_time");
     },
     "Global parameter popup_message_display_time not found"},
    {"the meadow's distribution map",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / "textures/nature/meadow_map.tga"); },
     "meadow_map.tga"},
    {"a 24-bit distribution map",
     [](const cDamagedTree& data) {
         data.tree.Write("textures/nature/meadow_map.tga", image_files::Tga(2, 2, 24, std::string(12, '\x80')));
         return true;
     },
     "must be an uncompressed 32-bit picture"},
    {"the squad the enemy riflemen name",
     [](const cDamagedTree& data) {
         return data.Replace("levels/demo.entity", "SquadName = InsurgentRiflemen1\n", "SquadName = InsurgentRiflemen9\n");
     },
     "Squad 'InsurgentRiflemen9' not found"},
    {"a movement of the soldiers' set",
     [](const cDamagedTree& data) { return data.Replace("inf/Gamelogic/MovementSets.inf", "Idle0|", "Idle0|Cartwheel|"); },
     "Movement Cartwheel not found", false},
};

std::string RaisedByLoading(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const cException& error)
    {
        return error.GetMessage().GetString();
    }
    return "";
}
} // namespace

TEST(MissingDataGame, PlayedTheLevelDoesNotStartAndTheErrorGoesToWhoStartedIt)
{
    for (const cMissingCase& c : kMissingCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        cTrace trace;
        cGame game(RecordingServices(trace));
        const std::string raised = RaisedByLoading([&] {
            game.LoadOrSaveLevel(kDamagedDemoLevel, cGame::kLoadMode);
            game.StartGame();
        });
        if (*c.message == '\0')
            EXPECT_EQ(raised, "");
        else
            EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
        EXPECT_EQ(game.GetWorld() != nullptr, !*c.message || !c.metByTheLoad) << "no half-loaded level";
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

TEST(MissingDataGame, InTheEditorFormTheLevelLoadsAndPlaysAndTheDesignerIsToldOnce)
{
    for (const cMissingCase& c : kMissingCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
        cWorld* world = game.GetWorld();
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world->GetEntities().Find("Meadow1"), nullptr) << "the demo level is open";
        game.StartGame(); // the designer tries the level
        if (*c.message == '\0')
        {
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
            continue;
        }
        ASSERT_EQ(data.boxes.size(), 1u) << "told once, whatever meets it: " << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find(c.message), std::string::npos) << data.boxes[0];
    }
}

// What the editor keeps of the level: grass that no map tells where to grow
// does not grow, and riflemen of a squad that is not there stay out of play.
TEST(MissingDataGame, InTheEditorFormWhatTheFaultTouchesStaysOutOfTheGame)
{
    {
        const cDamagedTree data;
        ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "textures/nature/meadow_map.tga"));
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
        auto* meadow = ObjectCast<cGrassEntity>(game.GetWorld()->GetEntities().Find("Meadow1"));
        ASSERT_NE(meadow, nullptr);
        EXPECT_EQ(meadow->GetParts().count, 0);
    }
    const cDamagedTree data;
    ASSERT_TRUE(data.Replace("levels/demo.entity", "SquadName = InsurgentRiflemen1\n", "SquadName = InsurgentRiflemen9\n"));
    cTrace trace;
    cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
    auto* rifleman = ObjectCast<cUnit>(game.GetWorld()->GetEntities().Find("InsurgentRiflemen1_0"));
    ASSERT_NE(rifleman, nullptr);
    EXPECT_EQ(rifleman->GetSquad(), nullptr);
    EXPECT_FALSE(rifleman->IsEnabled());
    EXPECT_EQ(rifleman->GetSquadName(), CString("InsurgentRiflemen9")) << "saved back as it was";
}

// The texture cache reports the picture it cannot find, once, in its error
// box the program gets over; the selection draws nothing in its place.
TEST(MissingDataGame, AMissingSelectionImageIsReportedByTheTextureCacheAndPlayGoesOn)
{
    const cDamagedTree data;
    ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "Gfx/Interface/Ingame/infodisc/damage_flash.dds"));
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel(kDamagedDemoLevel, cGame::kLoadMode);
    game.StartGame();
    for (int frame = 0; frame < 10; ++frame)
        game.Update();
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_NE(data.boxes[0].find("Texture not found: interface/ingame/infodisc/damage_flash."), std::string::npos)
        << data.boxes[0];
    ASSERT_NE(game.GetWorld(), nullptr);
}
