/*
 * Checks that choosing a recent file asks before the current level is dropped, and that the About
 * command shows its box. Menu commands go in through OnCommand(), a message box handler gives the
 * scripted answer, and an overridden OpenDocumentFile() notes the path instead of loading it. The
 * handler and the environment variable are process-wide, so both are undone at the end.
 */
#include "Game/App/Shell/VantrelApp.h"

#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class cOpeningApp : public CVantrelApp
{
public:
    BOOL OpenDocumentFile(const char* path) override
    {
        opened.push_back(path);
        return TRUE;
    }
    std::vector<std::string> opened;
};
} // namespace

TEST(VantrelApp, ARecentFileOpensOnlyWhenTheCurrentLevelMayBeDiscarded)
{
    cTempTree tree;
    // Must precede the registry calls, so that the recent file list is kept in the temporary tree
    // and not in the user's own settings.
    setenv("XDG_CONFIG_HOME", tree.Root().c_str(), 1);
    cOpeningApp app;
    app.SetRegistryKey(CVantrelApp::kRegistryKey);
    app.LoadStdProfileSettings(CVantrelApp::kRecentFileCount);
    app.AddToRecentFileList("levels/a.level");
    app.AddToRecentFileList("levels/b.level");
    EXPECT_STREQ(app.GetLastRecentFile(), "levels/b.level");

    std::vector<std::string> asked;
    int answer = IDNO;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned type) {
        asked.push_back(std::string(caption) + ": " + text + (type & MB_YESNO ? " (yes/no)" : ""));
        return answer;
    });
    // The newest file comes first, so the entry after FILE1 is a.level, added before b.level.
    EXPECT_TRUE(app.OnCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_TRUE(app.opened.empty()) << "No keeps the level";
    answer = IDYES;
    EXPECT_TRUE(app.OnCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(app.opened, (std::vector<std::string>{"levels/a.level"}));
    app.OnCommand(ID_APP_ABOUT);
    SetMessageBoxHandler(previous);
    unsetenv("XDG_CONFIG_HOME");

    // One question for No, one for Yes, and the About box; the ASSERT guards the indexing below.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], "Vantrel: Discard current level? (yes/no)");
    EXPECT_EQ(asked[2], "About Vantrel: Vantrel Version 1.0");
}
