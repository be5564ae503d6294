// The program in its editor form on the bundled demo level: the tables and
// the music the editor changes in place go back to their files through
// "Save Game inf" and again when the editor closes; the debug keys hide and
// show the level's entities and lay a path grid over the ground; a new
// world empties and hides the property windows that showed the old one's;
// a run that edits nothing leaves every bundled file as it was.
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/MusicSet.h"
#include "Game/Entities/Entity.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/SmallWorldDialogs.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr UINT kSaveGameDataCommand = 32820;
constexpr UINT kEntitiesVisibleCommand = 242;
constexpr UINT kTerrainTypeOverlayCommand = 32839;
constexpr UINT kPathfinderOverlayCommand = 32841;
constexpr UINT kNewCommand = 57600;

// Sets a value in each of the six tables and in the music server; the
// texts each file must then hold.
std::vector<std::pair<std::string, std::string>> ChangeGameData(cGame& game, int value)
{
    const std::string text = std::to_string(value);
    game.GetXPTable()->RowAt(0)->SetMinXP(value);
    game.GetActivityTable()->RowAt(0)->SetStaminaChange(float(value));
    game.GetTerrainTable()->RowAt(0)->SetDefenceModifier(float(value));
    game.GetGoalsPriorityTable()->RowAt(0)->SetCautious(value);
    const_cast<cGlobalParameters*>(game.GetGlobalParameters())->RowAt(0)->SetValue(float(value));
    game.GetSoundParameters()->RowAt(0)->SetValue(float(value));
    cMusicServer::Instance()->GetMusicSet(0)->SetPriority(value);
    return {{"inf/Gamelogic/UnitXPTable.inf", "MinXP = " + text},
            {"inf/Gamelogic/UnitActivityTable.inf", "StaminaChange = " + text},
            {"inf/Gamelogic/TerrainTable.inf", "DefenceModifier = " + text},
            {"inf/Gamelogic/GoalsPriorityTable.inf", "Cautious = " + text},
            {"inf/Gamelogic/GlobalParameters.inf", "Value = " + text},
            {"inf/Gamelogic/SoundParameters.inf", "Value = " + text},
            {"inf/Gamelogic/MusicServer.inf", "Priority = " + text}};
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountHidden(const cRootEntityCollection& entities)
{
    int hidden = 0;
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        const cEntity* entity = ObjectCast<cEntity>(entities.GetAt(i));
        hidden += entity && entity->GetHided();
    }
    return hidden;
}
} // namespace

TEST_F(EditorAppTest, TheEditorsDataAndDebugCommandsReachTheRunningGame)
{
    cWorld* world = StartOnDemoLevel(true);
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    cGame& game = *cGame::Existing();

    const auto saved = ChangeGameData(game, 37);
    for (const auto& [file, text] : saved)
        ASSERT_EQ(tree.Read(file).find(text), std::string::npos) << file;
    ASSERT_TRUE(frame.RunCommand(kSaveGameDataCommand));
    for (const auto& [file, text] : saved)
        EXPECT_NE(tree.Read(file).find(text), std::string::npos) << file << " after Save Game inf";

    const cRootEntityCollection& entities = world->GetEntities();
    ASSERT_GT(entities.GetCount(), 0);
    const int hiddenBefore = CountHidden(entities);
    ASSERT_TRUE(frame.RunCommand(kEntitiesVisibleCommand));
    EXPECT_EQ(CountHidden(entities), entities.GetCount());
    // A squad hides its members with it: they are hidden when their turn comes and not recorded.
    EXPECT_GT(frame.GetHiddenEntities().size(), 0u);
    EXPECT_LE(int(frame.GetHiddenEntities().size()), entities.GetCount() - hiddenBefore);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_TRUE(frame.RunCommand(kEntitiesVisibleCommand));
    EXPECT_EQ(CountHidden(entities), hiddenBefore);

    auto* coder = dynamic_cast<cLandscapeColorCoder*>(world->GetColorCoder());
    ASSERT_NE(coder, nullptr);
    const auto overlay = [coder] { return coder->GetOverlayMap() ? coder->GetOverlayMap()->GetName() : CString(); };
    ASSERT_TRUE(frame.RunCommand(kPathfinderOverlayCommand));
    EXPECT_STREQ(overlay(), "PathfinderMap");
    ASSERT_TRUE(frame.RunCommand(kTerrainTypeOverlayCommand));
    EXPECT_STREQ(overlay(), "PathfinderMap") << "another map's overlay stays";
    ASSERT_TRUE(frame.RunCommand(kPathfinderOverlayCommand));
    EXPECT_STREQ(overlay(), "");

    // The general and entity windows show parts of the old world; the effect window is the game's.
    auto& editor = *dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
    CPropertyDialog& general = editor.GetProperties();
    CPropertyDialog& entity = editor.GetEntityProperties();
    CPropertyDialog& effect = editor.GetEffectProperties();
    general.SetObject(world);
    entity.SetObject(entities.GetAt(0));
    for (CPropertyDialog* window : {&general, &entity, &effect})
        window->ShowWindow(SW_SHOW);
    frame.SetDialogs(std::make_unique<cSmallWorldDialogs>());
    ASSERT_TRUE(frame.RunCommand(kNewCommand));
    ASSERT_EQ(game.GetWorld()->GetWidth(), float(cSmallWorldDialogs::kSide));
    ASSERT_EQ(game.GetWorld()->GetEntities().GetCount(), 0) << "the new world";
    for (CPropertyDialog* window : {&general, &entity})
    {
        EXPECT_EQ(window->GetObject(), nullptr);
        EXPECT_FALSE(window->IsWindowVisible());
    }
    EXPECT_TRUE(effect.IsWindowVisible());
    ASSERT_TRUE(RunFrames(1));

    const auto closing = ChangeGameData(game, 41);
    frame.SendMessage(WM_CLOSE);
    EXPECT_EQ(Frame(), nullptr);
    for (const auto& [file, text] : closing)
        EXPECT_NE(tree.Read(file).find(text), std::string::npos) << file << " after closing";
}

// The editor writes back at its close the game data it holds (the tables,
// the weapon types, the prototypes, the events, effects, formations, music
// and movement sets): a run that changes nothing leaves every bundled file
// byte for byte as it was.
TEST_F(EditorAppTest, ARunThatEditsNothingLeavesEveryBundledFileAsItWas)
{
    namespace fs = std::filesystem;
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    ASSERT_TRUE(RunFrames(2));
    Frame()->SendMessage(WM_CLOSE);
    ASSERT_EQ(Frame(), nullptr);

    const fs::path bundled = VANTREL_DATA_DIR;
    std::vector<std::string> changed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bundled))
    {
        const std::string file = fs::relative(entry.path(), bundled).generic_string();
        // The program.inf of the editor form is the fixture's.
        if (entry.is_regular_file() && file != "inf/program.inf" &&
            ReadBytes(entry.path()) != ReadBytes(tree.Root() / file))
            changed.push_back(file);
    }
    EXPECT_EQ(changed, std::vector<std::string>{});
}
