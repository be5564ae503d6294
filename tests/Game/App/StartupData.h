// The data files the game object reads while it starts (the profile list,
// the mission statistics' names, the objectives table, a font list without
// fonts), small enough to write into every test's own data tree.
#pragma once

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

inline void WriteStartupData(const cTempTree& tree)
{
    tree.Write("inf/UserProfile/UserProfile.inf", "[Player]\n{\n}\n");
    tree.Write("inf/Gamelogic/missionstats.inf", "Time = \"Mission time\", 1\n");
    tree.Write("inf/missionobjectives.txt", "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\n");
    tree.Write("inf/fonts.inf", "[Fonts]\n{\n}\n");
}

// A data tree holding the start-up files, the data root while it lives.
class cStartupDataTree
{
public:
    cStartupDataTree() { WriteStartupData(tree); }

    cTempTree tree;

private:
    cDataRootGuard m_Root{tree.Root()};
};
