// Sound of a movie: decoded by FFmpeg, resampled by libswresample.
#include "Platform/Movie/MovieSoundReader.h"

#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieDemuxer.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace
{
// Pulls decoded audio frames from a demuxer and appends them, converted to the one output format,
// to the caller's vector. Open decides whether there is usable sound: m_State is kept only then,
// and HasSound and Read go by it. Read repeats Decode and Resample until enough samples are there,
// and drains the resampler when the stream ends. PrepareResampler runs before a frame is converted
// and builds a new resampler when the frame's rate, format or channel layout differs from the last
// one.
bool IsStoredRate(int rate) { return rate > 0 && rate <= cMovieSoundReader::kMaxStoredRate; }
} // namespace

struct cMovieSoundReader::cState
{
    // These two are plain C resources that no smart pointer releases. Both calls accept what was
    // never filled, so a state dropped halfway through Open is released the same way.
    ~cState()
    {
        swr_free(&resampler);
        av_channel_layout_uninit(&layout);
    }

    cMovieDemuxer demuxer;
    tAVPointer<AVFrame> decoded{av_frame_alloc()};
    SwrContext* resampler = nullptr;
    // The input the resampler was made for.
    AVChannelLayout layout = {};
    int rate = 0;
    int format = -1;
};

cMovieSoundReader::cMovieSoundReader() = default;

cMovieSoundReader::~cMovieSoundReader() = default;

HRESULT cMovieSoundReader::Open(std::unique_ptr<cMovieBytes> bytes)
{
    auto state = std::make_unique<cState>();
    if (!state->decoded)
        return MOVIE_E_OUTOFMEMORY;
    const HRESULT opened = state->demuxer.Open(std::move(bytes), AVMEDIA_TYPE_AUDIO);
    // Both answers leave m_State null, so the movie opens as a silent one instead of failing.
    if (opened == MOVIE_S_ENDOFSTREAM || opened == MOVIE_E_NODECODER)
        return MOVIE_S_OK;
    if (opened < 0)
        return opened;
    // This is the rate the stream declares; a decoded frame carries its own, which
    // PrepareResampler tests again.
    if (!IsStoredRate(state->demuxer.GetStream()->codecpar->sample_rate))
        return MOVIE_S_OK;
    m_State = std::move(state);
    return MOVIE_S_OK;
}

HRESULT cMovieSoundReader::Read(std::vector<std::int16_t>& samples, int frames)
{
    if (!m_State)
        return MOVIE_S_ENDOFSTREAM;
    // Counted in samples, on top of what the caller already has: 100 samples and 50 more frames
    // give 100 + 50 * 2 = 200. A negative count asks for nothing.
    const std::size_t wanted = samples.size() + std::size_t(frames > 0 ? frames : 0) * kChannels;
    while (samples.size() < wanted)
    {
        const HRESULT decoded = m_State->demuxer.Decode(m_State->decoded.get());
        if (decoded < 0)
            return decoded;
        // Draining needs a resampler, and there is none when the stream ends before its first
        // frame.
        if (decoded == MOVIE_S_ENDOFSTREAM)
        {
            // What the resampler still holds comes out at the end.
            const HRESULT drained = m_State->resampler ? Resample(samples, true) : MOVIE_S_OK;
            return drained < 0 ? drained : MOVIE_S_ENDOFSTREAM;
        }
        // The whole decoded frame goes in, so the vector can grow past `wanted`.
        const HRESULT resampled = Resample(samples, false);
        av_frame_unref(m_State->decoded.get());
        if (resampled < 0)
            return resampled;
    }
    return MOVIE_S_OK;
}

HRESULT cMovieSoundReader::PrepareResampler()
{
    cState& s = *m_State;
    const AVFrame& input = *s.decoded;
    if (!IsStoredRate(input.sample_rate) || input.ch_layout.nb_channels <= 0)
        return MOVIE_E_DECODE;
    // Copying into a layout first releases what it holds: it must start empty.
    AVChannelLayout layout = {};
    // Channels without a named order are taken in the usual order of their count.
    if (input.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, input.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&layout, &input.ch_layout) < 0)
        return MOVIE_E_OUTOFMEMORY;
    // The layout compared is the one worked out above, so frames with unordered channels match the
    // default layout stored for them earlier.
    if (s.resampler && s.rate == input.sample_rate && s.format == input.format &&
        av_channel_layout_compare(&s.layout, &layout) == 0)
    {
        // A layout can own memory, so this early way out has to release it.
        av_channel_layout_uninit(&layout);
        return MOVIE_S_OK;
    }
    swr_free(&s.resampler);
    av_channel_layout_uninit(&s.layout);
    // The plain assignment hands over what the local layout owns: it must not be released here as
    // well, and the old layout had to be released first.
    s.layout = layout;
    s.rate = input.sample_rate;
    s.format = input.format;
    AVChannelLayout stereo = {};
    av_channel_layout_default(&stereo, kChannels);
    int made = swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &s.layout,
                                         AVSampleFormat(s.format), s.rate, 0, nullptr);
    // A mono movie sounds at full strength on both sides, not 3 dB down as a centre channel would.
    static const double kMonoToStereo[kChannels] = {1.0, 1.0};
    // The matrix has to be set after the resampler is allocated and before swr_init.
    if (made >= 0 && s.layout.nb_channels == 1)
        made = swr_set_matrix(s.resampler, kMonoToStereo, 1);
    if (made < 0 || swr_init(s.resampler) < 0)
    {
        // With the pointer null again, the next frame builds a new resampler instead of matching a
        // half-made one.
        swr_free(&s.resampler);
        return MOVIE_E_DECODE;
    }
    return MOVIE_S_OK;
}

HRESULT cMovieSoundReader::Resample(std::vector<std::int16_t>& samples, bool drain)
{
    cState& s = *m_State;
    if (!drain)
    {
        const HRESULT prepared = PrepareResampler();
        if (prepared < 0)
            return prepared;
    }
    const int inputFrames = drain ? 0 : s.decoded->nb_samples;
    // An upper bound that includes what the resampler still holds. The vector grows by it and is
    // then cut to what came out: with 1000 samples, a bound of 500 frames and 480 converted, it
    // goes to 2000 and back to 1960.
    const int capacity = swr_get_out_samples(s.resampler, inputFrames);
    if (capacity < 0)
        return MOVIE_E_DECODE;
    const std::size_t start = samples.size();
    samples.resize(start + std::size_t(capacity) * kChannels);
    std::uint8_t* output = reinterpret_cast<std::uint8_t*>(samples.data() + start);
    // A null input tells swr_convert to flush; otherwise extended_data has a pointer for each
    // plane, however many channels there are.
    const auto** input = drain ? nullptr : const_cast<const std::uint8_t**>(s.decoded->extended_data);
    const int converted = swr_convert(s.resampler, &output, capacity, input, inputFrames);
    samples.resize(start + std::size_t(converted > 0 ? converted : 0) * kChannels);
    return converted < 0 ? MOVIE_E_DECODE : MOVIE_S_OK;
}
