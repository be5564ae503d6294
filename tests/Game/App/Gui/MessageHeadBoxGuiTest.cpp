// The radio message panel's data at fault, in the real program on a copy
// of the bundled tree, played on the test's game clock.
//
// A talking head that the model loader refuses: the start preloads every
// head; in the game form it ends in the shell's box, which names the head;
// in the editor form the designer is told once, and the first message of
// its speaker, which loads the head again, shows its text without a head
// and no second box.
//
// A control of the panel that the GUI lacks (in the game form the start
// fails naming it, as the game's headless GUI tests show): in the editor
// form the designer is told once as the panel is made, and messages show
// without it, with no box or warning line at each drawing.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Audio/InGameMessages.h"
#include "Game/Audio/Messages.h"
#include "TestSupport/LogFolderGuard.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kHeadsGameForm =
    "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
// The head of "Radio", the speaker of the demo's radio message "Intro".
constexpr const char* kRadioHead = "Messages/heads/radio.bmod";
// What the loader says of it, as the model cache names its files.
constexpr const char* kRadioHeadFault = "This is not a BMOD file: MESSAGES/HEADS/RADIO.BMOD";
// A control of the panel, for the layout beside the in-game screen's bottom panel.
constexpr const char* kGone = "MessagesBackImage2";

class MessageHeadBoxGuiTest : public BundledAppTest
{
protected:
    void BreakTheHead() { tree.Write(kRadioHead, "not what the name says: ten bytes and more"); }

    // The editor form's game started on the demo, once the veil of the start has lifted.
    void PlayFromTheEditor()
    {
        m_Clock.Start();
        Game().StartGame();
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        ASSERT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
    }

    cTestGameClock m_Clock{40, 10};
    cLogFolderGuard m_Logs{tree.Root() / "log"};
};
} // namespace

TEST_F(MessageHeadBoxGuiTest, AHeadTheLoaderRefusesEndsTheGameFormsStartOrIsToldOnceForThePreloadAndTheMessage)
{
    MakeReadBackApp("", true);
    CopyTheBundledTree(kHeadsGameForm);
    BreakTheHead();
    ASSERT_NO_FATAL_FAILURE(ExpectTheStartToEndInTheShellsBox(kRadioHeadFault));

    EndTheProgram();
    boxes.clear();
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [this] { BreakTheHead(); }));
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("Vantrel: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(kRadioHeadFault), std::string::npos) << boxes[0];

    // Under the veil of the start a line shows no panel.
    ASSERT_NO_FATAL_FAILURE(PlayFromTheEditor());
    cInGameMessages& panel = *Game().GetGui().GetMessagePanel();
    cMessages& messages = *Game().GetMessages();
    messages.PlayConversation("Intro", 0);
    ASSERT_TRUE(FramesUntil([&] { return panel.GetScreen()->FindControl("Messages")->IsVisible(); }))
        << "the message is shown";
    EXPECT_EQ(panel.GetHeadModel(), nullptr);
    EXPECT_EQ(panel.GetHeadModelFile(), CString("messages/heads/radio.bmod")) << "its speaker's head was asked for";
    ASSERT_TRUE(FramesUntil([&] { return messages.GetQueueLength() == 0; })) << "the message ends";
    EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_TRUE(RunFrames(3)) << "the game goes on";
}

TEST_F(MessageHeadBoxGuiTest, InTheEditorFormAPanelControlTheGuiLacksIsToldOnceAndMessagesShowWithoutIt)
{
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [this] {
        std::string gui = tree.Read("inf/prism/prism.inf");
        const std::string section = std::string("[") + kGone + "]";
        ASSERT_NE(gui.find(section), std::string::npos);
        gui.replace(gui.find(section), section.size(), "[MessagesBackImageGone]");
        tree.Write("inf/prism/prism.inf", gui);
    }));
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("Vantrel: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(std::string("MessagesScreen has no control ") + kGone), std::string::npos) << boxes[0];

    ASSERT_NO_FATAL_FAILURE(PlayFromTheEditor());
    const cPrismScreen& screen = *Game().GetGui().GetMessagePanel()->GetScreen();
    cMessages& messages = *Game().GetMessages();
    messages.PlayConversation("Intro", 0);
    const auto textShown = [&] {
        for (const char* field : {"MessagesTextField", "MessagesTextField2"})
            if (screen.FindControl(field)->IsVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(FramesUntil([&] { return screen.FindControl("Messages")->IsVisible() && textShown(); }))
        << "the message is shown";
    ASSERT_TRUE(FramesUntil([&] { return messages.GetQueueLength() == 0; })) << "the message ends";
    EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(m_Logs.Read("WarningLog").find(kGone), std::string::npos) << "no warning at each drawing";
}
