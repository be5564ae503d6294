// Object files a designer edited by hand into what the program cannot take,
// in a copy of the bundled tree, read by the real game: a node of a class
// that is not made by name. Played, the load ends with the error and reaches
// the caller that asked for the level; in the editor form the designer is
// told once in a "Vantrel" box, however often the file meets it, and the
// level opens without the node.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
constexpr const char* kHandEditedDemoLevel = "levels/demo.level";
constexpr const char* kHandEditedDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kRefusedClass = "cGEQCond cannot be created indirectly.";

// The message of the error the action raised; empty when it raised none.
std::string RaisedByTheHandEditedFile(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const cException& error)
    {
        return error.GetMessage().GetString();
    }
    return "";
}

// Every sound source of the demo plays a condition, a group class no file
// may name: four meetings of one fault.
bool NameAnAbstractClassInTheSoundSources(const cDamagedTree& data)
{
    return data.Replace("levels/demo.entity", "[: cSound]", "[: cGEQCond]");
}
} // namespace

TEST(HandEditedFilesGame, PlayedAClassNotMadeByNameEndsTheLevelsLoad)
{
    const cDamagedTree data;
    ASSERT_TRUE(NameAnAbstractClassInTheSoundSources(data));
    cTrace trace;
    cGame game(RecordingServices(trace));
    const std::string raised = RaisedByTheHandEditedFile([&] { game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode); });
    EXPECT_EQ(raised, kRefusedClass);
    EXPECT_EQ(game.GetWorld(), nullptr) << "no half-loaded level";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST(HandEditedFilesGame, InTheEditorFormAClassNotMadeByNameIsToldOnceAndTheLevelOpens)
{
    const cDamagedTree data;
    ASSERT_TRUE(NameAnAbstractClassInTheSoundSources(data));
    cTrace trace;
    cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
    ASSERT_NE(game.GetWorld(), nullptr);
    EXPECT_NE(game.GetWorld()->GetEntities().Find("SoundSource1"), nullptr) << "the demo level is open";
    EXPECT_EQ(data.boxes, std::vector<std::string>{std::string("Vantrel: ") + kRefusedClass});
}
