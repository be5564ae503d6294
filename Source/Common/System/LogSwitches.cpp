#include "Common/System/LogSwitches.h"

namespace
{
// Constant-initialised, so a reader installed by an earlier static
// initialiser is in place before the first channel is built.
tLogSwitchReader g_Reader = nullptr;
} // namespace

tLogSwitchReader SetLogSwitchReader(tLogSwitchReader reader)
{
    const tLogSwitchReader previous = g_Reader;
    g_Reader = reader;
    return previous;
}

std::unique_ptr<cLogSwitchSource> ReadLogSwitches(const CString& fileName)
{
    return g_Reader ? g_Reader(fileName) : nullptr;
}
