// What network play needs of the rest of the game, as narrow interfaces.
//
// The multiplayer service runs the players' messages against these rather
// than against the world and the screens directly: the squads and their
// command managers, the simulated state that the desynchronisation check
// fingerprints, and the chat lines the in-game screen shows. The world and
// the screens implement them as they land; tests give every peer of a game
// in one process its own.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>

class cAICommand;
class cNamedObject;

// The squads a player command acts on.
class cCommandExecutor
{
public:
    virtual ~cCommandExecutor() = default;

    // The owner (side) of the squad with that entity id; false when there is none.
    virtual bool FindSquad(int32_t squadId, int& owner) = 0;
    // Formations in the game's table; indices 0 to count - 1 are valid.
    virtual int GetFormationCount() = 0;
    // The entity with that id, or null.
    virtual cNamedObject* FindEntity(int32_t entityId) = 0;
    // Replaces the squad's orders: deletes every task of its command manager,
    // completes the current command, clears the executing flag and queues a
    // copy of `command`.
    virtual void ReplaceOrders(int32_t squadId, const cAICommand& command) = 0;
    // The squad takes the formation of that index (nothing when it has it already).
    virtual void SetFormation(int32_t squadId, int formation) = 0;
    // 0 the squad's own, 1 crawl, 2 normal, 3 fast.
    virtual void SetMovementStyle(int32_t squadId, int style) = 0;
};

// The simulated state the desynchronisation check compares between peers.
class cSyncStateSource
{
public:
    using tVisit = std::function<void(int32_t entityId, uint16_t checksum)>;

    virtual ~cSyncStateSource() = default;
    // The state of synchronised random stream 1 to 19.
    virtual int32_t GetRandomState(int stream) = 0;
    // Every simulated entity in the order of the world's entity table: its id
    // and the low 16 bits of its property checksum.
    virtual void ForEachSimulatedEntity(const tVisit& visit) = 0;
    // The property text and name of an entity; false when it no longer exists.
    virtual bool DescribeEntity(int32_t entityId, CString& properties, CString& name) = 0;
};

// Where the chat lines of a game are shown.
class cChatSink
{
public:
    virtual ~cChatSink() = default;
    virtual void AddChatLine(const CString& line) = 0;
};
