// Forty buffers changed by two threads while a third mixes them: what the
// streaming thread, the main thread and the audio callback do at once. Run
// under ThreadSanitizer (see CMakeLists.txt) this is the race check.
#include "Platform/DirectSound/DsTestSupport.h"

#include "Platform/DirectSound/NotifyEvent.h"

#include <atomic>
#include <thread>

// Runs a mixing thread, a refilling thread and the test's own thread against the same looping
// buffers. Mixing signals the position events, the refilling thread consumes them and writes ahead
// of the cursor, and the main thread meanwhile changes volume, pan and play state. Mixing must
// outlast both others, so its stop flag is set after their work is done.
TEST_F(cSteppedDevice, FortyBuffersSurviveThreeThreads)
{
    constexpr int kBuffers = 40;
    std::vector<IDirectSoundBuffer*> buffers;
    std::vector<cNotifyEvent> events(kBuffers);
    for (int i = 0; i < kBuffers; ++i)
    {
        // Formats run from 8000 Hz mono 8-bit to 47000 Hz stereo 8-bit, with 16-bit ones between;
        // 4000 bytes is whole frames in all of them.
        IDirectSoundBuffer* b = MakeBuffer(PcmFormat(8000 + 1000 * i, 1 + i % 2, i % 3 ? 16 : 8), 4000);
        void* notify = nullptr;
        ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &notify), DS_OK);
        DSBPOSITIONNOTIFY position{1000, &events[i]};
        static_cast<IDirectSoundNotify*>(notify)->SetNotificationPositions(1, &position);
        static_cast<IDirectSoundNotify*>(notify)->Release();
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }

    std::atomic<bool> done{false};
    // At least one mix, however the scheduler orders the threads.
    std::thread callback([&] {
        do
            Output().Step(256);
        while (!done.load());
    });
    std::thread streaming([&] {
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < kBuffers; ++i)
            {
                if (!events[i].TryConsume())
                    continue;
                void* a1;
                void* a2;
                DWORD n1, n2, play;
                buffers[i]->GetCurrentPosition(&play, nullptr);
                // Starts half a ring past the play cursor: play 3000 gives 5000 % 4000 = 1000.
                if (buffers[i]->Lock((play + 2000) % 4000, 1000, &a1, &n1, &a2, &n2, 0) == DS_OK)
                {
                    std::memset(a1, 0x40, n1);
                    buffers[i]->Unlock(a1, n1, a2, n2);
                }
            }
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        IDirectSoundBuffer* b = buffers[round % kBuffers];
        b->SetVolume(-(round * 37 % 3000));
        b->SetPan(round * 91 % 20001 - 10000);
        if (round % 7 == 0)
        {
            b->Stop();
            b->Play(0, 0, DSBPLAY_LOOPING);
        }
        IDirectSoundBuffer* dup = nullptr;
        if (round % 11 == 0 && m_Device->DuplicateSoundBuffer(b, &dup) == DS_OK)
        {
            // Released straight after Play, so the mixer may meet a voice that is going away.
            dup->Play(0, 0, 0);
            dup->Release();
        }
        std::this_thread::yield();
    }
    streaming.join();
    done.store(true);
    // Joined before events goes out of scope, because the buffers hold its addresses until
    // TearDown.
    callback.join();

    int playing = 0;
    for (IDirectSoundBuffer* b : buffers)
        playing += Playing(b);
    EXPECT_EQ(playing, kBuffers);
    EXPECT_GT(Output().Recorded().size(), 0u);
}
