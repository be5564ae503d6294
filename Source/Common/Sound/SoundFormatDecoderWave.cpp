// WAV header parsing and PCM reads.
#include "Common/Sound/SoundFormatDecoderWave.h"

#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundFile.h"
#include "Common/System/Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int kSecondsOfStreamBuffer = 3;
} // namespace

void cSoundFormatDecoder_Wave::Reject(const cSoundFile& file)
{
    throw cException(CString(kInvalidWaveText) + file.GetName(), kSimpleExceptionKind);
}

void cSoundFormatDecoder_Wave::ReadFormat(cSoundFile& file)
{
    file.ReadHeaderInt(); // "RIFF"
    file.ReadHeaderInt(); // RIFF size
    file.ReadHeaderInt(); // "WAVE"
    file.ReadHeaderInt(); // "fmt "
    file.ReadHeaderInt(); // format chunk size
    file.ReadHeaderShort(); // format tag
    cSoundPcmFormat& f = file.m_Format;
    f.channels = file.ReadHeaderShort();
    f.sampleRate = int(file.ReadHeaderInt());
    f.avgBytesPerSec = int(file.ReadHeaderInt());
    f.blockAlign = file.ReadHeaderShort();
    f.bitsPerSample = file.ReadHeaderShort();
}

bool cSoundFormatDecoder_Wave::FindDataTag(cSoundFile& file)
{
    // The window starts as the four bytes of the fmt tag and moves on by one
    // byte per byte read until it spells "data".
    char window[4] = {'f', 'm', 't', ' '};
    for (;;)
    {
        std::uint8_t next;
        if (file.ReadHeaderBytes(&next, 1) != 1)
            return false; // the file ended first
        std::memmove(window, window + 1, 3);
        window[3] = char(next);
        if (std::memcmp(window, "data", 4) == 0)
            return true;
        if (file.GetHeaderPosition() >= kWaveDataSearchLimit)
            return false;
    }
}

void cSoundFormatDecoder_Wave::Open(cSoundFile& file, int startOffset)
{
    m_File = &file;
    file.Rewind();
    ReadFormat(file);
    const cSoundPcmFormat& f = file.m_Format;
    // Zero block alignment or byte rate would divide by zero below, and the
    // mixer plays nothing else: such a file is as unreadable as one without data.
    // So would a three-second buffer too large to count in bytes.
    const std::int64_t streamBuffer = std::int64_t(f.blockAlign) * f.sampleRate * kSecondsOfStreamBuffer;
    if (f.blockAlign <= 0 || f.avgBytesPerSec <= 0 || f.sampleRate <= 0 || f.channels <= 0 ||
        streamBuffer > INT32_MAX)
        Reject(file);
    if (!FindDataTag(file))
        Reject(file);

    const std::uint32_t statedSize = file.ReadHeaderInt();
    file.m_DataStart = file.GetHeaderPosition();
    // The header's size is a claim: a file loaded whole is held to what its
    // image has (a streamed one ends where the file ends when read).
    const std::int64_t present = std::max(0, file.m_FileLength - file.m_DataStart);
    std::int64_t size = std::min<std::int64_t>(statedSize, INT32_MAX - file.m_DataStart);
    if (!file.m_Streamed)
        size = std::min(size, present);
    file.m_DataSize = int(size);
    file.m_DataEnd = file.m_DataStart + file.m_DataSize;
    file.m_Duration = float(file.m_DataSize / f.avgBytesPerSec);
    file.m_BufferSize = file.m_Streamed ? int(streamBuffer) : file.m_DataSize;

    if (startOffset > 0)
    {
        const int aligned = startOffset - startOffset % f.blockAlign;
        if (aligned != 0)
            file.Skip(aligned);
    }
}

int cSoundFormatDecoder_Wave::Read(cSoundEffectBase& effect, void* destination, int bytes)
{
    cSoundFile& file = *m_File;
    const int available = file.GetDataEnd() - effect.m_StreamPosition;
    bytes = std::min(bytes, available);
    if (bytes <= 0)
        return 0;
    return file.ReadForEffect(effect, destination, bytes);
}

void cSoundFormatDecoder_Wave::Rewind(cSoundEffectBase& effect)
{
    cSoundFile& file = *m_File;
    effect.m_StreamPosition = 0;
    if (file.GetDataStart() < file.GetFileLength())
    {
        if (file.IsStreamed())
            file.SeekStream(file.GetDataStart());
        effect.m_StreamPosition = file.GetDataStart();
    }
}

int cSoundFormatDecoder_Wave::GetPosition(cSoundEffectBase& effect)
{
    return effect.m_StreamPosition;
}
