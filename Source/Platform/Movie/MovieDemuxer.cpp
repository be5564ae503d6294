// The AVI container over FFmpeg, read through a cMovieBytes, and the decoder
// of one of its streams.
#include "Platform/Movie/MovieDemuxer.h"

#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieReader.h"

#include <cerrno>

namespace
{
constexpr int kIoBufferSize = 64 * 1024;
constexpr const char* kContainer = "avi";

// FFmpeg reports every damaged packet on stderr; the layer answers with its own results.
void QuietLibraries()
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
}

int ReadBytes(void* opaque, std::uint8_t* buffer, int size)
{
    const int read = static_cast<cMovieBytes*>(opaque)->Read(buffer, size);
    return read > 0 ? read : read == 0 ? AVERROR_EOF : AVERROR(EIO);
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* bytes = static_cast<cMovieBytes*>(opaque);
    if (whence & AVSEEK_SIZE)
        return bytes->Size();
    const std::int64_t target = bytes->Seek(offset, whence & ~AVSEEK_FORCE);
    return target >= 0 ? target : AVERROR(EINVAL);
}
} // namespace

HRESULT MovieResultOf(int avError)
{
    return avError == AVERROR(ENOMEM) ? MOVIE_E_OUTOFMEMORY : MOVIE_E_DECODE;
}

cMovieDemuxer::cMovieDemuxer() = default;

cMovieDemuxer::~cMovieDemuxer()
{
    // A custom reader stays ours: closing the input leaves it alone.
    avformat_close_input(&m_Format);
    if (m_Io)
    {
        av_freep(&m_Io->buffer);
        avio_context_free(&m_Io);
    }
}

HRESULT cMovieDemuxer::Open(std::unique_ptr<cMovieBytes> bytes, AVMediaType type)
{
    QuietLibraries();
    m_Bytes = std::move(bytes);
    if (!m_Bytes)
        return MOVIE_E_BADFILE;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return MOVIE_E_OUTOFMEMORY;
    m_Io = avio_alloc_context(buffer, kIoBufferSize, 0, m_Bytes.get(), ReadBytes, nullptr, SeekBytes);
    if (!m_Io)
    {
        av_free(buffer);
        return MOVIE_E_OUTOFMEMORY;
    }
    m_Format = avformat_alloc_context();
    if (!m_Format)
        return MOVIE_E_OUTOFMEMORY;
    m_Format->pb = m_Io;
    m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // A failed open frees the context and clears the pointer.
    if (avformat_open_input(&m_Format, nullptr, av_find_input_format(kContainer), nullptr) < 0)
        return MOVIE_E_BADFILE;
    const int index = av_find_best_stream(m_Format, type, -1, -1, nullptr, 0);
    if (index < 0)
        return index == AVERROR_STREAM_NOT_FOUND ? MOVIE_S_ENDOFSTREAM : MovieResultOf(index);
    m_Stream = m_Format->streams[index];
    // The demuxer skips the other streams' packets without handing them out.
    for (unsigned i = 0; i < m_Format->nb_streams; ++i)
        if (int(i) != index)
            m_Format->streams[i]->discard = AVDISCARD_ALL;
    return OpenDecoder();
}

HRESULT cMovieDemuxer::OpenDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(m_Stream->codecpar->codec_id);
    if (!codec)
        return MOVIE_E_NODECODER;
    m_Decoder.reset(avcodec_alloc_context3(codec));
    m_Packet.reset(av_packet_alloc());
    if (!m_Decoder || !m_Packet)
        return MOVIE_E_OUTOFMEMORY;
    if (avcodec_parameters_to_context(m_Decoder.get(), m_Stream->codecpar) < 0)
        return MOVIE_E_BADFILE;
    // Only the sound thread and the network threads run beside the main thread.
    m_Decoder->thread_count = 1;
    // The decoder itself refuses pictures the readers would refuse.
    m_Decoder->max_pixels = std::int64_t(cMovieReader::kMaxFrameSide) * cMovieReader::kMaxFrameSide;
    m_Decoder->pkt_timebase = m_Stream->time_base;
    if (avcodec_open2(m_Decoder.get(), codec, nullptr) < 0)
        return MOVIE_E_NODECODER;
    return MOVIE_S_OK;
}

HRESULT cMovieDemuxer::Decode(AVFrame* frame)
{
    for (;;)
    {
        const int received = avcodec_receive_frame(m_Decoder.get(), frame);
        if (received == 0)
            return MOVIE_S_OK;
        if (received == AVERROR_EOF)
            return MOVIE_S_ENDOFSTREAM;
        if (received != AVERROR(EAGAIN))
            return MovieResultOf(received);
        // A drained decoder that still wants input is broken.
        if (m_Drained)
            return MOVIE_E_DECODE;
        const HRESULT fed = FeedDecoder();
        if (fed < 0)
            return fed;
    }
}

HRESULT cMovieDemuxer::FeedDecoder()
{
    // A read error counts as the end of the data: a cut-off movie plays what it has.
    if (av_read_frame(m_Format, m_Packet.get()) < 0)
    {
        m_Drained = true;
        const int sent = avcodec_send_packet(m_Decoder.get(), nullptr);
        return sent < 0 && sent != AVERROR_EOF ? MovieResultOf(sent) : MOVIE_S_OK;
    }
    const bool ours = m_Packet->stream_index == m_Stream->index;
    const int sent = ours ? avcodec_send_packet(m_Decoder.get(), m_Packet.get()) : 0;
    av_packet_unref(m_Packet.get());
    return sent < 0 && sent != AVERROR(EAGAIN) ? MovieResultOf(sent) : MOVIE_S_OK;
}
