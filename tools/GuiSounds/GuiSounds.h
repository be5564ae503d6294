// The GUI's control sounds: short sine and noise bursts, made procedurally.
//
// Only exact arithmetic goes into them (no libm calls), so every machine
// writes the same bytes and the committed files can be checked against a
// fresh generation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cGuiSoundFile
{
    std::string name; // file name under sounds/gui
    std::vector<std::uint8_t> bytes;
};

// Every sound, as complete WAV files (22050 Hz, mono, 16-bit).
std::vector<cGuiSoundFile> MakeGuiSounds();
