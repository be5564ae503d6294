// MPEG audio frame headers and the Layer I/II CRC check.
#include "Common/Sound/MpegFrameHeader.h"

#include <algorithm>

namespace
{
// kbit/s by [lsf][layer - 1][index]; index 0 (free format) and 15 are not playable.
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
// Hz by [lsf][sampleRateIndex]. Index 3 has no entry, so Parse has to refuse it before SampleRate
// is called.
constexpr int kSampleRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};

constexpr int kSubbands = 32;
constexpr std::uint16_t kCrcPolynomial = 0x8005;
constexpr std::uint16_t kCrcStart = 0xFFFF;
constexpr int kLayer1AllocationBits = 4;
constexpr int kScfsiBits = 2;

// Layer II bit-allocation tables: how many subbands carry data and how many
// allocation bits each has, by runs of {subbands, bits}.
struct cAllocationTable
{
    // Runs go from the lowest subband upwards; a {0, 0} run only fills the array and adds nothing
    // to the sums or the walk.
    int runs[4][2];
};
constexpr cAllocationTable kTableA{{{11, 4}, {12, 3}, {4, 2}, {0, 0}}}; // 27 subbands
constexpr cAllocationTable kTableB{{{11, 4}, {12, 3}, {7, 2}, {0, 0}}}; // 30
constexpr cAllocationTable kTableC{{{2, 4}, {6, 3}, {0, 0}, {0, 0}}};   // 8
constexpr cAllocationTable kTableD{{{2, 4}, {10, 3}, {0, 0}, {0, 0}}};  // 12
constexpr cAllocationTable kTableLsf{{{4, 4}, {7, 3}, {19, 2}, {0, 0}}}; // 30

// Chooses by sampling rate and bit rate per channel, and the order of the tests matters. Stereo at
// 44100 Hz and 192 kbit/s gives 96 per channel, so table B; 128 kbit/s gives 64, so table A. At 48
// per channel, 44100 Hz takes table C and 32000 Hz falls through to table D.
const cAllocationTable& PickLayer2Table(const cMpegFrameHeader& h)
{
    if (h.lsf)
        return kTableLsf;
    const int perChannel = h.BitrateKbps() / h.Channels();
    const int rate = h.SampleRate();
    if ((rate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80))
        return kTableA;
    if (rate != 48000 && perChannel >= 96)
        return kTableB;
    if (rate != 32000 && perChannel <= 48)
        return kTableC;
    return kTableD;
}

// Reads bits most significant first, yielding zeros past the end (the
// caller checks the length first, this only keeps a lie harmless).
class cBitReader
{
public:
    cBitReader(const std::uint8_t* data, std::size_t bytes, std::size_t bitOffset)
        : m_Data(data), m_Bits(bytes * 8), m_Position(bitOffset)
    {
    }
    unsigned Read(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++m_Position)
        {
            // Bit 0 is the top bit of byte 0; position 9 is byte 1 shifted right by 6. The
            // position advances past the end too, so a walk over a short frame still reports its
            // full length.
            const unsigned bit =
                m_Position < m_Bits ? (m_Data[m_Position / 8] >> (7 - m_Position % 8)) & 1u : 0u;
            value = value << 1 | bit;
        }
        return value;
    }
    std::size_t Position() const { return m_Position; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Bits;
    std::size_t m_Position;
};

// First subband whose allocation both channels share. Extensions 0 to 3 give 4, 8, 12 and 16,
// capped at the subbands in use: extension 3 with table C gives 8, so nothing is shared.
int JointBound(const cMpegFrameHeader& h, int limit)
{
    if (h.mode != eMpegJointStereo)
        return limit;
    return std::min(limit, (h.modeExtension + 1) * 4);
}

std::size_t Layer1ProtectedBits(const cMpegFrameHeader& h)
{
    if (h.Channels() == 1)
        return kSubbands * kLayer1AllocationBits;
    const int bound = JointBound(h, kSubbands);
    return std::size_t(2 * bound + (kSubbands - bound)) * kLayer1AllocationBits;
}

// The size depends on the frame's contents, because only a subband with a nonzero allocation has
// an scfsi field. Mono with table C reads 2 * 4 + 6 * 3 = 26 bits; if 5 allocations are nonzero,
// the result is 26 + 5 * 2 = 36.
std::size_t Layer2ProtectedBits(const cMpegFrameHeader& h, const std::uint8_t* frame, std::size_t bytes,
                                std::size_t start)
{
    const cAllocationTable& table = PickLayer2Table(h);
    const int channels = h.Channels();
    int limit = 0;
    for (const auto& run : table.runs)
        limit += run[0];
    const int bound = channels == 1 ? limit : JointBound(h, limit);

    cBitReader reader(frame, bytes, start);
    int scfsiFields = 0;
    int sb = 0;
    for (const auto& run : table.runs)
    {
        for (int i = 0; i < run[0]; ++i, ++sb)
        {
            const int readings = sb < bound ? channels : 1;
            for (int c = 0; c < readings; ++c)
            {
                // A shared allocation above the bound counts for both channels.
                if (reader.Read(run[1]) != 0)
                    scfsiFields += sb < bound ? 1 : channels;
            }
        }
    }
    return reader.Position() - start + std::size_t(scfsiFields) * kScfsiBits;
}
} // namespace

// Needs four readable bytes. The fields may be filled in even when the result is false, and the
// rate and size methods index tables with them, so call those only after true.
bool cMpegFrameHeader::Parse(const std::uint8_t* b, cMpegFrameHeader& h)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2; 2.5 and reserved refused
    const int layerBits = (b[1] >> 1) & 3;
    if (version < 2 || layerBits == 0)
        return false;
    h.lsf = version == 2;
    // The bits count backwards: 3 is Layer I, 2 is Layer II and 1 is Layer III.
    h.layer = 4 - layerBits;
    h.protectedByCrc = (b[1] & 1) == 0;
    h.bitrateIndex = b[2] >> 4;
    h.sampleRateIndex = (b[2] >> 2) & 3;
    h.padding = (b[2] >> 1) & 1;
    h.mode = b[3] >> 6;
    h.modeExtension = (b[3] >> 4) & 3;
    return h.bitrateIndex != 0 && h.bitrateIndex != 15 && h.sampleRateIndex != 3;
}

int cMpegFrameHeader::SampleRate() const
{
    return kSampleRates[lsf][sampleRateIndex];
}

int cMpegFrameHeader::BitrateKbps() const
{
    return kBitrates[lsf][layer - 1][bitrateIndex];
}

int cMpegFrameHeader::SamplesPerFrame() const
{
    if (layer == 1)
        return kSamplesLayer1;
    return layer == 3 && lsf ? kSamplesLayer2 / 2 : kSamplesLayer2;
}

int cMpegFrameHeader::FrameBytes() const
{
    const int bitrate = BitrateKbps() * 1000;
    if (layer == 1)
        return (12 * bitrate / SampleRate() + padding) * 4;
    const int slots = layer == 3 && lsf ? 72 : 144;
    // Layer II at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with padding.
    return slots * bitrate / SampleRate() + padding;
}

std::uint16_t MpegCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t bitOffset, std::size_t bits)
{
    for (std::size_t i = bitOffset; i < bitOffset + bits; ++i)
    {
        const bool bit = (data[i / 8] >> (7 - i % 8)) & 1;
        const bool top = crc & 0x8000;
        crc = std::uint16_t(crc << 1);
        // The bit shifted out is compared with the incoming data bit, so no zero bits need
        // appending at the end. All state is in crc, which lets a range be summed in several
        // calls.
        if (top != bit)
            crc ^= kCrcPolynomial;
    }
    return crc;
}

bool MpegFrameCrcMatches(const cMpegFrameHeader& h, const std::uint8_t* frame, std::size_t bytes)
{
    if (!h.protectedByCrc || h.layer == 3)
        return true;
    constexpr std::size_t kSideStart = (cMpegFrameHeader::kBytes + cMpegFrameHeader::kCrcBytes) * 8;
    // Checked before the Layer II walk and before the stated CRC is read from bytes 4 and 5.
    if (bytes * 8 < kSideStart)
        return false;
    const std::size_t bits = h.layer == 1 ? Layer1ProtectedBits(h) : Layer2ProtectedBits(h, frame, bytes, kSideStart);
    // The Layer II size may come from zeros read past the end, so it is compared with the real
    // length before MpegCrc16, which has no bounds check.
    if (kSideStart + bits > bytes * 8)
        return false;
    const std::uint16_t stated = std::uint16_t(frame[4] << 8 | frame[5]);
    std::uint16_t crc = MpegCrc16(kCrcStart, frame, 16, 16); // the header's last two bytes
    // Continues from the header's sum and skips the stored CRC, which is not part of its own
    // input.
    crc = MpegCrc16(crc, frame, kSideStart, bits);
    return crc == stated;
}
