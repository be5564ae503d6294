// Replays the inputs kept from fuzzing the world's file readers (and the
// seeds of the corpus) through the fuzz target's own checks, on a game made
// as the target makes it: on a data tree holding the start-up files and the
// target's level, prototypes and parameters.
#include "fuzz/World/WorldFuzzSupport.h"

#include "Game/App/Recorder.h"
#include "Game/App/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(WorldFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cStartupDataTree data;
    WorldFuzz::WriteTree(data.tree.Root());
    cTrace trace;
    cGame game(RecordingServices(trace));
    cPostedLines quiet;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VANTREL_WORLD_FUZZ_INPUTS) / folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_TRUE(WorldFuzz::InputHolds(game, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
                << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
