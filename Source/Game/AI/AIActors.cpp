#include "Game/AI/AIActors.h"

#include "Common/Reflection/Object.h"

namespace
{
cAIWorld* g_AIWorld = nullptr;
} // namespace

cAIUnit* AsAIUnit(cObject* object) { return dynamic_cast<cAIUnit*>(object); }

cAISquad* AsAISquad(cObject* object) { return dynamic_cast<cAISquad*>(object); }

cAIWorld* SetAIWorld(cAIWorld* world)
{
    cAIWorld* previous = g_AIWorld;
    g_AIWorld = world;
    return previous;
}

cAIWorld* GetAIWorld() { return g_AIWorld; }
