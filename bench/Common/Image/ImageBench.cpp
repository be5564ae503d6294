// Reading textures from memory images against copying the same bytes: a
// 1024 x 1024 32-bit TGA (header, rows turned top-down) and a 1024 x 1024
// A8R8G8B8 DDS with its 11 levels (header, every level into its block).
// Each pair reports bytes a second; the reader's rate divided by the copy's
// is the figure that matters. The blocks are allocated once, outside the
// timing, as a texture that is loaded again keeps its level copies.
#include "Common/Image/Dds.h"
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 1024;
constexpr int kDdsLevels = 11;

// A file of the benchmark's own in a temporary data tree, open as a memory image.
class cImageFile
{
public:
    cImageFile(const char* name, const std::string& bytes)
    {
        const auto root = std::filesystem::temp_directory_path() / "vantrel-image-bench";
        std::filesystem::create_directories(root);
        cPathResolver::Instance().SetDataRoot(root);
        std::ofstream(root / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        file.Open(name, kFileMemoryImageMode);
    }

    cFile file;
};

std::string TgaBytes()
{
    const cTgaHeader header = MakeTgaHeader(kSide, kSide, 32);
    std::string bytes(reinterpret_cast<const char*>(header.bytes), kTgaHeaderSize);
    bytes.append(size_t(kSide) * kSide * 4, '\x7F');
    return bytes;
}

std::string DdsBytes(int64_t& pixelBytes)
{
    uint32_t words[32] = {};
    words[0] = MakeFourCC('D', 'D', 'S', ' ');
    words[1] = 124;
    words[3] = kSide;
    words[4] = kSide;
    words[7] = kDdsLevels;
    words[22] = 32; // bits per pixel
    words[23] = 0x00FF0000, words[24] = 0x0000FF00, words[25] = 0x000000FF, words[26] = 0xFF000000;
    std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
    pixelBytes = 0;
    for (int level = 0; level < kDdsLevels; ++level)
        pixelBytes += int64_t(kSide >> level) * (kSide >> level) * 4;
    bytes.append(size_t(pixelBytes), '\x3C');
    return bytes;
}

void CopyBytes(benchmark::State& state, int64_t bytes)
{
    const std::vector<uint8_t> source(size_t(bytes), 0x5A);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
} // namespace

static void BM_ReadTga(benchmark::State& state)
{
    cImageFile image("bench.tga", TgaBytes());
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        image.file.Seek(0, kSeekFromStart);
        const cTgaHeader header = ReadTga(image.file);
        TgaReadRows(header, image.file, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_ReadTga)->Unit(benchmark::kMillisecond);

static void BM_CopyTgaPixels(benchmark::State& state) { CopyBytes(state, int64_t(kSide) * kSide * 4); }
BENCHMARK(BM_CopyTgaPixels)->Unit(benchmark::kMillisecond);

static void BM_ReadDds(benchmark::State& state)
{
    int64_t pixelBytes = 0;
    cImageFile image("bench.dds", DdsBytes(pixelBytes));
    std::vector<std::vector<uint8_t>> levels;
    for (int level = 0; level < kDdsLevels; ++level)
        levels.emplace_back(size_t(kSide >> level) * (kSide >> level) * 4);
    for (auto _ : state)
    {
        image.file.Seek(0, kSeekFromStart);
        const cDdsHeader header = ReadDds(image.file);
        for (int level = 0; level < header.GetLevelCount(); ++level)
            image.file.ReadExactly(levels[size_t(level)].data(), int(DdsLevelSize(header, level)));
        benchmark::DoNotOptimize(levels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pixelBytes);
}
BENCHMARK(BM_ReadDds)->Unit(benchmark::kMillisecond);

static void BM_CopyDdsPixels(benchmark::State& state)
{
    int64_t pixelBytes = 0;
    DdsBytes(pixelBytes);
    CopyBytes(state, pixelBytes);
}
BENCHMARK(BM_CopyDdsPixels)->Unit(benchmark::kMillisecond);
