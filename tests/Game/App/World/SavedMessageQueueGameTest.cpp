// A save game of the demo level whose message queue cannot be written (a
// folder stands where its ".messages" file goes): the save fails with the
// file error, as it does for its other files, and the caller hears of it.
// Reported as saved, the save would load later without the radio messages
// that were waiting, or with those of an earlier save of the same name.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/Audio/Messages.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <string>

TEST(SavedMessageQueueGame, AQueueThatCannotBeWrittenFailsTheSave)
{
    const cDamagedTree data;
    data.tree.MakeFolder("mid.messages");
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    game.GetMessages()->PlayConversation("Intro", 0);
    std::string raised;
    try
    {
        game.LoadSavegame("mid.sgam", 0, "levels/demo.level");
    }
    catch (const cFileException& error)
    {
        raised = error.GetMessage().GetString();
    }
    EXPECT_NE(raised.find("mid.messages"), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
}
