// A WAV and an MP2 played through the whole engine: sound files, decoders,
// DirectSound buffers, the streaming thread that deletes finished effects,
// the mixer and SDL2's "disk" driver, whose output file is then listened to.
// The WAV is panned hard left and the MP2 hard right, so each channel of the
// output carries one of them.
#include "SoundTestSupport.h"
#include "TestSupport/EnvironmentVariable.h"
#include "TestSupport/ToneListener.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Common/Sound/SoundPlatform.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/DirectSound.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// Plays its file once, whole, then lets the engine delete it.
class cOneShot : public cSoundEffectBase
{
public:
    // Decodes the file into one buffer that holds the whole sound, so nothing has to be refilled
    // later. The file is only borrowed and has to outlive the effect.
    cOneShot(cSoundEngine& engine, cSoundFile& file, LONG pan, std::atomic<int>& deletions)
        : m_Deletions(deletions)
    {
        m_File = &file;
        m_StreamPosition = file.GetHeaderPosition();
        const cSoundPcmFormat& f = file.GetFormat();
        const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                                  std::uint16_t(f.channels),
                                  DWORD(f.sampleRate),
                                  DWORD(f.avgBytesPerSec),
                                  std::uint16_t(f.blockAlign),
                                  std::uint16_t(f.bitsPerSample),
                                  0};
        // Room for two seconds, so a one-second file fits in a single read: 22050 Hz mono 16-bit
        // gives 44100 bytes a second and 88200 bytes here.
        std::vector<std::uint8_t> pcm(std::size_t(file.GetFormat().avgBytesPerSec) * 2);
        // Rounds down to whole sample frames: with a block of 4 bytes, 4098 becomes 4096.
        const int bytes = file.GetDecoder()->Read(*this, pcm.data(), int(pcm.size())) / f.blockAlign * f.blockAlign;
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, DWORD(bytes), 0, &format, {}};
        EXPECT_EQ(engine.GetPlatform()->GetDevice()->CreateSoundBuffer(&desc, &m_Buffer, nullptr), DS_OK);
        void* a1;
        void* a2;
        DWORD n1, n2;
        EXPECT_EQ(m_Buffer->Lock(0, DWORD(bytes), &a1, &n1, &a2, &n2, 0), DS_OK);
        // A lock from offset 0 over the full length doesn't wrap, so the first part covers the
        // whole buffer and the second is empty.
        std::memcpy(a1, pcm.data(), n1);
        m_Buffer->Unlock(a1, n1, a2, n2);
        m_Buffer->SetPan(pan);
    }
    ~cOneShot() override
    {
        Release();
        ++m_Deletions;
    }

    // No DSBPLAY_LOOPING: the buffer stops by itself at its end, which is how IsPlaying turns
    // false.
    void Play() { m_Buffer->Play(0, 0, 0); }
    void CheckStreamEnd() override {}
    void PollEvents() override {}
    void Stop() override { m_Buffer->Stop(); }
    void Release() override
    {
        if (m_Buffer)
            m_Buffer->Release();
        // Cleared so that the destructor's Release after an earlier one doesn't release the buffer
        // twice.
        m_Buffer = nullptr;
    }
    void SetVolume(int) override {}
    bool IsPlaying() const override
    {
        DWORD status = 0;
        m_Buffer->GetStatus(&status);
        return status & DSBSTATUS_PLAYING;
    }

private:
    IDirectSoundBuffer* m_Buffer = nullptr;
    std::atomic<int>& m_Deletions;
};

} // namespace

TEST_F(cSoundDataTree, AWavAndAnMp2PlayThroughTheEngineToTheDiskDriver)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and twolame are needed for the fixtures";
    ASSERT_TRUE(RunIn(m_Tree, "sox -n -r 22050 -c 1 -b 16 left.wav synth 1.0 sine 440 vol 0.5"));
    ASSERT_TRUE(RunIn(m_Tree, "sox -n -r 44100 -c 2 -b 16 src.wav synth 1.0 sine 1000 vol 0.25"));
    ASSERT_TRUE(RunIn(m_Tree, "twolame -b 192 src.wav right.mp2"));
    const std::string output = (m_Tree.Root() / "mixed.raw").string();
    // The driver settings have to be in place before Init opens the output.
    cEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    cEnvironmentVariable file("SDL_DISKAUDIOFILE", output);
    cEnvironmentVariable delay("SDL_DISKAUDIODELAY", "4"); // about five times real time
    ResetAudioOutputDevices();
    cBoxRecorder boxes;

    cSoundEngine engine;
    engine.Init(nullptr);
    ASSERT_FALSE(*engine.GetSoundOff());
    ASSERT_TRUE(engine.HasThread());
    std::atomic<int> deletions{0};
    {
        // The files have to stay until both effects are deleted, hence the wait before this scope
        // ends.
        cSoundFile wav(engine, "left.wav", 0, 0);
        cSoundFile mp2(engine, "right.mp2", 0, 0);
        auto* left = new cOneShot(engine, wav, DSBPAN_LEFT, deletions);
        auto* right = new cOneShot(engine, mp2, DSBPAN_RIGHT, deletions);
        {
            // One hold of the mutex covers flag, start and registration of both effects, so
            // another thread that takes it sees neither half set up.
            std::lock_guard lock(engine.GetMutex());
            for (cOneShot* effect : {left, right})
            {
                effect->m_AutoDelete = true;
                effect->Play();
                engine.AddPendingEffect(effect);
            }
        }
        // The streaming thread deletes both once they have played out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (deletions.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(deletions.load(), 2);
    }
    // The output file is read only after shutdown, when the driver has finished writing it.
    engine.Shutdown();
    EXPECT_TRUE(boxes.texts.empty());

    const std::vector<std::uint8_t> raw = ReadBytes(output);
    std::vector<std::int16_t> frames(raw.size() / 2);
    std::memcpy(frames.data(), raw.data(), frames.size() * 2);
    const cToneReading left = ListenToTone(frames, 2, 0, 44100);
    const cToneReading right = ListenToTone(frames, 2, 1, 44100);
    // A wrong sample rate would show here: the 22050 Hz file played at 44100 would last half a
    // second and sound at 880 Hz.
    EXPECT_NEAR(left.seconds, 1.0, 0.02);
    EXPECT_NEAR(left.hz, 440, 5);
    // A sine's RMS is its peak over the root of two: half of full scale is 16384, which gives
    // about 11585.
    EXPECT_NEAR(left.rms, 16384 / std::sqrt(2.0), 400);
    // Wider than for the WAV because Layer II codes whole frames of 1152 samples: 44100 samples
    // need 39 frames, about 1.019 s.
    EXPECT_NEAR(right.seconds, 1.0, 0.05);
    EXPECT_NEAR(right.hz, 1000, 10);
    EXPECT_NEAR(right.rms, 8192 / std::sqrt(2.0), 400);
}
