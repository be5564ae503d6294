// A radio message's talking head that does not load, in the real program
// on a copy of the bundled tree, played on the test's game clock: the start
// preloads the head and the first message of its speaker loads it again.
// Both meet the one fault, whose "WARNING" box shows once; each meeting is
// written, and the message shows without its head.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Audio/Messages.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/LogFolderGuard.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kHeadsGameForm =
    "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
// The head of "Radio", the speaker of the demo's radio message "Intro".
constexpr const char* kRadioHead = "Messages/heads/radio.bmod";

class MessageHeadBoxGuiTest : public BundledAppTest
{
protected:
    // Written lines about the head, whatever the case of its name.
    int HeadLines()
    {
        std::istringstream log(m_Logs.Read("WarningLog"));
        int lines = 0;
        for (std::string line; std::getline(log, line);)
        {
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            lines += line.find("message head") != std::string::npos && line.find("radio.bmod") != std::string::npos;
        }
        return lines;
    }

    cTestGameClock m_Clock{40, 10};
    cLogFolderGuard m_Logs{tree.Root() / "log"};
};
} // namespace

TEST_F(MessageHeadBoxGuiTest, AHeadThatDoesNotLoadShowsOneBoxForThePreloadAndTheMessage)
{
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    CopyTheBundledTree(kHeadsGameForm);
    // Without the mission's opening cut scene, whose own messages would come first.
    tree.Write("levels/demo.events", "");
    tree.Write(kRadioHead, "not what the name says: ten bytes and more");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    EXPECT_EQ(HeadLines(), 1) << "the start's preload met the head";
    m_Clock.Start();
    cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
    cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
    ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
    Game().GetWorld()->SetSquadPlayerControlEnabled(true);
    ASSERT_TRUE(Reaches(ScreenNames::kInGameScreen));

    cMessages& messages = *Game().GetMessages();
    messages.PlayConversation("Intro", 0);
    ASSERT_TRUE(FramesUntil([&] { return messages.GetQueueLength() == 0; })) << "the message was shown";

    EXPECT_GE(HeadLines(), 2) << "the message met the head again";
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes) << "\nWarningLog:\n" << m_Logs.Read("WarningLog");
    EXPECT_EQ(boxes[0].rfind("WARNING: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("radio.bmod"), std::string::npos) << boxes[0];
    EXPECT_TRUE(RunFrames(3)) << "the game goes on";
}
