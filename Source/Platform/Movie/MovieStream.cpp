// Pacing of a movie's pictures by their time stamps, with its sound fed beside them.
#include "Platform/Movie/MovieStream.h"

#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieClock.h"
#include "Platform/Movie/MovieSound.h"
#include "Platform/Movie/MovieSoundReader.h"

#include <algorithm>

// Hands out pictures one at a time as the clock reaches them. The order of calls is Open, Run,
// then Update until it reports the end or a failure. An Update has ReadNextFrame keep one picture
// ready in m_Frame, then loops: it feeds the sound, asks DueTime what it is waiting for, and
// sleeps a short step. Picture and sound times count from m_Start, while those given to the clock
// are absolute.
cMovieStream::cMovieStream(std::shared_ptr<cMovieClock> clock) : m_Clock(std::move(clock)) {}

cMovieStream::~cMovieStream() = default;

HRESULT cMovieStream::Open(std::unique_ptr<cMovieBytes> bytes, IDirectSound8* sound)
{
    if (!bytes)
        return MOVIE_E_BADFILE;
    auto soundReader = std::make_unique<cMovieSoundReader>();
    // The sound reads through its own reopened bytes, which must be taken before the originals are
    // moved away.
    const HRESULT soundOpened = soundReader->Open(bytes->Reopen());
    const HRESULT opened = m_Pictures.Open(std::move(bytes));
    if (opened < 0)
        return opened;
    if (soundOpened < 0)
        soundReader.reset();
    m_Sound = std::make_unique<cMovieSound>(sound, std::move(soundReader));
    return MOVIE_S_OK;
}

HRESULT cMovieStream::Run()
{
    m_Start = m_Clock->Now();
    return m_Sound ? m_Sound->Start() : MOVIE_S_OK;
}

HRESULT cMovieStream::Update(const cMovieFrame*& frame)
{
    frame = nullptr;
    const HRESULT read = ReadNextFrame();
    if (read < 0)
        return read;
    // Compared on the clock itself: a time taken back from an elapsed one may round below it.
    const double deadline = m_Clock->Now() + kLongestWait;
    for (;;)
    {
        const double now = m_Clock->Now();
        const HRESULT fed = m_Sound ? m_Sound->Update(now - m_Start) : MOVIE_S_OK;
        if (fed < 0)
            return fed;
        // The end's time can become known while waiting (the sound's end is decoded late).
        const double due = m_Start + DueTime();
        if (now >= due)
            break;
        if (now >= deadline)
            return MOVIE_S_PENDING;
        // With a picture due in 30 ms this wakes after about 10, 20 and 30 ms, feeding the ring
        // each time.
        m_Clock->WaitUntil(std::min({due, deadline, now + kSoundInterval}));
    }
    if (!m_FrameWaiting)
        return MOVIE_S_ENDOFSTREAM;
    m_FrameWaiting = false;
    frame = &m_Frame;
    return MOVIE_S_OK;
}

void cMovieStream::Stop()
{
    if (m_Sound)
        m_Sound->Stop();
}

HRESULT cMovieStream::ReadNextFrame()
{
    // A picture read by an earlier Update that was not due yet stays in m_Frame; reading on would
    // overwrite it unseen.
    if (m_FrameWaiting || m_PicturesEnded)
        return MOVIE_S_OK;
    const HRESULT read = m_Pictures.ReadFrame(m_Frame);
    if (read < 0)
        return read;
    if (read == MOVIE_S_ENDOFSTREAM)
    {
        m_PicturesEnded = true;
        return MOVIE_S_OK;
    }
    m_FrameWaiting = true;
    // The maximum keeps a picture with an earlier time stamp from pulling the end back.
    m_PicturesEnd = std::max(m_PicturesEnd, m_Frame.time + m_Pictures.GetFrameDuration());
    return MOVIE_S_OK;
}

double cMovieStream::DueTime() const
{
    if (m_FrameWaiting)
        return m_Frame.time;
    return std::max(m_PicturesEnd, m_Sound ? m_Sound->GetEndTime() : 0.0);
}
