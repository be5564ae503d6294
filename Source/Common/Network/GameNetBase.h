// The base of the four network objects (game server, game client, game
// finder, game beacon): owner of an interface, with a recursive mutex, an
// event queue that the main thread drains and a list of per-client records.
//
// The interface thread calls the object's handlers and takes the mutex
// itself; the main thread takes it through PopEvent and FirstRecord, which
// leave it locked until Unlock, or through TakeEvent, which does not. Events
// that only report (chat lines, acknowledgement failures) are bounded: past
// kMaxQueuedEvents they are counted and dropped, so a main thread that stops
// draining for a while cannot be buried.
#pragma once

#include "Common/Network/NetEvents.h"
#include "Common/Network/SocketUser.h"
#include "Common/System/MutexedClass.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

class cVantrelClientInfo;

namespace Network
{
// One client's record; ids of 128 and above are the special records (255
// everyone, 254 self before an id is assigned).
class cClientRoot
{
public:
    explicit cClientRoot(uint8_t clientId = 0) : clientId(clientId) {}
    // Releases the description.
    virtual ~cClientRoot();
    cClientRoot(const cClientRoot&) = delete;
    cClientRoot& operator=(const cClientRoot&) = delete;

    // Takes over one reference.
    void SetDescription(cVantrelClientInfo* info);

    uint8_t clientId;
    cVantrelClientInfo* description = nullptr;
};

template <class T>
class cGameNetBase : public tMutexedClass<T>
{
public:
    static constexpr size_t kMaxQueuedEvents = 1024;

    cGameNetBase() = default;
    ~cGameNetBase() override
    {
        for (cNetEvent* event : m_Events)
            delete event;
        for (cClientRoot* record : m_Clients)
            delete record;
    }

    // Locks the mutex and leaves it locked for the caller; the oldest event, or null.
    std::unique_ptr<cNetEvent> PopEvent()
    {
        this->Lock();
        return NextEvent();
    }
    // The next event while the caller holds the lock.
    std::unique_ptr<cNetEvent> NextEvent()
    {
        if (m_Events.empty())
            return nullptr;
        std::unique_ptr<cNetEvent> event(m_Events.front());
        m_Events.pop_front();
        return event;
    }
    void Unlock() { this->tMutexedClass<T>::Unlock(); }
    // Runs `read` under the mutex and returns what it returns.
    template <class Read>
    auto Locked(Read read)
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        return read();
    }
    // The oldest event, taken under the lock and released again before it is handled.
    std::unique_ptr<cNetEvent> TakeEvent()
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        return NextEvent();
    }

    void PushEvent(cNetEvent* event)
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        m_Events.push_back(event);
    }
    // Appends a report unless the queue is full; a refused one is deleted and counted.
    bool PushBoundedEvent(cNetEvent* event)
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        if (m_Events.size() >= kMaxQueuedEvents)
        {
            delete event;
            ++m_DroppedEvents;
            return false;
        }
        m_Events.push_back(event);
        return true;
    }
    int DroppedEvents()
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        return m_DroppedEvents;
    }
    void PushEventFront(cNetEvent* event)
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        m_Events.push_front(event);
    }

    // Locks the mutex and leaves it locked; moves to the first ordinary record.
    bool FirstRecord()
    {
        this->Lock();
        m_ClientPosition = m_Clients.begin();
        return SkipSpecialRecords();
    }
    bool NextRecord()
    {
        if (m_ClientPosition == m_Clients.end())
            return false;
        ++m_ClientPosition;
        return SkipSpecialRecords();
    }
    cClientRoot* CurrentRecord() const
    {
        return m_ClientPosition == m_Clients.end() ? nullptr : *m_ClientPosition;
    }
    typename std::list<cClientRoot*>::iterator FindRecord(uint8_t clientId)
    {
        for (auto it = m_Clients.begin(); it != m_Clients.end(); ++it)
            if ((*it)->clientId == clientId)
                return it;
        return m_Clients.end();
    }
    int ClientCount()
    {
        std::lock_guard<std::recursive_mutex> lock(this->GetMutex());
        return static_cast<int>(m_Clients.size());
    }

protected:
    static constexpr uint8_t kSpecialIdBit = 0x80;

    bool SkipSpecialRecords()
    {
        while (m_ClientPosition != m_Clients.end() && ((*m_ClientPosition)->clientId & kSpecialIdBit))
            ++m_ClientPosition;
        return m_ClientPosition != m_Clients.end();
    }

    std::deque<cNetEvent*> m_Events;
    int m_DroppedEvents = 0;
    std::list<cClientRoot*> m_Clients;
    typename std::list<cClientRoot*>::iterator m_ClientPosition = m_Clients.end();
};
} // namespace Network
