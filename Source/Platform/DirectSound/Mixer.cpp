// Mixing, resampling and the cursor bookkeeping of our DirectSound buffers.
#include "Platform/DirectSound/Mixer.h"

#include "Platform/DirectSound/NotifyEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each Mix call clears a float accumulator, lets the voices in the list add their resampled,
// gain-scaled samples to it, then rounds and clamps the sums to 16 bits. MixInto moves a voice's
// fixed-point cursor as it reads and reports the distance covered to Notify, which signals the
// position events passed. Voices carry no lock of their own: Mix holds the mixer's mutex
// throughout, and code touching a voice or the list from another thread must hold it too.
constexpr int kFractionBits = 32;
constexpr std::uint64_t kOneFrame = std::uint64_t(1) << kFractionBits;
// Amplitude of a full-scale 16-bit sample, and of an 8-bit one after centring.
constexpr float kFullScale16 = 32768.0f;
constexpr float kFullScale8 = 128.0f;
} // namespace

// A gain is 10^(hundredths / 2000), so -600 gives about 0.5. Positive values are cut to 0, so
// nothing is amplified.
float DecibelsToGain(LONG hundredths)
{
    if (hundredths <= DSBVOLUME_MIN)
        return 0.0f;
    return float(std::pow(10.0, std::min<LONG>(hundredths, 0) / 2000.0));
}

void PanToGains(LONG pan, float& left, float& right)
{
    left = pan > 0 ? DecibelsToGain(-pan) : 1.0f;
    right = pan < 0 ? DecibelsToGain(pan) : 1.0f;
}

cMixerVoice::cMixerVoice(const WAVEFORMATEX& format, DWORD caps, std::shared_ptr<std::vector<std::uint8_t>> samples)
    : m_Format(format), m_Caps(caps), m_Samples(std::move(samples)), m_Frequency(format.nSamplesPerSec)
{
}

// The sample vector is shared, so writes to it are heard through both voices; the frequency
// returns to the format's rate.
std::shared_ptr<cMixerVoice> cMixerVoice::Duplicate() const
{
    return std::make_shared<cMixerVoice>(m_Format, m_Caps, m_Samples);
}

DWORD cMixerVoice::PlayCursor() const
{
    return DWORD(m_Position >> kFractionBits) * m_Format.nBlockAlign;
}

// Rounds down to a whole frame and clears the fraction: with 4-byte frames, byte 7 becomes frame 1
// and PlayCursor then returns 4.
void cMixerVoice::SetPlayCursor(DWORD bytes)
{
    m_Position = std::uint64_t(bytes / m_Format.nBlockAlign) << kFractionBits;
}

float cMixerVoice::SampleAt(DWORD frame, int channel) const
{
    // There is no bounds check; the frame must be below FrameCount.
    const std::uint8_t* at = m_Samples->data() + std::size_t(frame) * m_Format.nBlockAlign;
    if (m_Format.wBitsPerSample == 8)
        return (float(at[channel]) - kFullScale8) / kFullScale8;
    // Joins the bytes low first, which also avoids an unaligned 16-bit read.
    const std::int16_t value = std::int16_t(at[2 * channel] | (at[2 * channel + 1] << 8));
    return float(value) / kFullScale16;
}

void cMixerVoice::MixInto(float* accumulator, int frames, int channels, int outputRate, float master, bool appActive)
{
    const DWORD frameCount = FrameCount();
    if (!m_Playing || frameCount == 0)
        return;
    // An inaudible voice still runs through the loop at zero gain, so its cursor and notifications
    // keep time.
    const bool audible = appActive || (m_Caps & DSBCAPS_GLOBALFOCUS);
    const float gain = audible ? master * DecibelsToGain(m_Volume) : 0.0f;
    float left, right;
    PanToGains(m_Pan, left, right);
    // Source frames per output frame in 32.32: 22050 Hz into 44100 Hz gives half a frame.
    const std::uint64_t step = (std::uint64_t(m_Frequency) << kFractionBits) / std::uint64_t(outputRate);
    const std::uint64_t end = std::uint64_t(frameCount) << kFractionBits;
    const DWORD startByte = PlayCursor();
    // Grows without wrapping at the ring's end, so Notify sees the full distance travelled.
    std::uint64_t advanced = 0;
    const int sourceChannels = m_Format.nChannels;

    for (int i = 0; i < frames; ++i)
    {
        const DWORD frame = DWORD(m_Position >> kFractionBits);
        DWORD next = frame + 1;
        // The last frame blends into the first when looping; otherwise it blends with itself, so
        // nothing past the end is read.
        if (next >= frameCount)
            next = m_Looping ? 0 : frame;
        const float t = float(m_Position & (kOneFrame - 1)) / float(kOneFrame);
        float value[2];
        for (int c = 0; c < sourceChannels; ++c)
            value[c] = SampleAt(frame, c) + (SampleAt(next, c) - SampleAt(frame, c)) * t;
        const float l = value[0] * gain * left;
        // For a mono source this index is 0, so both sides get the same sample.
        const float r = value[sourceChannels - 1] * gain * right;
        if (channels == 2)
        {
            accumulator[2 * i] += l;
            accumulator[2 * i + 1] += r;
        }
        else
            accumulator[i] += 0.5f * (l + r);

        m_Position += step;
        advanced += step;
        if (m_Position >= end)
        {
            if (!m_Looping)
            {
                Notify(startByte, (advanced >> kFractionBits) * m_Format.nBlockAlign);
                m_Position = 0;
                Halt();
                return;
            }
            // Keeps the overshoot past the end, so the loop point causes no timing drift.
            m_Position -= end;
        }
    }
    Notify(startByte, (advanced >> kFractionBits) * m_Format.nBlockAlign);
}

void cMixerVoice::Notify(DWORD fromByte, std::uint64_t advancedBytes)
{
    if (advancedBytes == 0)
        return;
    const std::uint64_t size = Bytes();
    for (const DSBPOSITIONNOTIFY& n : m_Notifications)
    {
        if (n.dwOffset == DSBPN_OFFSETSTOP || !n.hEventNotify)
            continue;
        // The offset fires when the cursor moves past it: it lies in
        // (from, from + advanced] on the ring.
        const std::uint64_t distance = (std::uint64_t(n.dwOffset) + size - fromByte - 1) % size + 1;
        // Distance runs from 1 to size. With size 1000 and a start at 900, offset 100 is 200 bytes
        // ahead, while offset 900 needs a full lap.
        if (distance <= advancedBytes)
            n.hEventNotify->Set();
    }
}

void cMixerVoice::Halt()
{
    // Stop events fire only on the change from playing to stopped, so a repeated Halt signals
    // nothing.
    if (!m_Playing)
        return;
    m_Playing = false;
    SignalStop();
}

void cMixerVoice::SignalStop()
{
    for (const DSBPOSITIONNOTIFY& n : m_Notifications)
    {
        if (n.dwOffset == DSBPN_OFFSETSTOP && n.hEventNotify)
            n.hEventNotify->Set();
    }
}

void cMixer::SetOutputFormat(int rate, int channels)
{
    m_Rate = rate;
    m_Channels = channels;
}

void cMixer::Add(const std::shared_ptr<cMixerVoice>& voice)
{
    // Duplicates are not filtered: a voice added twice would be mixed and advanced twice per
    // block.
    m_Voices.push_back(voice);
}

void cMixer::Remove(const cMixerVoice* voice)
{
    std::erase_if(m_Voices, [voice](const std::shared_ptr<cMixerVoice>& v) { return v.get() == voice; });
}

void cMixer::Mix(std::int16_t* output, int frames)
{
    std::lock_guard lock(m_Mutex);
    const std::size_t samples = std::size_t(frames) * m_Channels;
    m_Accumulator.assign(samples, 0.0f);
    const float master = DecibelsToGain(m_MasterVolume);
    for (const std::shared_ptr<cMixerVoice>& voice : m_Voices)
        voice->MixInto(m_Accumulator.data(), frames, m_Channels, m_Rate, master, m_AppActive);
    for (std::size_t i = 0; i < samples; ++i)
    {
        const float scaled = std::round(m_Accumulator[i] * kFullScale16);
        // Clamping waits until all voices are summed: two samples of 0.75 make 49152, which
        // becomes 32767 instead of wrapping negative.
        output[i] = std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
    }
}
