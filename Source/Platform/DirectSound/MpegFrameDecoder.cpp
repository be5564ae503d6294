// libmpg123 in feed mode, one frame at a time.
#include "Platform/DirectSound/MpegFrameDecoder.h"

#include <mpg123.h>

#include <mutex>

namespace
{
void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
} // namespace

struct cMpegFrameDecoder::cCore
{
    mpg123_handle* handle = nullptr;

    cCore()
    {
        InitLibrary();
        handle = mpg123_new(nullptr, nullptr);
        if (!handle)
            return;
        // Whole frames are fed, so the core need not wait for the next header
        // to trust a frame; no resync, the adapter already found the frame.
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC | MPG123_NO_READAHEAD, 0);
        mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
        mpg123_format_none(handle);
        const long* rates = nullptr;
        std::size_t count = 0;
        mpg123_rates(&rates, &count);
        for (std::size_t i = 0; i < count; ++i)
            mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(handle);
    }

    ~cCore()
    {
        if (handle)
            mpg123_delete(handle);
    }
};

cMpegFrameDecoder::cMpegFrameDecoder() : m_Core(std::make_unique<cCore>())
{
}

cMpegFrameDecoder::~cMpegFrameDecoder() = default;

void cMpegFrameDecoder::Reset()
{
    m_Core = std::make_unique<cCore>();
}

bool cMpegFrameDecoder::DecodeFrame(const std::uint8_t* frame, std::size_t bytes, std::vector<std::int16_t>& samples)
{
    mpg123_handle* h = m_Core->handle;
    if (!h || mpg123_feed(h, frame, bytes) != MPG123_OK)
        return false;
    for (;;)
    {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t produced = 0;
        const int result = mpg123_decode_frame(h, &number, &audio, &produced);
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result != MPG123_OK)
        {
            // Whatever the core kept of a rejected frame must not leak into
            // the next one.
            Reset();
            return false;
        }
        const auto* pcm = reinterpret_cast<const std::int16_t*>(audio);
        samples.insert(samples.end(), pcm, pcm + produced / sizeof(std::int16_t));
        return true;
    }
}
