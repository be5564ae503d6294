// The screen manager builds the 24 game screens in order on a GUI root
// read from .inf text, finds them by exact name, activates only
// "Continous", and is deleted cleanly after the root.
#include "Common/Prism/PrismFixture.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/MapTestHost.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/Editor.h"
#include "Game/Screens/UserInterface.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// The first test compares the manager's dialog names with this whole list, so a screen added,
// dropped or moved there must change here too. "GameViewport" stands before "InGameScreen" and
// "Editor", which take the viewport while they are built.
const std::vector<std::string> kOrder = {
    "GameViewport",   "InGameScreen",        "BackgroundScreen",   "MainMenu", "Editor",  "MultiplayerMenu",
    "MultiplayerJoin", "MultiplayerOptions", "PlayCampaign",       "CampaignCompleted", "SaveScreen", "InGameChat",
    "LegalScreen",    "PlayScenario",        "AreYouSure",         "MessageBox", "MissionFinished", "Covers",
    "InGameOptions",  "ConversationHistory", "DetailedObjectives", "Options",  "Diary",   "Credits"};

// The control of each group a screen's code switches.
const std::map<std::string, std::string> kGroupControls = {
    {"InGameScreen", "[Panel] {\ntype = \"Text\"\nControlGroup = \"BottomPanel\"\n}\n"},
    {"MultiplayerOptions", "[Lobby] {\ntype = \"Text\"\nControlGroup = \"MULTIPLAYEROPTIONS_ALL\"\n}\n"},
};

// A GUI file with a screen of each name (in reverse, so that the manager's
// order is not the file's), empty but for the controls of its groups,
// leaving out `missing`.
std::string GuiFile(const std::string& missing = "")
{
    // "Continous" must stay the first line and end in a newline, because the missing-screen test
    // cuts it off up to the first newline. It is not in kOrder, since it has no dialog, so passing
    // it as `missing` leaves nothing out.
    std::string text = "[Continous] {}\n";
    for (auto name = kOrder.rbegin(); name != kOrder.rend(); ++name)
    {
        if (*name == missing)
            continue;
        const auto group = kGroupControls.find(*name);
        // A screen without a group becomes `[Diary] {}` on one line, while one with a group gets a
        // newline after its brace. The map test searches for exactly `[InGameScreen] {` and that
        // newline.
        text += "[" + *name + "] {" + (group == kGroupControls.end() ? "" : "\n" + group->second) + "}\n";
    }
    return text;
}

// Holds the manager beside the GUI root of the base fixture. A test calls Build first and
// MakeManager second, because the manager looks up its screens in the root while it is
// constructed.
class UserInterfaceTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        // The diary reads its file as it is built, the in-game screen its
        // material.
        WriteFile("inf/Gamelogic/diaryitems.inf", "; no mission has a diary\n");
        WriteFile("shaders/materials/solidflat_alpha.mat", "[Technique]\n{\n[Pass]\n{\n}\n}\n");
    }

    void TearDown() override
    {
        // The dialogs go before the base fixture is torn down. After a test that has already
        // deleted the manager, this reset does nothing.
        manager.reset();
        cPrismFixture::TearDown();
    }

    cUserInterface& MakeManager()
    {
        // The callback runs inside the constructor, when `manager` is not yet assigned, so it has
        // to take the reference it is given. If the constructor throws, the assignment is never
        // reached and `manager` keeps what it held before.
        manager = std::make_unique<cUserInterface>([this](cUserInterface& ui) {
            registered = &ui;
            dialogsWhenRegistered = ui.GetDialogCount();
        });
        return *manager;
    }

    std::unique_ptr<cUserInterface> manager;
    cUserInterface* registered = nullptr;
    // No count can be -1, so a 0 seen later proves that the callback ran and found no dialogs yet.
    int dialogsWhenRegistered = -1;
};
} // namespace

TEST_F(UserInterfaceTest, BuildsTheScreensInOrderAndActivatesOnlyTheContinuousScreen)
{
    Build(GuiFile());
    cUserInterface& ui = MakeManager();
    EXPECT_EQ(registered, &ui);
    EXPECT_EQ(dialogsWhenRegistered, 0) << "the manager is reachable before its first screen is built";

    std::vector<std::string> names;
    for (int i = 0; i < ui.GetDialogCount(); ++i)
    {
        names.push_back(ui.GetDialog(i)->GetName().GetString());
        // Compares pointers: the dialog must hold the very screen object that the root finds under
        // its name.
        EXPECT_EQ(ui.GetDialog(i)->GetScreen(), root->FindScreen(ui.GetDialog(i)->GetName()));
    }
    EXPECT_EQ(names, kOrder);

    // Walks the root's screens, not the dialogs, so that "Continous" is covered as well. Both
    // sides are bools: true and true for that screen, false and false for the others.
    for (int i = 0; i < root->GetScreenCount(); ++i)
        EXPECT_EQ(root->GetScreen(i)->IsActive(), root->GetScreen(i)->Name() == "Continous") << root->GetScreen(i)->Name().GetString();
}

TEST_F(UserInterfaceTest, FindsScreensByExactNameOnly)
{
    Build(GuiFile());
    const cUserInterface& ui = MakeManager();
    const struct
    {
        const char* name;
        // The misses differ from a real name by case, a trailing blank or a cut-off end.
        // "Continous" is a screen of the GUI file but not a dialog, so it is not found either.
        bool found;
    } cases[] = {{"MainMenu", true}, {"mainmenu", false}, {"MainMenu ", false}, {"Main", false},
                 {"Continous", false}, {"", false},     {"Credits", true}};
    for (const auto& c : cases)
    {
        const cDialog* dialog = ui.FindDialog(c.name);
        EXPECT_EQ(dialog != nullptr, c.found) << '"' << c.name << '"';
        if (dialog)
        {
            EXPECT_EQ(dialog->GetName(), c.name);
        }
    }
}

TEST_F(UserInterfaceTest, ScreensBuiltLaterFindTheGameViewWhileTheManagerIsBuilt)
{
    Build(GuiFile());
    const cUserInterface& ui = MakeManager();
    // The pointer casts give null both for a name that is not found and for a dialog of another
    // class, so the asserts below cover both before anything is dereferenced.
    const auto* viewport = dynamic_cast<cMainViewport*>(ui.FindDialog("GameViewport"));
    const auto* inGame = dynamic_cast<cInGameScreen*>(ui.FindDialog("InGameScreen"));
    const auto* editor = dynamic_cast<cEditor*>(ui.FindDialog("Editor"));
    ASSERT_NE(viewport, nullptr);
    ASSERT_NE(inGame, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(inGame->GetViewport(), viewport);
    EXPECT_EQ(editor->GetViewport(), viewport);
}

TEST_F(UserInterfaceTest, TheEditorScreenReportsItsGuiScreenTurningOnAndOff)
{
    Build(GuiFile());
    auto& editor = dynamic_cast<cEditor&>(*MakeManager().FindDialog("Editor"));
    std::vector<bool> shown;
    // Keeps the reports in order, so a report that is doubled, lost or swapped fails the
    // comparison with {true, false}.
    editor.onShown = [&shown](bool on) { shown.push_back(on); };
    Screen("Editor").Activate();
    Screen("Editor").Deactivate();
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// The GUI file must hold a screen for every game screen and for the hot keys
// of every screen: played, the manager's build fails naming it, and the
// screens made before it go with it; in the editor form it is told once and
// the game screen goes without its GUI screen.
TEST_F(UserInterfaceTest, AScreenMissingFromTheGuiFileFailsTheBuildOrInTheEditorFormIsToldOnce)
{
    // "Diary" belongs to a dialog of its own; "Continous" has none, so it fails for another
    // reason.
    for (const std::string missing : {"Diary", "Continous"})
    {
        SCOPED_TRACE(missing);
        std::string text = GuiFile(missing);
        // GuiFile still wrote "Continous" here. Its line has 14 characters, so the newline is at
        // index 14 and 15 characters are erased.
        if (missing == "Continous")
            text.erase(0, text.find('\n') + 1);
        Build(text);
        // Finding the text at 0 means that the message starts with it. When nothing is thrown the
        // message is empty, the search gives npos and the check fails.
        EXPECT_EQ(ThrownMessage([this] { MakeManager(); }).find("The GUI has no screen " + missing), 0u);
        EXPECT_FALSE(manager) << "no manager is left";

        const cShownBoxes shown;
        cDataErrors::NewRun();
        cDataErrors::Start(true);
        const cUserInterface* ui = nullptr;
        // ThrownMessage catches what the build throws, so the editor form is switched off below
        // even when the build fails.
        const std::string raised = ThrownMessage([&] { ui = &MakeManager(); });
        cDataErrors::Start(false);
        EXPECT_EQ(raised, "");
        ASSERT_NE(ui, nullptr);
        // (The empty screens' missing controls show warnings of their own.)
        std::vector<std::string> told;
        // rfind with position 0 tests only the start of the box, which makes it a prefix check.
        std::copy_if(shown.boxes.begin(), shown.boxes.end(), std::back_inserter(told),
                     [](const std::string& box) { return box.rfind("Vantrel: ", 0) == 0; });
        ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
        EXPECT_EQ(told[0].find("Vantrel: The GUI has no screen " + missing), 0u) << told[0];
        if (missing == "Diary")
        {
            // The dialog exists without its GUI screen, so code that calls GetScreen in the editor
            // form must expect null.
            ASSERT_NE(ui->FindDialog("Diary"), nullptr);
            EXPECT_EQ(ui->FindDialog("Diary")->GetScreen(), nullptr);
        }
        // Without this the next pass would still hold a manager after its failed build, and the
        // check for none would fail.
        manager.reset();
    }
}

TEST_F(UserInterfaceTest, TheManagerIsDeletedAfterTheGuiRoot)
{
    Build(GuiFile());
    MakeManager();
    root.reset(); // the game deletes the root first; no dialog may touch its screen
    manager.reset();
    SUCCEED() << "the sanitizers watch the deletion";
}

TEST_F(UserInterfaceTest, TheInGameScreensMapDrawsAroundItsPictureAndTakesTheButtonsReleases)
{
    std::string text = GuiFile();
    const std::string plain = "[InGameScreen] {\n";
    // The text is found because the screen has a group control; otherwise find would give npos and
    // replace would throw. Image and button share the corner 655, 455, and the button is 137 wide
    // and high.
    text.replace(text.find(plain), plain.size(),
                 "[InGameScreen] {\n[MapImage] {\ntype = \"Image\"\nPos = 655, 455\nCapturesMouse = 0\n}\n"
                 "[MapButton] {\ntype = \"Button\"\nTwoDArea = 655, 455, 137, 137\n}\n");
    Build(text);
    auto& screen = dynamic_cast<cInGameScreen&>(*MakeManager().FindDialog("InGameScreen"));
    EXPECT_EQ(screen.GetMap(), nullptr);
    // There is no map yet, so the screen has to keep the 0.5 and pass it on in CreateMap.
    screen.SetMapFade(0.5f);
    auto owned = std::make_unique<cMapTestHost>();
    // The reference is taken before the pointer is moved into the screen. Moving a unique_ptr
    // leaves the object where it is, so the test can go on steering the host.
    cMapTestHost& host = *owned;
    screen.CreateMap(std::move(owned));
    ASSERT_NE(screen.GetMap(), nullptr);
    EXPECT_FLOAT_EQ(*screen.GetMap()->GetOpacity(), 0.5f) << "the fade handed over before the map existed";
    screen.SetMapFade(0.25f);
    EXPECT_FLOAT_EQ(*screen.GetMap()->GetOpacity(), 0.25f);
    host.mapName = "map.tga";
    screen.GetMap()->Init();
    EXPECT_EQ(screen.GetMap()->GetPictureOrigin().x, 655.0f);
    EXPECT_EQ(screen.GetMap()->GetPictureOrigin().y, 455.0f);

    // Fired by hand, the two events play one drawing of the picture: the clip starts at the
    // window's left edge, 655, and is restored once.
    Control("InGameScreen", "MapImage").FireEvent(kGuiBeforeRender);
    Control("InGameScreen", "MapImage").FireEvent(kGuiAfterRender);
    ASSERT_FALSE(host.Of("clip").empty());
    EXPECT_EQ(host.Of("clip")[0].x, 655.0f);
    EXPECT_EQ(host.Of("restore").size(), 1u);

    // 68.5 is half of 137, so the cursor is at 723.5, 523.5, the middle of the button. The left
    // release moves the view there and the right release gives an order for the same place.
    host.cursor = {655.0f + 68.5f, 455.0f + 68.5f};
    Control("InGameScreen", "MapButton").FireEvent(kGuiLeftReleased);
    EXPECT_NEAR(host.posTarget.x, 100.0f, 0.01f) << "the window's centre is the world's";
    EXPECT_NEAR(host.posTarget.y, 50.0f, 0.01f);
    Control("InGameScreen", "MapButton").FireEvent(kGuiRightReleased);
    ASSERT_EQ(host.orders.size(), 1u);
    EXPECT_NEAR(host.orders[0].x, 100.0f, 0.01f);

    host.cameraTarget = {200, 100, 0};
    // The event is fired on the viewport's screen, not on the in-game screen. With the centre at
    // 100, 50, the target 200, 100 is the far corner, so the 256 wide picture is shifted by 256 -
    // 137 = 119, to 536.
    Screen("GameViewport").GetEvents().Fire(kGuiBeforeRender, kGuiEventParameter);
    EXPECT_FLOAT_EQ(host.picture.x, 655.0f - (256.0f - 137.0f)) << "the picture scrolls with the camera";
}
