// Replays the inputs kept for fuzz targets: every file of a folder whose
// name begins with one of the given prefixes goes to that prefix's body.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using tFuzzBody = std::function<void(const std::vector<std::uint8_t>& input)>;

// The number of inputs replayed.
inline int ReplayFuzzInputs(const std::filesystem::path& folder,
                            const std::vector<std::pair<std::string, tFuzzBody>>& bodies)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        for (const auto& [prefix, body] : bodies)
        {
            if (name.rfind(prefix, 0) != 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            body(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
            ++replayed;
        }
    }
    return replayed;
}
