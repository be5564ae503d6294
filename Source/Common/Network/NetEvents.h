// Network events: what the transport thread reports to the main thread
// through a network object's event queue. Each kind has its number.
//
// An event owns what it carries: a description travels as a copy of its
// own, so the main thread never shares a reference count with the
// transport thread.
#pragma once

#include "Common/Network/ClientInfo.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

namespace Network
{
enum eEventKind : int
{
    eClientAddedEvent = 0,
    eFatalErrorEvent = 1,
    eGameStartedEvent = 2,
    eClientDroppedEvent = 3,
    eKickedEvent = 4,
    eAckFailedEvent = 5,
    eClientClosedEvent = 6,
    eInfoArrivedEvent = 7,
    eSysChatArrivedEvent = 8,
    eNewFrqEvent = 9,
    ePauseEvent = 10,
};

class cNetEvent
{
public:
    virtual ~cNetEvent() = default;
    virtual int Kind() const = 0;
};

template <int KindNumber>
class tNetEvent : public cNetEvent
{
public:
    static constexpr int kKind = KindNumber;
    int Kind() const override { return KindNumber; }
};

namespace Events
{
// 255 stands for no single client in the events that carry an id.
class cClientAdded : public tNetEvent<eClientAddedEvent>
{
public:
    explicit cClientAdded(uint8_t clientId) : clientId(clientId) {}
    uint8_t clientId;
};

class cFatalError : public tNetEvent<eFatalErrorEvent>
{
public:
    explicit cFatalError(const CString& text) : text(text) {}
    CString text;
};

class cGameStarted : public tNetEvent<eGameStartedEvent>
{
};

class cClientDropped : public tNetEvent<eClientDroppedEvent>
{
public:
    // Keeps a copy of the description, when there is one.
    explicit cClientDropped(uint8_t clientId, const cVantrelClientInfo* info = nullptr);
    uint8_t clientId;
    std::unique_ptr<cVantrelClientInfo> description;
};

class cKicked : public tNetEvent<eKickedEvent>
{
public:
    explicit cKicked(uint32_t value) : value(value) {}
    uint32_t value;
};

class cAckFailed : public tNetEvent<eAckFailedEvent>
{
public:
    explicit cAckFailed(uint8_t clientId) : clientId(clientId) {}
    uint8_t clientId;
};

class cClientClosed : public tNetEvent<eClientClosedEvent>
{
public:
    explicit cClientClosed(uint8_t clientId) : clientId(clientId) {}
    uint8_t clientId;
};

class cInfoArrived : public tNetEvent<eInfoArrivedEvent>
{
public:
    explicit cInfoArrived(uint8_t clientId) : clientId(clientId) {}
    uint8_t clientId;
};

class cSysChatArrived : public tNetEvent<eSysChatArrivedEvent>
{
public:
    cSysChatArrived(uint8_t clientId, const CString& text) : clientId(clientId), text(text) {}
    uint8_t clientId;
    CString text; // the bytes as sent, NULs included
};

class cNewFrq : public tNetEvent<eNewFrqEvent>
{
public:
    explicit cNewFrq(int rate) : rate(rate) {}
    int rate;
};

class cPause : public tNetEvent<ePauseEvent>
{
};
} // namespace Events
} // namespace Network
