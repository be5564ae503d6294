// The game object's start-up: its steps' console lines, loading progress
// and stand-in calls in order, the switches of inf/program.inf it reads, and
// the editor's first world.
#include "Game/App/GameObject/Game.h"

#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"
#include "Common/System/LanguageServer.h"
#include "Game/AI/AIActors.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Compared whole with what the game prints, so its length counts. It frames the title line in the
// list below and also closes each expected console after "cGame constructor done.".
constexpr const char* kDashes = "-----------------------------------------------";

// The console lines that front end and editor share, in printing order. Each test appends its own
// ending with Join and compares the result for equality, so a new, missing, moved or respelled
// line in the game's start-up has to be followed here.
const std::vector<std::string> kLoadingLines = {
    "Zarnu.Initialize",     kDashes,           "Vantrel - Initialization", kDashes,
    "Text constuction.",    "Mouse singleton init.", "Prism creation.",   "MiscObjects creation",
    "Music Server Init/Load", "Messages, speech", "Effects",               "Prototypes load",
    "Movements load",       "Parameters load",  "EventSystem load",       "Entity Events.",
    "End of loading block."};

// Takes the first list by value, so the shared kLoadingLines is copied and stays unchanged for the
// next test.
std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Starts a second game on the first one's data tree, with these settings.
void Restart(cWorldTestGame& test, const std::string& programInf)
{
    // The old game has to be gone before the new one is constructed, as there is one current game
    // at a time. Console and parts are emptied after that, so they hold just what the second start
    // adds. If the constructor throws, test.game stays empty, because the assignment is never
    // reached.
    test.game.reset();
    test.console.clear();
    test.parts.clear();
    test.game = std::make_unique<cGame>(
        WorldTestServices(test.trace, test.entities, test.parts, SettingsFrom(programInf)));
}
} // namespace

TEST(GameStartup, TheFrontEndLoadsInOrderAndEndsAtTheLegalScreen)
{
    // EditorMode 0 is written out so that the case does not depend on the default.
    cWorldTestGame test(SettingsFrom("[Default]\n{\nEditorMode = 0\n}\n"));
    EXPECT_EQ(test.console, Join(kLoadingLines, {"cGame constructor done.", kDashes}));
    // The last step jumps from 70 to 100 here, while the editor test ends at 78 for the same
    // loading block.
    EXPECT_EQ(test.Gui().progress, (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 100}));
    // Comparing the whole list checks the order as well as the content: the movies come before the
    // music, and the effects after the speech. A call too many fails just as a missing one does.
    EXPECT_EQ(test.Subsystems().calls,
              (std::vector<std::string>{"movie:Fmv\\Logos.avi:81",
                                        "movie:Fmv\\Vantrel.avi:81",
                                        "music:Inf\\Gamelogic\\MusicServer.inf,Inf\\MusicSettings.inf,"
                                        "Inf\\SoundSettings.inf",
                                        "audio-services", "conversations:Messages/messagekit.txt", "speech:Messages/speechkit.txt",
                                        "effects:Inf\\Effects\\EffectServer.inf:preload"}))
        << "without PreloadSoundEffects the effect sounds are preloaded";
    EXPECT_EQ(test.game->GetState(), cGame::eFrontEnd);
    EXPECT_TRUE(test.Gui().IsScreenActive("LegalScreen"));
    EXPECT_EQ(test.game->GetWorld(), nullptr);
    EXPECT_EQ(Str(test.Subsystems().musicSet), "mainmenu");
    // The value used when program.inf names none; the test of the switches below sets 25 instead.
    EXPECT_EQ(test.game->GetMaxStoredFrameNum(), 400);
    EXPECT_EQ(Str(test.game->GetMultiplayerSettingsPath()), "Inf\\mplayer.inf");
    EXPECT_NE(test.game->GetGlobalParameters(), nullptr);
    // The count guards against an extra or doubled registration, which the two lookups by name
    // after it would not notice.
    EXPECT_EQ(test.game->GetMiscObjects()->GetCount(), 4)
        << "the formations, the entity events, the movement sets and the mark server";
    EXPECT_NE(test.game->GetMiscObjects()->Find("Movement Sets"), nullptr);
    EXPECT_NE(test.game->GetMiscObjects()->Find("Mark Server"), nullptr);
}

TEST(GameStartup, TheEditorStartsWithANewWorldAndItsLines)
{
    cWorldTestGame test(SettingsFrom("[Default]\n{\nEditorMode = 1\n}\n"));
    // The editor builds its world inside the game's constructor. That is why the world's lines
    // stand between the end of the loading block and "cGame constructor done.", and why no call to
    // create a world is needed before the checks below.
    const std::vector<std::string> world = {"World construction.", "World Constructor", "World init", "CreateScene",
                                            "CreateCollections",   "CreateMaps",        "Create MapServer",
                                            "Create LandscapeColorCoder", "Create HeightMapServer",
                                            "Create FOWManager",   "Create TerrainShader", "Create PlantBlender",
                                            "CreateUtils",         "cGame constructor done.", kDashes};
    EXPECT_EQ(test.console, Join(kLoadingLines, world));
    EXPECT_EQ(test.Gui().progress, (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 78})) << "no 100 in the editor";
    EXPECT_EQ(test.game->GetState(), cGame::eEditing);
    // An ASSERT, since the lines after it work on the world and would have nothing to read without
    // one.
    ASSERT_NE(test.game->GetWorld(), nullptr);
    // 257 by 257 is the size of the world made when no level is opened; the test of the last level
    // relies on the same number to recognise a new world.
    EXPECT_EQ(test.World().GetWidth(), 257.0f);
    EXPECT_EQ(test.World().GetLength(), 257.0f);
    EXPECT_TRUE(test.Gui().IsScreenActive("GameViewport"));
    EXPECT_TRUE(test.Gui().IsScreenActive("Editor"));
    EXPECT_TRUE(test.Gui().GetMainSceneEditor());
}

TEST(GameStartup, TheGameEventsAreLoadedForEveryScriptAndWrittenBackByTheEditor)
{
    const std::string editor = "[Default]\n{\nEditorMode = 1\n}\n";
    // This first game mainly provides the data tree. The event files are written while it is
    // already running, so only the restart below reads them.
    cWorldTestGame test(SettingsFrom(editor));
    test.tree.Write("inf/Gamelogic/GameEvents/Greet.inf", "[Greet : cESEvent]\n{\nName = Greet\nType = 1\n}\n");
    test.tree.Write("inf/Gamelogic/GameEventsVariables.inf", "[Kills]\n{\nVarType = 0\nComment = \"kills\"\n}\n");
    Restart(test, editor);

    cESGlobalEvents* events = test.game->GetScriptEvents();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->GetEvent("Greet"), nullptr);
    ASSERT_EQ(events->GetPredefinedVariables().count, 1);
    EXPECT_EQ(Str(events->GetPredefinedVariables()[0].name), "Kills");
    // The free functions and the static lookup have to lead to the very same objects as the game
    // and its world, hence pointers are compared and not contents.
    EXPECT_EQ(GetGameEvents(), events) << "every script machine finds the game's events";
    EXPECT_EQ(GetLevelEvents(), test.World().GetScriptEvents());
    EXPECT_EQ(cESGlobalEvents::FindEvent("Greet"), events->GetEvent("Greet"));

    // Both files are deleted after loading. If they exist again further down, SaveGameData wrote
    // them from memory; otherwise the files written at the top of this test would satisfy the
    // check by themselves.
    fs::remove(test.tree.Root() / "inf/Gamelogic/GameEvents/Greet.inf");
    fs::remove(test.tree.Root() / "inf/Gamelogic/GameEventsVariables.inf");
    test.game->SaveGameData();
    EXPECT_TRUE(fs::exists(test.tree.Root() / "inf/Gamelogic/GameEvents/Greet.inf"));
    EXPECT_TRUE(fs::exists(test.tree.Root() / "inf/Gamelogic/GameEventsVariables.inf"));

    // Ending the game has to clear the global pointer too, or scripts would keep reaching into a
    // deleted event list.
    test.game.reset();
    EXPECT_EQ(GetGameEvents(), nullptr) << "the script machine lets go of a game that is gone";
}

TEST(GameStartup, TheMovementsAndTheirSetsAreLoadedAndTheSetsWrittenBackByTheEditor)
{
    const std::string editor = "[Default]\n{\nEditorMode = 1\n}\n";
    cWorldTestGame test(SettingsFrom(editor));
    // The first half covers a tree without movement files: both collections exist and are empty,
    // so callers get an object and not null.
    ASSERT_NE(test.game->GetMovements(), nullptr);
    EXPECT_EQ(test.game->GetMovements()->GetCount(), 0);
    ASSERT_NE(test.game->GetMovementSets(), nullptr) << "an empty set list without the file";
    EXPECT_EQ(test.game->GetMovementSets()->GetCount(), 0);

    // The set refers to its movement by name, so "Walk" has to match in both files. The restart
    // then loads the two together.
    test.tree.Write("inf/Movements/Soldier.inf", "[Walk : cMovementProps]\n{\nName = Walk\nCommand = walk\n}\n");
    test.tree.Write("inf/Gamelogic/MovementSets.inf",
                    "[: cMovementSets]\n{\n[Sets *]\n{\n[: cMovementSet]\n{\nName = Soldier\nMovements = Walk\n}\n}\n}\n");
    Restart(test, editor);
    cMovementCollection* movements = test.game->GetMovements();
    EXPECT_EQ(cMovementCollection::GetGlobal(), movements);
    ASSERT_NE(movements->FindMovement("Walk"), nullptr);
    // The file spells the name "Walk" and the command "walk"; asking in capitals shows that the
    // match ignores case.
    EXPECT_TRUE(movements->FindMovement("Walk")->Answers("WALK"));
    EXPECT_EQ(cMovementSets::GetInstalled(), test.game->GetMovementSets());
    EXPECT_EQ(Str(test.game->GetMovementSets()->GetMovements("Soldier")), "Walk");
    // The list of misc objects and the game's own getter have to hand out one shared object, not
    // two copies that could drift apart.
    EXPECT_EQ(test.game->GetMiscObjects()->Find("Movement Sets"), test.game->GetMovementSets());

    // With the file gone, the text found after saving can only come from the sets in memory.
    fs::remove(test.tree.Root() / "inf/Gamelogic/MovementSets.inf");
    test.game->SaveGameData();
    EXPECT_NE(test.tree.Read("inf/Gamelogic/MovementSets.inf").find("Movements = Walk"), std::string::npos);
    test.game.reset();
    EXPECT_EQ(cMovementCollection::GetGlobal(), nullptr);
    EXPECT_EQ(cMovementSets::GetInstalled(), nullptr);
}

TEST(GameStartup, TheEditorWritesBackEveryTableItMayAndThenTheMusic)
{
    const std::string editor = "[Default]\n{\nEditorMode = 1\n}\n";
    cWorldTestGame test(SettingsFrom(editor));
    // The goals table gets a row here because the test changes row 0 of each table further down.
    test.tree.Write("inf/Gamelogic/GoalsPriorityTable.inf", "[Hold : cGoalsPriority]\n{\nName = \"Hold\"\n}\n");
    // All three write bits are taken away, which makes this table the one that saving has to skip.
    const fs::path sound = test.tree.Root() / "inf/Gamelogic/SoundParameters.inf";
    fs::permissions(sound, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Restart(test, editor);
    cGame& game = *test.game;
    // Each table gets a value of its own in row 0, so that a text found in a file later can only
    // come from that table. The sound table is changed as well: its 55 must not reach the disk.
    game.GetXPTable()->RowAt(0)->SetMinXP(123);
    game.GetActivityTable()->RowAt(0)->SetStaminaChange(2.5f);
    game.GetTerrainTable()->RowAt(0)->SetDefenceModifier(3.5f);
    game.GetGoalsPriorityTable()->RowAt(0)->SetCautious(7);
    // The game hands out its global parameters as const; the cast lets the test make the change
    // that the save should write.
    const_cast<cGlobalParameters*>(game.GetGlobalParameters())->RowAt(0)->SetValue(44.0f);
    game.GetSoundParameters()->RowAt(0)->SetValue(55.0f);
    // Drops the calls made during loading, so the list at the end holds what SaveGameData alone
    // asked for.
    test.Subsystems().calls.clear();

    game.SaveGameData();
    const struct
    {
        const char* file;
        const char* written; // null: the file is left alone
    } cases[] = {
        {"inf/Gamelogic/UnitXPTable.inf", "MinXP = 123"},
        {"inf/Gamelogic/UnitActivityTable.inf", "StaminaChange = 2.5"},
        {"inf/Gamelogic/TerrainTable.inf", "DefenceModifier = 3.5"},
        {"inf/Gamelogic/GoalsPriorityTable.inf", "Cautious = 7"},
        {"inf/Gamelogic/GlobalParameters.inf", "Value = 44"},
        {"inf/Gamelogic/SoundParameters.inf", nullptr},
    };
    // A row with a text is searched for that text; the row with null is compared whole with the
    // content it had before, so even a rewritten file with the value 55 would fail.
    for (const auto& c : cases)
    {
        const std::string text = test.tree.Read(c.file);
        if (c.written)
            EXPECT_NE(text.find(c.written), std::string::npos) << c.file << ":\n" << text;
        else
            EXPECT_EQ(text, GlobalParameterRow("delay_default", "10")) << "a write-protected table stays as it was";
    }
    // The exact list also fixes the order: effects first, then music.
    EXPECT_EQ(test.Subsystems().calls, (std::vector<std::string>{"save-effects:Inf\\Effects\\EffectServer.inf",
                                                                  "save-music:Inf\\Gamelogic\\MusicServer.inf"}));
    // EXPECT failures do not leave the function, so the owner's write bit comes back even when a
    // check above fails.
    fs::permissions(sound, fs::perms::owner_write, fs::perm_options::add);
}

TEST(GameStartup, TheSquadManagersSeeTheRunningWorldWhileTheGameLives)
{
    cWorldTestGame test(SettingsFrom("[Default]\n{\nEditorMode = 1\n}\n"));
    const cAIWorld* ai = GetAIWorld();
    ASSERT_NE(ai, nullptr);
    test.Place<cWorldTestSquad>("Alpha");
    test.Place<cWorldTestWaypoint>("WP2");
    // WP1 is placed after WP2, so a list sorted by name and one in order of placing would differ.
    // The loop below takes the collection's own order as the measure.
    cWorldTestWaypoint& first = test.Place<cWorldTestWaypoint>("WP1");
    EXPECT_EQ(ai->GetSquadCount(), 1);
    // Index 0 is within the count of 1 and still gives null because of the squad's class. Indices
    // 1 and -1 lie outside the range and give null as well, so callers have to test the pointer in
    // each case.
    EXPECT_EQ(ai->GetSquad(0), nullptr) << "a squad of a class the managers cannot drive";
    EXPECT_EQ(ai->GetSquad(1), nullptr);
    EXPECT_EQ(ai->GetSquad(-1), nullptr);
    EXPECT_EQ(ai->FindEntityByName("WP1"), &first);
    tArray<CString> waypoints;
    ai->GetWaypointNames(waypoints);
    const cWaypointCollection& collection = test.World().GetEntities().GetWaypoints();
    ASSERT_EQ(waypoints.count, 2);
    for (int i = 0; i < waypoints.count; ++i)
        EXPECT_EQ(Str(waypoints[i]), Str(collection.GetAt(i)->GetName())) << "in the collection's order";
    EXPECT_EQ(ai->GetGoalsPriorityTable(), test.game->GetGoalsPriorityTable());

    EXPECT_TRUE(ai->IsSquadPlayerControlEnabled());
    // The switches are changed on the world and on the game and read back through the managers'
    // view, which shows that the view asks each time and keeps no copy from its creation.
    test.World().SetSquadPlayerControlEnabled(false);
    EXPECT_FALSE(ai->IsSquadPlayerControlEnabled());
    EXPECT_FALSE(ai->IsCoversShown());
    test.game->SetCoversShown(true);
    EXPECT_TRUE(ai->IsCoversShown());

    test.game.reset();
    EXPECT_EQ(GetAIWorld(), nullptr) << "no manager reaches a game that is gone";
}

TEST(GameStartup, TheSwitchesOfProgramInfChooseWhatIsLoaded)
{
    cWorldTestGame test;
    // The frame number goes into the file on disk, not into the settings passed to Restart. The 25
    // expected below can therefore come only from reading the file.
    test.tree.Write("inf/program.inf", "[Default]\n{\nMaxStoredFrameNum = 25\n}\n");
    // A text where a number belongs reads as 0: it switches off what is on by default.
    Restart(test, "[Default]\n{\nFmvOn = no\nPreloadSoundEffects = off\nPreloadSpeeches = 1\nPreloadParticles = 1\n"
                  "DebugMode = 1\nDisableFOW = 1\nLanguage = Hungarian\n}\n");
    const std::vector<std::string>& calls = test.Subsystems().calls;
    // Matches the whole text of a call. "effects:Inf\\Effects\\EffectServer.inf" is not found when
    // the call was made with ":preload" at its end, so one lookup tells the two forms apart.
    const auto has = [&calls](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_FALSE(has("movie:Fmv\\Logos.avi:81")) << "FmvOn \"no\" plays no movie";
    EXPECT_TRUE(has("effects:Inf\\Effects\\EffectServer.inf")) << "effect sounds not preloaded";
    EXPECT_TRUE(has("speech:Messages/speechkit.txt:preload"));
    EXPECT_TRUE(has("particles:Inf\\Effects\\Particles"));
    EXPECT_NE(cSyncChecker::GetGameChecker(), nullptr) << "DebugMode starts the desynchronisation check";
    EXPECT_TRUE(test.game->GetDisableFOW());
    EXPECT_EQ(test.game->GetMaxStoredFrameNum(), 25) << "read from the file itself, at the end";
    EXPECT_EQ(Str(cLanguageServer::Instance()->GetLanguage()), "Hungarian") << "passed on unchanged";
    EXPECT_EQ(Str(GetLanguageName()), "HUNGARIAN");
    // The language outlives the game, so it is set back to English by hand; otherwise the tests
    // that follow in this process would run in Hungarian.
    cLanguageServer::Instance()->SetLanguage(kEnglishLanguage);
    SetLanguageName("ENGLISH");
}

TEST(GameStartup, TheEditorOpensTheLastLevelThenTheNamedOneThenANewWorld)
{
    cWorldTestGame test;
    test.tree.MakeFolder("levels");
    // The two levels differ in size so that a width alone tells which was opened: 33 is the last
    // level, 17 the named one, and 257 a new world.
    for (const float size : {33.0f, 17.0f})
    {
        test.NewWorld(size, size);
        test.World().SaveLevel(size == 33.0f ? "levels/last.level" : "levels/named.level");
    }
    const fs::path config = test.tree.Root() / "config";
    // Sends the application's stored settings into the test's own tree, so the recent files of the
    // user running the test are neither read nor changed. It has to be set before the application
    // loads its profile.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        CVantrelApp app;
        app.SetRegistryKey(CVantrelApp::kRegistryKey);
        app.LoadStdProfileSettings(CVantrelApp::kRecentFileCount);
        // Left open on purpose: each case adds its own lines and the closing brace.
        const std::string editor = "[Default]\n{\nEditorMode = 1\n";
        struct cCase
        {
            std::string settings;
            float width;
        };
        // In the first case the recent list is still empty, so LoadLastLevel finds nothing and the
        // named level opens, 17 wide. The second case names no level and does not ask for the last
        // one, so a new world of 257 appears although a level is remembered by then.
        const cCase cases[] = {
            {editor + "LoadLastLevel = 1\nLevel = \"levels/named.level\"\n}\n", 17},
            {editor + "}\n", 257},
        };
        for (const cCase& c : cases)
        {
            Restart(test, c.settings);
            EXPECT_EQ(test.World().GetWidth(), c.width) << c.settings;
        }
        EXPECT_STREQ(app.GetLastRecentFile(), "levels/named.level") << "the opened level is remembered";
        // Puts last.level in front of named.level. The same settings that gave 17 before now give
        // 33, so only the recent list can have made the difference.
        app.AddToRecentFileList("levels/last.level");
        Restart(test, cases[0].settings);
        EXPECT_EQ(test.World().GetWidth(), 33.0f) << "the most recent file comes first";
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST(GameStartup, AMissingTableStopsTheStartUpAndLeavesNoGame)
{
    cWorldTestGame test;
    fs::remove(test.tree.Root() / "inf/Gamelogic/TerrainTable.inf");
    test.trace.Clear();
    // Restart ends the first game before the constructor throws, so test.game is already empty
    // here. That no game exists afterwards shows that the failed constructor withdrew its own
    // registration.
    EXPECT_THROW(Restart(test, ""), cException);
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_EQ(test.trace.words.back(), "graphics-shutdown") << "the device is released for the next attempt";
}
