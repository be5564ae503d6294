// The registries the game object makes while it starts, deletes when it
// ends and writes back for the editor, on test data and on the bundled data.
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/Flow/UserProfile.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/Unit.h"

#include "Common/Script/ESGlobalEvents.h"
#include "Common/System/StringUtils.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Reflection/EnumAttribute.h"

#include "Common/Reflection/EntitySerializer.h"
#include "Game/App/Recorder.h"
#include "Game/App/RegistryTestSupport.h"
#include "Game/App/StartupData.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Armour starts at 80, so a 90 or 70 found in the file later can only come from a save.
constexpr const char* kTigerFile = "[Tiger : cTestUnit]\n{\nName = \"Tiger\"\nArmour = 80\n}\n";

// Only this flag differs from the defaults; with it, SaveGameData writes the registries back.
cProgramSettings EditorSettings()
{
    cProgramSettings settings;
    settings.editorMode = true;
    return settings;
}

// Every file below the root with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    // Keyed by the path relative to the root, so two snapshots of one tree can be compared name by
    // name.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (entry.is_regular_file())
        {
            // Binary mode keeps the bytes as they are on disk; text mode on Windows would hide a
            // change of line endings.
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}
// The drop-down list the editor offers for the property.
CString EnumTextOf(cClass* metaclass, const char* property, const cObject* edited)
{
    // The property must exist and its enum attribute must be a cEnumAttribute: neither lookup is
    // tested and the cast is unchecked.
    const auto* enumeration = static_cast<const cEnumAttribute*>(metaclass->FindProperty(property)->GetAttribute(kAttrEnum));
    return enumeration->GetText(edited);
}

// A squad member's prototype is chosen among the unit prototypes of the
// game's library, and the world's watched hero among the squads of the
// level the editor opened.
void ExpectEditorListsNameTheGamesData(const cGame& game)
{
    // The expected list opens with a bar and puts one after each name, so units X and Y give
    // |X|Y|. The order is the library's own.
    std::string units = "|";
    int others = 0;
    const cPrototypeCollection& prototypes = *game.GetPrototypes();
    for (int i = 0; i < prototypes.GetCount(); ++i)
    {
        const cNamedObject* prototype = prototypes.GetAt(i);
        if (prototype->IsA<cUnit>())
            units += Str(prototype->GetName()) + "|";
        else
            ++others;
    }
    EXPECT_NE(units, "|");
    EXPECT_GT(others, 0) << "the library holds more than units";
    // No edited object is needed here, while the squad list below is asked for a particular world.
    EXPECT_EQ(Str(EnumTextOf(cSquadMember::GetStaticClass(), "MemberPrototype", nullptr)), units);

    const cWorld* world = game.GetWorld();
    ASSERT_NE(world, nullptr);
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    // This list has no opening bar: squads X and Y give X|Y|.
    std::string names;
    for (int i = 0; i < squads.GetCount(); ++i)
        names += Str(squads.GetAt(i)->GetName()) + "|";
    // Keeps the comparison below from passing on two empty texts.
    EXPECT_NE(names, "");
    EXPECT_EQ(Str(EnumTextOf(cWorld::GetStaticClass(), "WatchedHeroName", world)), names);
}
} // namespace

TEST(GameRegistries, StartUpMakesTheRegistriesAndTheGameDeletesThem)
{
    cStartupDataTree data;
    data.tree.Write("inf/Prototypes/Tiger.inf", kTigerFile);
    data.tree.Write("levels/Arena.world", "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = 1\n}\n");
    cTestEntities entities;
    cTrace trace;
    {
        cGame game(RecordingServices(trace));
        ASSERT_EQ(game.GetPrototypes()->GetCount(), 1) << "the prototype filed itself through the game's services";
        // Looked up through the global entity services, which the game sets while it lives and
        // which are null again after it.
        EXPECT_EQ(cEntitySerializer::GetEntityServices()->FindPrototype("Tiger"), game.GetPrototypes()->GetAt(0));
        EXPECT_EQ(Str(game.GetMissionStats()->GetStatName(eStatMissionTime)), "Mission time");
        EXPECT_EQ(game.GetMissionObjectives()->GetCount(), 0);
        ASSERT_NE(game.GetEntityEvents(), nullptr) << "without the file an empty collection";
        EXPECT_EQ(game.GetEntityEvents()->GetCount(), 0);
        EXPECT_EQ(game.GetScenarios()->GetCount(), 1);
        EXPECT_EQ(cUserProfile::Instance()->GetCount(), 1);
        // A mark to look for later: a campaign state that outlived the game would still carry this
        // name.
        cCampaignState::Instance()->SetLoadName("Left behind");
    }
    EXPECT_EQ(cEntitySerializer::GetEntityServices(), nullptr);
    EXPECT_EQ(cUserProfile::Instance()->GetCount(), 0) << "the profile list was deleted with the game";
    EXPECT_EQ(Str(cCampaignState::Instance()->GetLoadNameRef()), "") << "and so was the campaign state";
    // Asking for the instances in the checks above made new ones, so they are deleted again for
    // the tests that follow.
    cUserProfile::DeleteInstance();
    cCampaignState::DeleteInstance();
}

TEST(GameRegistries, OnlyTheEditorWritesTheDataBack)
{
    cStartupDataTree data;
    data.tree.Write("inf/Prototypes/Tiger.inf", kTigerFile);
    cTestEntities entities;
    cTrace trace;
    // The plain game has to come first. The editor's run leaves Armour = 90 in the file, and after
    // that the search would succeed whichever form had written it.
    for (const bool editor : {false, true})
    {
        cGame game(RecordingServices(trace, editor ? EditorSettings() : cProgramSettings()));
        // The cast relies on the file above declaring Tiger as a cTestUnit.
        static_cast<cTestUnit*>(game.GetPrototypes()->Get("Tiger"))->SetArmour(90);
        game.SaveGameData();
        const bool written = data.tree.Read("inf/Prototypes/Tiger.inf").find("Armour = 90") != std::string::npos;
        EXPECT_EQ(written, editor);
        EXPECT_EQ(fs::exists(data.tree.Root() / "inf/Gamelogic/EntityEvents.inf"), editor);
    }

    // This third game reads the 90 saved by the editor's run, so finding 90 after the save shows
    // that the 70 was not written.
    cGame game(RecordingServices(trace, EditorSettings()));
    game.GetPrototypes()->SetReadOnly(true);
    static_cast<cTestUnit*>(game.GetPrototypes()->Get("Tiger"))->SetArmour(70);
    game.SaveGameData();
    EXPECT_NE(data.tree.Read("inf/Prototypes/Tiger.inf").find("Armour = 90"), std::string::npos)
        << "read-only prototypes are left alone";
}

// The editor writes each game-logic table back to its own file, unless the
// file carries the read-only attribute.
TEST(GameRegistries, TheEditorWritesTheWritableGameLogicTablesBack)
{
    cStartupDataTree data;
    const fs::path terrainFile = data.tree.Root() / "inf/Gamelogic/TerrainTable.inf";
    // Must happen before the game is made, since the table already knows it is read-only once the
    // constructor returns. On Windows, taking all write permissions away sets the read-only
    // attribute.
    fs::permissions(terrainFile, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    cTrace trace;
    cGame game(RecordingServices(trace, EditorSettings()));
    ASSERT_TRUE(game.GetTerrainTable()->readOnly);
    // Changed in memory only; the last check looks for this word in the file.
    game.GetTerrainTable()->RowAt(0)->SetDisplayedName("Marsh");
    EXPECT_EQ(game.GetGoalsPriorityTable()->AddRow(), 1);
    game.GetXPTable()->RowAt(0)->SetMinXP(250);
    game.GetActivityTable()->RowAt(0)->SetDefenceModifier(0.25f);
    // Whole numbers are written without a fraction, so 12.0 is looked for as 12 below, and 7.0 as
    // 7.
    game.GetGlobalParameters()->Get("MinSquadPlacementDistance")->SetValue(12.0f);
    game.GetSoundParameters()->Get("delay_default")->SetValue(7.0f);
    game.SaveGameData();

    const struct
    {
        const char* file;
        const char* written;
    } kWritten[] = {
        {"inf/Gamelogic/GoalsPriorityTable.inf", "[new element0 : cGoalsPriority]"},
        {"inf/Gamelogic/UnitXPTable.inf", "MinXP = 250"},
        {"inf/Gamelogic/UnitActivityTable.inf", "DefenceModifier = 0.25"},
        {"inf/Gamelogic/GlobalParameters.inf", "Value = 12"},
        {"inf/Gamelogic/SoundParameters.inf", "Value = 7"},
    };
    for (const auto& table : kWritten)
        EXPECT_NE(data.tree.Read(table.file).find(table.written), std::string::npos) << table.file;
    // Made writable again before the data tree goes, because a read-only file can resist deletion
    // on Windows.
    fs::permissions(terrainFile, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(data.tree.Read("inf/Gamelogic/TerrainTable.inf").find("Marsh"), std::string::npos)
        << "a read-only table file is left alone";
}

TEST(GameRegistries, TheBundledDataLoadsAndClosingTheEditorWritesOnlyTheOptions)
{
    // The editor form writes to its data root, so it runs on a copy and the bundled files stay as
    // they are.
    cTempTree copy;
    fs::copy(VANTREL_DATA_DIR, copy.Root(), fs::copy_options::recursive);
    // Taken before the game starts, so that a file written during start-up counts as a change too.
    const auto before = Tree(copy.Root());
    cDataRootGuard root{copy.Root()};
    cTrace trace;
    {
        cGame game(RecordingServices(trace, EditorSettings()));
        ASSERT_EQ(cUserProfile::Instance()->GetCount(), 1);
        for (int id : {eStatMissionTime, eStatEnemyDead, eStatOwnDead, eStatNeutralDead})
            EXPECT_FALSE(game.GetMissionStats()->GetStatName(id).IsEmpty()) << id;
        // The units' and squads' sets name bundled events, every node of which is a class of the game.
        const cEntityEventCollection& sets = *game.GetEntityEvents();
        const cESGlobalEvents& events = *game.GetScriptEvents();
        EXPECT_FALSE(events.IsReadOnly()) << "a node of the bundled events was dropped";
        for (const char* set : {"Soldier", "Vehicle", "Squad", "GuardSquad"})
        {
            const tArray<CString> names = SplitNames(sets.GetEvents(set));
            // An empty set would let the loop below pass without checking anything.
            EXPECT_FALSE(names.IsEmpty()) << set;
            for (int i = 0; i < names.GetCount(); ++i)
                EXPECT_NE(events.GetEvent(names[i]), nullptr) << set << " names " << Str(names[i]);
        }
        // The task goal the computer's squads choose by its row runs through its two events.
        ASSERT_NE(game.GetGoalsPriorityTable()->Get("Goal.RunTask_All_A"), nullptr);
        // The row's name with each suffix gives the two events, Goal.RunTask_All_A.Eval and
        // Goal.RunTask_All_A.Exec.
        for (const char* suffix : {".Eval", ".Exec"})
            EXPECT_NE(events.GetEvent(CString("Goal.RunTask_All_A") + suffix), nullptr) << suffix;
        // A failed ASSERT in the helper returns from the helper only, so the save below still
        // runs.
        ExpectEditorListsNameTheGamesData(game);
        // Nothing was edited, so this save is expected to leave each data file with the bytes it
        // had.
        game.SaveGameData();
    }
    // With no game there are no prototypes to name, and only the opening bar is left.
    EXPECT_EQ(Str(EnumTextOf(cSquadMember::GetStaticClass(), "MemberPrototype", nullptr)), "|")
        << "the lists no longer reach a game that is gone";
    // The player's option settings are written as every game ends; nothing else changes.
    auto after = Tree(copy.Root());
    // Erasing returns 1 only if the file was written, and takes it out of the comparison. The
    // bundled data must not hold an options file of its own, or the second loop below would report
    // it as removed.
    EXPECT_EQ(after.erase("inf/options.inf"), 1u);
    // Collects names so that a failure shows them all: a changed a.inf and a removed b.inf give "
    // a.inf -b.inf".
    std::string changed;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes)
            changed += " " + name;
    for (const auto& entry : before)
        if (!after.count(entry.first))
            changed += " -" + entry.first;
    EXPECT_EQ(changed, "") << "files written or removed";
}
