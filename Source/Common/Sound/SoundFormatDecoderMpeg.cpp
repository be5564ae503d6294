// Opening MPEG sound files, their estimates, and PCM reads.
#include "Common/Sound/SoundFormatDecoderMpeg.h"

#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundLengthFile.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int kBitsPerSample = 16;
constexpr int kSecondsOfBuffer = 3;

// Bytes of PCM per byte of file, and seconds per byte of file, for the bit
// rates the game's sounds were made with.
struct cEstimate
{
    int bitrateIndex;
    bool monoOnly;
    double bytesPerByte;
    double secondsPerByte;
};
constexpr cEstimate kEstimates[] = {
    {4, true, 11.0224, 0.00012350011075893161},
    {8, false, 11.0242, 6.200643122953909e-05},
    {10, false, 7.350981, 4.1406152954329015e-05},
};
} // namespace

cSoundFormatDecoder_Mpeg_L2::~cSoundFormatDecoder_Mpeg_L2()
{
    m_Stream.Close();
}

bool cSoundFormatDecoder_Mpeg_L2::Estimate(int bitrateIndex, int channels, int fileLength, int& dataSize,
                                           float& duration)
{
    for (const cEstimate& e : kEstimates)
    {
        if (e.bitrateIndex == bitrateIndex && (!e.monoOnly || channels == 1))
        {
            dataSize = int(std::trunc(fileLength * e.bytesPerByte));
            duration = float(fileLength * e.secondsPerByte);
            return true;
        }
    }
    return false;
}

void cSoundFormatDecoder_Mpeg_L2::Open(cSoundFile& file, int startOffset)
{
    std::lock_guard lock(m_Mutex);
    m_Name = file.GetName();
    m_Stream.OpenFile(m_Name, startOffset);
    m_Stream.Start();
    if (!m_Stream.HasFirstHeader())
        return; // no frames: nothing to play, nothing to size

    const cMpegFrameHeader& first = m_Stream.GetFirstHeader();
    cSoundPcmFormat& f = file.m_Format;
    f.channels = first.Channels();
    f.sampleRate = first.SampleRate();
    f.bitsPerSample = kBitsPerSample;
    f.blockAlign = 2 * f.channels;
    f.avgBytesPerSec = f.blockAlign * f.sampleRate;

    Estimate(first.bitrateIndex, f.channels, file.m_FileLength, file.m_DataSize, file.m_Duration);
    file.m_BufferSize = kSecondsOfBuffer * f.avgBytesPerSec;
    ApplyLengthFile(file);
}

void cSoundFormatDecoder_Mpeg_L2::ApplyLengthFile(cSoundFile& file)
{
    float length = 0;
    // A side file that cannot be parsed leaves the length unknown as its
    // error goes to the sound's opener.
    file.m_LengthKnown = false;
    if (!ReadSoundLength(GetSoundLengthFileName(file.GetName()), length) || !(length >= 0) || length > float(INT32_MAX))
        return;
    file.m_DataSize = int(std::trunc(length));
    file.m_LengthKnown = true;
    file.m_Duration = float(file.m_DataSize) / float(file.m_Format.avgBytesPerSec);
}

int cSoundFormatDecoder_Mpeg_L2::Read(cSoundEffectBase&, void* destination, int bytes)
{
    std::lock_guard lock(m_Mutex);
    return m_Stream.ReadPcm(destination, bytes);
}

void cSoundFormatDecoder_Mpeg_L2::Rewind(cSoundEffectBase&)
{
    std::lock_guard lock(m_Mutex);
    m_Stream.OpenFile(m_Name, 0);
    m_Stream.Start();
}

int cSoundFormatDecoder_Mpeg_L2::GetPosition(cSoundEffectBase&)
{
    std::lock_guard lock(m_Mutex);
    return m_Stream.GetPosition();
}
