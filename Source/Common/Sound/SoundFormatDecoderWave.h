// cSoundFormatDecoder_Wave: PCM WAV files.
//
// The header is read as the canonical layout (format chunk of 16 bytes at
// byte 12); the "data" tag is then searched byte by byte, so chunks such as
// "LIST" or a longer format chunk before the data are passed over, as long
// as the tag lies within the first 8192 bytes.
#pragma once

#include "Common/Sound/SoundFormatDecoder.h"

class CString;

// How far into a file the "data" tag may lie.
inline constexpr int kWaveDataSearchLimit = 8192;
inline constexpr const char* kInvalidWaveText = "Invalid WAV file: ";

class cSoundFormatDecoder_Wave : public cSoundFormatDecoder
{
public:
    // Throws cException "Invalid WAV file: <name>" ("Simple Exception") for a
    // file whose data cannot be found or whose format cannot be played.
    void Open(cSoundFile& file, int startOffset) override;
    int Read(cSoundEffectBase& effect, void* destination, int bytes) override;
    void Rewind(cSoundEffectBase& effect) override;
    int GetPosition(cSoundEffectBase& effect) override;

private:
    static void ReadFormat(cSoundFile& file);
    static bool FindDataTag(cSoundFile& file);
    [[noreturn]] static void Reject(const cSoundFile& file);

    cSoundFile* m_File = nullptr;
};
