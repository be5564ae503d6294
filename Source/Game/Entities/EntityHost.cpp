/*
 * Holds the installed host, gathers the world's traps for hosts without their own list, and reads
 * global parameters by name. GetGlobalParameter searches at each call, while
 * cCachedGlobalParameter keeps the row it found and searches again through Refresh when the host's
 * table or its generation differs.
 */
#include "Game/Entities/EntityHost.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/Exception.h"
#include "Game/Entities/Trap.h"

namespace
{
cEntityHost g_BaseHost;

[[noreturn]] void ThrowMissingGlobalParameter(const CString& name)
{
    throw cItemNotFoundException("Global parameter " + name + " not found");
}
} // namespace

cEntityHost* cEntityHost::s_Installed = &g_BaseHost;

cEntityHost* SetEntityHost(cEntityHost* host)
{
    // The base host is reported as null, so handing the result back to SetEntityHost restores the
    // earlier state in either case.
    cEntityHost* previous = cEntityHost::s_Installed == &g_BaseHost ? nullptr : cEntityHost::s_Installed;
    cEntityHost::s_Installed = host ? host : &g_BaseHost;
    return previous;
}

const cWorldTraps& cEntityHost::GetWorldTraps() const
{
    tArray<cEntity*> entities;
    GetWorldEntities(entities);
    // The list is a shared member: a later call refills what an earlier returned reference shows.
    m_GatheredTraps.Clear();
    for (cEntity* entity : entities)
        if (auto* trap = ObjectCast<cTrap>(entity))
            m_GatheredTraps.Add(*trap);
    m_GatheredTraps.RefreshPositions();
    return m_GatheredTraps;
}

float GetGlobalParameter(const CString& name)
{
    const cGlobalParameters* table = GetEntityHost().GetGlobalParameters();
    if (!table)
        ThrowMissingGlobalParameter(name);
    return cGlobalParameters::GetValue(*table, name);
}

// Every shot reads a few of these: the usual case, the same table as last
// time, is kept apart from the lookup so that it stays a few compares.
float cCachedGlobalParameter::Get()
{
    const cGlobalParameters* table = GetEntityHost().GetGlobalParameters();
    // A null row fails this test, so a missing name is searched for again and throws at each call
    // until the table has it.
    if (table && table == m_Table && table->GetGeneration() == m_Generation && m_Row)
        return m_Row->GetValue();
    return Refresh(table);
}

float cCachedGlobalParameter::Refresh(const cGlobalParameters* table)
{
    if (!table)
        ThrowMissingGlobalParameter(m_Name);
    m_Row = table->Find(m_Name);
    m_Table = table;
    m_Generation = table->GetGeneration();
    if (!m_Row)
        ThrowMissingGlobalParameter(m_Name);
    return m_Row->GetValue();
}
