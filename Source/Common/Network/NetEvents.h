// Network events: what the transport thread reports to the main thread
// through a network object's event queue. Each kind has its number.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

namespace Network
{
class cNetEvent
{
public:
    virtual ~cNetEvent() = default;
    virtual int Kind() const = 0;
};

namespace Events
{
class cClientAdded : public cNetEvent
{
public:
    explicit cClientAdded(uint8_t clientId) : clientId(clientId) {}
    int Kind() const override { return 0; }
    uint8_t clientId;
};

class cFatalError : public cNetEvent
{
public:
    explicit cFatalError(const CString& text) : text(text) {}
    int Kind() const override { return 1; }
    CString text;
};

class cClientDropped : public cNetEvent
{
public:
    explicit cClientDropped(uint8_t clientId) : clientId(clientId) {}
    int Kind() const override { return 3; }
    uint8_t clientId;
};

class cAckFailed : public cNetEvent
{
public:
    explicit cAckFailed(uint8_t clientId) : clientId(clientId) {}
    int Kind() const override { return 5; }
    uint8_t clientId; // 255 when not about one client
};
} // namespace Events
} // namespace Network
