// The bundled music: the songs a small composer writes as MIDI (rendered
// with fluidsynth and the General MIDI bank, encoded to MPEG Layer II with
// twolame by make_music), and the music sets the game asks for by name.
// data/inf/Gamelogic/MusicServer.inf lists exactly these; a test keeps the
// two in step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cSongPlan
{
    std::string file;   // under the data tree, "sounds/music/....mp2"
    int musicType;      // the music server's type: 0 general ... 5 sneaking
    int program;        // General MIDI instrument of the melody
    int bassProgram;    // and of the chords
    int tempo;          // beats a minute
    int bars;           // 4/4 bars
    bool minor;
    uint32_t seed;      // the melody's draws
};

struct cSetPlan
{
    std::string name;
    std::vector<std::string> files; // entries, in order
    bool loop;
};

const std::vector<cSongPlan>& GetSongPlans();
const std::vector<cSetPlan>& GetSetPlans();

// A Standard MIDI File (format 0) of the song.
std::vector<uint8_t> ComposeSong(const cSongPlan& song);
