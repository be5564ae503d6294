// Writing canonical PCM WAV files.
#include "GuiSounds/WaveWriter.h"

namespace
{
// Builds a WAV file in memory: Pcm16 turns samples into bytes, and MakeWaveFile puts the header
// before them. The Put helpers append to the end, so the order of calls is the file's layout.
constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint32_t kFormatChunkSize = 16;
// RIFF size: everything after the RIFF size field besides the data.
constexpr std::uint32_t kHeaderAfterRiffSize = 36;
} // namespace

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    // Copies exactly four characters without a terminator, hence the trailing space in "fmt ".
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

std::vector<std::uint8_t> MakeWaveFile(const cWaveFormat& format, const std::vector<std::uint8_t>& pcm)
{
    std::vector<std::uint8_t> out;
    // The extra 8 bytes are the RIFF tag and its size field, which the RIFF size leaves out: 36 +
    // 8 = 44.
    out.reserve(kHeaderAfterRiffSize + 8 + pcm.size());
    const auto align = std::uint16_t(format.BlockAlign());
    PutTag(out, "RIFF");
    Put32(out, kHeaderAfterRiffSize + std::uint32_t(pcm.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, kFormatChunkSize);
    Put16(out, kPcmTag);
    Put16(out, std::uint16_t(format.channels));
    Put32(out, std::uint32_t(format.rate));
    // Bytes per second: 22050 frames of 2 bytes give 44100.
    Put32(out, std::uint32_t(format.rate) * align);
    Put16(out, align);
    Put16(out, std::uint16_t(format.bits));
    PutTag(out, "data");
    Put32(out, std::uint32_t(pcm.size()));
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * 2);
    // The cast keeps the two's complement bits, so -2 is stored as FE FF.
    for (std::int16_t s : samples)
        Put16(out, std::uint16_t(s));
    return out;
}
