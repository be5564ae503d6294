/*
 * Checks the editor's dialogs without a display. The current folder they report follows the path
 * resolver's and lies under the data root, and choosers that cannot be shown act as cancelled.
 */
#include "Editor/Windows/EditorDialogs.h"

#include "Platform/Win32/PathResolver.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

TEST(EditorDialogs, TheCurrentFolderIsTheFileLayersInsideTheDataTree)
{
    cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    tree.MakeFolder("Inf/Units");
    cEditorDialogs dialogs;
    EXPECT_EQ(std::string(dialogs.GetCurrentFolder()), tree.Root().lexically_normal().string());
    // Lower case and a backslash still lead to the folder as spelled on disk, "Inf/Units".
    cPathResolver::Instance().SetCurrentFolder("inf\\units");
    EXPECT_EQ(std::string(dialogs.GetCurrentFolder()), (tree.Root() / "Inf" / "Units").string());
    // The stored relative name comes out in lower case.
    EXPECT_EQ(MakeRelativeToFolder((tree.Root() / "Inf" / "Units" / "Tank.inf").string().c_str(),
                                   dialogs.GetCurrentFolder()),
              "tank.inf")
        << "a chosen file is stored relative to it";
}

TEST(EditorDialogs, WithoutADisplayEveryChooserIsCancelled)
{
    cEditorDialogs dialogs;
    Argb colour = 0;
    // One text is passed to four choosers in turn; a cancelled one must leave it as it was.
    CString text = "kept";
    EXPECT_FALSE(dialogs.ChooseColor(0xFF102030, colour));
    EXPECT_FALSE(dialogs.ChooseFolder("Select Folder", text));
    EXPECT_FALSE(dialogs.ChooseFile("*", "All Files (*.*)|*.*||", text));
    EXPECT_FALSE(dialogs.EditMultiString("a|b", "a", text));
    EXPECT_FALSE(dialogs.EditMultilineText("x", text));
    EXPECT_EQ(text, "kept");
}
