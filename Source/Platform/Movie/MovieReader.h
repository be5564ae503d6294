// cMovieReader: the pictures of a movie, decoded one after the other and
// converted to X8R8G8B8 at the size the movie declares.
//
// A movie is data: one without a video stream, or whose pictures are larger
// than kMaxFrameSide on a side, is refused when it opens; a picture that
// cannot be decoded is an error of that read. A picture the decoder hands
// out at another size than declared is scaled to the declared one, so every
// frame fits the surface made for the movie.
#pragma once

#include "Platform/Movie/MovieResults.h"

#include <cstdint>
#include <memory>
#include <vector>

class cMovieBytes;

struct cMovieFrame
{
    int width = 0;
    int height = 0;
    // X8R8G8B8 (bytes B, G, R, X), rows top first, `width` pixels a row.
    std::vector<std::uint32_t> pixels;
    // When the frame is due, in seconds from the start of the movie.
    double time = 0.0;
};

class cMovieReader
{
public:
    static constexpr int kMaxFrameSide = 4096;

    cMovieReader();
    ~cMovieReader();

    // MOVIE_S_OK, or MOVIE_E_BADFILE, MOVIE_E_NOVIDEO, MOVIE_E_FRAMESIZE,
    // MOVIE_E_NODECODER, MOVIE_E_OUTOFMEMORY.
    HRESULT Open(std::unique_ptr<cMovieBytes> bytes);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // How long a frame stays (the movie's frame rate; 1/25 s when it gives none).
    double GetFrameDuration() const { return m_FrameDuration; }

    // The next frame: MOVIE_S_OK, MOVIE_S_ENDOFSTREAM after the last one,
    // or MOVIE_E_DECODE / MOVIE_E_OUTOFMEMORY.
    HRESULT ReadFrame(cMovieFrame& frame);

private:
    struct cState;

    HRESULT Convert(cMovieFrame& frame);
    double TimeOfDecodedFrame();

    std::unique_ptr<cState> m_State;
    int m_Width = 0;
    int m_Height = 0;
    double m_FrameDuration = 0.0;
    double m_LastTime = 0.0;
    bool m_HadFrame = false;
};
