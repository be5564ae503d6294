// A 640 x 360 movie of 20 seconds (500 moving pictures and a tone), made
// once with the data tree's movie writer: decoded and converted to X8R8G8B8
// alone, the baseline, against decoded and presented by the intro movie
// player in a real window over the whole screen, on a clock that never
// waits, so every picture is drawn at once. Both report the time of one
// picture (the player's start and end, once a movie, spread over its
// pictures); the player should stay within twice the baseline.
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/MoviePlayer.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieClock.h"
#include "Platform/Movie/MovieReader.h"
#include "Platform/Win32/PathResolver.h"

#include "MovieWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kPictures = 500;

// Bands that slide along and a tone: pictures that change as a real movie's do.
std::filesystem::path MakeMovie()
{
    const auto path = std::filesystem::temp_directory_path() / "vantrel-bench-movie" / "movie.avi";
    std::filesystem::create_directories(path.parent_path());
    cMovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frameCount = kPictures;
    spec.draw = [](int index, std::uint32_t* pixels) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kWidth + x] = std::uint32_t((x + 4 * index) / 40 * 0x3A2F17 + y * 0x000101);
    };
    spec.sampleRate = 44100;
    spec.channels = 2;
    spec.sound = [](std::int64_t first, int count, std::int16_t* samples) {
        for (int i = 0; i < 2 * count; ++i)
            samples[i] = std::int16_t(8000.0 * std::sin(double(first + i / 2) * 0.05));
    };
    std::string error;
    return WriteMovie(path.string(), spec, error) ? path : std::filesystem::path();
}

const std::filesystem::path& Movie()
{
    static const std::filesystem::path movie = MakeMovie();
    return movie;
}

// Time stands still until asked to move, then jumps there.
class cInstantClock : public cMovieClock
{
public:
    double Now() override { return m_Now; }
    void WaitUntil(double time) override { m_Now = std::max(m_Now, time); }

private:
    double m_Now = 0.0;
};
} // namespace

static void BM_DecodeAndConvert(benchmark::State& state)
{
    std::int64_t pictures = 0;
    for (auto _ : state)
    {
        cMovieReader reader;
        if (reader.Open(cMovieBytes::FromFile(Movie())) != MOVIE_S_OK)
        {
            state.SkipWithError("the movie could not be made");
            return;
        }
        cMovieFrame frame;
        while (reader.ReadFrame(frame) == MOVIE_S_OK)
        {
            benchmark::DoNotOptimize(frame.pixels.data());
            ++pictures;
        }
    }
    state.SetItemsProcessed(pictures);
    state.counters["seconds_per_picture"] =
        benchmark::Counter(double(pictures), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMillisecond);

static void BM_DecodeAndPresent(benchmark::State& state)
{
    if (!StartGui())
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    auto* frame = new CMainFrame(false);
    frame->LoadFrame("Movie", false);
    frame->ShowWindow(SW_SHOWNORMAL);
    for (int i = 0; i < 50; ++i)
        PumpMessages();
    cPathResolver::Instance().SetDataRoot(Movie().parent_path());
    MoviePlayer.SetClock(std::make_shared<cInstantClock>());
    for (auto _ : state)
        MoviePlayer.Play("movie.avi", frame, cMoviePlayer::kClearFirst | cMoviePlayer::kFullWidth |
                                                 cMoviePlayer::kKeepAspect);
    const std::int64_t pictures = std::int64_t(kPictures) * state.iterations();
    state.SetItemsProcessed(pictures);
    state.counters["seconds_per_picture"] =
        benchmark::Counter(double(pictures), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    MoviePlayer.SetClock(nullptr);
    frame->DestroyWindow();
    StopGui();
}
BENCHMARK(BM_DecodeAndPresent)->Unit(benchmark::kMillisecond);
