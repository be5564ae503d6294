// The game's GUI on the GUI toolkit: what it installs for the toolkit
// before the start-up builds any screen.
#include "Game/App/PrismGui.h"

#include "Common/Prism/PrismToolTip.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PrismGui, ToolTipsReadTheGamesCursorFromTheGuisCreationToItsEnd)
{
    auto gui = std::make_unique<cPrismGui>();
    cPrismCursorPicture picture = cPrismToolTip::GetCursorPicture();
    EXPECT_FALSE(picture.hidden);
    EXPECT_EQ(picture.offsetX, 0.0f) << "no cursor picture yet: the tip starts at the cursor point";
    EXPECT_EQ(picture.offsetY, 0.0f);

    gui->SetCursorSuppressed(true);
    EXPECT_TRUE(cPrismToolTip::GetCursorPicture().hidden) << "no tool tip while the cursor is not drawn";

    gui.reset();
    EXPECT_FALSE(cPrismToolTip::GetCursorPicture().hidden) << "a deleted GUI is no longer read";
}
