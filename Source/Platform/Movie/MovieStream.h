// cMovieStream: a movie played against a clock. Its pictures come out one by
// one when their time has come, while its sound streams on beside them.
//
// Update is the heart of it: it waits until the next picture is due and
// hands it out, keeping the sound fed while it waits. It never waits longer
// than kLongestWait, so the caller can look at the user's input between two
// calls even when pictures are far apart. After the last picture it waits
// until that picture's time and the sound are over, then reports the end.
#pragma once

#include "Platform/DirectSound/DirectSound.h"
#include "Platform/Movie/MovieReader.h"
#include "Platform/Movie/MovieResults.h"

#include <memory>

class cMovieBytes;
class cMovieClock;
class cMovieSound;

class cMovieStream
{
public:
    // The longest an Update waits, and the longest the sound goes unfed.
    static constexpr double kLongestWait = 0.05;
    static constexpr double kSoundInterval = 0.01;

    explicit cMovieStream(std::shared_ptr<cMovieClock> clock);
    ~cMovieStream();

    // Opens the pictures, and the sound on `sound` (null: silent). Fails as
    // cMovieReader::Open does; sound that cannot be read leaves the movie silent.
    HRESULT Open(std::unique_ptr<cMovieBytes> bytes, IDirectSound8* sound);
    int GetWidth() const { return m_Pictures.GetWidth(); }
    int GetHeight() const { return m_Pictures.GetHeight(); }

    // Starts the clock of the movie and its sound.
    HRESULT Run();
    // MOVIE_S_OK with the next frame (valid until the next call),
    // MOVIE_S_PENDING when nothing was due yet, MOVIE_S_ENDOFSTREAM at the
    // end, or the failure of a reader.
    HRESULT Update(const cMovieFrame*& frame);
    void Stop();

private:
    HRESULT ReadNextFrame();
    double DueTime() const;

    std::shared_ptr<cMovieClock> m_Clock;
    cMovieReader m_Pictures;
    std::unique_ptr<cMovieSound> m_Sound;
    cMovieFrame m_Frame;
    bool m_FrameWaiting = false;
    bool m_PicturesEnded = false;
    // When the last picture read stops showing.
    double m_PicturesEnd = 0.0;
    double m_Start = 0.0;
};
