// A socket between the interfaces and the network that loses, holds back,
// delays and fails on purpose, so that the layers above can be tested
// against what a real network does to datagrams.
//
// A delayed datagram leaves with the first send on the same socket once its
// delay has passed, or when the test calls ReleaseDue, so it arrives late and
// behind later datagrams.
#pragma once

#include "Common/Network/NetworkException.h"
#include "Common/Network/Socket.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class cLossySocket : public Network::cSocket
{
public:
    enum eFate
    {
        ePass,
        eDrop,
        eHold,  // sent after the next datagram that passes: the two arrive swapped
        eDelay, // sent with the first send after the socket's delay has passed
    };
    using tPolicy = std::function<eFate(const uint8_t* data, int length)>;
    using tClock = std::chrono::steady_clock;

    explicit cLossySocket(tPolicy policy = nullptr, tClock::duration delay = std::chrono::milliseconds(5))
        : m_Policy(std::move(policy)), m_Delay(delay)
    {
    }
    ~cLossySocket() override
    {
        if (m_OnDestroy)
            m_OnDestroy(this);
    }

    // Called when the socket goes (an interface deletes its sockets when it stops).
    void SetOnDestroy(std::function<void(cLossySocket*)> onDestroy) { m_OnDestroy = std::move(onDestroy); }
    // Sends the delayed datagrams whose delay has passed, as the network would
    // deliver them late even when the socket sends nothing more.
    void ReleaseDue()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ReleaseDueDelayed();
    }

    // The next ReceiveFrom reports this Winsock error for `from`.
    void FailNextReceive(int code, const Network::tSocketAddress& from)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_FailCode = code;
        m_FailFrom = from;
    }

    int Send(const void* data, int length) override
    {
        return Outgoing(data, length, nullptr);
    }
    int SendTo(const void* data, int length, const Network::tSocketAddress& address) override
    {
        return Outgoing(data, length, &address);
    }
    void Create(int type) override { m_Real.Create(type); }
    void Bind(const Network::tSocketAddress& address) override { m_Real.Bind(address); }
    Winsock::WSAEVENT SelectEvents() override { return m_Real.SelectEvents(); }
    void Listen() override { m_Real.Listen(); }
    int Connect(const Network::tSocketAddress& address) override { return m_Real.Connect(address); }
    long EnumEvents() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_FailCode ? Winsock::FD_READ : m_Real.EnumEvents();
    }
    int Receive(void* buffer, int size) override { return m_Real.Receive(buffer, size); }
    int ReceiveFrom(void* buffer, int size, Network::tSocketAddress& address) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_FailCode)
            {
                const int code = m_FailCode;
                m_FailCode = 0;
                address = m_FailFrom;
                Network::ThrowNetworkError(code, this);
            }
        }
        return m_Real.ReceiveFrom(buffer, size, address);
    }
    int Close() override { return m_Real.Close(); }
    cSocket* Accept(Network::tSocketAddress& address) override { return m_Real.Accept(address); }
    int GetPeerName(Network::tSocketAddress& address) override { return m_Real.GetPeerName(address); }
    int GetSockName(Network::tSocketAddress& address) override { return m_Real.GetSockName(address); }
    void EnableBroadcast() override { m_Real.EnableBroadcast(); }

    Winsock::WSAEVENT Event() const { return m_Real.Event(); }

private:
    struct tHeld
    {
        std::vector<uint8_t> bytes;
        bool hasAddress;
        Network::tSocketAddress address;
        tClock::time_point due; // delayed datagrams only
    };

    static tHeld Keep(const uint8_t* bytes, int length, const Network::tSocketAddress* address,
                      tClock::time_point due = {})
    {
        return {{bytes, bytes + length}, address != nullptr, address ? *address : Network::tSocketAddress{}, due};
    }

    void SendKept(const tHeld& held)
    {
        RealSend(held.bytes.data(), static_cast<int>(held.bytes.size()), held.hasAddress ? &held.address : nullptr);
    }

    void ReleaseDueDelayed()
    {
        const tClock::time_point now = tClock::now();
        for (auto it = m_Delayed.begin(); it != m_Delayed.end();)
        {
            if (it->due > now)
            {
                ++it;
                continue;
            }
            SendKept(*it);
            it = m_Delayed.erase(it);
        }
    }

    int RealSend(const void* data, int length, const Network::tSocketAddress* address)
    {
        return address ? m_Real.SendTo(data, length, *address) : m_Real.Send(data, length);
    }

    int Outgoing(const void* data, int length, const Network::tSocketAddress* address)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto* bytes = static_cast<const uint8_t*>(data);
        const eFate fate = m_Policy ? m_Policy(bytes, length) : ePass;
        ReleaseDueDelayed();
        if (fate == eDrop)
            return length;
        if (fate == eHold)
        {
            m_Held.push_back(Keep(bytes, length, address));
            return length;
        }
        if (fate == eDelay)
        {
            m_Delayed.push_back(Keep(bytes, length, address, tClock::now() + m_Delay));
            return length;
        }
        const int sent = RealSend(data, length, address);
        for (const tHeld& held : m_Held)
            SendKept(held);
        m_Held.clear();
        return sent;
    }

    std::mutex m_Mutex;
    Network::cRealSocket m_Real;
    tPolicy m_Policy;
    tClock::duration m_Delay;
    std::function<void(cLossySocket*)> m_OnDestroy;
    std::deque<tHeld> m_Held;
    std::deque<tHeld> m_Delayed;
    int m_FailCode = 0;
    Network::tSocketAddress m_FailFrom{};
};
