// The message object: every unit of information that crosses the network.
//
// A message has a one-byte type id (27 kinds), a body read from and written
// to a byte cursor, and a reference count shared by everyone who keeps it
// (lists, records, packets); the last Release deletes it. The factory
// rebuilds a message from its type byte. tMessageKind fills in the type id
// and the field copy of each kind. cGameMessage is the base of the kinds
// that run on every peer in lock-step; what running one does belongs to the
// game, which hands each message the context of the peer running it.
#pragma once

#include <cstdint>

namespace Network
{
class cReadCursor;
class cWriteCursor;
} // namespace Network

class cNetworkMessage
{
public:
    cNetworkMessage() = default;
    cNetworkMessage(const cNetworkMessage&) = delete;
    cNetworkMessage& operator=(const cNetworkMessage&) = delete;

    virtual void AddRefHook() {}
    virtual void ReleaseHook() {}
    // Takes the fields of another message of the same kind; the count becomes 1.
    virtual void CopyFrom(const cNetworkMessage& other);
    virtual uint8_t GetType() const { return 0; }
    void WriteType(Network::cWriteCursor& cursor) const;
    // Throw Network::cMalformedData on a body that is not what it claims.
    virtual void Read(Network::cReadCursor&) {}
    virtual void Write(Network::cWriteCursor&) const {}
    virtual ~cNetworkMessage() = default;
    virtual bool IsValid() const { return true; }

    void AddRef();
    void Release();
    int RefCount() const { return m_RefCount; }

private:
    int m_RefCount = 1;
};

class cTestMessage;
class cCommandMessage;
class cCommand;
class cSyncCheck;
class cInGameChatMessage;

// The game of the peer that runs a message: each game message kind hands
// itself to the overload that runs it there. Several peers may live in one
// process, each with its own context.
class cGameMessageContext
{
public:
    virtual ~cGameMessageContext() = default;
    virtual void Run(const cTestMessage& message) = 0;
    virtual void Run(const cCommandMessage& message) = 0;
    // Every player command kind (18 to 24).
    virtual void Run(const cCommand& command) = 0;
    virtual void Run(const cSyncCheck& message) = 0;
    virtual void Run(const cInGameChatMessage& message) = 0;
};

class cGameMessage : public cNetworkMessage
{
public:
    virtual void Execute(cGameMessageContext& context) const = 0;
};

// Supplies Execute for a game message kind: the context's overload for it.
template <class Derived, class Base = cGameMessage>
class tRunsInContext : public Base
{
public:
    using Base::Base;
    void Execute(cGameMessageContext& context) const override { context.Run(static_cast<const Derived&>(*this)); }
};

// Supplies GetType and CopyFrom for a kind; the kind copies its own fields in
// CopyFields (kinds without fields need none).
template <class Derived, uint8_t TypeId, class Base = cNetworkMessage>
class tMessageKind : public Base
{
public:
    static constexpr uint8_t kTypeId = TypeId;

    // A kind's constructor can hand its base's fields straight to the base.
    using Base::Base;

    uint8_t GetType() const override { return TypeId; }
    void CopyFrom(const cNetworkMessage& other) override
    {
        Base::CopyFrom(other);
        if (other.GetType() == TypeId)
            static_cast<Derived&>(*this).CopyFields(static_cast<const Derived&>(other));
    }
    void CopyFields(const Derived&) {}
};

namespace Network
{
// Type ids 0 to 26 name a message.
inline constexpr int kMessageKindCount = 27;

// A new message of that kind with one reference, or null for an unknown id.
cNetworkMessage* CreateMessageOfType(uint8_t type);
// Reads a type byte and that kind's body. An unknown type or a malformed body
// throws cMalformedData (nothing is leaked and the cursor stays inside the frame).
cNetworkMessage* CreateMessage(cReadCursor& cursor);
// A nested record: a type byte that must be `expected`, then its body.
cNetworkMessage* ReadRecord(cReadCursor& cursor, uint8_t expected);

// Holds one reference for the lifetime of a scope (or until Take).
class cMessageRef
{
public:
    explicit cMessageRef(cNetworkMessage* message = nullptr) : m_Message(message) {}
    ~cMessageRef()
    {
        if (m_Message)
            m_Message->Release();
    }
    cMessageRef(const cMessageRef&) = delete;
    cMessageRef& operator=(const cMessageRef&) = delete;
    cMessageRef(cMessageRef&& other) noexcept : m_Message(other.Take()) {}
    cMessageRef& operator=(cMessageRef&& other) noexcept
    {
        if (this != &other)
        {
            if (m_Message)
                m_Message->Release();
            m_Message = other.Take();
        }
        return *this;
    }

    cNetworkMessage* Get() const { return m_Message; }
    cNetworkMessage* operator->() const { return m_Message; }
    cNetworkMessage* Take()
    {
        cNetworkMessage* message = m_Message;
        m_Message = nullptr;
        return message;
    }

private:
    cNetworkMessage* m_Message;
};
} // namespace Network
