// Every game object the headless tests make starts on a data tree of its
// own; tests that need other files point the data root elsewhere for a while.
// The program's start-up pass runs once on that tree, first, as the
// program's main runs it: a world's weather draws with its predefined passes.
#include "Common/System/Startup.h"
#include "Game/App/StartupData.h"

#include <gtest/gtest.h>

namespace
{
// Set up and torn down by the environment only: a death test's child that
// exits must neither restore the data root nor remove the parent's tree.
cStartupDataTree* g_Tree = nullptr;

class cStartupDataEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        g_Tree = new cStartupDataTree;
        RunStartupRegistration();
    }
    void TearDown() override
    {
        delete g_Tree;
        g_Tree = nullptr;
    }
};

testing::Environment* const g_StartupData = testing::AddGlobalTestEnvironment(new cStartupDataEnvironment);
} // namespace
