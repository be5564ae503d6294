// Makes the bundled music into the data tree:
//   make_music <data folder> <General MIDI sound font>
// Each song of the plan is composed as MIDI, rendered to PCM by fluidsynth,
// encoded to MPEG Layer II by twolame, and given its Length side file (the
// decoded PCM size, which the sound engine cannot know beforehand). The
// ambient loops the level's sound sources play are made beside it by sox.
#include "MusicPlan/MusicPlan.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Samples a channel per MPEG Layer II frame.
constexpr std::uintmax_t kFrameSamples = 1152;
constexpr std::uintmax_t kWaveHeader = 44;
constexpr std::uintmax_t kStereoFrameBytes = 4;

bool Run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    std::fprintf(stderr, "make_music: failed: %s\n", command.c_str());
    return false;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool MakeSong(const cSongPlan& song, const fs::path& data, const std::string& soundFont, const fs::path& work)
{
    const fs::path mp2 = data / song.file;
    fs::create_directories(mp2.parent_path());
    const fs::path midi = work / "song.mid";
    const fs::path wave = work / "song.wav";
    const std::vector<uint8_t> bytes = ComposeSong(song);
    std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!Run("fluidsynth -ni -q -g 0.7 -r 44100 -F " + Quoted(wave) + " '" + soundFont + "' " + Quoted(midi)) ||
        !Run("twolame -b 160 " + Quoted(wave) + " " + Quoted(mp2)))
        return false;
    const std::uintmax_t samples = (fs::file_size(wave) - kWaveHeader) / kStereoFrameBytes;
    const std::uintmax_t frames = (samples + kFrameSamples - 1) / kFrameSamples;
    fs::path side = mp2;
    side.replace_extension(".inf");
    std::ofstream(side) << "Length = " << frames * kFrameSamples * kStereoFrameBytes << "\n";
    return true;
}
// sox's synthesis of each ambient loop (sounds/ambient/<name>.wav).
const std::pair<const char*, const char*> kAmbientLoops[] = {
    {"wind", "synth 6 brownnoise band -n 400 300 tremolo 0.2 60 fade q 0.5 6 0.5 vol 0.6"},
    {"birds", "synth 0.12 sine 2600-3400 pad 0 0.25 repeat 4 pad 0 1.5 vol 0.3"},
    {"water", "synth 5 pinknoise highpass 800 tremolo 3 40 fade q 0.4 5 0.4 vol 0.4"},
};

bool MakeAmbientLoops(const fs::path& data)
{
    const fs::path folder = data / "sounds/ambient";
    fs::create_directories(folder);
    for (const auto& [name, synthesis] : kAmbientLoops)
    {
        if (!Run("sox -n -r 22050 -c 1 -b 16 " + Quoted(folder / (std::string(name) + ".wav")) + " " + synthesis))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_music <data folder> <sound font>\n");
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path work = fs::temp_directory_path() / ("make_music_" + std::to_string(::getpid()));
    fs::create_directories(work);
    int status = 0;
    for (const cSongPlan& song : GetSongPlans())
    {
        if (!MakeSong(song, data, argv[2], work))
        {
            status = 1;
            break;
        }
    }
    fs::remove_all(work);
    return status == 0 && MakeAmbientLoops(data) ? 0 : 1;
}
