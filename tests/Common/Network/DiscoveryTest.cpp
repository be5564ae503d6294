// Game discovery on loopback, with an injected LAN address, broadcast
// destination and finder clock.
#include "Common/Network/GameBeacon.h"
#include "Common/Network/GameFinder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Network;
using namespace std::chrono_literals;

namespace
{
// Plays game discovery through: a beacon announces an address and a text, and a finder turns the
// datagrams into records and events. Event kind 0 reports a game that appeared and 3 one that
// went, so a changed text gives 3 and then 0. Two tests use real sockets for this, while one calls
// the finder's handlers directly. Each walk over events or records ends with Unlock.
const uint32_t kLanAddress = inet_addr("10.0.0.5");
// A loopback broadcast announces the loopback address (which has zero bytes).
const uint32_t kAnnouncedAddress = inet_addr("127.0.0.1");

std::unique_ptr<cGameBeacon> StartBeacon(const char* text, uint16_t port)
{
    auto beacon = std::make_unique<cGameBeacon>();
    // The interface list and the broadcast address are replaced before Start, so what the beacon
    // announces does not depend on the machine's own network.
    beacon->SetInterfaceQuery([](tLocalInterfaces& lists) {
        lists.lan = {kLanAddress};
        return 0;
    });
    beacon->SetBroadcastAddress(inet_addr("127.255.255.255"));
    beacon->Start(text, port);
    return beacon;
}

// Waits (bounded, in short steps) for the finder's next events.
std::vector<int> WaitEvents(cGameFinder& finder, size_t count)
{
    std::vector<int> kinds;
    // At most 300 rounds of 10 ms, about 3 seconds; on a timeout the shorter list goes back and
    // the caller's comparison fails.
    for (int i = 0; i < 300 && kinds.size() < count; ++i)
    {
        for (auto event = finder.PopEvent(); event; event = finder.NextEvent())
            kinds.push_back(event->Kind());
        // Unlocked before the sleep, so that the finder can add events in the meantime.
        finder.Unlock();
        if (kinds.size() < count)
            std::this_thread::sleep_for(10ms);
    }
    return kinds;
}

std::vector<std::string> Games(cGameFinder& finder)
{
    std::vector<std::string> games;
    for (bool more = finder.FirstRecord(); more; more = finder.NextRecord())
        games.push_back(finder.CurrentDisplayText().GetString());
    finder.Unlock();
    return games;
}

std::vector<uint8_t> Announcement(uint32_t address, const char* text)
{
    // Four address bytes, the text and its zero: "A" makes 6 bytes.
    std::vector<uint8_t> bytes(4 + std::strlen(text) + 1);
    std::memcpy(bytes.data(), &address, 4);
    std::memcpy(bytes.data() + 4, text, std::strlen(text) + 1);
    return bytes;
}

// Takes only what is queued now, without waiting, which suits checks that nothing has happened and
// events raised by direct calls.
std::vector<int> Drain(cGameFinder& finder)
{
    std::vector<int> kinds;
    for (auto event = finder.PopEvent(); event; event = finder.NextEvent())
        kinds.push_back(event->Kind());
    finder.Unlock();
    return kinds;
}
} // namespace

TEST(GameDiscovery, AGameAppearsChangesAndExpires)
{
    // Atomic because the finder may read the clock on its own thread while the test moves it.
    std::atomic<uint32_t> now{1000};
    cGameFinder finder;
    finder.SetClock([&] { return now.load(); });
    // Port 0 lets the system choose a free port; BoundPort then tells the beacon where to send.
    finder.Start(0);
    ASSERT_TRUE(finder.IsListening());

    auto beacon = StartBeacon("Ridge game", finder.BoundPort());
    ASSERT_TRUE(beacon->IsAnnouncing());
    EXPECT_EQ(beacon->Announcement().size(), 4u + 10u + 1u);
    EXPECT_EQ(WaitEvents(finder, 1), std::vector<int>{0});
    EXPECT_EQ(Games(finder), std::vector<std::string>{"Ridge game(127.0.0.1)"});
    ASSERT_TRUE(finder.FirstRecord());
    EXPECT_EQ(finder.CurrentAddress(), kAnnouncedAddress);
    finder.Unlock();

    beacon = StartBeacon("Ridge game 2/4", finder.BoundPort());
    EXPECT_EQ(WaitEvents(finder, 2), (std::vector<int>{3, 0}));
    EXPECT_EQ(Games(finder), std::vector<std::string>{"Ridge game 2/4(127.0.0.1)"});

    // The beacon is stopped and the queue emptied before the clock moves, since a further
    // announcement would renew the record.
    beacon.reset();
    Drain(finder);
    now = now + cGameFinder::kExpiryMs;
    // Gives the running finder time to look at the new clock value and, wrongly, drop the game.
    std::this_thread::sleep_for(120ms);
    EXPECT_TRUE(Drain(finder).empty()) << "not yet: 2000 ms exactly";
    // One millisecond past the limit is enough for the record to expire.
    now = now + 1;
    EXPECT_EQ(WaitEvents(finder, 1), std::vector<int>{3});
    EXPECT_TRUE(Games(finder).empty());
}

TEST(GameDiscovery, RecordsFollowTheAnnouncementsOfEachHost)
{
    // A plain integer will do here: the finder is not started and everything runs on the test's
    // thread.
    uint32_t now = 0;
    cGameFinder finder;
    finder.SetClock([&] { return now; });
    const tSocketAddress host = MakeSocketAddress(inet_addr("127.0.0.1"), htons(5000));

    finder.OnData(1, nullptr, 0); // shorter than an address: ignored
    finder.OnClientAdded(1, host);
    const uint8_t shortDatagram[] = {10, 0, 0};
    finder.OnData(1, shortDatagram, 3);
    EXPECT_EQ(finder.ShortDatagrams(), 2);
    EXPECT_TRUE(Drain(finder).empty());

    const auto a = Announcement(kLanAddress, "A");
    const auto b = Announcement(kLanAddress, "B");
    finder.OnData(1, a.data(), static_cast<int>(a.size()));
    finder.OnData(1, a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(Drain(finder), std::vector<int>{0}) << "a repeat pushes nothing";

    // Two games on one machine share a record: each alternation is a drop and an add.
    finder.OnData(1, b.data(), static_cast<int>(b.size()));
    finder.OnData(1, a.data(), static_cast<int>(a.size()));
    // A to B and B back to A each give a 3 and a 0, as both texts come from one client.
    EXPECT_EQ(Drain(finder), (std::vector<int>{3, 0, 3, 0}));

    // A text without its terminator runs to the end of the datagram; an empty text is a game too.
    std::vector<uint8_t> unterminated = Announcement(kLanAddress, "Cut");
    unterminated.pop_back();
    finder.OnData(1, unterminated.data(), static_cast<int>(unterminated.size()));
    EXPECT_EQ(Games(finder), std::vector<std::string>{"Cut(10.0.0.5)"});
    // A second client id from the same socket address still gets its own record.
    finder.OnClientAdded(2, host);
    const auto empty = Announcement(kLanAddress, "");
    finder.OnData(2, empty.data(), static_cast<int>(empty.size()));
    finder.OnData(2, empty.data(), static_cast<int>(empty.size()));
    // The first 3 and 0 are from "Cut" replacing "A", since Games leaves events queued; the last 0
    // is the empty text of client 2, whose repeat is silent.
    EXPECT_EQ(Drain(finder), (std::vector<int>{3, 0, 0}));
}

TEST(GameDiscovery, ALoopbackBroadcastAnnouncesTheLoopbackAddressAndNoLanAnnouncesNothingElse)
{
    const uint32_t lanAddress = inet_addr("10.0.0.5");
    struct
    {
        bool lan;
        const char* broadcast;
        uint32_t announced; // 0: no beacon runs
    } const cases[] = {
        {false, "127.255.255.255", inet_addr("127.0.0.1")},
        {true, "127.255.255.255", inet_addr("127.0.0.1")},
        {true, "255.255.255.255", lanAddress},
        {false, "255.255.255.255", 0},
    };
    for (const auto& c : cases)
    {
        cGameBeacon beacon;
        beacon.SetInterfaceQuery([&](tLocalInterfaces& out) {
            if (c.lan)
                out.lan.push_back(lanAddress);
            return 0;
        });
        beacon.SetBroadcastAddress(inet_addr(c.broadcast));
        beacon.Start("Lonely", htons(9));
        ASSERT_EQ(beacon.IsAnnouncing(), c.announced != 0) << c.lan << c.broadcast;
        if (!c.announced)
            continue;
        uint32_t announced = 0;
        // The address leads the datagram in network byte order, the form inet_addr returns, so the
        // two compare directly.
        std::memcpy(&announced, beacon.Announcement().data(), sizeof announced);
        EXPECT_EQ(announced, c.announced) << c.lan << c.broadcast;
    }
}

TEST(GameDiscovery, TwoFindersListenOnOnePort)
{
    cGameFinder first;
    first.Start(0);
    ASSERT_TRUE(first.IsListening());
    cGameFinder second;
    // The first finder still holds the port when the second one binds it.
    second.Start(first.BoundPort());
    EXPECT_TRUE(second.IsListening()) << "two copies at the join screen on one machine";
}
