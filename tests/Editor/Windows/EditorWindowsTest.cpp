/*
 * Checks which form factory the startup registration installs, by swapping in null, and then puts
 * it back.
 */
#include "Editor/Windows/EditorWindows.h"

#include "Common/System/Startup.h"

#include <gtest/gtest.h>

TEST(EditorWindows, TheStartUpPassInstallsTheEditorsPartOfTheFrame)
{
    RunStartupRegistration();
    const tEditorFormFactory installed = SetEditorFormFactory(nullptr);
    EXPECT_EQ(installed, &MakeEditorWindows);
    SetEditorFormFactory(installed);
}
