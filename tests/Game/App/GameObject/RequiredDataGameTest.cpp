// Designer data the game relies on, left out of a copy of the bundled tree
// read by the real game with its real GUI on a recording device: a diary
// entry without its pages, a scenario without its line, a prototype file
// holding an object that is no prototype, and a level's entity file. Played,
// the error names the file and reaches the caller that started the game,
// opened the scenario screen or loaded the level; in the editor form the
// designer is told once in a "Vantrel" box, the editor goes on with the rest,
// and no save writes over the file.
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/PlayScenario.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRequiredDataEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kRequiredDiaryFile = "inf/Gamelogic/diaryitems.inf";
constexpr const char* kRequiredScenariosFile = "inf/scenarios.inf";
constexpr const char* kRequiredMeadowFile = "inf/Prototypes/Meadow.inf";

// The scenario screen as the main menu opens it.
void OpenTheScenarioScreen(cGame&) { cDialog::ActivateGuiScreen(cPlayScenario::kName); }

std::vector<std::string> ScenariosListed()
{
    cPrismScreen* screen = cDialog::FindGuiScreen(cPlayScenario::kName);
    auto* list = screen ? dynamic_cast<cPrismListBox*>(screen->FindControl(cPlayScenario::kListControl)) : nullptr;
    std::vector<std::string> listed;
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        listed.push_back(list->GetItemData(i).GetString());
    return listed;
}

struct cRequiredData
{
    const char* what;
    const char* file;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    std::function<void(cGame&)> meet;                // after the start; the start itself meets it when empty
    const char* message;                             // a part of the error's message
    std::function<void(cGame&)> kept;                // in the editor form, after the meeting: what the rest is
};

const cRequiredData kRequiredData[] = {
    {"a diary entry without pages", kRequiredDiaryFile,
     [](const cDamagedTree& data) {
         return data.Replace(kRequiredDiaryFile, "Text = \"#iDIARY_DEMO_1#\"", "Txet = \"#iDIARY_DEMO_1#\"");
     },
     nullptr, "the diary of demo has no Text",
     [](cGame&) {
         const auto* diary = cDialog::Find<cDiary>();
         ASSERT_NE(diary, nullptr);
         EXPECT_EQ(diary->GetEntryCount(), 2) << "the other entries are kept";
         EXPECT_EQ(diary->FindEntry("levels/demo.level"), -1);
         EXPECT_GE(diary->FindEntry("levels/crossing.level"), 0);
     }},
    {"a scenario without its line", kRequiredScenariosFile,
     [](const cDamagedTree& data) {
         // A second scenario after it, which one saved campaign level unlocks.
         data.tree.Write(kRequiredScenariosFile,
                         data.tree.Read(kRequiredScenariosFile) +
                             "[Crossing]\n{\nFilename = \"levels/crossing.level\"\nName = \"Crossing\"\n}\n");
         cCampaignState reached;
         reached.SetLoadLevel(1);
         std::filesystem::create_directories(data.tree.Root() / "SaveFolder");
         cCampaignState::Save("Save\\reached.dat", reached);
         return data.Replace(kRequiredScenariosFile, "Name = \"#iSCENARIO_DEMO#\"", "Title = \"#iSCENARIO_DEMO#\"");
     },
     OpenTheScenarioScreen, "scenario Demo has no Name",
     [](cGame&) {
         EXPECT_EQ(ScenariosListed(), std::vector<std::string>{"levels/crossing.level"}) << "the others are listed";
     }},
    {"an object in a prototype file that is no prototype", kRequiredMeadowFile,
     [](const cDamagedTree& data) {
         data.tree.Write(kRequiredMeadowFile,
                         data.tree.Read(kRequiredMeadowFile) + "[Arena : cScenarioProps]\n{\nTotalMoney = 5\n}\n");
         return true;
     },
     nullptr, "a cScenarioProps is no prototype",
     [](cGame& game) { EXPECT_NE(game.GetPrototypes()->Find("Meadow"), nullptr) << "the meadow is kept"; }},
};

void PrintTo(const cRequiredData& data, std::ostream* out) { *out << data.what; }

class RequiredDataGame : public cRecordingGfx, public testing::WithParamInterface<cRequiredData>
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        ASSERT_TRUE(GetParam().damage(data));
        damaged = data.tree.Read(GetParam().file);
    }

    // The game with its real GUI on the test's device.
    cGame::cServices Services(const char* programInf = "")
    {
        cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
        services.gui = std::make_unique<cPrismGui>();
        return services;
    }

    const cDamagedTree data;
    const cSaveFolderGuard saves{data.tree.Root() / "SaveFolder"};
    std::string damaged;
    cTrace trace;
};
} // namespace

TEST_P(RequiredDataGame, PlayedTheErrorNamingTheFileReachesWhoMetIt)
{
    const std::string raised = ThrownMessage([&] {
        cGame game(Services());
        if (GetParam().meet)
            GetParam().meet(game);
    });
    EXPECT_NE(raised.find(std::filesystem::path(GetParam().file).filename().string()), std::string::npos)
        << "raised: " << raised;
    EXPECT_NE(raised.find(GetParam().message), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged);
}

TEST_P(RequiredDataGame, InTheEditorFormTheDesignerIsToldOnceTheRestIsKeptAndTheFileIsNotWrittenOver)
{
    {
        cGame game(Services(kRequiredDataEditorForm));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
        for (int again = 0; again < 2; ++again)
            if (GetParam().meet)
                GetParam().meet(game);
        GetParam().kept(game);
        game.SaveGameData();
    }
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find(GetParam().message), std::string::npos) << data.boxes[0];
    EXPECT_EQ(data.tree.Read(GetParam().file), damaged) << "written back and as the game ended";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, RequiredDataGame, testing::ValuesIn(kRequiredData),
                         [](const testing::TestParamInfo<cRequiredData>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A level whose entity file is gone. Played, its load fails with the error
// naming the file and leaves no world; in the editor form the designer is
// told once and the level opens without entities, which the editor's save
// then writes as placed.
TEST(MissingEntityFileGame, PlayedTheLoadFailsAndInTheEditorFormTheLevelOpensAfterOneBox)
{
    const cDamagedTree data;
    ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "levels/demo.entity"));
    cTrace trace;
    {
        cGame game(RecordingServices(trace));
        const std::string raised =
            ThrownMessage([&] { game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode); });
        EXPECT_NE(raised.find("levels/demo.entity"), std::string::npos) << "raised: " << raised;
        EXPECT_EQ(game.GetWorld(), nullptr) << "no half-loaded level";
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
    cGame game(
        RecordingServices(trace, SettingsFrom("[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n")));
    ASSERT_NE(game.GetWorld(), nullptr) << "the editor opens the level";
    EXPECT_EQ(game.GetWorld()->GetEntities().GetCount(), 0);
    game.StartGame(); // the designer tries the level
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    ASSERT_EQ(data.boxes.size(), 1u) << "told once, however often met: " << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find("levels/demo.entity"), std::string::npos) << data.boxes[0];
    game.LoadOrSaveLevel("levels/demo.level", 0); // saved
    EXPECT_TRUE(std::filesystem::exists(data.tree.Root() / "levels/demo.entity")) << "the save writes what is placed";
}
