#include "Game/Entities/EntityHost.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/Exception.h"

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

float GetGlobalParameter(const CString& name)
{
    const cGlobalParameters* table = g_Host->GetGlobalParameters();
    if (!table)
        throw cItemNotFoundException("Global parameter " + name + " not found");
    return cGlobalParameters::GetValue(*table, name);
}
