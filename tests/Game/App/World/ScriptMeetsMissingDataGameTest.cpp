// Level scripts that meet data the designer left out, in a copy of the
// bundled tree, through the real game, each with an event added ahead of
// the mission's own: a world event fires the signal's flare, whose sparks'
// particle definition is gone, or which the signal's effect server lacks;
// the player's riflemen look for their recent attackers, with the attack
// period gone from the global parameters; a world event fades in the
// demo's title, with the interface texts gone; a world event hands out an
// objective the mission objective table lacks.
// Played, the first pass that meets it ends its frame with the error, and
// the game goes on: the later passes meet it without a word and the
// mission's own script hands out its objectives. In the editor form the
// designer is told once and the level's scripts go on. With the data there
// every event runs without a word. A state asked of an objective the table
// lacks is no such error: a script message, and the event goes on.
#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/ScriptFunctions/UserInterfaceLanguage.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kScriptDemoLevel = "levels/demo.level";
constexpr const char* kScriptDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kSparksFile = "inf/Effects/Particles/sparks.inf";
constexpr const char* kInterfaceTexts = "inf/UserInterface.txt";
// A world event that hands out an objective the table lacks.
constexpr const char* kUnlistedObjectiveEvent =
    "[Demo.Unlisted : cESEvent]\n{\nName = Demo.Unlisted\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cSAddObjective]\n{\nID = NOT_LISTED\n}\n}\n}\n";
// A world event that asks a state of an objective the table lacks, then
// hands out another level's objective.
constexpr const char* kUnlistedStateEvent =
    "[Demo.UnlistedState : cESEvent]\n{\nName = Demo.UnlistedState\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cSSetObjectiveState]\n{\nID = NOT_LISTED\nState = COMPLETED\n}\n"
    "[: cSAddObjective]\n{\nID = CROSSING_GUNS\n}\n}\n}\n";
// The player's riflemen, as the level places them.
constexpr const char* kRiflemenSection = "[AlliedRiflemen1 / AlliedRiflemen]\n{\n";
// Events ahead of the mission's: the world fires the signal's flare and
// fades in the demo's title; the riflemen select the squads that attacked
// them lately.
constexpr const char* kAddedEvents =
    "[Demo.Flare : cESEvent]\n{\nName = Demo.Flare\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cEPlayEffect]\n{\nEntity = Signal1\n}\n}\n}\n"
    "[Demo.Title : cESEvent]\n{\nName = Demo.Title\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cSUserInterfaceTextScreenOn]\n{\nMessage = DEMO_TITLE\n}\n}\n}\n"
    "[Demo.Attackers : cESEvent]\n{\nName = Demo.Attackers\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cSquadTableWiden]\n{\n[Widens *]\n{\n[: cSTIAttackMy]\n{\n}\n}\n}\n}\n}\n";
constexpr int32_t kScriptFrameMs = 40;
// Frames enough for several passes of the scripts (one each 100 ms).
constexpr int kScriptFrames = 25;
// What the demo mission's script hands out at its start.
constexpr int kDemoStartingObjectives = 3;

// What each case leaves out of the copy, and what its error says.
struct cScriptFault
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* fault;
};

const cScriptFault kScriptFaults[] = {
    {"the flare's sparks",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kSparksFile); }, "sparks.inf"},
    {"the attack period",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Gamelogic/GlobalParameters.inf", "squad_attackperiod", "squad_attackspan");
     },
     "Global parameter squad_attackperiod not found"},
    {"the interface texts",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kInterfaceTexts); },
     "UserInterface.txt"},
    {"an effect the flare names that its server lacks",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Prototypes/Signal.inf", "SubEffect = Flare", "SubEffect = Flares");
     },
     "Flares not found in EffectServer:Signal"},
    {"an unlisted objective",
     [](const cDamagedTree& data) {
         data.tree.Write("levels/demo.events", kUnlistedObjectiveEvent + data.tree.Read("levels/demo.events"));
         return true;
     },
     "NOT_LISTED"},
};

// What the program keeps for its run, a failed read included, is dropped
// at both ends: the next game reads its own tree.
class cFreshProgramData
{
public:
    cFreshProgramData() { Forget(); }
    ~cFreshProgramData() { Forget(); }
    cFreshProgramData(const cFreshProgramData&) = delete;
    cFreshProgramData& operator=(const cFreshProgramData&) = delete;

private:
    static void Forget()
    {
        cParticleSystemCollection::Instance().ClearTemplates();
        cUserInterfaceLanguage::DeleteInstance();
    }
};

struct cScriptPlay
{
    std::vector<std::string> raised; // by each frame that raised
    int objectives = 0;
    std::vector<std::string> objectiveIds; // the active ones, in order
};

// The demo with the added events played for kScriptFrames frames.
cScriptPlay PlayTheScripts(bool editorForm)
{
    cTrace trace;
    int32_t now = 0;
    cGame::cServices services = ClockedRecordingServices(trace, now);
    if (editorForm)
        services.settings = SettingsFrom(kScriptDemoInTheEditor);
    // Before the game: the editor form opens its level as the game starts.
    const cBundledEffects effects(true);
    cGame game(std::move(services));
    if (!editorForm)
        game.LoadOrSaveLevel(kScriptDemoLevel, cGame::kLoadMode);
    game.StartGame();
    cScriptPlay play;
    for (int frame = 0; frame < kScriptFrames; ++frame)
    {
        now += kScriptFrameMs;
        try
        {
            game.Update();
        }
        catch (const cException& error)
        {
            play.raised.push_back(error.GetMessage().GetString());
        }
    }
    if (const cWorld* world = game.GetWorld())
    {
        const cActiveMissionObjectives& objectives = *world->GetMissionObjectives();
        play.objectives = objectives.GetCount();
        for (int i = 0; i < objectives.GetCount(); ++i)
            play.objectiveIds.push_back(objectives.GetAt(i)->GetID().GetString());
    }
    return play;
}

// A copy of the bundled tree with the events added, as a designer adds
// them, and the program's kept data fresh for it.
class cScriptDemoCopy
{
public:
    cScriptDemoCopy()
    {
        data.tree.Write("levels/demo.events", kAddedEvents + data.tree.Read("levels/demo.events"));
        added = data.Replace("levels/demo.entity", kRiflemenSection,
                             std::string(kRiflemenSection) + "EventNames = Demo.Attackers\n");
    }

    const cFreshProgramData programData;
    const cDamagedTree data;
    bool added = false; // false: the level does not place the riflemen as the copy expects
};

// `check` of every case, each on a copy of its own with its damage.
void ForEachFault(const std::function<void(const cScriptFault&, const cDamagedTree&)>& check)
{
    for (const cScriptFault& c : kScriptFaults)
    {
        SCOPED_TRACE(c.what);
        const cScriptDemoCopy copy;
        ASSERT_TRUE(copy.added);
        ASSERT_TRUE(c.damage(copy.data));
        check(c, copy.data);
    }
}
} // namespace

TEST(ScriptMeetsMissingDataGame, PlayedTheFirstPassThatMeetsItEndsItsFrameWithTheErrorAndTheGameGoesOn)
{
    ForEachFault([](const cScriptFault& c, const cDamagedTree& data) {
        const cScriptPlay play = PlayTheScripts(false);
        ASSERT_EQ(play.raised.size(), 1u) << testing::PrintToString(play.raised);
        EXPECT_NE(play.raised[0].find(c.fault), std::string::npos) << play.raised[0];
        EXPECT_EQ(play.objectives, kDemoStartingObjectives) << "the mission's script goes on";
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    });
}

TEST(ScriptMeetsMissingDataGame, InTheEditorFormTheDesignerIsToldOnceAndTheScriptsGoOn)
{
    ForEachFault([](const cScriptFault& c, const cDamagedTree& data) {
        const cScriptPlay play = PlayTheScripts(true);
        EXPECT_TRUE(play.raised.empty()) << play.raised.front();
        ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find(c.fault), std::string::npos) << data.boxes[0];
        EXPECT_EQ(play.objectives, kDemoStartingObjectives);
    });
}

TEST(ScriptMeetsMissingDataGame, WithTheirDataTheEventsRunWithoutAWord)
{
    const cScriptDemoCopy copy;
    ASSERT_TRUE(copy.added);
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cScriptPlay play = PlayTheScripts(editorForm);
        EXPECT_TRUE(play.raised.empty()) << play.raised.front();
        EXPECT_EQ(play.objectives, kDemoStartingObjectives);
    }
    EXPECT_TRUE(copy.data.boxes.empty()) << copy.data.boxes.front();
}

TEST(ScriptMeetsMissingDataGame, AStateAskedOfAnUnlistedObjectiveIsAScriptMessageAndTheEventGoesOn)
{
    const cFreshProgramData programData;
    const cDamagedTree data;
    data.tree.Write("levels/demo.events", kUnlistedStateEvent + data.tree.Read("levels/demo.events"));
    const cMessageRecorder messages;
    const cScriptPlay play = PlayTheScripts(false);
    EXPECT_TRUE(play.raised.empty()) << play.raised.front();
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    const std::vector<std::string> errors = messages.LinesOf(kMessageScriptError);
    EXPECT_GE(std::count(errors.begin(), errors.end(), "Objective NOT_LISTED not found"), 1)
        << testing::PrintToString(errors);
    EXPECT_EQ(std::count(play.objectiveIds.begin(), play.objectiveIds.end(), "CROSSING_GUNS"), 1)
        << "the statement after the call ran: " << testing::PrintToString(play.objectiveIds);
    EXPECT_EQ(play.objectives, kDemoStartingObjectives + 1) << "nothing else was added";
}
