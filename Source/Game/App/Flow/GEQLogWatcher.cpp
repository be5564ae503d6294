/*
 * Keeps the last check time level with the world's game time: Start takes a first reading, Check
 * renews it, and Stop or the destructor ends the callbacks.
 */
#include "Game/App/Flow/GEQLogWatcher.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/RegistryWorld.h"

IMPLEMENT_CLASS(cGEQLogWatcher);

cGEQLogWatcher::~cGEQLogWatcher() { Stop(); }

void cGEQLogWatcher::Start()
{
    m_Server.AddTimer(kCheckSlot, this, &cGEQLogWatcher::Check);
    m_LastCheckTime = GetWorldGameTime();
}

void cGEQLogWatcher::Stop() { m_Server.RemoveCallbacks(this); }

uint32_t cGEQLogWatcher::Check(int)
{
    m_LastCheckTime = GetWorldGameTime();
    return 0;
}
