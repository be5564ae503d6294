// Replays the vertex-shader fuzz target's seeds and the inputs that once
// broke it, and checks that the seeds are shaders the device takes.
#include "fuzz/Direct3D/VertexShaderFuzzBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Hands the raw bytes of each kept file to the fuzz body, then parses those from corpus again as
// tokens and expects no fault. Files from regressions only have to get through the fuzz body.
TEST(VertexShaderFuzzRegression, KeptInputsRunClean)
{
    const std::filesystem::path inputs = VANTREL_DIRECT3D_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
    {
        if (!std::filesystem::is_directory(inputs / folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(inputs / folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            direct3d_fuzz::FuzzVertexShader(bytes.data(), bytes.size());
            ++replayed;
            if (std::string(folder) != "corpus")
                continue;
            // A tail shorter than a token is dropped: 10 bytes give 2 tokens.
            std::vector<uint32_t> tokens(bytes.size() / 4);
            std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
            EXPECT_EQ(ParseVertexShaderCode(tokens.data(), tokens.size(), nullptr), eShaderFault::eNone)
                << entry.path();
        }
    }
    // Missing folders are skipped, so without this count a wrong path would pass.
    EXPECT_GE(replayed, 2);
}
