// The Length side file of an MPEG sound: "voice.inf" beside "voice.mp2"
// whose top-level item "Length" gives the exact PCM data size in bytes.
//
// The side file is an .inf file, in the text or the binary form; only the
// root's item counts, not one inside a section.
#pragma once

#include "Platform/Framework/String.h"

inline constexpr const char* kSoundLengthKey = "LENGTH";

// The side file's name for a sound file: its name without the last four
// characters, then ".inf".
CString GetSoundLengthFileName(const CString& soundName);

// The first value of the top-level item "Length" when the file exists and
// has it as a number; false otherwise (a missing or unreadable file
// included). A file with a syntax error is the designer's to mend: its
// error is thrown, a cFileException naming it, for the sound's opener.
bool ReadSoundLength(const CString& infName, float& length);

// The same on a file image already in memory.
bool ParseSoundLength(const char* text, int size, float& length);
