// Settings files the program can run without: mplayer.dat, the Length side
// file of a sound, and the player's own files (his options, his name, his
// music and sound settings).
//
// Their readers keep built-in defaults when the file is not there, so they
// load it only when it exists: the .inf reader reports a missing folder
// through ErrorLog, whose report ends the program. A file that is there but
// cannot be read whole (unreadable, empty, a syntax error) is the file's
// error, thrown for the caller to deal with the file as its own.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

#include <memory>

class cInfAnalyzer;

// The parsed file, or null when it is missing; one that is there but cannot
// be read whole throws its cFileException.
std::unique_ptr<cInfAnalyzer> LoadOptionalInf(const CString& path, ePathOrigin origin = ePathOrigin::eProgram);
// A file of the player's own (his options, his name): the parsed file, or
// null when it is missing or could not be read whole; `why` then tells the
// reader's report for a file that is there, and is empty for a missing one.
std::unique_ptr<cInfAnalyzer> LoadPlayersInf(const CString& path, CString& why);
// Tells the player that his file is there but broken (`why`, the reader's
// report) and that the defaults stand in for `settings` ("the option
// settings"): the warning box, once for each cause in a run.
void TellPlayersFileBroken(const CString& path, const CString& why, const char* settings);
