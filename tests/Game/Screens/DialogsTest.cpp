// The screen base's bindings and the three small dialogs: the message box,
// the confirmation and the legal screen, on the game object's own GUI.
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/MessageBox.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Answers that a dialog hands back, in order.
struct cAsker
{
    std::vector<int> answers;
    // Recorded inside the callback, because after the click both answering and hiding are over and
    // their order can no longer be seen.
    std::vector<bool> boxShownWhenAnswered;
    void OnAnswer(int32_t answer)
    {
        answers.push_back(answer);
        boxShownWhenAnswered.push_back(cDialog::IsGuiScreenActive("AreYouSure"));
    }
    int closes = 0;
    void OnClose() { ++closes; }
};

// A screen whose bindings the test makes through the base's helpers.
class cProbeDialog : public cDialog
{
public:
    // Borrows the GUI screen that the message box uses, so that an "OK" control is there to bind.
    cProbeDialog() : cDialog("MessageBox") {}
    using cDialog::AddControlEvent;
    using cDialog::BindHotKey;
    using cDialog::SetControlEvent;
    std::vector<int> calls;
    void Mark(uint32_t value) { calls.push_back(int(value)); }
};

class DialogsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        // The base's set-up comes before the game starts, so each test begins with a running game
        // showing the legal screen.
        cScreensFixture::SetUp();
        StartGame();
    }
    // The cast to a reference throws when the control is no text control, which fails the test at
    // once.
    CString Description(const char* screen) { return dynamic_cast<cPrismText&>(Control(screen, "Description")).GetText(); }
};
} // namespace

TEST_F(DialogsTest, SetBindingsReplaceTheirKeyAndAddedOnesJoinInOrder)
{
    cProbeDialog probe;
    Screen("MessageBox").Activate();
    probe.AddControlEvent("OK", MakeEvent(kGuiButtonReleased, &probe, &cProbeDialog::Mark, 1u));
    probe.AddControlEvent("OK", MakeEvent(kGuiButtonReleased, &probe, &cProbeDialog::Mark, 2u));
    // Firing on the control's own events needs no mouse and works on a hidden box too, which the
    // second firing below relies on.
    Control("MessageBox", "OK").GetEvents().Fire(kGuiButtonReleased, -1);
    // The box's own close ran first (it was added at construction) and hid the box.
    EXPECT_EQ(probe.calls, (std::vector<int>{1, 2}));

    probe.calls.clear();
    // Same key as the two added bindings: had they survived, the next firing would record 1 and 2
    // besides 3.
    probe.SetControlEvent("OK", MakeEvent(kGuiButtonReleased, &probe, &cProbeDialog::Mark, 3u));
    Control("MessageBox", "OK").GetEvents().Fire(kGuiButtonReleased, -1);
    EXPECT_EQ(probe.calls, (std::vector<int>{3})) << "setting leaves one live binding of its key";
}

TEST_F(DialogsTest, AMissingControlOrHotKeyIsLoggedAndItsBindingSkipped)
{
    cProbeDialog probe;
    // Neither name exists in the GUI, and both calls must return normally. The warning has to
    // carry the missing name.
    probe.AddControlEvent("Nowhere", MakeEvent(kGuiButtonReleased, &probe, &cProbeDialog::Mark, 1u));
    probe.BindHotKey("NoKey", MakeEvent(kGuiKeyReleased, &probe, &cProbeDialog::Mark, 2u));
    EXPECT_NE(Warnings().find("Nowhere"), std::string::npos);
    EXPECT_NE(Warnings().find("NoKey"), std::string::npos);
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(DialogsTest, TheConfirmationAnswersBeforeItHides)
{
    cAsker asker;
    auto& question = Dialog<cAreYouSure>();
    const struct
    {
        const char* how;
        // Escape counts as a refusal, so it shares the 1 of "No"; only "Yes" gives 0.
        int expected;
    } cases[] = {{"Yes", 0}, {"No", 1}, {"Escape", 1}};
    for (const auto& c : cases)
    {
        question.Ask("Really?", &asker, &cAsker::OnAnswer);
        EXPECT_TRUE(Active("AreYouSure"));
        EXPECT_EQ(Str(Description("AreYouSure")), "Really?");
        if (std::string(c.how) == "Escape")
            Tap(VK_ESCAPE);
        else
            Click("AreYouSure", c.how);
        EXPECT_EQ(asker.answers.back(), c.expected) << c.how;
        EXPECT_EQ(question.GetAnswer(), c.expected);
        // True here and inactive on the next check: together they show that the callback ran while
        // the question was still up.
        EXPECT_TRUE(asker.boxShownWhenAnswered.back()) << c.how;
        EXPECT_FALSE(Active("AreYouSure")) << c.how;
    }
    EXPECT_EQ(asker.answers.size(), 3u) << "each answer is handed on once";
}

TEST_F(DialogsTest, TheMessageBoxClosesOnEachWayAndRunsOnlyTheLastAction)
{
    cAsker asker;
    auto& box = Dialog<cMessageBox>();
    // With a null object there is nothing to call, yet both keys must still close the box. The
    // cast gives the null its type, so it matches the member function.
    for (int key : {int(VK_ESCAPE), int(VK_RETURN)})
    {
        box.Show("Nothing to do", static_cast<cAsker*>(nullptr), &cAsker::OnClose);
        Tap(key);
        EXPECT_FALSE(Active("MessageBox")) << key;
    }
    box.Show("First", &asker, &cAsker::OnClose);
    // Shown again before the first was closed: text and action are both replaced. One click then
    // gives one close; a count of 2 would mean the first action had been kept.
    box.Show("Second", &asker, &cAsker::OnClose);
    EXPECT_EQ(Str(Description("MessageBox")), "Second");
    Click("MessageBox", "OK");
    EXPECT_EQ(asker.closes, 1);
    EXPECT_FALSE(Active("MessageBox"));
}

namespace
{
// An action that shows the box again with a new text.
struct cChainedNotice
{
    cMessageBox* box = nullptr;
    // Runs from within the box's own OnClose, so the box is shown anew before that close has
    // returned.
    void ShowNext() { box->Show("Next"); }
};
} // namespace

TEST_F(DialogsTest, AnActionThatShowsTheBoxAgainKeepsItShown)
{
    auto& box = Dialog<cMessageBox>();
    cChainedNotice notice{&box};
    box.Show("First", &notice, &cChainedNotice::ShowNext);
    box.OnClose();
    EXPECT_TRUE(Active("MessageBox")) << "the close hides only the box it answered";
    EXPECT_EQ(Str(Description("MessageBox")), "Next");
    // The first action is used up and "Next" came without one, so the second close has only the
    // hiding left to do.
    EXPECT_FALSE(box.HasPendingAction());
    box.OnClose();
    EXPECT_FALSE(Active("MessageBox"));
}

TEST_F(DialogsTest, TheLegalScreenMovesOnAfterFiveSecondsChecked100MsApart)
{
    ASSERT_TRUE(Active("LegalScreen")) << "the game starts on it";
    int movedAt = -1;
    // Time passes in steps of 25 ms. If the screen never moves on, movedAt stays -1 and fails the
    // lower bound.
    for (int waited = 0; waited <= 5200 && movedAt < 0; waited += 25)
    {
        Wait(25);
        if (!Active("LegalScreen"))
            movedAt = waited + 25;
    }
    // With 25 ms steps only 5025, 5050, 5075 and 5100 pass: the five seconds must be over, and the
    // next 100 ms check must notice it.
    EXPECT_GT(movedAt, 5000);
    EXPECT_LE(movedAt, 5100);
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_TRUE(Active("BackgroundScreen"));
    EXPECT_FALSE(VisualTimerServer.HasCallback(&Dialog<cLegalScreen>(), &cLegalScreen::OnTimer));
}

TEST_F(DialogsTest, TheLegalScreenMovesOnAtOnceWhenSkippedAndRestartsWhenShownAgain)
{
    auto& legal = Dialog<cLegalScreen>();
    for (const char* way : {"Escape", "CancelButton"})
    {
        // The round before left the main menu up; unless it is taken down, finding it active below
        // would prove nothing.
        Screen("MainMenu").Deactivate();
        Screen("LegalScreen").Deactivate();
        // Moves the clock on, so a deadline kept from the earlier showing would be 3000 ms too
        // early.
        Wait(3000);
        Screen("LegalScreen").Activate();
        EXPECT_EQ(legal.GetDeadline(), uint32_t(now + cLegalScreen::kShowTimeMs)) << "the wait restarts";
        if (std::string(way) == "Escape")
            Tap(VK_ESCAPE);
        else
            Click("LegalScreen", way);
        EXPECT_FALSE(Active("LegalScreen")) << way;
        EXPECT_TRUE(Active("MainMenu")) << way;
        EXPECT_FALSE(VisualTimerServer.HasCallback(&legal, &cLegalScreen::OnTimer)) << way;
    }
}

TEST_F(DialogsTest, TheLegalDeadlineHoldsAcrossTheWrapOfTheTickCount)
{
    // The deadline falls 4000 ms past the largest signed value and turns negative as an int32_t,
    // so a plain signed comparison would call it overdue at once. After 2000 ms the clock itself
    // has wrapped and 3000 ms remain; 3200 more passes the deadline and the next check.
    now = int32_t(0x7FFFFFFF) - 1000;
    Screen("LegalScreen").Deactivate();
    Screen("LegalScreen").Activate();
    Wait(2000, 100);
    EXPECT_TRUE(Active("LegalScreen")) << "a deadline past the wrap is still ahead";
    Wait(3200, 100);
    EXPECT_FALSE(Active("LegalScreen"));
}
