// One second of game sound: 64 looped 3D effects on 8 WAV files (8 and
// 16 bits, mono and stereo, 22.05 and 44.1 kHz; effects of one file share
// its samples through duplicated buffers) circling the listener. Sixty times
// a second each gets SetPosition and ApplySoftware3D, the streaming thread's
// pass runs every 5 ms and the mixer fills 44.1 kHz stereo in blocks of 1024
// frames. The whole second should cost under 5 % of a core (50 ms); the
// split benchmarks time each part alone over the same second.
#include "Common/Sound/SoundEffect3D.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "GuiSounds/WaveWriter.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/Mixer.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEffects = 64;
constexpr int kFiles = 8;
constexpr int kOutputRate = 44100;
constexpr int kBlockFrames = 1024;
constexpr int kPassesPerSecond = 200;
constexpr int kMovesPerSecond = 60;
constexpr double kSecondsOfSound = 2.0;

class cScene
{
public:
    cScene()
    {
        SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-sound-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        m_Folder = folder;
        cPathResolver::Instance().SetDataRoot(m_Folder);
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Bench", 1)});
        m_Engine.SetThreaded(false);
        m_Engine.Init(nullptr);
        for (int file = 0; file < kFiles; ++file)
            WriteFile(file);
        for (int i = 0; i < kEffects; ++i)
        {
            const std::string name = "sound" + std::to_string(i % kFiles) + ".wav";
            auto* effect = new cSoundEffect3D(100, name.c_str(), kSoundFlagLooped, Position(i, 0), {}, 0, "Effect3d",
                                              m_Engine);
            effect->Play();
            m_Effects.push_back(effect);
            m_Engine.RunMainThreadPass(); // taken in, so the next effect of its file duplicates it
        }
    }
    ~cScene()
    {
        m_Engine.Shutdown();
        for (cSoundEffect3D* effect : m_Effects)
            delete effect;
        ResetAudioOutputDevices();
        std::filesystem::remove_all(m_Folder);
    }

    void Mix() { m_Engine.GetPlatform()->GetDevice()->Mixer().Mix(m_Block.data(), kBlockFrames); }

    void Pass()
    {
        m_Engine.UpdateStreams();
        m_Engine.PollNotifications();
    }

    void Move(int step)
    {
        for (int i = 0; i < kEffects; ++i)
        {
            const cSoundVector p = Position(i, step);
            m_Effects[std::size_t(i)]->SetPosition(p.x, p.y, p.z);
            m_Effects[std::size_t(i)]->ApplySoftware3D();
        }
    }

    int Playing() const
    {
        int playing = 0;
        for (const cSoundEffect3D* effect : m_Effects)
            playing += effect->IsPlaying();
        return playing;
    }

private:
    // Circles of radius 1 to 8 around the listener (in range of the default
    // 10, so every effect is heard), one lap in two seconds.
    static cSoundVector Position(int effect, int step)
    {
        const double radius = 1.0 + effect % 8;
        const double angle = effect * 0.7 + step * (3.14159265358979 / kMovesPerSecond);
        return {float(radius * std::cos(angle)), float(radius * std::sin(angle)), float(effect % 2)};
    }

    void WriteFile(int file)
    {
        const cWaveFormat format{file % 2 ? 22050 : 44100, 1 + file / 2 % 2, file / 4 ? 8 : 16};
        std::vector<std::uint8_t> pcm(std::size_t(format.rate * kSecondsOfSound) * std::size_t(format.BlockAlign()));
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = std::uint8_t(i * 37 + file);
        const std::vector<std::uint8_t> bytes = MakeWaveFile(format, pcm);
        std::ofstream(m_Folder / ("sound" + std::to_string(file) + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path m_Folder;
    cSoundEngine m_Engine;
    std::vector<cSoundEffect3D*> m_Effects;
    std::vector<std::int16_t> m_Block = std::vector<std::int16_t>(kBlockFrames * 2);
};

// The three kinds of work of one second, in the order their times fall due.
enum eWork
{
    eMixing = 1,
    e3D = 2,
    ePasses = 4,
};

void RunSecond(cScene& scene, int work)
{
    int mixedFrames = 0, passes = 0, moves = 0;
    for (int ms = 0; ms < 1000; ++ms)
    {
        for (; (work & ePasses) && passes * 1000 < ms * kPassesPerSecond; ++passes)
            scene.Pass();
        for (; (work & e3D) && moves * 1000 < ms * kMovesPerSecond; ++moves)
            scene.Move(moves);
        for (; (work & eMixing) && mixedFrames * 1000 < ms * kOutputRate; mixedFrames += kBlockFrames)
            scene.Mix();
    }
}

void SecondOfSound(benchmark::State& state, int work)
{
    cScene scene;
    for (auto _ : state)
        RunSecond(scene, work);
    state.counters["playing"] = scene.Playing();
}

void BM_SecondOfSound(benchmark::State& state)
{
    SecondOfSound(state, eMixing | e3D | ePasses);
}
void BM_SecondOfMixing(benchmark::State& state)
{
    SecondOfSound(state, eMixing);
}
void BM_SecondOf3D(benchmark::State& state)
{
    SecondOfSound(state, e3D);
}
void BM_SecondOfPasses(benchmark::State& state)
{
    SecondOfSound(state, ePasses);
}
} // namespace

BENCHMARK(BM_SecondOfSound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondOfMixing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondOf3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondOfPasses)->Unit(benchmark::kMillisecond);
