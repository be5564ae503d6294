// What the tests of the real game on the bundled data share: a copy of the
// bundled tree as the data root, and the message boxes the game shows
// recorded (each answered OK) instead of opened.
#pragma once

#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class cBundledTreeTest : public ::testing::Test
{
protected:
    cBundledTreeTest()
    {
        std::filesystem::copy(VANTREL_DATA_DIR, m_Tree.Root(), std::filesystem::copy_options::recursive);
        m_Previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            m_Boxes.emplace_back(text);
            return IDOK;
        });
    }
    ~cBundledTreeTest() override { SetMessageBoxHandler(m_Previous); }

    const cTempTree m_Tree;
    const cDataRootGuard m_Root{m_Tree.Root()};
    std::vector<std::string> m_Boxes;
    tMessageBoxHandler m_Previous;
};
