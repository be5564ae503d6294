// Every file the game writes back (at the editor's close, with "Save Game
// inf", as the game ends), damaged in a copy of the bundled tree as a
// designer would damage it (DamagedWriteBacks.h), and tables and a
// movement file whose first section is of a class they do not hold.
// A file that holds one object, whose class is mistyped, or that is not read
// whole: played, the start fails with the reader's error, which names the
// file. A file of many sections one of which names a class the program does
// not have: played, the serializer's box, and the game starts with the rest;
// so too, with the collection empty, the entity events and the movement
// sets, whose one object's class is mistyped.
// In the editor form the designer is told once, the editor starts, and what
// it fell back to is not written over the file: after the game data is
// written back and the game has ended, the file holds the bytes it held. A
// required table gone from the tree is met the same way; without its
// network settings, or with a syntax error in them, played, the program ends
// after their box. The player's own files (his options, his music and sound
// settings) broken: the box says so, and the game starts on the defaults,
// which are not written over them. The audio services the game read end
// with it.
#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/OptionSettings.h"
#include "Platform/Framework/WinApp.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/DamagedWriteBacks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Without the intro movies, which play for seconds of real time at each start.
constexpr const char* kPlayed = "[Default]\n{\nFmvOn = 0\n}\n";
constexpr const char* kEditorForm = "[Default]\n{\nEditorMode = 1\nFmvOn = 0\n}\n";

// The game on the program's own subsystems: the music server and the
// effects are the real ones.
cGame::cServices RealSubsystems(cTrace& trace, const char* programInf = kPlayed)
{
    cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
    services.subsystems = std::make_unique<cSubsystems>();
    return services;
}

std::string RaisedByStart(cTrace& trace)
{
    try
    {
        const cGame game(RealSubsystems(trace));
    }
    catch (const cException& error)
    {
        return error.GetMessage().GetString();
    }
    return "";
}

// The serializer's box for a class the program does not have.
std::string ClassBoxOf(const std::string& className)
{
    return "Error: Class " + className + " Not Found In ClassRegistry! Maybe removed from project!!";
}
} // namespace

class UnreadFilesGame : public testing::TestWithParam<cWriteBack>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Damage(data.tree, GetParam()));
        damaged = data.tree.Read(GetParam().file);
    }

    // The serializer's box for the mistyped class, when the case mistypes one.
    std::vector<std::string> ClassBox() const
    {
        if (!GetParam().bytes.empty() || GetParam().otherClass)
            return {};
        const size_t colon = damaged.find(':', damaged.find('['));
        return {ClassBoxOf(damaged.substr(colon + 2, damaged.find(']', colon) - colon - 2))};
    }

    // In the editor form, after the game data was written back twice and
    // the game has ended: the serializer's box where the class is mistyped,
    // then the designer told once, naming the file, which holds its bytes.
    void ExpectToldOnceInTheEditorFormAndKept()
    {
        {
            cGame game(RealSubsystems(trace, kEditorForm));
            ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
            game.SaveGameData();
            game.SaveGameData();
        }
        std::vector<std::string> boxes = ClassBox();
        ASSERT_EQ(data.boxes.size(), boxes.size() + 1) << testing::PrintToString(data.boxes);
        EXPECT_EQ(std::vector<std::string>(data.boxes.begin(), data.boxes.end() - 1), boxes);
        const std::string& told = data.boxes.back();
        EXPECT_EQ(told.rfind("Vantrel: ", 0), 0u) << told;
        EXPECT_NE(told.find(FileName(GetParam().file)), std::string::npos) << told;
        EXPECT_EQ(data.tree.Read(GetParam().file), damaged) << "written back twice and as the game ended";
    }

    const cDamagedTree data;
    std::string damaged;
    cTrace trace;
};

TEST_P(UnreadFilesGame, PlayedTheStartFailsWithTheErrorNamingTheFile)
{
    const std::string raised = RaisedByStart(trace);
    EXPECT_NE(raised.find(FileName(GetParam().file)), std::string::npos) << "raised: " << raised;
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_EQ(data.boxes, ClassBox()) << "the error is the caller's to show";
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged);
}

TEST_P(UnreadFilesGame, InTheEditorFormTheDesignerIsToldOnceAndTheFileIsNotWrittenOver)
{
    ExpectToldOnceInTheEditorFormAndKept();
}

// A file of many sections, one of which names a class the program does not
// have: played, the serializer's box, once, and the game starts without
// that section; as the game ends the file keeps it. Or the entity events or
// the movement sets, whose one section does: the game starts without them.
using SkippedSectionGame = UnreadFilesGame;

TEST_P(SkippedSectionGame, PlayedTheClassBoxShowsAndTheGameStartsWithoutTheSection)
{
    {
        cGame game(RealSubsystems(trace));
        EXPECT_FALSE(cDataErrors::IsEditorForm());
        EXPECT_EQ(data.boxes, ClassBox());
        // The main frame's close writes the game data back in either form.
        game.SaveGameData();
    }
    EXPECT_EQ(data.boxes, ClassBox()) << "nothing more as the game data is written back and the game ends";
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged);
}

TEST_P(SkippedSectionGame, InTheEditorFormTheDesignerIsToldOnceAndTheFileIsNotWrittenOver)
{
    ExpectToldOnceInTheEditorFormAndKept();
}

namespace
{
std::string CaseName(const testing::TestParamInfo<cWriteBack>& info)
{
    std::string name = FileName(info.param.file);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(EveryObjectWriteBack, UnreadFilesGame, testing::ValuesIn(kObjectWriteBacks), CaseName);
INSTANTIATE_TEST_SUITE_P(ARowOfAnotherClass, UnreadFilesGame, testing::ValuesIn(kRowsOfAnotherClass), CaseName);
INSTANTIATE_TEST_SUITE_P(EverySectionWriteBack, SkippedSectionGame, testing::ValuesIn(kSectionWriteBacks), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryCollectionWriteBack, SkippedSectionGame, testing::ValuesIn(kCollectionWriteBacks),
                         CaseName);

namespace
{
constexpr const char* kUnknownClassSection = "[Foo : cNoSuchClass]\r\n{\r\n}\r\n";
constexpr const char* kSkippedPrototypeFile = "inf/Prototypes/Rifleman.inf";
constexpr const char* kSkippedTerrainTable = "inf/Gamelogic/TerrainTable.inf";
constexpr const char* kSkippedNodeEvent = "inf/Gamelogic/GameEvents/Unit.Command.Move.inf";
constexpr const char* kSkippedMovementFile = "inf/Movements/Soldier.inf";
constexpr const char* kEventProcedures = "\r\n\t[Procedures *]\r\n\t{\r\n";

// How many sections of the class the file's text holds.
int SectionsOf(const std::string& text, const std::string& className)
{
    const std::string header = ": " + className + "]";
    int count = 0;
    for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1))
        ++count;
    return count;
}

// How many statements the event file's text lists.
int StatementCount(const std::string& eventFile)
{
    cInfAnalyzer inf;
    inf.ReadImage("event.inf", eventFile.c_str());
    const cIASection* procedures = inf.GetRoot()->GetSectionAt(0)->GetSection("Procedures *");
    return procedures ? procedures->GetSectionCount() : -1;
}
} // namespace

// A section of a class the program does not have added to a prototype file,
// to the terrain table and before the movements of a movement file, a
// statement of another such class put into one of the game's events, and
// the class of the entity events and of the movement sets mistyped: played,
// the game starts after the serializer's box for each class, once however
// many files name it, with every other prototype, row, movement and
// statement read, and without entity events and movement sets.
TEST(SkippedSectionsGame, UnknownClassesInPrototypesTablesMovementsEventsAndCollectionsAreSkippedAndTheGameStarts)
{
    const cDamagedTree data;
    const std::string terrain = data.tree.Read(kSkippedTerrainTable);
    const std::string event = data.tree.Read(kSkippedNodeEvent);
    const std::string movements = data.tree.Read(kSkippedMovementFile);
    data.tree.Write(kSkippedPrototypeFile, data.tree.Read(kSkippedPrototypeFile) + kUnknownClassSection);
    data.tree.Write(kSkippedTerrainTable, terrain + kUnknownClassSection);
    data.tree.Write(kSkippedMovementFile, kUnknownClassSection + movements);
    ASSERT_TRUE(data.Replace(kSkippedNodeEvent, kEventProcedures,
                             std::string(kEventProcedures) + "\t\t[: cESNoSuchThing]\r\n\t\t{\r\n\t\t}\r\n"));
    for (const cWriteBack& collection : kCollectionWriteBacks)
        ASSERT_TRUE(Damage(data.tree, collection)) << collection.file;
    cTrace trace;
    const cGame game(RecordingServices(trace));
    EXPECT_FALSE(cDataErrors::IsEditorForm());
    EXPECT_EQ(data.boxes, (std::vector<std::string>{ClassBoxOf("cNoSuchClass"), ClassBoxOf("cESNoSuchThing"),
                                                    ClassBoxOf("cEntityEventCollectionn"),
                                                    ClassBoxOf("cMovementSetss")}));
    EXPECT_NE(game.GetPrototypes()->Find("Rifleman"), nullptr);
    EXPECT_EQ(game.GetTerrainTable()->GetRowCount(), SectionsOf(terrain, "cTerrainTableEntry"));
    EXPECT_EQ(game.GetMovements()->GetCount(), SectionsOf(movements, "cMovementProps"));
    cESEvent* move = game.GetScriptEvents()->GetEvent("Unit.Command.Move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetProcedures().Count(), StatementCount(event));
    ASSERT_NE(game.GetEntityEvents(), nullptr);
    EXPECT_EQ(game.GetEntityEvents()->GetCount(), 0);
    ASSERT_NE(game.GetMovementSets(), nullptr);
    EXPECT_EQ(game.GetMovementSets()->GetCount(), 0);
}

namespace
{
// The tables the game cannot start without (the goals table may be missing).
const char* const kRequiredTables[] = {
    "inf/Gamelogic/WeaponTypes.inf",   "inf/Gamelogic/UnitXPTable.inf",      "inf/Gamelogic/UnitActivityTable.inf",
    "inf/Gamelogic/TerrainTable.inf",  "inf/Gamelogic/GlobalParameters.inf", "inf/Gamelogic/SoundParameters.inf",
};
} // namespace

// A table file gone from the tree. Played, the start fails with the error
// naming the file; in the editor form the designer is told once, the editor
// starts with the table empty, and no save puts a file where it was.
class MissingTableGame : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / GetParam())); }

    const cDamagedTree data;
    cTrace trace;
};

TEST_P(MissingTableGame, PlayedTheStartFailsAndInTheEditorFormTheDesignerIsToldOnceAndNoFileTakesItsPlace)
{
    std::string raised;
    try
    {
        const cGame game(RecordingServices(trace));
    }
    catch (const cException& error)
    {
        raised = error.GetMessage().GetString();
    }
    EXPECT_NE(raised.find(FileName(GetParam())), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    {
        cGame game(RecordingServices(trace, SettingsFrom(kEditorForm)));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
        game.SaveGameData();
    }
    ASSERT_FALSE(data.boxes.empty());
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_EQ(std::count_if(data.boxes.begin(), data.boxes.end(),
                            [](const std::string& box) { return box.find(FileName(GetParam())) != std::string::npos; }),
              1)
        << testing::PrintToString(data.boxes);
    EXPECT_FALSE(std::filesystem::exists(data.tree.Root() / GetParam())) << "written back and as the game ended";
}

INSTANTIATE_TEST_SUITE_P(EveryRequiredTable, MissingTableGame, testing::ValuesIn(kRequiredTables),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = FileName(info.param);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

namespace
{
constexpr const char* kNetworkSettingsFile = "game_inf/mplayer.dat";

// The bundled network settings damaged: the file gone, written with a
// syntax error, a key gone, a value out of range. Each is the box's text,
// which the reader's report follows for the syntax error.
struct cNetworkSettingsFault
{
    const char* from; // the bundled file's text; null: the file is removed,
    const char* to;   // or written as `to` when that is given
    const char* box;
    const char* report; // what follows the box's text; null: nothing does
};

const cNetworkSettingsFault kNetworkSettingsFaults[] = {
    {nullptr, nullptr, "Mplayer.dat file is not accessible!", nullptr},
    {nullptr, "SERVERPORT = 6000\r\n}\r\n", "Mplayer.dat file is not accessible!",
     "Error in inf file: mplayer.dat\nMore BlockEnd"},
    {"SERVERPORT = 7777", "SERVER_PORT = 7777", "game_inf\\mplayer.dat: SERVERPORT is not a port from 1 to 65535",
     nullptr},
    {"MAXPLAYERNUM = 8", "MAXPLAYERNUM = 0",
     "game_inf\\mplayer.dat: MAXPLAYERNUM is not a number of players of 1 or more", nullptr},
};

bool Damage(const cDamagedTree& data, const cNetworkSettingsFault& fault)
{
    if (fault.from)
        return data.Replace(kNetworkSettingsFile, fault.from, fault.to);
    if (fault.to)
    {
        data.tree.Write(kNetworkSettingsFile, fault.to);
        return true;
    }
    return std::filesystem::remove(data.tree.Root() / kNetworkSettingsFile);
}

// The one box shown: the fault's text, with the reader's report after it
// where the fault has one.
bool ToldOnly(const std::vector<std::string>& boxes, const std::string& box, const char* report)
{
    if (boxes.size() != 1)
        return false;
    if (!report)
        return boxes[0] == box;
    return boxes[0].rfind(box + "\n\n", 0) == 0 && boxes[0].find(report) != std::string::npos;
}

// The game in debug mode, whose desynchronisation check starts the network
// service at once, on a tree whose network settings are damaged as `fault`
// says. Exits with 0 when what follows held: played, the box (no caption)
// and the program's end; in the editor form the designer told once, no end,
// and the default port; a damaged file as it was.
[[noreturn]] void StartWithBrokenNetworkSettings(const cNetworkSettingsFault& fault, bool editorForm)
{
    const cDamagedTree data;
    bool held = Damage(data, fault);
    const std::string damaged = fault.to ? data.tree.Read(kNetworkSettingsFile) : std::string();
    cTrace trace;
    {
        const cGame game(RecordingServices(
            trace, SettingsFrom(editorForm ? "[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n"
                                           : "[Default]\n{\nDebugMode = 1\n}\n")));
        const std::string box = std::string(editorForm ? "Vantrel" : "") + ": " + fault.box;
        held = held && ToldOnly(data.boxes, box, fault.report) && IsQuitPosted() != editorForm &&
               ntohs(cMPApi::Instance()->GetServerPort()) == Network::tMultiplayerSettings::kDefaultServerPort;
        for (const std::string& shown : data.boxes)
            std::fprintf(stderr, "box %s\n", shown.c_str());
    }
    if (fault.to)
        held = held && data.tree.Read(kNetworkSettingsFile) == damaged;
    std::fprintf(stderr, "%s\n", held ? "held" : "did not hold");
    std::fflush(stderr);
    std::_Exit(held ? 0 : 1);
}
} // namespace

// The network settings are the game's data: without them, with a syntax
// error in them, or with a port or the number of players missing or out of
// range, the program ends after the box that says so; the editor form tells
// the designer once, goes on and leaves the file as it was. Each form starts
// the network service afresh.
TEST(MultiplayerSettingsDeathTest, WithBrokenNetworkSettingsPlayEndsAfterTheBoxAndTheEditorFormGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no network service yet
    for (const cNetworkSettingsFault& fault : kNetworkSettingsFaults)
        for (const bool editorForm : {false, true})
            EXPECT_EXIT(StartWithBrokenNetworkSettings(fault, editorForm), testing::ExitedWithCode(0), "held")
                << fault.box << (editorForm ? ", editor form" : ", played");
}

namespace
{
struct cBrokenPlayersFile
{
    const char* file;
    std::string bytes;
    const char* unknownClass = nullptr; // the class the bytes name that the program does not have
};

// The player's own files (his options, his music and his sound settings),
// each broken as a file can be: a syntax error, nothing in it, its first
// section of a class the program does not have or of another one. Each
// start meets all three, each broken its own way. What the broken bytes set
// is no default, so that a file read in part would show.
const std::vector<cBrokenPlayersFile> kBrokenPlayersFiles[] = {
    {{cOptionSettings::kFileName, "MusicVolume = 30\n}\n}\n"},
     {"inf/MusicSettings.inf", ""},
     {"inf/SoundSettings.inf", "[SoundWrapperSettings : cNoSuchSettings]\n{\nMasterVolume = 30\n}\n",
      "cNoSuchSettings"}},
    {{cOptionSettings::kFileName, ""},
     {"inf/MusicSettings.inf", "[MusicServerSettings : cMusicServerSettings]\n{\nMasterMusicVolume = 30\n}\n}\n"},
     {"inf/SoundSettings.inf", "[SoundWrapperSettings : cMusicServerSettings]\n{\nMasterVolume = 30\n}\n"}},
};

// How many of the boxes hold `part`.
size_t BoxesHolding(const std::vector<std::string>& boxes, const std::string& part)
{
    return size_t(std::count_if(boxes.begin(), boxes.end(),
                                [&part](const std::string& box) { return box.find(part) != std::string::npos; }));
}
} // namespace

// The player's files are his own: played, each one that is broken shows the
// box that says so (after the serializer's box for a class the program does
// not have), the game starts on the defaults, and they are not written over
// it as the game ends.
TEST(UnreadPlayersFilesGame, BrokenOnesAreToldTheGameStartsOnTheDefaultsAndTheyAreNotWrittenOverAsItEnds)
{
    const cMusicServerSettings musicDefaults;
    const cSoundWrapperSettings soundDefaults;
    for (const std::vector<cBrokenPlayersFile>& broken : kBrokenPlayersFiles)
    {
        const cDamagedTree data;
        for (const cBrokenPlayersFile& file : broken)
            data.tree.Write(file.file, file.bytes);
        std::vector<std::string> classBoxes;
        for (const cBrokenPlayersFile& file : broken)
            if (file.unknownClass)
                classBoxes.push_back(ClassBoxOf(file.unknownClass));
        cTrace trace;
        {
            const cGame game(RealSubsystems(trace));
            EXPECT_FALSE(cDataErrors::IsEditorForm());
            EXPECT_EQ(game.GetOptionSettings().MusicVolumeRef(), 100);
            const cMusicServerSettings& music = *cMusicServer::Existing()->GetSettings();
            EXPECT_EQ(music.GetNoSound(), musicDefaults.GetNoSound());
            EXPECT_EQ(music.GetMasterMusicVolume(), musicDefaults.GetMasterMusicVolume());
            EXPECT_EQ(music.GetFadeSpeed(), musicDefaults.GetFadeSpeed());
            const cSoundWrapperSettings& sound = *cSoundWrapper::Existing()->GetSettings();
            EXPECT_EQ(sound.GetMasterVolume(), soundDefaults.GetMasterVolume());
            EXPECT_EQ(sound.GetMasterSpeechVolume(), soundDefaults.GetMasterSpeechVolume());
        }
        ASSERT_EQ(data.boxes.size(), broken.size() + classBoxes.size()) << testing::PrintToString(data.boxes);
        for (const std::string& classBox : classBoxes)
            EXPECT_EQ(BoxesHolding(data.boxes, classBox), 1u) << testing::PrintToString(data.boxes);
        for (const cBrokenPlayersFile& file : broken)
        {
            const std::string told = FileName(file.file) + " is broken";
            EXPECT_EQ(BoxesHolding(data.boxes, told), 1u) << told << ": " << testing::PrintToString(data.boxes);
            EXPECT_EQ(data.tree.Read(file.file), file.bytes) << file.file;
        }
    }
}

// The music server and the sound wrapper end with the game that loaded
// them: left behind, the music's timer went on streaming the songs of a tree
// that was gone into whatever game came next.
TEST(GameAudioServices, EndWithTheGame)
{
    const cDamagedTree data;
    cTrace trace;
    {
        const cGame game(RealSubsystems(trace));
        ASSERT_NE(cMusicServer::Existing(), nullptr);
        ASSERT_NE(cSoundWrapper::Existing(), nullptr);
    }
    EXPECT_EQ(cMusicServer::Existing(), nullptr);
    EXPECT_EQ(cSoundWrapper::Existing(), nullptr);
}
