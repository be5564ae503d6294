// cMovieSound: a movie's sound streamed through a looping DirectSound buffer.
//
// The buffer holds one second. The sound is decoded about a second ahead of
// the movie's clock and written into the part of the ring the play cursor
// has passed; after the end the ring is filled with silence, so nothing old
// comes round again. The sound is over once the play cursor has passed its
// end: an output that starts late or runs a little slow still plays it to
// the last sample. An output that stalls cannot hold the movie, though: the
// sound counts as over kDrainGrace after its end on the movie's clock.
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
    static constexpr double kDrainGrace = 0.25;

    // Without a device, or when the buffer cannot be made, the movie is silent.
    cMovieSound(IDirectSound8* device, std::unique_ptr<cMovieSoundReader> reader);
    ~cMovieSound();
    cMovieSound(const cMovieSound&) = delete;
    cMovieSound& operator=(const cMovieSound&) = delete;

    // Decodes the first second, fills the buffer and starts it.
    HRESULT Start();
    // `time` is the movie's clock in seconds since Start.
    HRESULT Update(double time);
    // Until when the movie must wait for the sound, in seconds from Start: 0
    // without sound, infinity while its end has not been decoded yet, then
    // its end plus the grace until it has played out, and its end after.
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
    bool m_PlayedOut = false;
    // Byte counts since Start; the ring position is the count modulo its size.
    std::int64_t m_Written = 0;
    std::int64_t m_Played = 0;
    // Where the last sample went, once everything is written (-1 before).
    std::int64_t m_SoundEnd = -1;
    DWORD m_LastCursor = 0;
};
