// A level script that meets data the designer left out, in a copy of the
// bundled tree, through the real game: a world event of the demo level fires
// the signal's flare, whose sparks' particle definition is gone, or hands
// out an objective the mission objective table lacks. Played, the first pass
// that meets it ends its frame with the error, and the game goes on: the
// later passes meet it without a word and the mission's own script hands out
// its objectives. In the editor form the designer is told once and the
// level's scripts go on. With the definition there the flare fires without a
// word.
#include "Common/System/Exception.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kFlareDemoLevel = "levels/demo.level";
constexpr const char* kFlareDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kSparksFile = "inf/Effects/Particles/sparks.inf";
// A world event that hands out an objective the table lacks.
constexpr const char* kUnlistedObjectiveEvent =
    "[Demo.Unlisted : cESEvent]\n{\nName = Demo.Unlisted\nEnabled = 1\nType = 8\n"
    "[Procedures *]\n{\n[: cSAddObjective]\n{\nID = NOT_LISTED\n}\n}\n}\n";
// A world event that fires the signal's flare.
constexpr const char* kFlareEvent = "[Demo.Flare : cESEvent]\n{\nName = Demo.Flare\nEnabled = 1\nType = 8\n"
                                    "[Procedures *]\n{\n[: cEPlayEffect]\n{\nEntity = Signal1\n}\n}\n}\n";
constexpr int32_t kFlareFrameMs = 40;
// Frames enough for several passes of the world's script (one each 100 ms).
constexpr int kFlareFrames = 25;
// What the demo mission's script hands out at its start.
constexpr int kDemoStartingObjectives = 3;

// The definitions the particle collection remembers (a failure included)
// are dropped at both ends: the next game reads its own tree.
class cParticleDefinitionsOfThisTree
{
public:
    cParticleDefinitionsOfThisTree() { cParticleSystemCollection::Instance().ClearTemplates(); }
    ~cParticleDefinitionsOfThisTree() { cParticleSystemCollection::Instance().ClearTemplates(); }
    cParticleDefinitionsOfThisTree(const cParticleDefinitionsOfThisTree&) = delete;
    cParticleDefinitionsOfThisTree& operator=(const cParticleDefinitionsOfThisTree&) = delete;
};

struct cDemoPlay
{
    std::vector<std::string> raised; // by each frame that raised
    int objectives = 0;
};

// The demo played for kFlareFrames frames.
cDemoPlay PlayTheDemo(bool editorForm)
{
    cTrace trace;
    int32_t now = 0;
    cGame::cServices services = ClockedRecordingServices(trace, now);
    if (editorForm)
        services.settings = SettingsFrom(kFlareDemoInTheEditor);
    // Before the game: the editor form opens its level as the game starts.
    const cBundledEffects effects(true);
    cGame game(std::move(services));
    if (!editorForm)
        game.LoadOrSaveLevel(kFlareDemoLevel, cGame::kLoadMode);
    game.StartGame();
    cDemoPlay play;
    for (int frame = 0; frame < kFlareFrames; ++frame)
    {
        now += kFlareFrameMs;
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
        play.objectives = world->GetMissionObjectives()->GetCount();
    return play;
}

// The copy with the flare event ahead of the mission's own, as a designer
// adds one.
class ScriptMeetsMissingDataGame : public testing::Test
{
protected:
    ScriptMeetsMissingDataGame()
    {
        data.tree.Write("levels/demo.events", kFlareEvent + data.tree.Read("levels/demo.events"));
    }
    void LeaveOutTheSparks() { ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / kSparksFile)); }

    const cParticleDefinitionsOfThisTree definitions;
    const cDamagedTree data;
};
} // namespace

TEST_F(ScriptMeetsMissingDataGame, PlayedTheFirstPassThatMeetsItEndsItsFrameWithTheErrorAndTheGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(LeaveOutTheSparks());
    const cDemoPlay play = PlayTheDemo(false);
    ASSERT_EQ(play.raised.size(), 1u) << testing::PrintToString(play.raised);
    EXPECT_NE(play.raised[0].find("sparks.inf"), std::string::npos) << play.raised[0];
    EXPECT_EQ(play.objectives, kDemoStartingObjectives) << "the mission's script goes on";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST_F(ScriptMeetsMissingDataGame, InTheEditorFormTheDesignerIsToldOnceAndTheScriptsGoOn)
{
    ASSERT_NO_FATAL_FAILURE(LeaveOutTheSparks());
    const cDemoPlay play = PlayTheDemo(true);
    EXPECT_TRUE(play.raised.empty()) << play.raised.front();
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find("sparks.inf"), std::string::npos) << data.boxes[0];
    EXPECT_EQ(play.objectives, kDemoStartingObjectives);
}

TEST_F(ScriptMeetsMissingDataGame, WithItsDefinitionTheFlareFiresWithoutAWord)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDemoPlay play = PlayTheDemo(editorForm);
        EXPECT_TRUE(play.raised.empty()) << play.raised.front();
        EXPECT_EQ(play.objectives, kDemoStartingObjectives);
    }
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST(ScriptMeetsAnUnlistedObjectiveGame, PlayedItsFirstPassEndsItsFrameOrInTheEditorFormItIsToldOnce)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cParticleDefinitionsOfThisTree definitions;
        const cDamagedTree data;
        data.tree.Write("levels/demo.events", kUnlistedObjectiveEvent + data.tree.Read("levels/demo.events"));
        const cDemoPlay play = PlayTheDemo(editorForm);
        std::vector<std::string> told = editorForm ? data.boxes : play.raised;
        ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
        EXPECT_NE(told[0].find("NOT_LISTED"), std::string::npos) << told[0];
        if (editorForm)
            EXPECT_TRUE(play.raised.empty()) << play.raised.front();
        else
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
        EXPECT_EQ(play.objectives, kDemoStartingObjectives) << "the mission's script goes on";
    }
}
