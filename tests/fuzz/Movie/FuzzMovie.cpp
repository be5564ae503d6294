// libFuzzer target: the movie readers (see MovieFuzzBody.h).
#include "fuzz/Movie/MovieFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return movie_fuzz::FuzzMovie(data, size);
}
