/*
 * Holds the tables of songs and music sets, and turns a song's plan into the bytes of a MIDI file.
 * ComposeSong writes the tempo and instruments, lets ComposeBar add one bar after another to a
 * single cTrack, and puts the file header in front once the track's length is known. Time exists
 * only as the delta before each event, so events must be added in playing order. The random state
 * starts from the song's seed and runs on through the bars, so a plan gives the same bytes each
 * time.
 */
#include "MusicPlan.h"

#include <array>
#include <initializer_list>

namespace
{
// Must be even, for the eighths, and fit in one byte, as ComposeSong writes it into the header
// that way.
constexpr int kTicksPerBeat = 96;
constexpr int kMelodyChannel = 0;
constexpr int kChordChannel = 1;
constexpr int kDrumChannel = 9;
constexpr int kRoot = 57; // A3

// Scale steps above the root.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
// Chord roots of a four-bar phrase, as scale degrees.
constexpr std::array<int, 4> kProgression = {0, 5, 3, 4};

// The track's events, each with its delta time in ticks.
class cTrack
{
public:
    void Event(int delta, std::initializer_list<uint8_t> bytes)
    {
        Delta(delta);
        m_Bytes.insert(m_Bytes.end(), bytes);
    }
    // The length becomes the delta of the note-off, so adding a note also moves the track's time
    // on by that much.
    void Note(int channel, int note, int velocity, int length)
    {
        Event(0, {uint8_t(0x90 | channel), uint8_t(note), uint8_t(velocity)});
        Event(length, {uint8_t(0x80 | channel), uint8_t(note), 0});
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    // Writes MIDI's variable-length number: seven bits a byte, highest group first, with the top
    // bit set on all but the last. The groups are stacked in the buffer in reverse and taken off
    // from the low end: 200 becomes 0x4881 there and goes out as 0x81, 0x48. Ticks must not be
    // negative.
    void Delta(int ticks)
    {
        uint32_t buffer = ticks & 0x7F;
        while ((ticks >>= 7) > 0)
            buffer = (buffer << 8) | 0x80 | (ticks & 0x7F);
        for (;;)
        {
            m_Bytes.push_back(uint8_t(buffer));
            if (!(buffer & 0x80))
                break;
            buffer >>= 8;
        }
    }
    std::vector<uint8_t> m_Bytes;
};

// MIDI files store numbers with the highest byte first.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(uint8_t(value >> shift));
}

int Pitch(const std::array<int, 7>& scale, int degree)
{
    // Rounds down for negative degrees too, which keeps the scale index in 0 to 6. Degree -1 gives
    // octave -1 and index 6, in major 57 - 12 + 11 = 56; degree 9 gives 57 + 12 + 4 = 73.
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return kRoot + 12 * octave + scale[degree - 7 * octave];
}

// One bar: the chord held in the low voices, a melody of eighths and
// quarters drawn around the chord, and a soft beat for the quick songs.
void ComposeBar(cTrack& track, const cSongPlan& song, int bar, uint32_t& state)
{
    const std::array<int, 7>& scale = song.minor ? kMinor : kMajor;
    const int chord = kProgression[bar % 4];
    // A linear congruential generator; the result comes from the upper bits because the low ones
    // repeat quickly. Each note takes three draws, for length, step and loudness, so adding or
    // reordering draws changes every song.
    const auto draw = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(n));
    };
    // Every other scale step makes a triad, an octave down: degree 0 in major gives 45, 49 and 52.
    // The zero deltas start all three together.
    for (int voice : {0, 2, 4})
        track.Event(0, {uint8_t(0x90 | kChordChannel), uint8_t(Pitch(scale, chord + voice) - 12), 58});
    int tick = 0;
    int degree = chord + 7;
    const bool drums = song.tempo >= 110;
    while (tick < 4 * kTicksPerBeat)
    {
        const int length = draw(3) == 0 ? kTicksPerBeat : kTicksPerBeat / 2;
        degree += draw(5) - 2;
        // The melody moves at most two steps a note and stays between 4 and 11 steps above the
        // chord's root.
        degree = degree < chord + 4 ? chord + 4 : degree > chord + 11 ? chord + 11 : degree;
        // Only notes that start on a beat get a drum hit, at the same moment as the note: key 36
        // on even beats counted from 0, key 38 on odd ones.
        if (drums && tick % kTicksPerBeat == 0)
            track.Event(0, {uint8_t(0x99), uint8_t(tick % (2 * kTicksPerBeat) ? 38 : 36), 70});
        track.Note(kMelodyChannel, Pitch(scale, degree), 80 + draw(20), length);
        tick += length;
    }
    // Must work out the same pitches as the note-ons above, or the chord would keep sounding.
    for (int voice : {0, 2, 4})
        track.Event(0, {uint8_t(0x80 | kChordChannel), uint8_t(Pitch(scale, chord + voice) - 12), 0});
}
} // namespace

const std::vector<cSongPlan>& GetSongPlans()
{
    static const std::vector<cSongPlan> songs = {
        {"sounds/music/menu_theme.mp2", 0, 48, 89, 84, 16, false, 11},
        {"sounds/music/menu_theme2.mp2", 0, 46, 89, 76, 16, false, 12},
        {"sounds/music/ambient.mp2", 4, 73, 89, 70, 16, true, 21},
        {"sounds/music/sneak.mp2", 5, 71, 48, 64, 12, true, 22},
        {"sounds/music/skirmish.mp2", 2, 56, 48, 120, 20, true, 31},
        {"sounds/music/battle.mp2", 1, 61, 48, 132, 24, true, 32},
        {"sounds/music/victory.mp2", 3, 56, 61, 108, 8, false, 41},
        {"sounds/music/defeat.mp2", 4, 42, 48, 60, 8, true, 42},
        {"sounds/music/credits.mp2", 0, 0, 48, 96, 20, false, 51},
    };
    return songs;
}

const std::vector<cSetPlan>& GetSetPlans()
{
    // Sets refer to songs by path, so each entry has to match a file in GetSongPlans exactly; a
    // song may serve several sets.
    static const std::vector<cSetPlan> sets = {
        {"mainmenu", {"sounds/music/menu_theme.mp2", "sounds/music/menu_theme2.mp2"}, true},
        {"level1_ambient", {"sounds/music/ambient.mp2", "sounds/music/sneak.mp2"}, true},
        {"level1_attack", {"sounds/music/skirmish.mp2"}, true},
        {"level2_attack", {"sounds/music/battle.mp2", "sounds/music/skirmish.mp2"}, true},
        {"MissionCompleted", {"sounds/music/victory.mp2"}, false},
        {"MissionFailed", {"sounds/music/defeat.mp2"}, false},
        {"credits", {"sounds/music/credits.mp2"}, true},
    };
    return sets;
}

std::vector<uint8_t> ComposeSong(const cSongPlan& song)
{
    cTrack track;
    // MIDI gives tempo as microseconds a beat: 120 beats a minute is 500000, stored as 07 A1 20.
    // Three bytes hold it only from a tempo of 4 upwards, and 0 would divide by zero.
    const uint32_t microseconds = 60000000u / uint32_t(song.tempo);
    track.Event(0, {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)});
    track.Event(0, {uint8_t(0xC0 | kMelodyChannel), uint8_t(song.program)});
    track.Event(0, {uint8_t(0xC0 | kChordChannel), uint8_t(song.bassProgram)});
    uint32_t state = song.seed;
    for (int bar = 0; bar < song.bars; ++bar)
        ComposeBar(track, song, bar, state);
    // The end-of-track event that every track must close with, placed a beat after the last
    // release.
    track.Event(kTicksPerBeat, {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    Put32(file, 6);
    // Format 0, one track, the ticks of a beat; then the track's chunk.
    file.insert(file.end(), {0, 0, 0, 1, 0, uint8_t(kTicksPerBeat), 'M', 'T', 'r', 'k'});
    // The chunk's length comes before its data, which is why the whole track is composed first.
    Put32(file, uint32_t(track.Bytes().size()));
    file.insert(file.end(), track.Bytes().begin(), track.Bytes().end());
    return file;
}
