// Every file the game writes back (at the editor's close, with "Save Game
// inf", as the game ends), damaged in a copy of the bundled tree as a
// designer would damage it (DamagedWriteBacks.h), and tables whose first
// section is of a class they do not hold. Played, the start fails
// with the reader's error, which names the file. In the editor form the
// designer is told once, the editor starts, and what it fell back to is not
// written over the file: after the game data is written back and the game
// has ended, the file holds the bytes it held. The audio services the game
// read end with it.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Screens/OptionSettings.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/DamagedWriteBacks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace
{
constexpr const char* kEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";

// The game on the program's own subsystems: the music server and the
// effects are the real ones.
cGame::cServices RealSubsystems(cTrace& trace, const char* programInf = "")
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
} // namespace

class UnreadFilesGame : public testing::TestWithParam<cWriteBack>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Damage(data.tree, GetParam()));
        damaged = data.tree.Read(GetParam().file);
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
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged);
}

TEST_P(UnreadFilesGame, InTheEditorFormTheDesignerIsToldOnceAndTheFileIsNotWrittenOver)
{
    {
        cGame game(RealSubsystems(trace, kEditorForm));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
        game.SaveGameData();
        game.SaveGameData();
    }
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find(FileName(GetParam().file)), std::string::npos) << data.boxes[0];
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged) << "written back twice and as the game ended";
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

INSTANTIATE_TEST_SUITE_P(EveryWriteBack, UnreadFilesGame, testing::ValuesIn(kWriteBacks), CaseName);
INSTANTIATE_TEST_SUITE_P(ARowOfAnotherClass, UnreadFilesGame, testing::ValuesIn(kRowsOfAnotherClass), CaseName);

// The player's options are his own: a broken file gives the defaults in
// either form, and they are not written over it as the game ends.
TEST(UnreadOptionsGame, BrokenOptionsAreNotReplacedByTheDefaultsAsTheGameEnds)
{
    const cDamagedTree data;
    const std::string broken = "MusicVolume = 30\n}\n}\n";
    data.tree.Write(cOptionSettings::kFileName, broken);
    cTrace trace;
    {
        const cGame game(RealSubsystems(trace));
        EXPECT_EQ(game.GetOptionSettings().MusicVolumeRef(), 100);
    }
    EXPECT_EQ(data.tree.Read(cOptionSettings::kFileName), broken);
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
