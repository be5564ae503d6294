// The mixer as a player hears it: cursors, wrap, stop, notifications, locks,
// gains, pan, rate conversion and duplicates, all on the stepped output.
#include "Platform/DirectSound/DsTestSupport.h"

#include "Platform/DirectSound/Mixer.h"
#include "Platform/DirectSound/NotifyEvent.h"

#include <cmath>
#include <numbers>

namespace
{
std::vector<std::int16_t> Constant(std::size_t count, std::int16_t value)
{
    return std::vector<std::int16_t>(count, value);
}

std::vector<std::int16_t> Sine(std::size_t frames, double hz, int rate, double amplitude)
{
    std::vector<std::int16_t> out(frames);
    // The amplitude must stay within 32767 to fit the sample. At 1000 Hz and a rate of 22050 one
    // period is 22.05 frames.
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = std::int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return out;
}

// Sign changes from negative to non-negative in one channel of interleaved frames.
int RisingCrossings(const std::vector<std::int16_t>& frames, int channels, int channel)
{
    int count = 0;
    // Starts at the second frame so that there is an earlier one to compare with: for channel 0 of
    // stereo the first pair is samples 0 and 2. Fewer than two frames count 0.
    for (std::size_t i = channels + channel; i < frames.size(); i += channels)
        count += frames[i - channels] < 0 && frames[i] >= 0;
    return count;
}
} // namespace

// The buffer has the output's rate, so one output frame moves the cursor by one 2-byte frame, and
// 300 frames bring it to byte 600.
TEST_F(cSteppedDevice, CursorAdvancesAndWrapsOnALoopingBuffer)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Output().Step(300);
    EXPECT_EQ(Cursor(b), 600u);
    Output().Step(800);
    EXPECT_EQ(Cursor(b), 200u); // 1100 frames into a 1000-frame ring
    EXPECT_TRUE(Playing(b));
    DWORD status = 0;
    b->GetStatus(&status);
    // Compares the whole status word, so an extra flag would fail too.
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(cSteppedDevice, OffsetAndStopNotificationsFireAsTheCursorPasses)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    cNotifyEvent events[5];
    // Offsets are in bytes and the steps in frames, so byte 500 is frame 250. An offset fires when
    // the cursor lands exactly on it as well as when it is passed. Offset 0, where play starts, is
    // not signalled by the first step.
    DSBPOSITIONNOTIFY positions[5] = {
        {0, &events[0]}, {500, &events[1]}, {1000, &events[2]}, {1500, &events[3]}, {DSBPN_OFFSETSTOP, &events[4]}};
    void* notify = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &notify), DS_OK);
    auto* n = static_cast<IDirectSoundNotify*>(notify);
    ASSERT_EQ(n->SetNotificationPositions(5, positions), DS_OK);
    // The positions belong to the buffer and go on working after this interface is released.
    n->Release();
    cNotifyEvent* list[5] = {&events[0], &events[1], &events[2], &events[3], &events[4]};

    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    Output().Step(300); // cursor 600: passed 500
    EXPECT_EQ(cNotifyEvent::PollAny(list, 5), 1);
    EXPECT_EQ(cNotifyEvent::PollAny(list, 5), -1); // auto-reset
    Output().Step(200); // cursor 1000: reached 1000
    EXPECT_EQ(cNotifyEvent::PollAny(list, 5), 2);
    // The cursor is at frame 500 of 1000, so the sound ends 500 frames into this step. It passes
    // byte 1500 on the way, and reaching the end signals the stop event just as a call to Stop
    // does.
    Output().Step(600); // runs off the end of a non-looping buffer
    EXPECT_FALSE(Playing(b));
    EXPECT_EQ(Cursor(b), 0u);
    EXPECT_TRUE(events[3].TryConsume());
    EXPECT_TRUE(events[4].TryConsume());
    // The rest of the step is silence, and nothing fires any more.
    const auto& rec = Output().Recorded();
    EXPECT_EQ(rec.back(), 0);
    Output().Step(2000);
    // Cleared without a check, so the test leaves open whether the return to offset 0 signalled
    // it.
    events[0].Reset();
    EXPECT_EQ(cNotifyEvent::PollAny(list, 5), -1);
}

TEST_F(cSteppedDevice, StopSignalsTheStopNotificationOnly)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    cNotifyEvent quarter, stop;
    DSBPOSITIONNOTIFY positions[2] = {{1000, &quarter}, {DSBPN_OFFSETSTOP, &stop}};
    void* notify = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &notify), DS_OK);
    static_cast<IDirectSoundNotify*>(notify)->SetNotificationPositions(2, positions);
    static_cast<IDirectSoundNotify*>(notify)->Release();
    b->Play(0, 0, DSBPLAY_LOOPING);
    // 100 frames reach byte 200, well short of the position at 1000, so the stop event is the one
    // that can be set.
    Output().Step(100);
    b->Stop();
    EXPECT_TRUE(stop.TryConsume());
    EXPECT_FALSE(quarter.TryConsume());
    EXPECT_EQ(Cursor(b), 200u); // a stopped buffer keeps its cursor
}

TEST_F(cSteppedDevice, LockAcrossTheWrapHandsOutTwoAreasThatLandAtUnlock)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    void* a1;
    void* a2;
    DWORD n1, n2;
    // 1000 bytes from 1500 in a ring of 2000: 500 up to the end, then 500 from the start.
    ASSERT_EQ(b->Lock(1500, 1000, &a1, &n1, &a2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 500u);
    EXPECT_EQ(n2, 500u);
    ASSERT_NE(a2, nullptr);
    // 250 samples of 2 bytes fill each 500-byte area exactly.
    std::vector<std::int16_t> tail = Constant(250, 1000), head = Constant(250, -1000);
    std::memcpy(a1, tail.data(), n1);
    std::memcpy(a2, head.data(), n2);
    ASSERT_EQ(b->Unlock(a1, n1, a2, n2), DS_OK);

    b->Play(0, 0, DSBPLAY_LOOPING);
    Output().Step(1000);
    const auto& rec = Output().Recorded(); // stereo output of a mono buffer
    // Recorded samples lie at 2 * frame + side. Byte 1500 of the mono buffer, where the lock
    // began, is therefore frame 750. The last check reads the right side, which carries the same
    // mono sample.
    EXPECT_EQ(rec[2 * 0], -1000);          // head area at 0..249
    EXPECT_EQ(rec[2 * 249], -1000);
    EXPECT_EQ(rec[2 * 250], 0); // untouched middle
    EXPECT_EQ(rec[2 * 749], 0);
    EXPECT_EQ(rec[2 * 750], 1000); // tail area at 750..999
    EXPECT_EQ(rec[2 * 999 + 1], 1000);
}

TEST_F(cSteppedDevice, LockAndBufferArgumentsAreChecked)
{
    // Created with volume control alone, so pan, frequency and the notify interface must all be
    // refused below.
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 2, 16), 4000, DSBCAPS_CTRLVOLUME);
    void* a1;
    void* a2;
    DWORD n1, n2;
    // An offset equal to the buffer size is already outside it.
    EXPECT_EQ(b->Lock(4000, 4, &a1, &n1, &a2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 4004, &a1, &n1, &a2, &n2, 0), DSERR_INVALIDPARAM);
    // With this flag the byte count is ignored, so 0 still locks all 4000 bytes.
    EXPECT_EQ(b->Lock(0, 0, &a1, &n1, &a2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 4000u);
    // One byte more than was handed out is refused, and the correct Unlock must still succeed
    // afterwards.
    EXPECT_EQ(b->Unlock(a1, n1 + 1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(a1, n1, nullptr, 0), DS_OK);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    // Volume is attenuation in hundredths of a decibel, so 0 is the loudest value and anything
    // above it is invalid.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(4000), DSERR_INVALIDPARAM);
    void* notify = nullptr;
    EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &notify), DSERR_NOINTERFACE);

    // Accepted formats have 1 or 2 channels, 8 or 16 bits and a rate up to 48000 Hz, with 8000 Hz
    // still taken and 4000 Hz not. A stereo 16-bit frame is 4 bytes, so 602 bytes would be 150.5
    // frames.
    struct
    {
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    } cases[] = {
        {PcmFormat(44100, 3, 16), 600, DSERR_BADFORMAT},
        {PcmFormat(44100, 1, 24), 600, DSERR_BADFORMAT},
        {PcmFormat(4000, 1, 16), 600, DSERR_BADFORMAT},
        {PcmFormat(96000, 1, 16), 600, DSERR_BADFORMAT},
        {PcmFormat(8000, 1, 8), 600, DS_OK},
        {PcmFormat(48000, 2, 16), 600, DS_OK},
        {PcmFormat(48000, 2, 16), 602, DSERR_INVALIDPARAM}, // not whole frames
        {PcmFormat(48000, 2, 16), 0, DSERR_INVALIDPARAM},
        {PcmFormat(48000, 2, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM}, // a size no sound needs
    };
    for (const auto& c : cases)
    {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, c.bytes, 0, &c.format, {}};
        IDirectSoundBuffer* made = nullptr;
        EXPECT_EQ(m_Device->CreateSoundBuffer(&desc, &made, nullptr), c.expected)
            << c.format.nChannels << " ch " << c.format.wBitsPerSample << " bit " << c.format.nSamplesPerSec;
        // Made without MakeBuffer, so TearDown does not know about it.
        if (made)
            made->Release();
    }
}

TEST(DirectSoundGains, DecibelAndPanMaps)
{
    // The gain is 10^(hundredths / 2000): -600 gives 10^-0.3 = 0.501187. The bottom value -10000
    // is true silence, not the 0.00001 that the formula would give.
    struct
    {
        LONG hundredths;
        float gain;
    } volumes[] = {{0, 1.0f}, {-600, 0.501187f}, {-2000, 0.1f}, {-4000, 0.01f}, {-9999, 1.00115e-5f}, {-10000, 0.0f}};
    // The tolerance is relative, so that the tiny gain at -9999 is checked as closely as the large
    // ones. The fixed part leaves some room when the gain is 0.
    for (const auto& v : volumes)
        EXPECT_NEAR(DecibelsToGain(v.hundredths), v.gain, v.gain * 1e-4f + 1e-9f) << v.hundredths;

    // Pan turns down the side it moves away from and leaves the other at full gain. It uses the
    // same scale as volume: 2000 to the right is 20 dB less on the left, a gain of 0.1.
    struct
    {
        LONG pan;
        float left, right;
    } pans[] = {{0, 1, 1}, {2000, 0.1f, 1}, {-2000, 1, 0.1f}, {10000, 0, 1}, {-10000, 1, 0}};
    for (const auto& p : pans)
    {
        float l, r;
        PanToGains(p.pan, l, r);
        EXPECT_NEAR(l, p.left, 1e-5f) << p.pan;
        EXPECT_NEAR(r, p.right, 1e-5f) << p.pan;
    }
}

TEST_F(cSteppedDevice, VolumePanAndMasterScaleTheMixedSamples)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    Fill16(b, Constant(1000, 16000));
    b->SetVolume(-600);
    b->SetPan(2000);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Output().Step(10);
    const auto& rec = Output().Recorded();
    // Volume and pan multiply: the left side gets 16000 * 0.501187 * 0.1, about 802, and the right
    // side about 8019.
    EXPECT_NEAR(rec[0], 16000 * 0.501187 * 0.1, 1.0);
    EXPECT_NEAR(rec[1], 16000 * 0.501187, 1.0);

    // The primary buffer is described without a size or format. Its volume acts as the master gain
    // over the other buffers.
    DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr, {}};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_Device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    m_Buffers.push_back(primary);
    primary->SetVolume(-2000);
    // With the pan centred, the factor 0.1 on the left can now come from the master volume alone.
    b->SetPan(0);
    // Drops the earlier samples so that index 0 belongs to the next step.
    Output().ClearRecording();
    Output().Step(10);
    EXPECT_NEAR(Output().Recorded()[0], 16000 * 0.501187 * 0.1, 1.0);
    LONG master = 0;
    primary->GetVolume(&master);
    EXPECT_EQ(master, -2000);
}

TEST_F(cSteppedDevice, BuffersSumAndClip)
{
    IDirectSoundBuffer* a = MakeBuffer(PcmFormat(44100, 1, 16), 200);
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 2, 8), 200);
    Fill16(a, Constant(100, 30000));
    void* a1;
    void* a2;
    DWORD n1, n2;
    b->Lock(0, 200, &a1, &n1, &a2, &n2, 0);
    std::memset(a1, 0xC0, n1); // 8-bit unsigned: +64 of 128 is half scale
    b->Unlock(a1, n1, a2, n2);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Output().Step(1);
    // 0xC0 is 192, and (192 - 128) * 256 = 16384.
    EXPECT_EQ(Output().Recorded()[0], 16384);
    a->Play(0, 0, DSBPLAY_LOOPING);
    Output().Step(1);
    // Index 2 is the left side of the second frame. The sum 16384 + 30000 = 46384 is held at the
    // 16-bit maximum instead of wrapping to a negative sample.
    EXPECT_EQ(Output().Recorded()[2], 32767);
}

TEST_F(cSteppedDevice, RateConversionKeepsPitchAndFrequencyChangesSpeed)
{
    const int rate = 22050;
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(rate, 1, 16), rate * 2); // one second
    Fill16(b, Sine(rate, 1000.0, rate, 12000));
    b->Play(0, 0, DSBPLAY_LOOPING);
    // At half the output rate, 44100 output frames use up 22050 source frames, exactly one loop,
    // so the cursor is back at 0.
    Output().Step(44100); // one second of output
    EXPECT_EQ(Cursor(b), 0u);
    const int crossings = RisingCrossings(Output().Recorded(), 2, 0);
    // A 1000 Hz tone rises through zero 1000 times in a second. The margin of 2 covers the ends of
    // the recording and the loop point.
    EXPECT_NEAR(crossings, 1000, 2);

    b->SetFrequency(44100);
    Output().ClearRecording();
    // Source frames now pass one for one, so the same 1000 periods fit into half the time, an
    // octave higher.
    Output().Step(22050); // half a second of output plays the whole second
    EXPECT_EQ(Cursor(b), 0u);
    EXPECT_NEAR(RisingCrossings(Output().Recorded(), 2, 0), 1000, 2);
    DWORD f = 0;
    b->GetFrequency(&f);
    EXPECT_EQ(f, 44100u);
    b->SetFrequency(0); // back to the buffer's own rate
    b->GetFrequency(&f);
    EXPECT_EQ(f, DWORD(rate));
}

TEST_F(cSteppedDevice, DuplicatesShareSamplesButNotState)
{
    IDirectSoundBuffer* original = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(m_Device->DuplicateSoundBuffer(original, &dup), DS_OK);
    m_Buffers.push_back(dup);
    Fill16(original, Constant(1000, 8000)); // written after duplication: still shared

    dup->SetVolume(-2000);
    dup->Play(0, 0, DSBPLAY_LOOPING);
    Output().Step(100);
    // 8000 at -20 dB is 800. The original keeps its own volume, cursor and play state, as the
    // checks below show.
    EXPECT_NEAR(Output().Recorded()[0], 800, 1);
    EXPECT_EQ(Cursor(dup), 200u);
    EXPECT_EQ(Cursor(original), 0u);
    EXPECT_FALSE(Playing(original));
    LONG volume = 1;
    original->GetVolume(&volume);
    EXPECT_EQ(volume, 0);

    original->Release(); // the duplicate keeps the samples alive
    // The original was the first buffer made, so it is the first entry. It has just been released
    // and must not be released again in TearDown.
    m_Buffers.erase(m_Buffers.begin());
    Output().Step(1);
    // 100 stereo frames were recorded before, so index 200 is the left side of the new frame.
    EXPECT_NEAR(Output().Recorded()[200], 800, 1);
}

TEST_F(cSteppedDevice, OnlyGlobalFocusBuffersPlayWhileTheWindowIsInactive)
{
    IDirectSoundBuffer* local = MakeBuffer(PcmFormat(44100, 1, 16), 200);
    IDirectSoundBuffer* global = MakeBuffer(PcmFormat(44100, 1, 16), 200, kAllControls | DSBCAPS_GLOBALFOCUS);
    Fill16(local, Constant(100, 1000));
    Fill16(global, Constant(100, 2000));
    local->Play(0, 0, DSBPLAY_LOOPING);
    global->Play(0, 0, DSBPLAY_LOOPING);
    m_Device->SetApplicationActive(false);
    Output().Step(10);
    // The local buffer adds nothing while the application is inactive, yet its cursor still moves
    // by 10 frames, which are 20 bytes.
    EXPECT_EQ(Output().Recorded()[0], 2000);
    EXPECT_EQ(Cursor(local), 20u); // silent, not paused
    m_Device->SetApplicationActive(true);
    Output().Step(1);
    // Index 20 is the first sample after the 10 inactive frames. Both buffers are heard again:
    // 1000 + 2000.
    EXPECT_EQ(Output().Recorded()[20], 3000);
}

TEST(DirectSoundDevices, EnumerationListsThePrimaryDriverFirstAndCreationFindsByGuid)
{
    SetAudioOutputDevices({cSteppedAudioOutput::Device("One", 1), cSteppedAudioOutput::Device("Two", 2)});
    std::vector<std::pair<bool, std::string>> seen;
    auto callback = [](GUID* guid, const char* description, const char*, void* context) {
        static_cast<decltype(seen)*>(context)->emplace_back(guid != nullptr, description);
        return true;
    };
    EXPECT_EQ(DirectSoundEnumerateA(callback, &seen), DS_OK);
    // Two devices give three entries, because the primary driver is listed first with a null GUID.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].first);
    EXPECT_EQ(seen[1], std::make_pair(true, std::string("One")));
    EXPECT_EQ(seen[2], std::make_pair(true, std::string("Two")));

    IDirectSound8* device = nullptr;
    // Built anew from the same name and number, so the device must be found by the GUID's value.
    GUID two = cSteppedAudioOutput::Device("Two", 2).guid;
    EXPECT_EQ(DirectSoundCreate8(&two, &device, nullptr), DS_OK);
    ASSERT_NE(device, nullptr);
    device->Release();
    GUID missing = cSteppedAudioOutput::Device("Three", 3).guid;
    EXPECT_EQ(DirectSoundCreate8(&missing, &device, nullptr), DSERR_NODRIVER);
    // The pointer still held the released device, so this shows that a failed creation sets it to
    // null.
    EXPECT_EQ(device, nullptr);

    SetAudioOutputDevices({});
    seen.clear();
    DirectSoundEnumerateA(callback, &seen);
    // The primary entry is listed even with no device behind it, while creating a device fails.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    // This test has no fixture to restore the outputs for it.
    ResetAudioOutputDevices();
}

TEST_F(cSteppedDevice, LostMemoryFailsEveryLockUntilRestored)
{
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(44100, 1, 16), 2000);
    void* a1;
    void* a2;
    DWORD n1, n2;
    b->LoseMemory();
    EXPECT_EQ(b->Lock(0, 100, &a1, &n1, &a2, &n2, 0), DSERR_BUFFERLOST);
    // Asked twice, because a failed Lock must not clear the lost state by itself.
    EXPECT_EQ(b->Lock(0, 100, &a1, &n1, &a2, &n2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Restore(), DS_OK);
    ASSERT_EQ(b->Lock(0, 100, &a1, &n1, &a2, &n2, 0), DS_OK);
    EXPECT_EQ(b->Unlock(a1, n1, a2, n2), DS_OK);
}

// At 0 dB, centre pan and the output rate nothing may touch a sample: what
// the game wrote is what the output carries, whatever the buffer's layout.
TEST_F(cSteppedDevice, UnitGainVoicesReachTheOutputSampleExact)
{
    struct
    {
        int channels, bits;
    } layouts[] = {{1, 16}, {2, 16}, {1, 8}, {2, 8}};
    constexpr int kFrames = 600;
    for (const auto& layout : layouts)
    {
        const WAVEFORMATEX format = PcmFormat(44100, layout.channels, layout.bits);
        const DWORD bytes = kFrames * format.nBlockAlign;
        IDirectSoundBuffer* b = MakeBuffer(format, bytes);
        std::vector<std::uint8_t> pcm(bytes);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = std::uint8_t(i * 7919 + i / 3); // every byte value, both extremes of 16-bit samples
        void* a1;
        void* a2;
        DWORD n1, n2;
        ASSERT_EQ(b->Lock(0, bytes, &a1, &n1, &a2, &n2, 0), DS_OK);
        std::memcpy(a1, pcm.data(), n1);
        ASSERT_EQ(b->Unlock(a1, n1, a2, n2), DS_OK);
        b->SetVolume(0);
        b->SetPan(0);
        b->SetFrequency(44100);
        // Makes out[0] the first frame of this layout.
        Output().ClearRecording();
        b->Play(0, 0, 0);
        Output().Step(kFrames);
        // Buffers of earlier layouts live until TearDown, so each must be silent before the next
        // one is recorded.
        b->Stop();

        const std::vector<std::int16_t>& out = Output().Recorded();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (int side = 0; side < 2; ++side)
            {
                // A mono buffer is expected unchanged on both sides, so both compare with channel
                // 0.
                const int channel = layout.channels == 2 ? side : 0;
                // Byte offset of the sample: frame 5, right side, of stereo 16-bit is 5 * 4 + 2 =
                // 22.
                const std::size_t at = std::size_t(frame) * format.nBlockAlign + std::size_t(channel) * layout.bits / 8;
                // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes
                // 32512. 16-bit samples are stored low byte first: 0x00 then 0x80 is -32768.
                const int expected = layout.bits == 8 ? (pcm[at] - 128) * 256 : std::int16_t(pcm[at] | pcm[at + 1] << 8);
                ASSERT_EQ(out[2 * frame + side], expected)
                    << layout.channels << " ch " << layout.bits << " bit, frame " << frame << " side " << side;
            }
        }
    }
}
