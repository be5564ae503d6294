// MpegStream: one MPEG-1 / MPEG-2 Layer I/II bit stream decoded frame by
// frame into a queue of PCM chunks, which feeds the byte-oriented reads of
// the sound engine.
//
// Frames are found and checked here: Layer III frames are passed over,
// a protected frame whose CRC does not match is dropped, and bytes that are
// no frame (garbage, a cut-off last frame) are skipped until the next header.
// Decoding runs at most three frames ahead of what is asked. The decoding of
// a frame itself is the platform's (cMpegFrameDecoder).
#pragma once

#include "Common/Sound/MpegFrameHeader.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class cMpegFrameDecoder;

// Where a bit stream's bytes come from.
class cMpegSource
{
public:
    virtual ~cMpegSource() = default;
    // Up to `bytes` bytes; fewer (0) only at the end.
    virtual int Read(std::uint8_t* destination, int bytes) = 0;
    // Byte position of the next read.
    virtual int Tell() const = 0;
};

// The file of that name from a byte offset on; null when it cannot be opened.
std::unique_ptr<cMpegSource> OpenMpegFileSource(const CString& name, int offset);
// Bytes in memory from an offset on (tests, fuzzing).
std::unique_ptr<cMpegSource> MakeMpegMemorySource(std::vector<std::uint8_t> bytes, int offset);

struct PcmChunk
{
    std::vector<std::uint8_t> data;
    int readOffset = 0;
};

class PcmChunkQueue
{
public:
    void Append(const void* data, int size);
    // Moves up to `bytes` bytes from the head into `destination`.
    int Take(std::uint8_t* destination, int bytes);
    bool IsEmpty() const { return m_Chunks.empty(); }
    int QueuedBytes() const;
    void Clear() { m_Chunks.clear(); }

private:
    std::deque<PcmChunk> m_Chunks;
};

class MpegStream
{
public:
    // The samples a single frame holds at most: 1152 per channel, two channels.
    static constexpr int kMaxFrameSamples = 2 * cMpegFrameHeader::kSamplesLayer2;
    static constexpr int kFramesAhead = 3;

    MpegStream();
    ~MpegStream();
    MpegStream(const MpegStream&) = delete;
    MpegStream& operator=(const MpegStream&) = delete;

    // Opens the bit stream and reads its first header; false when the name
    // is empty, the file cannot be opened or it holds no frame.
    bool OpenFile(const CString& name, int offset);
    bool OpenSource(std::unique_ptr<cMpegSource> source);
    // Sets the decoding state up from the first header.
    bool Start();
    void Close();

    // Up to `bytes` bytes of PCM; fewer only at the end of the stream.
    int ReadPcm(void* destination, int bytes);

    bool HasFirstHeader() const { return m_HasFirstHeader; }
    const cMpegFrameHeader& GetFirstHeader() const { return m_FirstHeader; }
    int GetChannels() const { return m_Channels; }
    int GetFrameCounter() const { return m_FrameCounter; }
    bool IsAtEnd() const { return m_End; }
    int GetQueuedBytes() const { return m_Queue.QueuedBytes(); }
    // Byte position of the bit stream in its file.
    int GetPosition() const;

private:
    bool ReadFrameHeader();
    bool FollowedByFrame(const cMpegFrameHeader& header, int length);
    bool Fill(int bytes);
    void DecodeFrame();
    void DecodeAhead();

    PcmChunkQueue m_Queue;
    std::unique_ptr<cMpegSource> m_Source;
    std::unique_ptr<cMpegFrameDecoder> m_Decoder;
    // Bytes read from the source and not yet consumed.
    std::vector<std::uint8_t> m_Input;
    std::size_t m_InputPosition = 0;
    cMpegFrameHeader m_Header;
    cMpegFrameHeader m_FirstHeader;
    std::vector<std::uint8_t> m_Frame;
    std::vector<std::int16_t> m_Samples;
    bool m_HasFirstHeader = false;
    int m_Layer = 0;
    int m_Mode = 0;
    int m_Channels = 0;
    int m_FrameCounter = -1;
    bool m_End = true;
};
