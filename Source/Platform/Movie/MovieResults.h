// The results of the movie layer, in the HRESULT form the rest of the
// platform layer answers in: negative codes are failures, 0 and the positive
// codes are kinds of success.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;

// A frame is there, or the call did what it was asked.
inline constexpr HRESULT MOVIE_S_OK = 0;
// The movie has ended: no frame will follow.
inline constexpr HRESULT MOVIE_S_ENDOFSTREAM = 0x00043001;
// Nothing new yet: the next frame is not due (the caller may look at its input and ask again).
inline constexpr HRESULT MOVIE_S_PENDING = 0x00043002;

// The bytes are not a movie this layer reads (no AVI file, or a damaged one).
inline constexpr HRESULT MOVIE_E_BADFILE = static_cast<HRESULT>(0x80043010u);
// The movie holds no video stream.
inline constexpr HRESULT MOVIE_E_NOVIDEO = static_cast<HRESULT>(0x80043011u);
// The pictures are empty or larger than cMovieReader::kMaxFrameSide on a side.
inline constexpr HRESULT MOVIE_E_FRAMESIZE = static_cast<HRESULT>(0x80043012u);
// No decoder for the movie's pictures or sound.
inline constexpr HRESULT MOVIE_E_NODECODER = static_cast<HRESULT>(0x80043013u);
// The movie's data could not be read or decoded.
inline constexpr HRESULT MOVIE_E_DECODE = static_cast<HRESULT>(0x80043014u);
// Memory for decoding ran out.
inline constexpr HRESULT MOVIE_E_OUTOFMEMORY = static_cast<HRESULT>(0x80043015u);
