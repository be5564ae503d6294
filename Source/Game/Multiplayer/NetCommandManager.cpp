// The registry of cCommandMessage kinds.
#include "Game/Multiplayer/NetCommandManager.h"

#include "Common/System/Startup.h"

namespace
{
cNetCommandManager* s_Instance = nullptr;
} // namespace

STARTUP_STEP(kStartupGameParameters, "network commands", &cNetCommandManager::Build, &cNetCommandManager::Destroy);

cNetCommandManager* cNetCommandManager::Instance()
{
    return s_Instance;
}

void cNetCommandManager::Build()
{
    if (!s_Instance)
        s_Instance = new cNetCommandManager;
}

void cNetCommandManager::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void cNetCommandManager::Register(int32_t kind, tCreator creator)
{
    m_Creators[kind] = creator;
}

std::unique_ptr<cNetCommand> cNetCommandManager::Create(int32_t kind) const
{
    const auto it = m_Creators.find(kind);
    return it == m_Creators.end() ? nullptr : it->second();
}
