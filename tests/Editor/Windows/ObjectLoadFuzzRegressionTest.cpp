// Replays the seed corpus and the kept crash inputs of the object-load fuzz
// target (tests/fuzz/Editor).
#include "fuzz/Editor/EditorLoadFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Passes each file's raw bytes to the fuzz body. No result is compared: an input passes if its
// load neither crashes nor throws.
TEST(EditorLoadFuzzRegressions, CorpusAndKeptInputsRunClean)
{
    const tMessageBoxHandler previous = SetMessageBoxHandler(nullptr);
    const std::filesystem::path folder = VANTREL_EDITOR_FUZZ_FOLDER;
    int replayed = 0;
    for (const char* sub : {"corpus", "regressions"})
    {
        // A missing folder is skipped quietly; the count at the end fails the test if neither
        // folder supplied a file.
        if (!std::filesystem::is_directory(folder / sub))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder / sub))
        {
            // Binary mode keeps the bytes exactly as stored.
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            editor_load_fuzz::FuzzObjectLoad(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    SetMessageBoxHandler(previous);
    EXPECT_GT(replayed, 0);
}
