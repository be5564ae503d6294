/*
 * Keeps one host pointer for the whole program; installing swaps it, so callers can restore the
 * previous one.
 */
#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <utility>

namespace
{
cWorldScriptHost* s_WorldScriptHost = nullptr;
}

cWorldScriptHost* SetWorldScriptHost(cWorldScriptHost* host) { return std::exchange(s_WorldScriptHost, host); }

cWorldScriptHost* GetWorldScriptHost() { return s_WorldScriptHost; }
