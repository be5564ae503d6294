// Effects driven by the main thread while the real streaming thread refills,
// stops and deletes them and a third thread mixes: what the game does at
// once. Under ThreadSanitizer (see tests/Platform/DirectSound) this is the
// race check of the effects.
#include "EffectRig.h"

#include "Common/Sound/SoundError.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Counts the effects a sound engine still holds, and uses that to check that effects survive three
// threads at once. The test thread plays, pauses, stops and moves a set of shared effects, a
// second thread mixes the output, and the engine's own thread works beside them. At the end the
// effects are discarded and the count must fall to zero. Active and pending effects are read under
// one hold of the engine's mutex, so the sum belongs to a single moment.
int ActiveCount(cSoundEngine& engine)
{
    std::lock_guard lock(engine.GetMutex());
    return engine.GetActiveEffects().count + engine.GetPendingEffectCount();
}
} // namespace

TEST_F(cSoundDataTree, EffectsSurviveTheMainTheStreamingAndTheMixingThreads)
{
    SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
    cBoxRecorder boxes;
    cSoundEngine engine;
    engine.Init(nullptr);
    ASSERT_TRUE(engine.HasThread());
    auto& output = static_cast<cSteppedAudioOutput&>(engine.GetPlatform()->GetDevice()->Output());
    const cWaveFormat formats[] = {{44100, 1, 16}, {22050, 2, 8}};
    for (int i = 0; i < 2; ++i)
        WriteBytes(m_Tree.Root() / ("s" + std::to_string(i) + ".wav"),
                   MakeWaveFile(formats[i], NoisePcm(std::size_t(formats[i].rate / 4 * formats[i].BlockAlign()))));

    std::atomic<bool> done{false};
    std::thread mixing([&] {
        while (!done.load())
        {
            output.Step(512);
            // The output keeps what it mixes, so a loop that runs for the whole test has to drop
            // it each time or memory would grow.
            output.ClearRecording();
            std::this_thread::yield();
        }
    });

    std::vector<cSoundEffect*> effects;
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "s" + std::to_string(i % 2) + ".wav";
        const int flags = (i % 3 == 0 ? kSoundFlagStreamed : 0) | (i % 4 == 0 ? kSoundFlagLooped : 0);
        if (i % 5 == 0)
            effects.push_back(new cSoundEffect3D(100, name.c_str(), flags, {float(i), 1, 0}, {}, 0, "Effect3d", engine));
        else
            effects.push_back(new cSoundEffect(name.c_str(), 100, flags, 0, "Effect", engine));
    }
    for (int round = 0; round < 300; ++round)
    {
        // Twelve effects and seven actions share no factor, so within 84 rounds each effect meets
        // each action: round 12 is effect 0 again, now with SetPan(-88) instead of Play.
        cSoundEffect* effect = effects[std::size_t(round % effects.size())];
        switch (round % 7)
        {
        case 0: effect->Play(); break;
        case 1: effect->Pause(); break;
        case 2: effect->Resume(); break;
        case 3: effect->RequestStop(); break;
        case 4: effect->Stop(); break;
        case 5: effect->SetPan(round % 201 - 100); break;
        default: engine.SetGroupVolume("Effect", round % 101); break;
        }
        effect->SetPitch(float(round % 50));
        effect->GetPlayPercent();
        if (auto* effect3D = dynamic_cast<cSoundEffect3D*>(effect))
        {
            effect3D->SetPosition(float(round % 13), 2, 0);
            effect3D->ApplySoftware3D();
        }
        if (round % 25 == 0)
        {
            auto* shot = new cSoundEffect("s0.wav", 80, 0, 0, "Effect", engine);
            shot->Play();
            shot->SetAutoDelete(true);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    for (cSoundEffect* effect : effects)
        effect->Discard();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ActiveCount(engine) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ActiveCount(engine), 0) << "the streaming thread deletes every effect handed over";
    // Mixing goes on until here because a playing shot can only reach its end while frames are
    // mixed. It must stop before Shutdown, since `output` refers to an object reached through the
    // engine's device.
    done.store(true);
    mixing.join();
    engine.Shutdown();
    ShowDeferredSoundErrors();
    EXPECT_TRUE(boxes.texts.empty());
    ResetAudioOutputDevices();
}
