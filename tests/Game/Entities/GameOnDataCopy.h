// The real game, its subsystems recorded, with a new flat world of the size
// given, on a copy of the bundled data tree: the game writes beside its
// data (the player's options as it ends), so never into the tree itself.
// The test's own files are written into the copy before the game reads it;
// starting the game is left to the test.
#pragma once

#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/WorldCreator.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct cGameOnDataCopy
{
    // Relative path and text of each file the test adds to the copy.
    using tFiles = std::vector<std::pair<std::string, std::string>>;

    explicit cGameOnDataCopy(float side, const tFiles& files = {})
        : root(CopyTheData(copy, files)), game(RecordingServices(trace)), creator(side, side)
    {
        game.SetWorld(creator);
    }

    cTempTree copy;
    cDataRootGuard root;
    cTrace trace;
    cGame game;
    cNewWorldCreator creator;

private:
    static const std::filesystem::path& CopyTheData(const cTempTree& tree, const tFiles& files)
    {
        std::filesystem::copy(VANTREL_DATA_DIR, tree.Root(), std::filesystem::copy_options::recursive);
        for (const auto& [path, text] : files)
            tree.Write(path, text);
        return tree.Root();
    }
};
