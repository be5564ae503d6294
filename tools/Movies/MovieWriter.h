// Writes AVI movies with libavcodec: the generator of the bundled intro
// movies uses it, and so do the tests, which make their own small movies.
//
// The caller draws every picture (X8R8G8B8, rows top first) and computes
// every sound sample; the writer converts, encodes and interleaves them.
// Encoding runs on one thread with FFmpeg's bit-exact switches, so the same
// input gives the same bytes on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cMovieSpec
{
    // A size of 0 x 0 writes a movie without pictures.
    int width = 0;
    int height = 0;
    int framesPerSecond = 25;
    int frameCount = 0;
    // "mpeg4", or "rawvideo" for pictures stored as they are (YUV 4:2:0).
    std::string videoCodec = "mpeg4";
    // mpeg4 quantiser: 1 (best) to 31.
    int quality = 3;
    // Fills the `width` x `height` pixels of picture `index`.
    std::function<void(int index, std::uint32_t* pixels)> draw;

    // No sound when the rate is 0. The sound lasts `soundSeconds`, or as
    // long as the pictures when that is 0, and is stored as 16-bit PCM.
    int sampleRate = 0;
    int channels = 1;
    double soundSeconds = 0.0;
    // Fills `count` frames (interleaved) starting at frame `first`.
    std::function<void(std::int64_t first, int count, std::int16_t* samples)> sound;

    // Sees each encoded picture before it is written (tests damage one this way).
    std::function<void(int index, std::vector<std::uint8_t>& packet)> onPicturePacket;
};

// Writes the movie to `path`; false with `error` set when it cannot.
bool WriteMovie(const std::string& path, const cMovieSpec& spec, std::string& error);
