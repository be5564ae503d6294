// The program in its editor form on a copy of the bundled tree in which the
// designer damaged every file the editor writes back (DamagedWriteBacks.h):
// the editor opens the demo level, he is told of each file once (after the
// serializer's box for a class the program does not have), and when he
// closes the main frame no file he could not have had read whole is
// replaced. The player's music and sound settings, damaged alike, are told
// in the player's box.
#include "TestSupport/DamagedWriteBacks.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

TEST_F(EditorAppTest, ClosingTheEditorLeavesEveryFileItCouldNotReadAsItWas)
{
    MakeReadBackApp("", true);
    CopyDataTreeInEditorForm();
    std::vector<cWriteBack> writeBacks(std::begin(kObjectWriteBacks), std::end(kObjectWriteBacks));
    writeBacks.insert(writeBacks.end(), std::begin(kCollectionWriteBacks), std::end(kCollectionWriteBacks));
    writeBacks.insert(writeBacks.end(), std::begin(kSectionWriteBacks), std::end(kSectionWriteBacks));
    const size_t designers = writeBacks.size();
    writeBacks.insert(writeBacks.end(), std::begin(kPlayersWriteBacks), std::end(kPlayersWriteBacks));
    std::map<std::string, std::string> damaged;
    for (const cWriteBack& writeBack : writeBacks)
    {
        ASSERT_TRUE(Damage(tree, writeBack)) << writeBack.file;
        damaged[writeBack.file] = tree.Read(writeBack.file);
    }
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_NE(cGame::Existing()->GetWorld(), nullptr) << "the editor opens its level";
    ASSERT_TRUE(RunFrames(2));

    for (size_t i = 0; i < writeBacks.size(); ++i)
    {
        const cWriteBack& writeBack = writeBacks[i];
        std::vector<std::string> told;
        for (const std::string& box : boxes)
            if (box.find(FileName(writeBack.file)) != std::string::npos)
                told.push_back(box);
        ASSERT_EQ(told.size(), 1u) << writeBack.file << ": " << testing::PrintToString(boxes);
        EXPECT_EQ(told[0].rfind(i < designers ? "Vantrel: " : "WARNING: ", 0), 0u) << told[0];
    }

    Frame()->SendMessage(WM_CLOSE);
    ASSERT_EQ(Frame(), nullptr);
    for (const auto& [file, bytes] : damaged)
        EXPECT_EQ(tree.Read(file), bytes) << file;
}
