// A prototype file the designer breaks by hand while the editor runs, in a
// copy of the bundled tree: it loaded whole, so only the save finds it
// broken. The designer is told once in a "Vantrel" box, and neither "Save
// Game inf" nor the end of the game writes the prototypes in memory over
// the file he is editing.
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kPrototypeFile = "inf/Prototypes/Barrel.inf";

struct cHandEdit
{
    const char* name;
    const char* text; // what the file holds when the designer saves
};
} // namespace

TEST(PrototypeFileEditedGame, AFileBrokenWhileTheEditorRunsIsToldOnceAndNotWrittenOver)
{
    const cHandEdit edits[] = {
        {"a syntax error", "[Barrel : cBarrel]\n{\nHP = = 3\n}\n"},
        {"emptied", ""},
    };
    for (const cHandEdit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        const cDamagedTree data;
        cTrace trace;
        {
            cGame game(RecordingServices(trace, SettingsFrom(kEditorForm)));
            ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts";
            ASSERT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
            data.tree.Write(kPrototypeFile, edit.text);
            game.SaveGameData();
            game.SaveGameData();
        }
        ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find("Barrel.inf"), std::string::npos) << data.boxes[0];
        EXPECT_EQ(data.tree.Read(kPrototypeFile), edit.text) << "written back twice and as the game ended";
    }
}
