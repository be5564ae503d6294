// What the game-flow registries (the global event queue, the active mission
// objectives, the event registry) need of the running level: its game time,
// its level identifier, the message popups that show the objectives, and
// its entities by identifier and by name.
//
// The world installs itself here while it exists; without one the game time
// stands at 0, the level has no identifier, the objectives text goes nowhere
// and no entity is found.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

class cNamedObject;
class cObject;

class cRegistryWorld
{
public:
    virtual ~cRegistryWorld() = default;

    // World game time in game-logic ticks of 10 ms.
    virtual int GetGameTime() const = 0;
    // The level's identifier, which mission objectives are filed under.
    virtual CString GetLevelID() const = 0;
    // The world's message popups drop what they show and show this text.
    virtual void ShowPopupText(const CString& text) = 0;
    // The entity of that identifier in the world's identifier map, or null.
    virtual cObject* FindEntityById(uint32_t id) const = 0;
    // The world's entity of that exact name, or null.
    virtual cNamedObject* FindEntityByName(const CString& name) const = 0;
};

// Installs the world (not owned; null removes it) and returns the previous one.
cRegistryWorld* SetRegistryWorld(cRegistryWorld* world);
cRegistryWorld* GetRegistryWorld();

int GetWorldGameTime();
CString GetWorldLevelID();

// Entities are referred to by their identifier where a pointer cannot be
// stored (an int property, an event record); this is the value for none.
inline constexpr int kNoEntityId = -1;

// The entity's identifier; kNoEntityId for null or an object that is no entity.
int GetEntityId(const cObject* entity);
// The world's entity of that identifier; null for kNoEntityId, without a
// world, or once the entity is gone.
cObject* FindWorldEntity(int id);
