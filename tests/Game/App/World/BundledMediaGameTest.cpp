// Every media file the bundled levels ask for is in the bundled data tree.
// The real game object, with the program's own subsystems (music, sound
// wrapper, speech, effects, particles) and the effects' sounds, the speeches
// and the particle systems loaded up front, loads each level a player can
// reach: the program's start level, the campaign's missions, the single
// scenarios, the multiplayer levels and the main menu's tutorial, and plays
// half a minute of each. A
// missing or unreadable file is a fault of the data: the parts still report
// it ("Can't load soundfile ..." in the sound system's box, "File Error: ..."
// for a level's side file in the message log), and the bundled tree must
// never make them.
#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/ProgramSettings.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/PlayScenario.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kMediaFrameMs = 40;
// Half a minute: the vehicles' engines start, the opening cut scene runs.
constexpr int kMediaFrames = 30 * 1000 / kMediaFrameMs;

// The program's switches with the effects' sounds, the speeches and the
// particle systems loaded at start, so that every effect's sound and every
// speech is read whether or not the level plays it. No intro movies: there
// is no main window to play them on.
constexpr const char* kPreloadingSettings = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\nPreloadSoundEffects = 1\n"
                                            "PreloadParticles = 1\nPreloadSpeeches = 1\n}\n";

// A level path as one spelling, for telling the lists' entries apart.
std::string MediaLevelKey(const CString& path)
{
    std::string key = Str(path);
    std::replace(key.begin(), key.end(), '\\', '/');
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}

void AddMediaLevel(std::vector<std::string>& levels, const CString& path)
{
    const std::string key = MediaLevelKey(path);
    if (!key.empty() && std::find(levels.begin(), levels.end(), key) == levels.end())
        levels.push_back(key);
}

// Every level the data tree offers a player, each once: the program's start
// level, the campaign's missions, the single scenarios, the multiplayer
// levels as the game's own scan found them, and the tutorial the main menu
// starts.
std::vector<std::string> ReachableLevels(const cGame& game)
{
    std::vector<std::string> levels;
    AddMediaLevel(levels, cSettingsSource::FromFile("inf/program.inf")->GetText("Default", "Level").value_or(""));
    const cCampaignList campaigns;
    for (int i = 0; i < campaigns.GetCount(); ++i)
        AddMediaLevel(levels, campaigns.GetAt(i).FileName);
    const cInfAnalyzer scenarios(cPlayScenario::kScenariosFile, true);
    const cIASection& root = *scenarios.GetRoot();
    for (int i = 0; i < root.GetSectionCount(); ++i)
        if (const cIAItem* file = root.GetSectionAt(i)->GetItem("Filename"))
            AddMediaLevel(levels, file->GetString(0));
    for (int i = 0; i < game.GetScenarios()->GetCount(); ++i)
        AddMediaLevel(levels, game.GetScenarios()->GetAt(i)->GetLevelFileRef());
    AddMediaLevel(levels, cMainMenu::kTutorialLevel);
    return levels;
}

// What the parts report while a test runs beyond the message boxes the
// fixture records: the message log's lines and the warning log's.
class cMediaReports
{
public:
    cMediaReports()
    {
        MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cMediaReports::OnMessage));
        WarningLog.SetLineTap([this](const CString& line) { lines.push_back("warning: " + Str(line)); });
    }
    ~cMediaReports()
    {
        WarningLog.SetLineTap(nullptr);
        MessageLog.RemoveEvent(kMessagePosted, this);
    }
    cMediaReports(const cMediaReports&) = delete;
    cMediaReports& operator=(const cMediaReports&) = delete;

    void OnMessage(cObject* argument)
    {
        lines.push_back("message: " + Str(static_cast<const cLogEventArg*>(argument)->text));
    }

    std::vector<std::string> lines;
};

class BundledMediaGameTest : public cBundledTreeTest
{
protected:
    // A game with the program's own subsystems on the caller's clock.
    std::unique_ptr<cGame> StartGame()
    {
        cGame::cServices services = ClockedRecordingServices(m_Trace, m_Now);
        services.settings = SettingsFrom(kPreloadingSettings);
        services.subsystems = std::make_unique<cSubsystems>();
        return std::make_unique<cGame>(std::move(services));
    }

    // Loads the level and plays kMediaFrames frames of it.
    void PlayLevel(cGame& game, const std::string& level)
    {
        game.LoadOrSaveLevel(level.c_str(), cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr) << level;
        game.StartGame();
        for (int frame = 0; frame < kMediaFrames; ++frame)
        {
            m_Now += kMediaFrameMs;
            game.Update();
        }
    }

    // The boxes shown and the lines logged that say a file could not be had.
    std::vector<std::string> FileFaults() const
    {
        std::vector<std::string> faults = m_Boxes;
        for (const std::string& line : m_Reports.lines)
            for (const char* words : {"Can't load", "Can't open", "cannot be loaded", "not found", "File Error"})
                if (line.find(words) != std::string::npos)
                {
                    faults.push_back(line);
                    break;
                }
        return faults;
    }

    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += "\n  " + line;
        return text;
    }

    // The faults as one text, every name with forward slashes.
    std::string SlashedFaults() const
    {
        std::string faults = Lines(FileFaults());
        std::replace(faults.begin(), faults.end(), '\\', '/');
        return faults;
    }

    static int Count(const std::string& text, const std::string& words)
    {
        int count = 0;
        for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
            ++count;
        return count;
    }

    // The game's own subsystems load the bundled effect servers; they are
    // released again with the test.
    const cBundledEffects m_Effects{true};
    cTrace m_Trace;
    int32_t m_Now = 0;
    cMediaReports m_Reports;
};
} // namespace

TEST_F(BundledMediaGameTest, EveryLevelAPlayerCanReachLoadsAndPlaysWithoutAMissingFile)
{
    std::unique_ptr<cGame> game = StartGame();
    EXPECT_EQ(FileFaults(), std::vector<std::string>{}) << "at start-up:" << Lines(FileFaults());
    const std::vector<std::string> levels = ReachableLevels(*game);
    for (const char* level :
         {"levels/demo.level", "levels/crossing.level", "levels/valley.level", "levels/tutorial.level"})
        EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end())
            << level << " is offered: the start level, the campaign's second mission, the multiplayer level, the "
                        "tutorial";
    for (const std::string& level : levels)
    {
        m_Boxes.clear();
        m_Reports.lines.clear();
        PlayLevel(*game, level);
        EXPECT_EQ(FileFaults(), std::vector<std::string>{}) << level << ":" << Lines(FileFaults());
    }
}

// The check above sees what a player would: with files of the generated
// media taken out of the tree, the same load reports each of them.
TEST_F(BundledMediaGameTest, AFileTakenOutOfTheTreeIsReportedWhenTheLevelLoads)
{
    const std::vector<std::string> removed = {"sounds/vehicles/truck_engine.wav", "sounds/effects/shot.wav"};
    for (const std::string& file : removed)
        ASSERT_TRUE(std::filesystem::remove(m_Tree.Root() / file)) << file;
    std::unique_ptr<cGame> game = StartGame();
    PlayLevel(*game, "levels/demo.level");
    // The effects name their files with backslashes.
    const std::string faults = SlashedFaults();
    for (const std::string& file : removed)
        EXPECT_NE(faults.find("Can't load soundfile " + file), std::string::npos) << file << " is reported:" << faults;
}

// The speeches preload from the data tree wherever it lies: from a folder
// whose path has capital letters and a blank, every speech opens by its name
// inside the tree. One speech that cannot be opened (a link whose file has
// gone) shows that the preload reaches the files by their names: the start
// fails with its error, which names it, and no other file is reported than
// that one, in the sound system's box.
TEST_F(BundledMediaGameTest, TheSpeechesPreloadFromADataRootWithCapitalLetters)
{
    namespace fs = std::filesystem;
    const fs::path root = m_Tree.Root() / "Vantrel Data";
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Tree.Root()))
        entries.push_back(entry.path());
    fs::create_directory(root);
    for (const fs::path& entry : entries)
        fs::rename(entry, root / entry.filename());
    const cDataRootGuard capitalRoot{root};
    const fs::path broken = root / "sounds/speeches/medic/medic_tired1.mp2";
    ASSERT_TRUE(fs::remove(broken));
    fs::create_symlink("gone.mp2", broken);

    std::string raised;
    try
    {
        StartGame();
    }
    catch (const cException& error)
    {
        raised = Str(error.GetMessage());
    }
    std::replace(raised.begin(), raised.end(), '\\', '/');
    EXPECT_NE(raised.find("sounds/speeches/medic/medic_tired1.mp2"), std::string::npos) << "raised: " << raised;
    const std::vector<std::string> itsReport = {"Can't open soundfile sounds/speeches\\medic\\medic_tired1.mp2\n",
                                                "Press YES to debug, NO to quit"};
    EXPECT_EQ(FileFaults(), itsReport) << "the sound system's box, for that file alone:" << Lines(FileFaults());
}

// A level's side file that lost its bytes is not taken for an empty list:
// each is reported as the file error it is, and the rest of the level loads.
TEST_F(BundledMediaGameTest, ASideFileWithNoBytesIsReportedWhenTheLevelLoads)
{
    const std::vector<std::string> emptied = {"levels/demo.events", "levels/demo.prevariables"};
    for (const std::string& file : emptied)
        std::filesystem::resize_file(m_Tree.Root() / file, 0);
    std::unique_ptr<cGame> game = StartGame();
    PlayLevel(*game, "levels/demo.level");
    const std::string faults = SlashedFaults();
    EXPECT_EQ(Count(faults, "File Error"), 2) << faults;
    for (const std::string& file : emptied)
        EXPECT_NE(faults.find("message: " + file + ": "), std::string::npos) << file << " is reported:" << faults;
    EXPECT_GT(game->GetWorld()->GetEntities().GetCount(), 0) << "the entities load all the same";
}
