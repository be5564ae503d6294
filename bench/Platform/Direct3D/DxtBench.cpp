// DXT1 decoding of a 2048 x 2048 level into 32-bit pixels, as a texture
// upload does it, against copying the same 16 MB of decoded pixels: the
// items counted are pixels, so the decoder's rate reads in pixels a second.
#include "Platform/Direct3D/DxtDecoder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kSize = 2048;
constexpr uint32_t kBlockBytes = 8;

// Blocks of random bytes: both colour modes and every index occur.
std::vector<uint8_t> RandomBlocks()
{
    std::vector<uint8_t> blocks(size_t(kSize / 4) * (kSize / 4) * kBlockBytes);
    std::mt19937 random(17);
    for (uint8_t& byte : blocks)
        byte = uint8_t(random());
    return blocks;
}
} // namespace

static void BM_DecodeDxt1(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = RandomBlocks();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecodeDxtLevel(D3DFMT_DXT1, blocks.data(), kSize / 4 * kBlockBytes, kSize, kSize, pixels.data(), kSize * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_DecodeDxt1)->Unit(benchmark::kMillisecond);

static void BM_CopyDecodedPixels(benchmark::State& state)
{
    const std::vector<uint8_t> source(size_t(kSize) * kSize * 4, 0x5A);
    std::vector<uint8_t> pixels(source.size());
    for (auto _ : state)
    {
        std::memcpy(pixels.data(), source.data(), source.size());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_CopyDecodedPixels)->Unit(benchmark::kMillisecond);
