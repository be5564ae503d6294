/*
 * Collects clean-up functions in one list and, once installed with atexit, runs them backwards at
 * process exit.
 */
#include "Common/System/ExitCleanup.h"

#include <cstdlib>

namespace
{
// A plain pointer has no destructor, so the list cannot vanish before RunExitCleanups frees it.
tArray<tExitCleanup>* g_ExitCleanups = nullptr;
bool g_ExitCleanupInstalled = false;
} // namespace

tArray<tExitCleanup>& GetExitCleanupList()
{
    if (!g_ExitCleanups)
        g_ExitCleanups = new tArray<tExitCleanup>;
    return *g_ExitCleanups;
}

void AddExitCleanup(tExitCleanup cleanup) { GetExitCleanupList().Add(cleanup); }

bool InstallExitCleanup()
{
    if (g_ExitCleanupInstalled)
        return false;
    g_ExitCleanupInstalled = true;
    std::atexit(&RunExitCleanups);
    return true;
}

void RunExitCleanups()
{
    tArray<tExitCleanup>& list = GetExitCleanupList();
    // The count is read afresh each round, as a clean-up may add entries.
    while (list.count > 0)
    {
        const tExitCleanup cleanup = list[list.count - 1];
        list.RemoveAt(list.count - 1, false);
        cleanup();
    }
    delete g_ExitCleanups;
    g_ExitCleanups = nullptr;
}
