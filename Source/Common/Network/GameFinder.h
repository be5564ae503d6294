// The searching side of game discovery: listens on the finder port and keeps
// one record per announcing host.
//
// A host's first announcement adds its game (event cClientAdded); a changed
// text is reported as the old game going and the new one coming; a host
// silent for more than 2000 ms is dropped (cClientDropped) and forgotten, so
// that announcing again makes it a new game. Hosts are told apart by IPv4
// address alone. The main thread reads the records under the finder's
// mutex (FirstRecord / NextRecord, then Unlock).
#pragma once

#include "Common/Network/GameNetBase.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/RawInterfaces.h"
#include "Platform/Framework/String.h"

#include <atomic>
#include <memory>

namespace Network
{
class cGameFinder : public cGameNetBase<cSocketUser_Server>
{
public:
    // Silence after which a game is dropped.
    static constexpr uint32_t kExpiryMs = 2000;

    class cClient : public cClientRoot
    {
    public:
        using cClientRoot::cClientRoot;

        CString text;
        tSocketAddress address{};
        uint32_t lastSeen = 0;
        bool announced = false;
    };

    cGameFinder();
    ~cGameFinder() override;

    // Port in network byte order (0: the system chooses). A failure to start
    // leaves the finder without records; IsListening tells.
    void Start(uint16_t port);
    bool IsListening() const { return m_Interface != nullptr; }
    uint16_t BoundPort() { return m_Interface ? m_Interface->BoundPort() : 0; }
    void SetClock(tClock clock) { m_Clock = std::move(clock); }

    // For the record at the read position (between FirstRecord and Unlock).
    uint32_t CurrentAddress() const;
    CString CurrentDisplayText() const;

    void Tick() override;
    bool OnError(const cNetworkException&, int) override { return false; }
    void OnData(int peerId, const uint8_t* data, int length) override;
    void OnClientAdded(int peerId, const tSocketAddress& address) override;
    virtual cClient* CreateClientRecord(uint8_t peerId) { return new cClient(peerId); }

    // Datagrams too short to hold the announced address; ignored.
    int ShortDatagrams() const { return m_ShortDatagrams; }

private:
    cClient* FindClient(int peerId);

    tClock m_Clock;
    std::unique_ptr<cInterface_UDP_Beholder> m_Interface;
    std::atomic<int> m_ShortDatagrams{0};
};
} // namespace Network
