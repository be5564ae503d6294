// Designer data the game meets again and again as the demo level plays, in
// a copy of the bundled tree read by the real game on the test's clock: a
// unit XP table without rows, a terrain table without the rows of the types
// the level's terrain holds, a trap detection interval shorter than a tenth
// of a second and a soldier's mover value too large for a number. Played,
// the first meeting of each cause raises the error to the step that met it
// (the level's load or a frame) and the frames after it go on without a
// word; in the editor form the designer is told once for each cause however
// often it is met, and the editor's save writes the file back as it was
// read.
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMetInPlayLevel = "levels/demo.level";
constexpr const char* kMetInPlayInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr int32_t kMetInPlayFrameMs = 40;
constexpr int kMetInPlayFrames = 150; // six seconds of play

struct cMetInPlay
{
    const char* what;
    const char* file;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* message;                             // a part of the error's message of every cause
    bool writtenAsRead = true;                       // the editor's save writes the file's bytes again
};

const cMetInPlay kMetInPlay[] = {
    {"a unit XP table without rows", "inf/Gamelogic/UnitXPTable.inf",
     [](const cDamagedTree& data) {
         data.tree.Write("inf/Gamelogic/UnitXPTable.inf", "; no rows\r\n");
         return true;
     },
     "The unit XP table has no rows", false}, // the table it read is written: no row, no comment
    {"a terrain table of one row", "inf/Gamelogic/TerrainTable.inf",
     [](const cDamagedTree& data) {
         const std::string table = data.tree.Read("inf/Gamelogic/TerrainTable.inf");
         const size_t second = table.find("[Road : cTerrainTableEntry]");
         if (second == std::string::npos)
             return false;
         data.tree.Write("inf/Gamelogic/TerrainTable.inf", table.substr(0, second));
         return true;
     },
     "has no row in the terrain table"},
    {"a trap detection interval below a tenth", "inf/Gamelogic/GlobalParameters.inf",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Gamelogic/GlobalParameters.inf",
                             "Name = trap_detection_interval\r\n\tDescription = \"Seconds between trap detection "
                             "checks\"\r\n\tValue = 2\r\n",
                             "Name = trap_detection_interval\r\n\tDescription = \"Seconds between trap detection "
                             "checks\"\r\n\tValue = 0.05\r\n");
     },
     "trap_detection_interval 0.05 is below 0.1"},
    {"a rifleman's target tolerance too large for a number", "inf/Prototypes/Rifleman.inf",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Prototypes/Rifleman.inf", "TargetPosTolerance = 0.2",
                             "TargetPosTolerance = " + std::string(40, '9'));
     },
     "Rifleman: TargetPosTolerance is not a number"},
};

void PrintTo(const cMetInPlay& fault, std::ostream* out) { *out << fault.what; }

class DataMetInPlayGame : public testing::TestWithParam<cMetInPlay>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetParam().damage(data));
        damaged = data.tree.Read(GetParam().file);
    }

    cGame::cServices Services(const char* programInf = "")
    {
        cGame::cServices services = ClockedRecordingServices(trace, now);
        services.settings = SettingsFrom(programInf);
        return services;
    }

    // Plays the frames; the message of each that raised is added to `raised`.
    void PlayFrames(cGame& game, std::vector<std::string>& raised)
    {
        for (int frame = 0; frame < kMetInPlayFrames; ++frame)
        {
            now += kMetInPlayFrameMs;
            const std::string message = ThrownMessage([&] { game.Update(); });
            if (!message.empty())
                raised.push_back(message);
        }
    }

    // Each text names the fault, and none twice: once for each cause
    // (a terrain table is short of a row for each type the level holds).
    static void ExpectEachCauseOnce(const std::vector<std::string>& texts, const std::string& message)
    {
        EXPECT_FALSE(texts.empty()) << "the fault is met";
        for (const std::string& text : texts)
            EXPECT_NE(text.find(message), std::string::npos) << text;
        const std::set<std::string> causes(texts.begin(), texts.end());
        EXPECT_EQ(causes.size(), texts.size()) << "each cause once: " << testing::PrintToString(texts);
    }

    const cDamagedTree data;
    const cBundledEffects effects{true};
    std::string damaged;
    cTrace trace;
    int32_t now = 0;
};
} // namespace

TEST_P(DataMetInPlayGame, PlayedTheFirstMeetingRaisesTheErrorAndTheFramesAfterItGoOn)
{
    cGame game(Services());
    std::vector<std::string> raised;
    const std::string byTheLoad = ThrownMessage([&] {
        game.LoadOrSaveLevel(kMetInPlayLevel, cGame::kLoadMode);
        game.StartGame();
    });
    if (!byTheLoad.empty())
        raised.push_back(byTheLoad);
    if (game.GetWorld())
        PlayFrames(game, raised);
    ExpectEachCauseOnce(raised, GetParam().message);
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
}

TEST_P(DataMetInPlayGame, InTheEditorFormTheDesignerIsToldOnceAndTheFileIsWrittenBackAsItWasRead)
{
    {
        cGame game(Services(kMetInPlayInTheEditor));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor opens the level";
        game.StartGame(); // the designer tries the level
        std::vector<std::string> raised;
        PlayFrames(game, raised);
        EXPECT_TRUE(raised.empty()) << testing::PrintToString(raised);
        game.SaveGameData();
    }
    ExpectEachCauseOnce(data.boxes, GetParam().message);
    for (const std::string& box : data.boxes)
        EXPECT_EQ(box.rfind("Vantrel: ", 0), 0u) << box;
    if (GetParam().writtenAsRead)
        EXPECT_EQ(data.tree.Read(GetParam().file), damaged) << "written back and as the game ended";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, DataMetInPlayGame, testing::ValuesIn(kMetInPlay),
                         [](const testing::TestParamInfo<cMetInPlay>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
