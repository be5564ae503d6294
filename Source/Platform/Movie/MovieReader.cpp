// Pictures of a movie: decoded by FFmpeg, converted by libswscale.
#include "Platform/Movie/MovieReader.h"

#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieDemuxer.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace
{
constexpr double kDefaultFrameDuration = 1.0 / 25.0;
// libswscale writes whole blocks of pixels, past the end of a row and of the
// picture: it converts into rows of this alignment with this much to spare.
constexpr int kConvertedRowAlignment = 64;
constexpr std::size_t kConvertedSlack = 256;

bool IsFrameSize(int width, int height)
{
    return width > 0 && height > 0 && width <= cMovieReader::kMaxFrameSide && height <= cMovieReader::kMaxFrameSide;
}

// Seconds of a rational, or 0 when it is not a positive finite number.
double PositiveSeconds(AVRational value)
{
    if (value.num <= 0 || value.den <= 0)
        return 0.0;
    return av_q2d(value);
}
} // namespace

struct cMovieReader::cState
{
    ~cState() { sws_freeContext(scaler); }

    cMovieDemuxer demuxer;
    tAVPointer<AVFrame> decoded{av_frame_alloc()};
    SwsContext* scaler = nullptr;
    std::vector<std::uint8_t> converted;
};

cMovieReader::cMovieReader() = default;

cMovieReader::~cMovieReader() = default;

HRESULT cMovieReader::Open(std::unique_ptr<cMovieBytes> bytes)
{
    m_State = std::make_unique<cState>();
    if (!m_State->decoded)
        return MOVIE_E_OUTOFMEMORY;
    const HRESULT opened = m_State->demuxer.Open(std::move(bytes), AVMEDIA_TYPE_VIDEO);
    if (opened == MOVIE_S_ENDOFSTREAM)
        return MOVIE_E_NOVIDEO;
    if (opened < 0)
        return opened;
    const AVStream* stream = m_State->demuxer.GetStream();
    if (!IsFrameSize(stream->codecpar->width, stream->codecpar->height))
        return MOVIE_E_FRAMESIZE;
    m_Width = stream->codecpar->width;
    m_Height = stream->codecpar->height;
    // AVI counts its pictures in the stream's time base.
    const double rated = PositiveSeconds(av_inv_q(stream->avg_frame_rate));
    const double ticked = PositiveSeconds(stream->time_base);
    m_FrameDuration = rated > 0.0 ? rated : ticked > 0.0 ? ticked : kDefaultFrameDuration;
    return MOVIE_S_OK;
}

HRESULT cMovieReader::ReadFrame(cMovieFrame& frame)
{
    if (!m_State || m_Width == 0)
        return MOVIE_E_BADFILE;
    const HRESULT decoded = m_State->demuxer.Decode(m_State->decoded.get());
    if (decoded != MOVIE_S_OK)
        return decoded;
    const HRESULT converted = Convert(frame);
    av_frame_unref(m_State->decoded.get());
    return converted;
}

HRESULT cMovieReader::Convert(cMovieFrame& frame)
{
    const AVFrame& source = *m_State->decoded;
    if (!IsFrameSize(source.width, source.height))
        return MOVIE_E_DECODE;
    m_State->scaler = sws_getCachedContext(m_State->scaler, source.width, source.height,
                                           AVPixelFormat(source.format), m_Width, m_Height, AV_PIX_FMT_BGR0,
                                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_State->scaler)
        return MOVIE_E_DECODE;
    const int rowBytes = m_Width * 4;
    const int stride = (rowBytes + kConvertedRowAlignment - 1) / kConvertedRowAlignment * kConvertedRowAlignment;
    std::vector<std::uint8_t>& converted = m_State->converted;
    converted.resize(std::size_t(stride) * std::size_t(m_Height) + kConvertedSlack);
    std::uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(m_State->scaler, source.data, source.linesize, 0, source.height, planes, strides) <= 0)
        return MOVIE_E_DECODE;
    frame.width = m_Width;
    frame.height = m_Height;
    frame.pixels.resize(std::size_t(m_Width) * std::size_t(m_Height));
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(frame.pixels.data() + std::size_t(y) * std::size_t(m_Width),
                    converted.data() + std::size_t(y) * std::size_t(stride), std::size_t(rowBytes));
    frame.time = TimeOfDecodedFrame();
    return MOVIE_S_OK;
}

double cMovieReader::TimeOfDecodedFrame()
{
    const AVStream* stream = m_State->demuxer.GetStream();
    const std::int64_t stamp = m_State->decoded->best_effort_timestamp;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // In floating point: stamps from a damaged file may be anywhere in the 64-bit range.
    double time = stamp == AV_NOPTS_VALUE ? NAN : (double(stamp) - double(start)) * av_q2d(stream->time_base);
    // A frame without a usable stamp follows the one before.
    if (!std::isfinite(time))
        time = m_HadFrame ? m_LastTime + m_FrameDuration : 0.0;
    m_LastTime = time;
    m_HadFrame = true;
    return time;
}
