// The registry of cCommandMessage kinds.
#include "Game/Multiplayer/NetCommandManager.h"

#include "Common/System/Startup.h"

namespace
{
cNetCommandManager* s_NetCommandManager = nullptr;
} // namespace

STARTUP_STEP(kStartupGameParameters, "network commands", &cNetCommandManager::Build, &cNetCommandManager::Destroy);

cNetCommandManager* cNetCommandManager::Instance()
{
    return s_NetCommandManager;
}

// A second call keeps the registry that is already there, along with the creators registered in
// it.
void cNetCommandManager::Build()
{
    if (!s_NetCommandManager)
        s_NetCommandManager = new cNetCommandManager;
}

void cNetCommandManager::Destroy()
{
    delete s_NetCommandManager;
    // Cleared after the delete so that Instance answers null and a later Build starts with an
    // empty registry.
    s_NetCommandManager = nullptr;
}

void cNetCommandManager::Register(int32_t kind, tCreator creator)
{
    // Registering a kind twice replaces its earlier creator.
    m_Creators[kind] = creator;
}

std::unique_ptr<cNetCommand> cNetCommandManager::Create(int32_t kind) const
{
    const auto it = m_Creators.find(kind);
    return it == m_Creators.end() ? nullptr : it->second();
}
