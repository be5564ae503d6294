// What the movie fuzz target does with one input, shared by the libFuzzer
// executable and by the normal test that replays the kept inputs.
//
// The bytes are a movie in memory: its pictures are read to the end, and so
// is its sound. Neither reader may read out of bounds, loop forever or fail
// other than by returning a failure result.
#pragma once

#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieReader.h"
#include "Platform/Movie/MovieSoundReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movie_fuzz
{
// A correct reader ends; the bounds only turn a hang into a finding.
constexpr int kMostPictures = 2000;
constexpr int kMostSoundReads = 20000;

inline int FuzzMovie(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    cMovieReader pictures;
    if (pictures.Open(cMovieBytes::FromMemory(bytes)) == MOVIE_S_OK)
    {
        cMovieFrame frame;
        for (int i = 0; i < kMostPictures && pictures.ReadFrame(frame) == MOVIE_S_OK; ++i)
        {
        }
    }
    cMovieSoundReader sound;
    if (sound.Open(cMovieBytes::FromMemory(bytes)) == MOVIE_S_OK)
    {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < kMostSoundReads && sound.Read(samples, 4096) == MOVIE_S_OK; ++i)
            samples.clear();
    }
    return 0;
}
} // namespace movie_fuzz
