// cMovieSound: a movie's sound streamed through a looping DirectSound buffer.
//
// The buffer holds one second. The sound is decoded about a second ahead of
// the movie's clock and written into the part of the ring the play cursor
// has passed; after the end the ring is filled with silence, so nothing old
// comes round again, and the buffer stops once the movie's clock has passed
// the end. The end is counted on the movie's clock, not on the play cursor,
// so a movie ends on time even on an output that plays nothing.
#pragma once

#include "Platform/DirectSound/DirectSound.h"
#include "Platform/Movie/MovieResults.h"

#include <cstdint>
#include <memory>
#include <vector>

class cMovieSoundReader;

class cMovieSound
{
public:
    // Without a device, or when the buffer cannot be made, the movie is silent.
    cMovieSound(IDirectSound8* device, std::unique_ptr<cMovieSoundReader> reader);
    ~cMovieSound();
    cMovieSound(const cMovieSound&) = delete;
    cMovieSound& operator=(const cMovieSound&) = delete;

    // Decodes the first second, fills the buffer and starts it.
    HRESULT Start();
    // `time` is the movie's clock in seconds since Start.
    HRESULT Update(double time);
    // Seconds from Start to the end of the sound: 0 when there is none,
    // infinity while its end has not been decoded yet.
    double GetEndTime() const;
    void Stop();

private:
    HRESULT DecodeUntil(double time);
    void TrackPlayCursor();
    void WriteFreeSpace();
    void WriteRing(const std::int16_t* samples, DWORD bytes);

    std::unique_ptr<cMovieSoundReader> m_Reader;
    IDirectSoundBuffer* m_Buffer = nullptr;
    // Decoded and not yet written to the ring.
    std::vector<std::int16_t> m_Pending;
    std::size_t m_PendingStart = 0;
    std::int64_t m_DecodedFrames = 0;
    bool m_Ended = false;
    // Byte counts since Start; the ring position is the count modulo its size.
    std::int64_t m_Written = 0;
    std::int64_t m_Played = 0;
    DWORD m_LastCursor = 0;
};
