// The MPEG-1 (and lower-sampling-rate) Layer I/II decoding core, over
// libmpg123: whole frames in, 16-bit interleaved PCM out.
//
// The audio engine's decoder adapter finds the frames, checks their CRCs and
// decides which ones are decoded; this core only turns one frame's bytes into
// samples. Its synthesis filter keeps its state from frame to frame, so a
// stream fed frame by frame decodes exactly as a whole file would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class cMpegFrameDecoder
{
public:
    cMpegFrameDecoder();
    ~cMpegFrameDecoder();
    cMpegFrameDecoder(const cMpegFrameDecoder&) = delete;
    cMpegFrameDecoder& operator=(const cMpegFrameDecoder&) = delete;

    // Decodes one complete frame (header included) and appends its samples,
    // interleaved when the frame has two channels. False when the core
    // rejects the frame; nothing is appended then.
    bool DecodeFrame(const std::uint8_t* frame, std::size_t bytes, std::vector<std::int16_t>& samples);
    // Starts a new stream: the filter state of the previous one is dropped.
    void Reset();

private:
    struct cCore;
    std::unique_ptr<cCore> m_Core;
};
