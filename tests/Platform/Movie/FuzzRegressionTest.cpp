// Replays the inputs that once troubled the movie fuzz target, and its seeds.
#include "fuzz/Movie/MovieFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(MovieFuzzRegressions, KeptInputsRunClean)
{
    const std::filesystem::path fuzz = VANTREL_MOVIE_FUZZ_FOLDER;
    int replayed = 0;
    for (const char* folder : {"regressions", "corpus"})
        for (const auto& entry : std::filesystem::directory_iterator(fuzz / folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            movie_fuzz::FuzzMovie(bytes.data(), bytes.size());
            ++replayed;
        }
    EXPECT_GE(replayed, 3);
}
