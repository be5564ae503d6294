// Faults of the GUI's data that its controls rely on, in a copy of the
// bundled tree read by the real game as it builds its GUI on a recording
// device: an image control without its position, a list box whose scroll
// bar names no control or a control of another kind, a popup menu whose
// background object is not in its screen's model, a control group the game's
// screens switch that no control belongs to, a game screen's GUI screen or
// that of the hot keys of every screen, the radio message panel's screen or
// one of its controls missing or of another kind, a cursor section without
// its name or its pictures. Played, the start fails with the error naming
// the control, the group, the screen or the file and section; in the editor
// form the designer is told once and the editor starts.
// An effect's countdown whose screen or control the GUI lacks, or whose
// control shows no text, is a line of the message log, posted once, and
// the countdown counts on without it.
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "TestSupport/MessageRecorder.h"
#include "TestSupport/ThrownMessage.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kGuiFile = "inf/prism/prism.inf";
constexpr const char* kGuiFaultsInTheEditor = "[Default]\n{\nEditorMode = 1\n}\n";

constexpr const char* kCursorFile = "inf/mouse.inf";

struct cGuiFault
{
    const char* what;
    const char* file;
    const char* from; // the bundled file's text, wherever it stands
    const char* to;
    const char* message; // a part of the error's message
};

const cGuiFault kGuiFaults[] = {
    {"an image control without its position", kGuiFile, "[MOVEMENT_STYLE_Image]\n{\ntype = \"Image\"\nPos = 380, 420\n",
     "[MOVEMENT_STYLE_Image]\n{\ntype = \"Image\"\n", "image control MOVEMENT_STYLE_Image has no Pos"},
    {"a list box's scroll bar that is no control", kGuiFile, "ScrollBar = \"ScenarioScroll\"",
     "ScrollBar = \"ScenarioScrol\"", "AvailableScenariosList: ScrollBar names no control ScenarioScrol"},
    {"a list box's scroll bar that is a button", kGuiFile, "ScrollBar = \"ScenarioScroll\"", "ScrollBar = \"Start\"",
     "AvailableScenariosList: ScrollBar names Start, a control of another kind"},
    {"a popup menu's background object that is not in the model", kGuiFile, "[FormationSelectorMenu]\n{\n",
     "[FormationSelectorMenu]\n{\nBackgroundObject = \"Nowhere\"\n",
     "popup menu FormationSelectorMenu has no background object Nowhere"},
    {"the in-game screen's bottom panel group that no control belongs to", kGuiFile, "ControlGroup = \"BottomPanel\"",
     "ControlGroup = \"Bottom\"", "GUI control group BottomPanel has no control"},
    {"the lobby's group that no control belongs to", kGuiFile, "ControlGroup = \"MULTIPLAYEROPTIONS_ALL\"",
     "ControlGroup = \"MULTIPLAYEROPTIONS\"", "GUI control group MULTIPLAYEROPTIONS_ALL has no control"},
    {"the radio message panel's screen", kGuiFile, "[MessagesScreen]", "[MessagesScreenGone]",
     "The GUI has no screen MessagesScreen"},
    {"a control of the radio message panel", kGuiFile, "[MessagesBackImage2]", "[MessagesBackImageGone]",
     "GUI screen MessagesScreen has no control MessagesBackImage2"},
    {"a game screen's GUI screen", kGuiFile, "[Options]\n{\n[Frame]", "[OptionsGone]\n{\n[Frame]",
     "The GUI has no screen Options for its game screen"},
    {"the screen of the hot keys that hold in every screen", kGuiFile, "[Continous]\n{\nshortcut",
     "[ContinousGone]\n{\nshortcut", "The GUI has no screen Continous for its hot keys"},
    {"the radio message head that is no model control", kGuiFile, "[MessagesHeadModel]\n{\ntype = \"Model\"",
     "[MessagesHeadModel]\n{\ntype = \"Image\"\nPos = 0, 0",
     "MessagesScreen: MessagesHeadModel is a control of another kind"},
    {"a cursor without its name", kCursorFile, "[ScrollUp]\r\n{\r\ntype = \"ScrollUp\"\r\n",
     "[ScrollUp]\r\n{\r\n", "inf/mouse.inf\nDetail: cursor section [ScrollUp] has no \"type\" item"},
    {"a cursor without its pictures", kCursorFile, "wildcard = \"Gfx\\Cursors\\ScrollUp\"\r\n", "",
     "inf/mouse.inf\nDetail: cursor section [ScrollUp] has no \"wildcard\" item"},
};

void PrintTo(const cGuiFault& fault, std::ostream* out) { *out << fault.what; }

class GuiDataFaultsGame : public cRecordingGfx, public testing::WithParamInterface<cGuiFault>
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        ASSERT_TRUE(data.Replace(GetParam().file, GetParam().from, GetParam().to));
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

namespace
{
constexpr const char* kCountdownEffects = "inf/Effects/EffectServer.inf";
constexpr const char* kCountdownLevel = "levels/demo.level";
constexpr const char* kCountdownInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr int32_t kCountdownFrameMs = 40;

struct cCountdownFault
{
    const char* what;
    const char* screen;
    const char* control;
    const char* line; // the message log's line; null: none, the count shown
};

// The text of the messages panel's control, or "" when it is none.
std::string MessagesText(const char* control)
{
    const cPrismScreen* screen = cPrism::Instance()->FindScreen("MessagesScreen");
    const auto* text = screen ? dynamic_cast<const cPrismText*>(screen->FindOptionControl(control)) : nullptr;
    return text ? text->GetText().GetString() : "";
}

// The machine gun's "Fired" effect, given a countdown of four ticks (held
// for 100 ms) shown on `screen`'s `control`.
std::string CountdownFired(const cCountdownFault& fault)
{
    return std::string("Name = Fired\r\n\t\t\tChain = \"\"\r\n\r\n\t\t\t[SubEffects *]\r\n\t\t\t{\r\n") +
           "[: cDelaySubEffectTemplate]\r\n{\r\n[DelayValure : cESFIntConst]\r\n{\r\nValue = 4\r\n}\r\n" +
           "TitleScreen = \"" + fault.screen + "\"\r\nTitleTextName = \"" + fault.control +
           "\"\r\nTitleText = \"%d s\"\r\n}\r\n";
}

class EffectCountdownGame : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
    }
};
} // namespace

// A countdown whose screen or control the GUI lacks, or whose control shows
// no text: three shots' effects count down on it, as the game's machine guns
// start them. In either form the fault is one line of the message log, of
// the script errors' kind, posted by the first effect that meets it; nothing
// is raised or boxed, and each countdown holds its effect for its ticks. On
// a text control nothing is posted and the count is shown.
TEST_F(EffectCountdownGame, ACountdownOnNoTextControlIsPostedOnceAndCountsOn)
{
    const cCountdownFault faults[] = {
        {"no screen", "CountdownScreen", "Countdown",
         "cDelaySubEffect: 'CountdownScreen' GUI screen not found. (EffectServer:'MachineGun', Effect:'Fired'"},
        {"no control", "MessagesScreen", "Countdown",
         "cDelaySubEffect: 'Countdown' control of GUI screen 'MessagesScreen' not found. "
         "(EffectServer:'MachineGun', Effect:'Fired'"},
        {"a control that shows no text", "MessagesScreen", "MessagesBackImage2",
         "cDelaySubEffect: 'MessagesBackImage2' control of GUI screen 'MessagesScreen' shows no text. "
         "(EffectServer:'MachineGun', Effect:'Fired'"},
        {"a text control", "MessagesScreen", "MessagesTextField2", nullptr},
    };
    for (const cCountdownFault& fault : faults)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(fault.what) + (editorForm ? ", editor form" : ", played"));
            const cDamagedTree data;
            ASSERT_TRUE(data.Replace(kCountdownEffects,
                                     "Name = Fired\r\n\t\t\tChain = \"\"\r\n\r\n\t\t\t[SubEffects *]\r\n\t\t\t{\r\n",
                                     CountdownFired(fault)));
            const cBundledEffects effects(true);
            cTrace trace;
            int32_t now = 0;
            cGame::cServices services = ClockedRecordingServices(trace, now);
            services.gui = std::make_unique<cPrismGui>();
            if (editorForm)
                services.settings = SettingsFrom(kCountdownInTheEditor);
            cGame game(std::move(services));
            if (!editorForm)
                game.LoadOrSaveLevel(kCountdownLevel, cGame::kLoadMode);
            game.StartGame();
            ASSERT_NE(game.GetWorld(), nullptr);
            const cMessageRecorder posted;
            std::string raised;
            for (int shot = 0; shot < 3; ++shot)
            {
                cEffectServer* live = cEffectServerCollection::Instance().CreateLiveServer("MachineGun");
                ASSERT_NE(live, nullptr);
                live->StartEffect("Fired");
                for (int frame = 0; frame < 5; ++frame)
                {
                    now += kCountdownFrameMs;
                    raised += ThrownMessage([&] { game.Update(); });
                    if (frame != 0)
                        continue;
                    EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 1)
                        << "the countdown holds its effect";
                    EXPECT_EQ(MessagesText(fault.control), fault.line ? "" : "0 s");
                }
            }
            EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0) << "every countdown ended";
            EXPECT_EQ(raised, "");
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
            EXPECT_EQ(posted.LinesOf(kMessageScriptError), fault.line ? std::vector<std::string>{fault.line} : std::vector<std::string>{});
        }
}
