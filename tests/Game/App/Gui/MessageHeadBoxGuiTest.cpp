// A radio message's talking head that the model loader refuses, in the real
// program on a copy of the bundled tree. The start preloads every head: in
// the game form it ends in the shell's box, which names the head; in the
// editor form the designer is told once, and the first message of its
// speaker, which loads the head again, shows its text without a head and no
// second box, played on the test's game clock.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Audio/InGameMessages.h"
#include "Game/Audio/Messages.h"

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

class MessageHeadBoxGuiTest : public BundledAppTest
{
protected:
    void BreakTheHead() { tree.Write(kRadioHead, "not what the name says: ten bytes and more"); }

    cTestGameClock m_Clock{40, 10};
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

    m_Clock.Start();
    Game().StartGame();
    // Under the veil of the start a line shows no panel.
    const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
    ASSERT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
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
