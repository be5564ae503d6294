/*
 * Registers the GUI environment during static initialization, before tests run.
 */
#include "Platform/Framework/Gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// googletest owns the environment, so nothing here deletes it.
testing::Environment* const g_Gui = testing::AddGlobalTestEnvironment(new cGuiEnvironment);
} // namespace
