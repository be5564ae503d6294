// Inside the movie layer only: the AVI container over FFmpeg and the decoder
// of one of its streams. The readers of pictures and sound each hold one.
//
// The container is always read as AVI: the program's movies are AVI files,
// and no other demuxer (some of which open further files or URLs named in
// their data) ever sees the bytes. Decoders run on the calling thread only.
#pragma once

#include "Platform/Movie/MovieResults.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

class cMovieBytes;

struct cAVDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
template <class T> using tAVPointer = std::unique_ptr<T, cAVDeleter>;

class cMovieDemuxer
{
public:
    cMovieDemuxer();
    ~cMovieDemuxer();
    cMovieDemuxer(const cMovieDemuxer&) = delete;
    cMovieDemuxer& operator=(const cMovieDemuxer&) = delete;

    // Opens the container and picks its best stream of `type` and a decoder
    // for it; MOVIE_S_ENDOFSTREAM when the container has no such stream.
    HRESULT Open(std::unique_ptr<cMovieBytes> bytes, AVMediaType type);
    AVStream* GetStream() const { return m_Stream; }
    AVCodecContext* GetDecoder() const { return m_Decoder.get(); }

    // The next decoded frame of the stream: MOVIE_S_OK, MOVIE_S_ENDOFSTREAM
    // once the decoder is drained, or MOVIE_E_DECODE.
    HRESULT Decode(AVFrame* frame);

private:
    // Hands the decoder the stream's next packet, or the end of the stream.
    HRESULT FeedDecoder();
    HRESULT OpenDecoder();

    std::unique_ptr<cMovieBytes> m_Bytes;
    AVIOContext* m_Io = nullptr;
    AVFormatContext* m_Format = nullptr;
    AVStream* m_Stream = nullptr;
    tAVPointer<AVCodecContext> m_Decoder;
    tAVPointer<AVPacket> m_Packet;
    bool m_Drained = false;
};

// An FFmpeg error code as a result of the layer.
HRESULT MovieResultOf(int avError);
