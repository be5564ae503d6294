// Faults of the GUI's data that its controls rely on, in a copy of the
// bundled tree read by the real game as it builds its GUI on a recording
// device: an image control without its position, a list box whose scroll
// bar names no control or a control of another kind, a popup menu whose
// background object is not in its screen's model, a control group the game's
// screens switch that no control belongs to, a game screen's GUI screen or
// that of the hot keys of every screen, the radio message panel's screen or
// one of its controls missing or of another kind. Played, the start fails
// with the error naming the control, the group or the screen; in the editor
// form the designer is told once and the editor starts.
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace
{
constexpr const char* kGuiFile = "inf/prism/prism.inf";
constexpr const char* kGuiFaultsInTheEditor = "[Default]\n{\nEditorMode = 1\n}\n";

struct cGuiFault
{
    const char* what;
    const char* from; // the bundled GUI's text, wherever it stands
    const char* to;
    const char* message; // a part of the error's message
};

const cGuiFault kGuiFaults[] = {
    {"an image control without its position", "[MOVEMENT_STYLE_Image]\n{\ntype = \"Image\"\nPos = 380, 420\n",
     "[MOVEMENT_STYLE_Image]\n{\ntype = \"Image\"\n", "image control MOVEMENT_STYLE_Image has no Pos"},
    {"a list box's scroll bar that is no control", "ScrollBar = \"ScenarioScroll\"",
     "ScrollBar = \"ScenarioScrol\"", "AvailableScenariosList: ScrollBar names no control ScenarioScrol"},
    {"a list box's scroll bar that is a button", "ScrollBar = \"ScenarioScroll\"", "ScrollBar = \"Start\"",
     "AvailableScenariosList: ScrollBar names Start, a control of another kind"},
    {"a popup menu's background object that is not in the model", "[FormationSelectorMenu]\n{\n",
     "[FormationSelectorMenu]\n{\nBackgroundObject = \"Nowhere\"\n",
     "popup menu FormationSelectorMenu has no background object Nowhere"},
    {"the in-game screen's bottom panel group that no control belongs to", "ControlGroup = \"BottomPanel\"",
     "ControlGroup = \"Bottom\"", "GUI control group BottomPanel has no control"},
    {"the lobby's group that no control belongs to", "ControlGroup = \"MULTIPLAYEROPTIONS_ALL\"",
     "ControlGroup = \"MULTIPLAYEROPTIONS\"", "GUI control group MULTIPLAYEROPTIONS_ALL has no control"},
    {"the radio message panel's screen", "[MessagesScreen]", "[MessagesScreenGone]",
     "The GUI has no screen MessagesScreen"},
    {"a control of the radio message panel", "[MessagesBackImage2]", "[MessagesBackImageGone]",
     "GUI screen MessagesScreen has no control MessagesBackImage2"},
    {"a game screen's GUI screen", "[Options]\n{\n[Frame]", "[OptionsGone]\n{\n[Frame]",
     "The GUI has no screen Options for its game screen"},
    {"the screen of the hot keys that hold in every screen", "[Continous]\n{\nshortcut",
     "[ContinousGone]\n{\nshortcut", "The GUI has no screen Continous for its hot keys"},
    {"the radio message head that is no model control", "[MessagesHeadModel]\n{\ntype = \"Model\"",
     "[MessagesHeadModel]\n{\ntype = \"Image\"\nPos = 0, 0",
     "MessagesScreen: MessagesHeadModel is a control of another kind"},
};

void PrintTo(const cGuiFault& fault, std::ostream* out) { *out << fault.what; }

class GuiDataFaultsGame : public cRecordingGfx, public testing::WithParamInterface<cGuiFault>
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        ASSERT_TRUE(data.Replace(kGuiFile, GetParam().from, GetParam().to));
    }

    // The game with its real GUI on the test's device.
    cGame::cServices Services(const char* programInf = "")
    {
        cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
        services.gui = std::make_unique<cPrismGui>();
        return services;
    }

    const cDamagedTree data;
    cTrace trace;
};
} // namespace

TEST_P(GuiDataFaultsGame, PlayedTheStartFailsWithTheErrorNamingTheControl)
{
    std::string raised;
    try
    {
        const cGame game(Services());
    }
    catch (const cException& error)
    {
        raised = error.GetMessage().GetString();
    }
    EXPECT_NE(raised.find(GetParam().message), std::string::npos) << "raised: " << raised;
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
}

TEST_P(GuiDataFaultsGame, InTheEditorFormTheDesignerIsToldOnceAndTheEditorStarts)
{
    const cGame game(Services(kGuiFaultsInTheEditor));
    ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find(GetParam().message), std::string::npos) << data.boxes[0];
}

INSTANTIATE_TEST_SUITE_P(EveryFault, GuiDataFaultsGame, testing::ValuesIn(kGuiFaults),
                         [](const testing::TestParamInfo<cGuiFault>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
