// AVI writing over libavformat and libavcodec.
#include "MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace
{
// Upper bound on the sample frames sent to the encoder in one go. PCM sets no frame size of its
// own, so shorter frames are fine too.
constexpr int kSoundFrameSize = 1024;

// What one stream needs. The stream belongs to the output context, while the codec context and
// frame are freed by cWriter's destructor. A null codec marks a kind of content the movie does not
// have.
struct cStreamEncoder
{
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
};

// Serves one movie and keeps references to the spec and the error text, so both must outlive it.
class cWriter
{
public:
    cWriter(const cMovieSpec& spec, std::string& error) : m_Spec(spec), m_Error(error) {}
    ~cWriter();

    bool Write(const std::string& path);

private:
    bool Fail(const std::string& text)
    {
        m_Error = text;
        return false;
    }
    bool HasPictures() const { return m_Spec.width > 0 && m_Spec.height > 0; }
    bool HasSound() const { return m_Spec.sampleRate > 0 && m_Spec.channels > 0; }

    bool AddPictures();
    bool AddSound();
    bool OpenEncoder(cStreamEncoder& encoder, const AVCodec* codec);
    bool WritePicture(int index);
    bool WriteSoundUntil(std::int64_t frames);
    bool Encode(cStreamEncoder& encoder, AVFrame* frame);
    void Damage(AVPacket* packet);

    const cMovieSpec& m_Spec;
    std::string& m_Error;
    AVFormatContext* m_Output = nullptr;
    cStreamEncoder m_Pictures;
    cStreamEncoder m_Sound;
    SwsContext* m_Converter = nullptr;
    AVPacket* m_Packet = nullptr;
    std::vector<std::uint32_t> m_Canvas;
    // Sample frames handed to the encoder so far, counted once for all channels; also the
    // timestamp of the next sound frame.
    std::int64_t m_SoundWritten = 0;
    int m_PicturePackets = 0;
};

// Runs after success and after failure at any step; the free functions accept members that are
// still null.
cWriter::~cWriter()
{
    for (cStreamEncoder* encoder : {&m_Pictures, &m_Sound})
    {
        avcodec_free_context(&encoder->codec);
        av_frame_free(&encoder->frame);
    }
    sws_freeContext(m_Converter);
    av_packet_free(&m_Packet);
    if (m_Output)
    {
        // Freeing the format context does not close its file, so that has to happen first.
        avio_closep(&m_Output->pb);
        avformat_free_context(m_Output);
    }
}

bool cWriter::Write(const std::string& path)
{
    if (avformat_alloc_output_context2(&m_Output, nullptr, "avi", path.c_str()) < 0)
        return Fail("no AVI muxer");
    m_Output->flags |= AVFMT_FLAG_BITEXACT;
    m_Packet = av_packet_alloc();
    // The Add methods return false without a text when an allocation fails, and the empty error is
    // turned into "out of memory" here. Both streams must exist before the header is written.
    if (!m_Packet || (HasPictures() && !AddPictures()) || (HasSound() && !AddSound()))
        return m_Error.empty() ? Fail("out of memory") : false;
    if (avio_open(&m_Output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return Fail("cannot create " + path);
    if (avformat_write_header(m_Output, nullptr) < 0)
        return Fail("cannot write the header");
    const int frames = HasPictures() ? m_Spec.frameCount : 0;
    const double seconds = m_Spec.soundSeconds > 0.0 ? m_Spec.soundSeconds : double(frames) / m_Spec.framesPerSecond;
    // Without soundSeconds, 50 pictures at 25 a second give 2.0 seconds, which at 22050 Hz is
    // 44100 sample frames.
    const auto soundFrames = std::int64_t(seconds * m_Spec.sampleRate);
    // The sound of each picture's time goes in right after it, as players expect.
    for (int i = 0; i < frames; ++i)
    {
        // Counted from the start of the movie, so rounding never adds up: 22050 Hz at 24 pictures
        // a second gives 918, 1837, 2756, 3675. The 64-bit product keeps long movies from
        // overflowing.
        const std::int64_t until = std::int64_t(i + 1) * m_Spec.sampleRate / m_Spec.framesPerSecond;
        if (!WritePicture(i) || !WriteSoundUntil(std::min(until, soundFrames)))
            return false;
    }
    // Writes what outlasts the pictures, or the whole sound when there are none.
    if (!WriteSoundUntil(soundFrames))
        return false;
    // A null frame tells an encoder that no more input follows, so it gives up the packets it
    // still holds. This must come before the trailer, which closes the movie.
    for (cStreamEncoder* encoder : {&m_Pictures, &m_Sound})
        if (encoder->codec && !Encode(*encoder, nullptr))
            return false;
    if (av_write_trailer(m_Output) < 0)
        return Fail("cannot write the trailer");
    return true;
}

// Callers fill in the format, time base and quality first, because the encoder reads them when it
// opens. The stream then copies its parameters from the opened encoder, including any header data
// made while opening.
bool cWriter::OpenEncoder(cStreamEncoder& encoder, const AVCodec* codec)
{
    encoder.codec->thread_count = 1;
    encoder.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (m_Output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.codec, codec, nullptr) < 0)
        return Fail(std::string("cannot open the encoder ") + codec->name);
    encoder.stream = avformat_new_stream(m_Output, nullptr);
    if (!encoder.stream || avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec) < 0)
        return Fail("cannot add a stream");
    // Only a wish: the muxer may choose another time base when the header is written, which is why
    // Encode rescales every packet.
    encoder.stream->time_base = encoder.codec->time_base;
    encoder.frame = av_frame_alloc();
    return encoder.frame != nullptr;
}

bool cWriter::AddPictures()
{
    const AVCodec* codec = avcodec_find_encoder_by_name(m_Spec.videoCodec.c_str());
    if (!codec)
        return Fail("no encoder " + m_Spec.videoCodec);
    // Stored in the member at once, so the destructor frees it whichever later step fails.
    AVCodecContext* c = m_Pictures.codec = avcodec_alloc_context3(codec);
    if (!c)
        return false;
    c->width = m_Spec.width;
    c->height = m_Spec.height;
    // One tick is one picture, which lets WritePicture use the index as the timestamp.
    c->time_base = {1, m_Spec.framesPerSecond};
    c->framerate = {m_Spec.framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = m_Spec.framesPerSecond;
    // Without B-pictures, packets leave the encoder in picture order, so the index given to
    // onPicturePacket follows the order of the pictures.
    c->max_b_frames = 0;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // The flag above asks for a constant quantiser, which the library takes in its lambda units;
    // hence the factor.
    c->global_quality = FF_QP2LAMBDA * m_Spec.quality;
    if (!OpenEncoder(m_Pictures, codec))
        return false;
    AVFrame* frame = m_Pictures.frame;
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    // BGR0 names bytes in memory order, which is how a little-endian machine stores an X8R8G8B8
    // value. The size stays the same; only the pixel format changes.
    m_Converter = sws_getContext(c->width, c->height, AV_PIX_FMT_BGR0, c->width, c->height, c->pix_fmt,
                                 SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    m_Canvas.resize(std::size_t(c->width) * std::size_t(c->height));
    return av_frame_get_buffer(frame, 0) >= 0 && m_Converter;
}

bool cWriter::AddSound()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!codec)
        return Fail("no PCM encoder");
    AVCodecContext* c = m_Sound.codec = avcodec_alloc_context3(codec);
    if (!c)
        return false;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = m_Spec.sampleRate;
    av_channel_layout_default(&c->ch_layout, m_Spec.channels);
    // One tick is one sample frame, so m_SoundWritten serves directly as the timestamp.
    c->time_base = {1, m_Spec.sampleRate};
    if (!OpenEncoder(m_Sound, codec))
        return false;
    AVFrame* frame = m_Sound.frame;
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    // av_frame_get_buffer sizes the buffer from this count, the format and the channel layout, so
    // all three are set before it.
    frame->nb_samples = kSoundFrameSize;
    return av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
}

bool cWriter::WritePicture(int index)
{
    // Every picture starts black, with nothing left from the one before; without a draw callback
    // the pictures stay black.
    std::fill(m_Canvas.begin(), m_Canvas.end(), 0u);
    if (m_Spec.draw)
        m_Spec.draw(index, m_Canvas.data());
    AVFrame* frame = m_Pictures.frame;
    // The encoder may still refer to the last picture's buffer; in that case the frame gets its
    // own before it is overwritten.
    if (av_frame_make_writable(frame) < 0)
        return Fail("out of memory");
    const std::uint8_t* planes[4] = {reinterpret_cast<const std::uint8_t*>(m_Canvas.data()), nullptr, nullptr,
                                     nullptr};
    const int strides[4] = {m_Spec.width * 4, 0, 0, 0};
    sws_scale(m_Converter, planes, strides, 0, m_Spec.height, frame->data, frame->linesize);
    frame->pts = index;
    return Encode(m_Pictures, frame);
}

// The target is a position from the start of the sound, not an amount, and a target already
// reached writes nothing. From 0 to 2756 it sends frames of 1024, 1024 and 708.
bool cWriter::WriteSoundUntil(std::int64_t frames)
{
    if (!m_Sound.codec)
        return true;
    AVFrame* frame = m_Sound.frame;
    while (m_SoundWritten < frames)
    {
        if (av_frame_make_writable(frame) < 0)
            return Fail("out of memory");
        frame->nb_samples = int(std::min<std::int64_t>(kSoundFrameSize, frames - m_SoundWritten));
        auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
        // Two bytes a sample. Clearing first gives silence when there is no sound callback or it
        // leaves samples untouched.
        std::memset(samples, 0, std::size_t(frame->nb_samples) * std::size_t(m_Spec.channels) * 2);
        if (m_Spec.sound)
            m_Spec.sound(m_SoundWritten, frame->nb_samples, samples);
        frame->pts = m_SoundWritten;
        m_SoundWritten += frame->nb_samples;
        if (!Encode(m_Sound, frame))
            return false;
    }
    return true;
}

// Sends one frame, or null to finish, and then takes every packet that is ready. Emptying the
// encoder each time means it can accept the next frame.
bool cWriter::Encode(cStreamEncoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.codec, frame) < 0)
        return Fail("cannot encode");
    for (;;)
    {
        const int received = avcodec_receive_packet(encoder.codec, m_Packet);
        // EAGAIN means it wants more input, EOF that it is drained after the null frame; both are
        // normal ends here.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return Fail("cannot encode");
        if (&encoder == &m_Pictures)
            Damage(m_Packet);
        av_packet_rescale_ts(m_Packet, encoder.codec->time_base, encoder.stream->time_base);
        m_Packet->stream_index = encoder.stream->index;
        // Takes over the packet's data and leaves the packet blank, so m_Packet can be used again
        // without an unref. It may hold packets back to order the two streams by time.
        if (av_interleaved_write_frame(m_Output, m_Packet) < 0)
            return Fail("cannot write a packet");
    }
}

// Lets the callback edit a copy of the packet, then fits the packet to the new size and copies the
// bytes back. If 100 bytes become 120, the packet grows by 20; if they become 60, it shrinks.
void cWriter::Damage(AVPacket* packet)
{
    const int index = m_PicturePackets++;
    if (!m_Spec.onPicturePacket)
        return;
    std::vector<std::uint8_t> bytes(packet->data, packet->data + packet->size);
    m_Spec.onPicturePacket(index, bytes);
    // The payload may be shared with other holders, so the packet needs its own copy before bytes
    // change.
    if (av_packet_make_writable(packet) < 0)
        return;
    const int size = int(bytes.size());
    if (size > packet->size && av_grow_packet(packet, size - packet->size) < 0)
        return;
    if (size < packet->size)
        av_shrink_packet(packet, size);
    std::memcpy(packet->data, bytes.data(), bytes.size());
}
} // namespace

bool WriteMovie(const std::string& path, const cMovieSpec& spec, std::string& error)
{
    // Write takes an empty error to mean that no step has reported one, so text from an earlier
    // call must go.
    error.clear();
    cWriter writer(spec, error);
    return writer.Write(path);
}
