// A syntax error a designer left in one of the game's data files, in a copy
// of the bundled tree read by the real game: a table, a game event, the
// game's predefined variables, a movement file, a level's events, a save
// game's variables and the Length side file of the main menu's song. Each
// is read by a reader of its own, and for each the error is the file's:
// played, whatever read the file (the start, the level's load, the save
// game's load) fails with it; in the editor form the designer is told once,
// the editor goes on, and what it writes back leaves the file as the
// designer left it.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/DamagedWriteBacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace
{
constexpr const char* kSyntaxDemoLevel = "levels/demo.level";
constexpr const char* kSyntaxSave = "broken.sgam";
constexpr const char* kSyntaxPlayed = "[Default]\n{\nFmvOn = 0\n}\n";
constexpr const char* kSyntaxEditorForm = "[Default]\n{\nEditorMode = 1\nFmvOn = 0\nLevel = \"levels/demo.level\"\n}\n";
// A block closed that was never opened: the reader reads on past it.
constexpr const char* kStrayBlockEnd = "}\r\n";

struct cSyntaxErrorFile
{
    const char* what; // names the case
    const char* file;
    // What reads the file once the game has started; nothing when the
    // start reads it.
    std::function<void(cGame&)> read;
    // Makes the file in the tree when the bundled tree has none.
    std::function<void(const cDamagedTree&)> make;
    bool sound = false; // met with sound on, as the music starts
};

void PrintTo(const cSyntaxErrorFile& c, std::ostream* out) { *out << c.file; }

void LoadTheBrokenDemo(cGame& game) { game.LoadOrSaveLevel(kSyntaxDemoLevel, cGame::kLoadMode); }

void LoadTheBrokenSave(cGame& game) { game.LoadSavegame(kSyntaxSave, cGame::kLoadMode, ""); }

// A save of the demo, made by a game played before the case.
void SaveTheDemoToBreak(const cDamagedTree&)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    LoadTheBrokenDemo(game);
    game.StartGame();
    game.LoadSavegame(kSyntaxSave, 0, kSyntaxDemoLevel);
}

const cSyntaxErrorFile kSyntaxErrorFiles[] = {
    {"ATable", "inf/Gamelogic/UnitXPTable.inf"},
    {"AGameEvent", "inf/Gamelogic/GameEvents/Goal.Defend.Eval.inf"},
    {"TheGamesPredefinedVariables", "inf/Gamelogic/GameEventsVariables.inf"},
    {"AMovementFile", "inf/Movements/Soldier.inf"},
    {"ALevelsEvents", "levels/demo.events", LoadTheBrokenDemo},
    {"ASaveGamesVariables", "broken.variables", LoadTheBrokenSave, SaveTheDemoToBreak},
    {"ASongsLengthFile", "sounds/music/menu_theme.inf", nullptr,
     // The song's Length, as the designer wrote it.
     [](const cDamagedTree& data) { data.tree.Write("sounds/music/menu_theme.inf", "Length = 1000\r\n"); },
     true},
};

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether `text` holds `part`, whatever the case: the file layer names a
// file as its reader spelled it.
bool HoldsWhateverTheCase(const std::string& text, const std::string& part)
{
    return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

} // namespace

class SyntaxErrorFilesGame : public testing::TestWithParam<cSyntaxErrorFile>
{
protected:
    void SetUp() override
    {
        if (GetParam().sound)
            SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 5)});
        if (GetParam().make)
            GetParam().make(data);
        broken = data.tree.Read(GetParam().file) + kStrayBlockEnd;
        data.tree.Write(GetParam().file, broken);
    }
    void TearDown() override
    {
        if (GetParam().sound)
            ResetAudioOutputDevices();
    }

    // The game on the program's own subsystems, the music server's among them.
    cGame::cServices Services(const char* programInf)
    {
        cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
        services.subsystems = std::make_unique<cSubsystems>();
        return services;
    }

    // The error the reader reports, as the file's.
    std::string Report() const { return "Error in inf file: " + FileName(GetParam().file); }

    const cDamagedTree data;
    std::string broken;
    cTrace trace;
};

TEST_P(SyntaxErrorFilesGame, PlayedWhatReadsTheFileFailsWithItsError)
{
    const std::string raised = DataErrorRaisedBy([&] {
        cGame game(Services(kSyntaxPlayed));
        if (GetParam().read)
            GetParam().read(game);
    });
    EXPECT_TRUE(HoldsWhateverTheCase(raised, FileName(GetParam().file))) << "raised: " << raised;
    EXPECT_TRUE(HoldsWhateverTheCase(raised, Report())) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
    EXPECT_EQ(data.tree.Read(GetParam().file), broken);
}

TEST_P(SyntaxErrorFilesGame, InTheEditorFormTheDesignerIsToldOnceAndTheFileIsNotWrittenOver)
{
    {
        cGame game(Services(kSyntaxEditorForm));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
        if (GetParam().read)
            EXPECT_EQ(DataErrorRaisedBy([&] { GetParam().read(game); }), "");
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor goes on";
        // Written back: the game's data, the level, and again as the game ends.
        game.SaveGameData();
        game.LoadOrSaveLevel(kSyntaxDemoLevel, 0);
    }
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_TRUE(HoldsWhateverTheCase(data.boxes[0], Report())) << data.boxes[0];
    EXPECT_EQ(data.tree.Read(GetParam().file), broken);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, SyntaxErrorFilesGame, testing::ValuesIn(kSyntaxErrorFiles),
                         [](const testing::TestParamInfo<cSyntaxErrorFile>& info) { return std::string(info.param.what); });
