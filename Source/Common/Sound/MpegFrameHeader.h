// The 32-bit header of an MPEG-1 / MPEG-2 (lower sampling rates) audio
// frame, and the CRC-16 that protects a Layer I/II frame's side information.
//
// Everything here is checked, never trusted: a header that names a reserved
// version, layer, rate or a free-format bit rate is no header, and the CRC
// walk never reads past the frame it is given.
#pragma once

#include <cstddef>
#include <cstdint>

enum eMpegMode
{
    eMpegStereo = 0,
    eMpegJointStereo = 1,
    eMpegDualChannel = 2,
    eMpegSingleChannel = 3,
};

struct cMpegFrameHeader
{
    static constexpr int kBytes = 4;
    static constexpr int kCrcBytes = 2;
    static constexpr int kSamplesLayer1 = 384;
    static constexpr int kSamplesLayer2 = 1152;

    bool lsf = false; // MPEG-2 lower sampling rates
    int layer = 0;    // 1, 2 or 3
    bool protectedByCrc = false;
    int bitrateIndex = 0;
    int sampleRateIndex = 0;
    bool padding = false;
    int mode = eMpegStereo;
    int modeExtension = 0;

    // False for anything that is not a frame header this decoder can size.
    static bool Parse(const std::uint8_t* bytes, cMpegFrameHeader& header);

    int Channels() const { return mode == eMpegSingleChannel ? 1 : 2; }
    int SampleRate() const;
    int BitrateKbps() const;
    // Length of the whole frame, header included.
    int FrameBytes() const;
    int SamplesPerFrame() const;
};

// True when a protected Layer I/II frame's CRC matches its side information
// (and for every unprotected or Layer III frame). `frame` holds the whole frame.
bool MpegFrameCrcMatches(const cMpegFrameHeader& header, const std::uint8_t* frame, std::size_t bytes);

// CRC-16 (polynomial 0x8005, start 0xFFFF) over `bits` bits from `data`,
// continuing from `crc`.
std::uint16_t MpegCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t bitOffset, std::size_t bits);
