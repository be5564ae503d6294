/*
 * Keeps the current world in one plain global pointer and answers queries through it. Installing a
 * world returns the one before, so a caller can put that back later.
 */
#include "Game/App/Flow/RegistryWorld.h"

#include "Common/Reflection/EntityIdentity.h"

namespace
{
cRegistryWorld* g_World = nullptr;
} // namespace

cRegistryWorld* SetRegistryWorld(cRegistryWorld* world)
{
    cRegistryWorld* previous = g_World;
    g_World = world;
    return previous;
}

cRegistryWorld* GetRegistryWorld() { return g_World; }

int GetWorldGameTime() { return g_World ? g_World->GetGameTime() : 0; }

CString GetWorldLevelID() { return g_World ? g_World->GetLevelID() : CString(); }

int GetEntityId(const cObject* entity)
{
    if (!IsEntityObject(entity))
        return kNoEntityId;
    return static_cast<int>(GetEntityIdentity()->GetIdentifier(entity));
}

cObject* FindWorldEntity(int id)
{
    if (id == kNoEntityId || !g_World)
        return nullptr;
    // The cast back to unsigned restores an identifier whose int form is negative, such as -2 for
    // 4294967294.
    return g_World->FindEntityById(static_cast<uint32_t>(id));
}
