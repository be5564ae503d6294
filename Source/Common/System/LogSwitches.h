// Where the log channels read their switches: the items of section "Log" of
// inf/program.inf ("ProgLogRelease", "WantToDebugInReleaseMode", ...).
//
// The channels are built during static initialisation and must not know the
// `.inf` reader, which sits above this library. The reader plugs in here: it
// installs a function that parses the file and answers items by name, letter
// case not counting. Until one is installed nothing is read and every channel
// keeps its built-in defaults.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cLogSwitchSource
{
public:
    virtual ~cLogSwitchSource() = default;

    // The first value of `item` in `section`, as a number; false when absent.
    virtual bool GetNumber(const CString& section, const CString& item, double& value) const = 0;
};

// Parses the file; null when it cannot be read.
using tLogSwitchReader = std::unique_ptr<cLogSwitchSource> (*)(const CString& fileName);

// Installs the reader (null: read nothing) and returns the previous one.
tLogSwitchReader SetLogSwitchReader(tLogSwitchReader reader);

// The switches of `fileName` through the installed reader; null without one.
std::unique_ptr<cLogSwitchSource> ReadLogSwitches(const CString& fileName);
