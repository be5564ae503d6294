// cSoundFormatDecoder_Mpeg_L2: MPEG-1 (and lower-sampling-rate) Layer I/II
// files, the game's music and speech.
//
// The stream has one decoding position for all effects of its file; the
// reads of two effects (one on the main thread, one on the streaming thread)
// take turns and never interleave. The data size is estimated from the first
// header's bit rate unless a Length side file gives it exactly.
#pragma once

#include "Common/Sound/MpegStream.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Platform/Framework/String.h"

#include <mutex>

class cSoundFormatDecoder_Mpeg_L2 : public cSoundFormatDecoder
{
public:
    ~cSoundFormatDecoder_Mpeg_L2() override;

    void Open(cSoundFile& file, int startOffset) override;
    int Read(cSoundEffectBase& effect, void* destination, int bytes) override;
    // Back to the start of the file (not the start offset); PCM still queued
    // is delivered first.
    void Rewind(cSoundEffectBase& effect) override;
    int GetPosition(cSoundEffectBase& effect) override;

    // The estimate of the data size and duration from the first header's
    // bit-rate index and the file length; false (both left alone) for a
    // bit rate the estimate does not know.
    static bool Estimate(int bitrateIndex, int channels, int fileLength, int& dataSize, float& duration);

    MpegStream& GetStream() { return m_Stream; }

private:
    void ApplyLengthFile(cSoundFile& file);

    MpegStream m_Stream;
    CString m_Name;
    std::mutex m_Mutex;
};
