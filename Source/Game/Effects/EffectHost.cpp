/*
 * Keeps the current host in one global pointer, with a static base host as the fallback.
 */
#include "Game/Effects/EffectHost.h"

namespace
{
cEffectHost g_BaseEffectHost;
cEffectHost* g_EffectHost = &g_BaseEffectHost;
} // namespace

cEffectHost& GetEffectHost() { return *g_EffectHost; }

cEffectHost* SetEffectHost(cEffectHost* host)
{
    // The base host is reported as null, so passing the result back restores it.
    cEffectHost* previous = g_EffectHost == &g_BaseEffectHost ? nullptr : g_EffectHost;
    g_EffectHost = host ? host : &g_BaseEffectHost;
    return previous;
}
