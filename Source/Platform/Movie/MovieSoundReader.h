// cMovieSoundReader: the sound of a movie, decoded and resampled to 16-bit
// stereo PCM at one fixed rate, whatever the movie stores.
//
// A movie without sound, or with sound no decoder here reads or stored at a
// rate no sound is stored at, plays silent: the reader then has no sound.
#pragma once

#include "Platform/Movie/MovieResults.h"

#include <cstdint>
#include <memory>
#include <vector>

class cMovieBytes;

class cMovieSoundReader
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    // Sound stored at a higher rate is damaged: resampling it would take
    // seconds and gigabytes before the first sample.
    static constexpr int kMaxStoredRate = 384000;

    cMovieSoundReader();
    ~cMovieSoundReader();

    // MOVIE_S_OK with or without sound; MOVIE_E_BADFILE or MOVIE_E_OUTOFMEMORY.
    HRESULT Open(std::unique_ptr<cMovieBytes> bytes);
    bool HasSound() const { return m_State != nullptr; }

    // Appends at least `frames` frames (interleaved samples) unless the sound
    // ends first: MOVIE_S_OK, MOVIE_S_ENDOFSTREAM once everything is read,
    // or MOVIE_E_DECODE / MOVIE_E_OUTOFMEMORY.
    HRESULT Read(std::vector<std::int16_t>& samples, int frames);

private:
    struct cState;

    HRESULT Resample(std::vector<std::int16_t>& samples, bool drain);
    HRESULT PrepareResampler();

    std::unique_ptr<cState> m_State;
};
