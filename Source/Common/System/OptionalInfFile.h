// Settings files the program can run without: mplayer.dat, the Length side
// file of a sound.
//
// Their readers keep built-in defaults when the file is not there, so they
// load it only when it exists: the .inf reader reports a missing folder
// through ErrorLog, whose report ends the program. A file that is there but
// cannot be loaded (unreadable, empty) gives null as well; a syntax error in
// it goes to the reader's error sink, which the callers catch
// (cInfErrorCatcher) to deal with the file as theirs.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

#include <memory>

class cInfAnalyzer;

// The parsed file, or null when it is missing or cannot be read.
std::unique_ptr<cInfAnalyzer> LoadOptionalInf(const CString& path, ePathOrigin origin = ePathOrigin::eProgram);
