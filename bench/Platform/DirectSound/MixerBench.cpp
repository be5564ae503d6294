// Cost of one audio callback's mix: forty playing buffers of mixed formats
// and rates into 1024 stereo frames (23 ms of sound at 44.1 kHz). The mix
// runs with the mixer lock held, so this is also how long the main and
// streaming threads can wait on a buffer call.
#include "Platform/DirectSound/Mixer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

static void BM_MixFortyBuffers(benchmark::State& state)
{
    cMixer mixer;
    const int voices = int(state.range(0));
    for (int i = 0; i < voices; ++i)
    {
        const int channels = 1 + i % 2;
        const int bits = i % 3 ? 16 : 8;
        const int rate = i % 2 ? 22050 : 44100;
        const auto align = std::uint16_t(channels * bits / 8);
        const WAVEFORMATEX format{WAVE_FORMAT_PCM, std::uint16_t(channels), DWORD(rate), DWORD(rate) * align, align,
                                  std::uint16_t(bits), 0};
        auto samples = std::make_shared<std::vector<std::uint8_t>>(std::size_t(rate) * align * 3, std::uint8_t(i * 7));
        auto voice = std::make_shared<cMixerVoice>(format, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, samples);
        voice->m_Playing = true;
        voice->m_Looping = true;
        voice->m_Volume = -100 * i;
        voice->m_Pan = 250 * i - 5000;
        std::lock_guard lock(mixer.Mutex());
        mixer.Add(voice);
    }
    std::vector<std::int16_t> output(1024 * 2);
    for (auto _ : state)
    {
        mixer.Mix(output.data(), 1024);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixFortyBuffers)->Arg(1)->Arg(40)->Arg(64);
