// Canonical PCM WAV files: a 44-byte header (RIFF, a 16-byte format chunk,
// the data chunk) followed by the samples as given.
#pragma once

#include <cstdint>
#include <vector>

struct cWaveFormat
{
    int rate = 22050;
    int channels = 1;
    int bits = 16;

    int BlockAlign() const { return channels * bits / 8; }
};

// Little-endian pieces of RIFF files.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v);
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v);
void PutTag(std::vector<std::uint8_t>& out, const char* tag);

std::vector<std::uint8_t> MakeWaveFile(const cWaveFormat& format, const std::vector<std::uint8_t>& pcm);

// 16-bit samples as little-endian PCM bytes.
std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples);
