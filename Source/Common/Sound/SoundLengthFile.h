// The Length side file of an MPEG sound: "voice.inf" beside "voice.mp2"
// whose top-level item "Length" gives the exact PCM data size in bytes.
//
// This reads the text form of the side file on its own (top-level items
// "key = value, ..." with ';' comments; sections in brackets and braces are
// passed over). It is the one seam to point at the program's .inf reader
// once that exists; callers only ask for the value.
#pragma once

#include "Platform/Framework/String.h"

inline constexpr const char* kSoundLengthKey = "LENGTH";

// The side file's name for a sound file: its name without the last four
// characters, then ".inf".
CString GetSoundLengthFileName(const CString& soundName);

// The first value of the top-level item "Length" when the file exists and
// has it; false otherwise (a missing or unreadable file included).
bool ReadSoundLength(const CString& infName, float& length);

// The same on text already in memory.
bool ParseSoundLength(const char* text, int size, float& length);
