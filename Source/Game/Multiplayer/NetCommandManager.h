// cNetCommandManager: the registry of the objects a cCommandMessage may carry.
//
// A cCommandMessage is a serialised object block {kind, length, data}; the
// peer that runs it asks the registry for the creator of that kind, lets
// the new object read itself from the block and runs it. A kind with no
// creator is refused. The game registers no kind, so every such message is
// refused; the wire form stays reserved.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class cCommandExecutor;

namespace Network
{
class cReadCursor;
}

// An object carried by a cCommandMessage.
class cNetCommand
{
public:
    virtual ~cNetCommand() = default;
    // Throws cMalformedData when the block does not hold such an object.
    virtual void Read(Network::cReadCursor& block) = 0;
    virtual void Execute(cCommandExecutor& executor) = 0;
};

class cNetCommandManager
{
public:
    using tCreator = std::unique_ptr<cNetCommand> (*)();

    // The one registry, built by the start-up pass; null before it and after the exit.
    static cNetCommandManager* Instance();
    static void Build();
    static void Destroy();

    void Register(int32_t kind, tCreator creator);
    // A new object of that kind, or null when none is registered.
    std::unique_ptr<cNetCommand> Create(int32_t kind) const;

private:
    std::map<int32_t, tCreator> m_Creators;
};
