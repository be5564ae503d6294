// Replays the inputs that once troubled the movie fuzz target, and its seeds.
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Movie/MovieFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(MovieFuzzRegressions, KeptInputsRunClean)
{
    const std::filesystem::path fuzz = VANTREL_MOVIE_FUZZ_FOLDER;
    const tFuzzBody body = [](const std::vector<std::uint8_t>& bytes)
    { movie_fuzz::FuzzMovie(bytes.data(), bytes.size()); };
    int replayed = 0;
    for (const char* folder : {"regressions", "corpus"})
        replayed += ReplayFuzzInputs(fuzz / folder, {{"", body}});
    EXPECT_GE(replayed, 3);
}
