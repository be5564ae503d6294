#include "Game/Entities/EntityHost.h"

namespace
{
cEntityHost g_BaseHost;
cEntityHost* g_Host = &g_BaseHost;
} // namespace

cEntityHost& GetEntityHost() { return *g_Host; }

cEntityHost* SetEntityHost(cEntityHost* host)
{
    cEntityHost* previous = g_Host == &g_BaseHost ? nullptr : g_Host;
    g_Host = host ? host : &g_BaseHost;
    return previous;
}
