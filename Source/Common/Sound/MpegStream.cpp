// Frame finding, checking and queueing of MPEG Layer I/II streams.
#include "Common/Sound/MpegStream.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Platform/DirectSound/MpegFrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bytes asked of the source at a time.
constexpr int kReadChunk = 8192;

class cMpegFileSource : public cMpegSource
{
public:
    bool Open(const CString& name, int offset)
    {
        try
        {
            m_File.Open(name, kFileRead, false, false, ePathOrigin::eOutside);
            m_Length = m_File.GetLength();
            // An offset beyond the end opens successfully but yields no bytes; OpenSource then
            // fails for want of a frame.
            m_Position = std::clamp(offset, 0, m_Length);
            m_File.Seek(m_Position, kSeekFromStart);
            return true;
        }
        catch (const cFileException&)
        {
            return false;
        }
    }

    int Read(std::uint8_t* destination, int bytes) override
    {
        // The file layer reports a read at the end as an error; the end of a
        // bit stream is no error.
        bytes = std::min(bytes, m_Length - m_Position);
        // Kept outside the try block so that bytes read before a failure are still counted and
        // returned.
        int done = 0;
        try
        {
            while (done < bytes)
                done += m_File.Read(destination + done, bytes - done);
        }
        catch (const cFileException&)
        {
        }
        m_Position += done;
        return done;
    }

    int Tell() const override { return m_Position; }

private:
    cFile m_File;
    int m_Length = 0;
    int m_Position = 0;
};

class cMpegMemorySource : public cMpegSource
{
public:
    // A negative offset is raised to 0 before the cast to an unsigned type, which would otherwise
    // turn it into a huge value and clamp it to the end.
    cMpegMemorySource(std::vector<std::uint8_t> bytes, int offset)
        : m_Bytes(std::move(bytes)), m_Position(std::clamp<std::size_t>(std::size_t(std::max(offset, 0)), 0, m_Bytes.size()))
    {
    }

    int Read(std::uint8_t* destination, int bytes) override
    {
        const std::size_t n = std::min<std::size_t>(std::size_t(std::max(bytes, 0)), m_Bytes.size() - m_Position);
        if (n > 0)
            std::memcpy(destination, m_Bytes.data() + m_Position, n);
        m_Position += n;
        return int(n);
    }

    int Tell() const override { return int(m_Position); }

private:
    std::vector<std::uint8_t> m_Bytes;
    std::size_t m_Position;
};
} // namespace

std::unique_ptr<cMpegSource> OpenMpegFileSource(const CString& name, int offset)
{
    auto source = std::make_unique<cMpegFileSource>();
    if (!source->Open(name, offset))
        return nullptr;
    return source;
}

std::unique_ptr<cMpegSource> MakeMpegMemorySource(std::vector<std::uint8_t> bytes, int offset)
{
    return std::make_unique<cMpegMemorySource>(std::move(bytes), offset);
}

// Copies the bytes, so DecodeFrame can reuse its sample buffer for the next frame.
void PcmChunkQueue::Append(const void* data, int size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_Chunks.push_back(PcmChunk{std::vector<std::uint8_t>(bytes, bytes + size), 0});
}

// A partly read chunk stays at the head with its offset moved on. With two chunks of 4608 bytes, a
// request for 5000 removes the first and leaves the second at offset 392.
int PcmChunkQueue::Take(std::uint8_t* destination, int bytes)
{
    int done = 0;
    while (!m_Chunks.empty() && done < bytes)
    {
        PcmChunk& head = m_Chunks.front();
        const int n = std::min(bytes - done, int(head.data.size()) - head.readOffset);
        std::memcpy(destination + done, head.data.data() + head.readOffset, std::size_t(n));
        head.readOffset += n;
        done += n;
        if (head.readOffset == int(head.data.size()))
            m_Chunks.pop_front();
    }
    return done;
}

int PcmChunkQueue::QueuedBytes() const
{
    int total = 0;
    for (const PcmChunk& chunk : m_Chunks)
        total += int(chunk.data.size()) - chunk.readOffset;
    return total;
}

MpegStream::MpegStream() = default;

MpegStream::~MpegStream()
{
    Close();
}

bool MpegStream::OpenFile(const CString& name, int offset)
{
    if (name.IsEmpty())
        return false;
    return OpenSource(OpenMpegFileSource(name, offset));
}

bool MpegStream::OpenSource(std::unique_ptr<cMpegSource> source)
{
    // Also clears m_HasFirstHeader, so the search below starts out of step and wants a second
    // frame as confirmation.
    Close();
    m_Source = std::move(source);
    if (!m_Source)
        return false;
    // On success the first frame is already in m_Frame, waiting for DecodeFrame.
    m_HasFirstHeader = ReadFrameHeader();
    m_FirstHeader = m_Header;
    return m_HasFirstHeader;
}

void MpegStream::Close()
{
    m_Source.reset();
    m_Decoder.reset();
    m_Input.clear();
    m_InputPosition = 0;
    m_HasFirstHeader = false;
    // Keeps ReadPcm from decoding once the source and decoder are gone.
    m_End = true;
}

// Call after a successful open and before ReadPcm, which decodes nothing without a decoder. The
// counter starts at -1 so that the first frame is number 0. The source is not rewound.
bool MpegStream::Start()
{
    m_FrameCounter = -1;
    m_End = !m_HasFirstHeader;
    if (!m_HasFirstHeader)
        return false;
    m_Layer = m_FirstHeader.layer;
    m_Mode = m_FirstHeader.mode;
    m_Channels = m_FirstHeader.Channels();
    m_Decoder = std::make_unique<cMpegFrameDecoder>();
    return true;
}

int MpegStream::GetPosition() const
{
    if (!m_Source)
        return 0;
    // The source is ahead by what is buffered but not consumed. After one read of 8192 bytes and a
    // 417-byte frame, this gives 8192 - 7775 = 417, the byte after the frame last taken.
    return m_Source->Tell() - int(m_Input.size() - m_InputPosition);
}

// Makes that many unconsumed bytes available from m_InputPosition on. False means the source ended
// first; what did arrive stays buffered. The buffer may move, so pointers into m_Input do not
// survive a call.
bool MpegStream::Fill(int bytes)
{
    const std::size_t wanted = std::size_t(bytes);
    // Consumed bytes are dropped only when more input is needed, so a scan that advances byte by
    // byte does not shift the buffer at each step.
    if (m_InputPosition > 0 && m_Input.size() - m_InputPosition < wanted)
    {
        m_Input.erase(m_Input.begin(), m_Input.begin() + std::ptrdiff_t(m_InputPosition));
        m_InputPosition = 0;
    }
    while (m_Input.size() - m_InputPosition < wanted)
    {
        const std::size_t have = m_Input.size();
        m_Input.resize(have + kReadChunk);
        const int got = m_Source->Read(m_Input.data() + have, kReadChunk);
        // Cuts the buffer back to the bytes received, so the unfilled tail is never parsed as
        // input.
        m_Input.resize(have + std::size_t(got));
        if (got <= 0)
            return false;
    }
    return true;
}

bool MpegStream::FollowedByFrame(const cMpegFrameHeader& header, int length)
{
    // The end of the stream confirms as well: a last frame has no successor.
    if (!Fill(length + cMpegFrameHeader::kBytes))
        return true;
    cMpegFrameHeader next;
    // Version and sampling rate must agree; layer, bit rate and mode may differ between
    // neighbouring frames.
    return cMpegFrameHeader::Parse(m_Input.data() + m_InputPosition + std::size_t(length), next) &&
           next.lsf == header.lsf && next.sampleRateIndex == header.sampleRateIndex;
}

bool MpegStream::ReadFrameHeader()
{
    // Scans for the next header whose whole frame is present; bytes that are
    // no frame are passed over one at a time. Out of step (the first frame,
    // or after skipping), a header only counts when another one follows it,
    // so a stray sync pattern inside audio data is not taken for a frame.
    bool inStep = m_HasFirstHeader;
    while (m_Source && Fill(cMpegFrameHeader::kBytes))
    {
        cMpegFrameHeader header;
        const bool parsed = cMpegFrameHeader::Parse(m_Input.data() + m_InputPosition, header);
        // An unparsed header may hold layer 0, which would index the bit rate table at -1, so it
        // is not measured.
        const int length = parsed ? header.FrameBytes() : 0;
        // The tests run left to right: the whole frame must be buffered before its successor is
        // looked for. A false header whose length runs past the end fails Fill, and the scan goes
        // on through the remaining bytes.
        if (!parsed || length <= cMpegFrameHeader::kBytes || !Fill(length) ||
            (!inStep && !FollowedByFrame(header, length)))
        {
            ++m_InputPosition;
            inStep = false;
            continue;
        }
        // Taken only after the last Fill, which could have reallocated the buffer.
        const std::uint8_t* at = m_Input.data() + m_InputPosition;
        m_Frame.assign(at, at + length);
        m_InputPosition += std::size_t(length);
        m_Header = header;
        return true;
    }
    return false;
}

void MpegStream::DecodeFrame()
{
    // Dropped frames count as well, so this is the number of the frame in the stream, not of
    // frames played.
    ++m_FrameCounter;
    m_Layer = m_Header.layer;
    if (m_Layer == 3 || !MpegFrameCrcMatches(m_Header, m_Frame.data(), m_Frame.size()))
        return;
    // A frame whose channel count or rate differs from the stream's first
    // would change the PCM format mid-stream: it is not played.
    if (m_Header.Channels() != m_Channels || m_Header.SampleRate() != m_FirstHeader.SampleRate())
        return;
    m_Samples.clear();
    // The queue counts bytes: a full stereo Layer II frame has 2304 samples, which makes 4608
    // bytes.
    if (m_Decoder->DecodeFrame(m_Frame.data(), m_Frame.size(), m_Samples) && !m_Samples.empty())
        m_Queue.Append(m_Samples.data(), int(m_Samples.size() * sizeof(std::int16_t)));
}

// Each round decodes the frame already held and then fetches the next, so m_End is set only after
// the last frame has been through DecodeFrame.
void MpegStream::DecodeAhead()
{
    for (int i = 0; i < kFramesAhead && !m_End; ++i)
    {
        DecodeFrame();
        if (!ReadFrameHeader())
            m_End = true;
    }
}

int MpegStream::ReadPcm(void* destination, int bytes)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    int delivered = 0;
    for (;;)
    {
        delivered += m_Queue.Take(out + delivered, bytes - delivered);
        // An emptied queue is refilled even when the request is already met, so the next read
        // finds data or the end is noticed now. A request for 0 bytes therefore also primes an
        // empty queue.
        if (delivered < bytes || m_Queue.IsEmpty())
        {
            if (m_End || !m_Decoder)
                return delivered;
            // May queue nothing if all the frames it tried were dropped; an unmet request then
            // goes round again until data arrives or the stream ends.
            DecodeAhead();
        }
        if (delivered >= bytes)
            return delivered;
    }
}
