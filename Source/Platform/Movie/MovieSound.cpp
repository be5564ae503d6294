// A movie's sound in a streaming DirectSound buffer.
#include "Platform/Movie/MovieSound.h"

#include "Platform/Movie/MovieSoundReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Streams the reader's samples through a looping ring buffer. Start and Update both decode through
// DecodeUntil into the queue m_Pending, then WriteFreeSpace moves what fits from the queue into
// the ring; Update reads the play cursor in between, so that the part played since the last call
// counts as free. Positions are running byte counts, and m_Written - m_Played is what the ring
// still has to play. Start comes before Update, and Update must come often enough that less than
// one whole ring plays between two calls.
constexpr int kRate = cMovieSoundReader::kRate;
constexpr int kChannels = cMovieSoundReader::kChannels;
// One sample for each channel: 2 * 2 = 4 bytes, so the ring below takes 44100 * 4 = 176400 bytes.
constexpr DWORD kFrameBytes = kChannels * sizeof(std::int16_t);
// The ring, and how far ahead of the clock the sound is decoded.
constexpr DWORD kRingBytes = kRate * kFrameBytes;
constexpr double kDecodeAhead = 1.0;

// Copies the samples on (null: silence) into one locked area of the ring.
void CopyOrSilence(void* area, const std::int16_t*& samples, DWORD bytes)
{
    if (!samples)
    {
        std::memset(area, 0, bytes);
        return;
    }
    std::memcpy(area, samples, bytes);
    // The caller's pointer moves on, so a second call for the wrapped part of the ring continues
    // where the first one stopped.
    samples += bytes / sizeof(std::int16_t);
}
} // namespace

cMovieSound::cMovieSound(IDirectSound8* device, std::unique_ptr<cMovieSoundReader> reader)
{
    if (!device || !reader || !reader->HasSound())
        return;
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, kChannels, kRate, kRate * kFrameBytes, kFrameBytes, 16, 0};
    // The intro plays whether or not the window has the focus.
    const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_GLOBALFOCUS, kRingBytes, 0, &format, {}};
    // The reader is kept only together with a buffer: with m_Reader null GetEndTime answers 0, and
    // the movie does not wait for sound that cannot play.
    if (device->CreateSoundBuffer(&desc, &m_Buffer, nullptr) != DS_OK)
        m_Buffer = nullptr;
    else
        m_Reader = std::move(reader);
}

cMovieSound::~cMovieSound()
{
    Stop();
    if (m_Buffer)
        m_Buffer->Release();
}

HRESULT cMovieSound::Start()
{
    if (!m_Buffer)
        return MOVIE_S_OK;
    const HRESULT decoded = DecodeUntil(0.0);
    if (decoded < 0)
        return decoded;
    WriteFreeSpace();
    m_Buffer->Play(0, 0, DSBPLAY_LOOPING);
    return MOVIE_S_OK;
}

HRESULT cMovieSound::Update(double time)
{
    if (!m_Buffer || m_PlayedOut)
        return MOVIE_S_OK;
    const HRESULT decoded = DecodeUntil(time);
    if (decoded < 0)
        return decoded;
    // The cursor is read before the end is tested and before anything is written, as both go by
    // m_Played.
    TrackPlayCursor();
    m_PlayedOut = m_SoundEnd >= 0 && m_Played >= m_SoundEnd;
    // The second test ends the sound by the clock: with an end at 10 s and a cursor that stands
    // still, the Update at 10.25 s stops the buffer.
    if (m_PlayedOut || time >= GetEndTime())
    {
        m_PlayedOut = true;
        Stop();
        return MOVIE_S_OK;
    }
    WriteFreeSpace();
    return MOVIE_S_OK;
}

double cMovieSound::GetEndTime() const
{
    if (!m_Reader)
        return 0.0;
    if (!m_Ended)
        return std::numeric_limits<double>::infinity();
    const double end = double(m_DecodedFrames) / kRate;
    return m_PlayedOut ? end : end + kDrainGrace;
}

void cMovieSound::Stop()
{
    if (m_Buffer)
        m_Buffer->Stop();
}

HRESULT cMovieSound::DecodeUntil(double time)
{
    // Counted in frames from the start: a time of 0.5 s gives (0.5 + 1.0) * 44100 = 66150.
    const auto target = std::int64_t((time + kDecodeAhead) * kRate);
    while (!m_Ended && m_DecodedFrames < target)
    {
        const std::size_t before = m_Pending.size();
        const HRESULT read = m_Reader->Read(m_Pending, int(target - m_DecodedFrames));
        if (read < 0)
            return read;
        // Read may append more than it was asked for, so the frames are counted by how much the
        // queue has grown.
        m_DecodedFrames += std::int64_t((m_Pending.size() - before) / kChannels);
        m_Ended = read == MOVIE_S_ENDOFSTREAM;
    }
    return MOVIE_S_OK;
}

void cMovieSound::TrackPlayCursor()
{
    DWORD cursor = 0;
    if (m_Buffer->GetCurrentPosition(&cursor, nullptr) != DS_OK)
        return;
    // Adding the ring size keeps the difference positive when the cursor has wrapped: from 176000
    // to 400 is (400 - 176000 + 176400) % 176400 = 800 bytes.
    m_Played += (std::int64_t(cursor) - m_LastCursor + kRingBytes) % kRingBytes;
    m_LastCursor = cursor;
    // Fallen behind: what follows is written from the play cursor on.
    m_Written = std::max(m_Written, m_Played);
}

void cMovieSound::WriteFreeSpace()
{
    auto space = DWORD(kRingBytes - (m_Written - m_Played));
    const std::size_t waiting = m_Pending.size() - m_PendingStart;
    const auto bytes = DWORD(std::min<std::size_t>(waiting * sizeof(std::int16_t), space));
    if (bytes > 0)
    {
        WriteRing(m_Pending.data() + m_PendingStart, bytes);
        m_PendingStart += bytes / sizeof(std::int16_t);
        space -= bytes;
    }
    // Written samples leave the queue in one move now and then, not at every write.
    if (m_PendingStart * 2 > m_Pending.size())
    {
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + std::ptrdiff_t(m_PendingStart));
        m_PendingStart = 0;
    }
    // A queue written to its end is erased above, since m_PendingStart * 2 then exceeds its size;
    // empty therefore means that no sample is left.
    if (!m_Ended || !m_Pending.empty())
        return;
    // Set once: the silence that follows moves m_Written on but is no part of the sound.
    if (m_SoundEnd < 0)
        m_SoundEnd = m_Written;
    if (space > 0)
        WriteRing(nullptr, space);
}

void cMovieSound::WriteRing(const std::int16_t* samples, DWORD bytes)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // An area that runs past the end of the ring comes back in two parts, the second one at the
    // ring's start.
    if (m_Buffer->Lock(DWORD(m_Written % kRingBytes), bytes, &first, &firstBytes, &second, &secondBytes, 0) != DS_OK)
        return;
    CopyOrSilence(first, samples, firstBytes);
    if (second)
        CopyOrSilence(second, samples, secondBytes);
    m_Buffer->Unlock(first, firstBytes, second, secondBytes);
    m_Written += bytes;
}
