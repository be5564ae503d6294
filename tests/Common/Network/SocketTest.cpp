// The socket object and the Winsock emulation under it, on loopback.
#include "Common/Network/Addresses.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/Socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Network;

namespace
{
// Kept in network byte order, so it can be put into socket addresses and compared with them
// unchanged.
const uint32_t kSocketLoopback = htonl(INADDR_LOOPBACK);

// Waits (bounded) until the socket's event object reports something, then enumerates.
long WaitSocketEvents(cRealSocket& socket, uint32_t timeoutMs = 2000)
{
    Winsock::WSAEVENT event = socket.Event();
    // A timeout returns 0, which has no event bit set, so a caller's test for a particular event
    // fails instead of hanging.
    if (Winsock::WSAWaitForMultipleEvents(1, &event, false, timeoutMs, false) != Winsock::WSA_WAIT_EVENT_0)
        return 0;
    return socket.EnumEvents();
}

// Returns the port in network byte order, ready for MakeSocketAddress. The tests bind to port 0,
// which lets the system pick a free one, and ask here which it was.
uint16_t BoundPort(cSocket& socket)
{
    tSocketAddress address{};
    socket.GetSockName(address);
    return address.sin_port;
}

// Creates, binds and then selects events, after which calls on the socket no longer wait: an empty
// receive comes back at once. Clients that will connect pass false and leave their local address
// to the system.
std::unique_ptr<cRealSocket> MakeSocket(int type, bool bindLoopback = true)
{
    auto socket = std::make_unique<cRealSocket>();
    socket->Create(type);
    if (bindLoopback)
        socket->Bind(MakeSocketAddress(kSocketLoopback, 0));
    socket->SelectEvents();
    return socket;
}
} // namespace

TEST(NetworkException, NamesWinsockCodesAndFormatsTheText)
{
    // The codes sit at the edges of the named ranges: 10071 and 11003 still have a name, while
    // 10072 and 11004, one further, do not.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {6, "WSA_INVALID_HANDLE"}, {87, "WSA_INVALID_PARAMETER"}, {10035, "WSAEWOULDBLOCK"},
        {10044, "WSAESOCKTNOSUPPORT"}, {10071, "WSAEREMOTE"}, {10072, "Unknown error!!!"},
        {10093, "WSANOTINITIALISED"}, {10112, "WSAEREFUSED"}, {11003, "WSANO_RECOVERY"},
        {11004, "Unknown error!!!"}, {0, "Unknown error!!!"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(WinsockErrorName(c.code), c.name) << c.code;
    // Walks the whole block from 10035 to 10071, so a gap in the name table shows up with its
    // code.
    for (int code = 10035; code <= 10071; ++code)
        EXPECT_STRNE(WinsockErrorName(code), "Unknown error!!!") << code;

    try
    {
        ThrowNetworkError(11004, nullptr);
        FAIL();
    }
    catch (const cNetworkException& e)
    {
        EXPECT_EQ(e.code, 11004);
        EXPECT_EQ(e.source, nullptr);
        EXPECT_STREQ(e.text, "The following error occured: Unknown error!!!");
    }
}

TEST(Addresses, FormatsNetworkOrderFirstByteFirst)
{
    EXPECT_STREQ(FormatIPv4(inet_addr("192.168.1.10")), "192.168.1.10");
    // The text holds the address alone, and port 7777 does not appear in it.
    EXPECT_STREQ(FormatSocketAddress(MakeSocketAddress(inet_addr("10.0.0.5"), htons(7777))), "10.0.0.5");
}

TEST(Addresses, SortsInterfacesIntoLanAndPointToPoint)
{
    using Winsock::IFF_LOOPBACK;
    using Winsock::IFF_POINTTOPOINT;
    using Winsock::IFF_UP;
    const uint32_t lan = inet_addr("192.168.1.10"), dialUp = inet_addr("10.64.0.1");
    // One entry for each way of being sorted or dropped. An interface needs to be up and to have
    // an address, and the point-to-point flag decides which list it joins.
    std::vector<Winsock::INTERFACE_INFO> entries = {
        {IFF_UP | IFF_LOOPBACK, kSocketLoopback},       // never listed
        {IFF_UP | IFF_POINTTOPOINT, dialUp},      // second list only
        {IFF_UP, 0},                              // no address
        {0, inet_addr("192.168.2.1")},            // down
        {IFF_UP | Winsock::IFF_BROADCAST, lan},
    };
    tLocalInterfaces lists;
    ClassifyInterfaces(entries, lists);
    EXPECT_EQ(lists.lan, std::vector<uint32_t>{lan});
    EXPECT_EQ(lists.pointToPoint, std::vector<uint32_t>{dialUp});

    tLocalInterfaces loopbackOnly;
    // A machine with nothing but loopback gets two empty lists, with no fallback to 127.0.0.1.
    ClassifyInterfaces({entries[0]}, loopbackOnly);
    EXPECT_TRUE(loopbackOnly.lan.empty());
    EXPECT_TRUE(loopbackOnly.pointToPoint.empty());

    tLocalInterfaces real;
    // The interfaces of the machine running the test are unknown, so only success and the absence
    // of loopback are checked.
    EXPECT_EQ(GetLocalInterfaces(real), 0);
    for (uint32_t address : real.lan)
        EXPECT_NE(address, kSocketLoopback);
}

TEST(Socket, EmptyReceiveDiffersBetweenReceiveAndReceiveFrom)
{
    auto socket = MakeSocket(kDatagramSocket);
    char buffer[16];
    // With no data waiting, Receive reports the would-block state as 0, while ReceiveFrom throws
    // it as code 10035 with the socket as its source. Callers have to handle the two differently.
    EXPECT_EQ(socket->Receive(buffer, sizeof(buffer)), 0);
    tSocketAddress from{};
    try
    {
        socket->ReceiveFrom(buffer, sizeof(buffer), from);
        FAIL();
    }
    catch (const cNetworkException& e)
    {
        EXPECT_EQ(e.code, 10035);
        EXPECT_EQ(e.source, socket.get());
        EXPECT_STREQ(e.text, "The following error occured: WSAEWOULDBLOCK");
    }
    socket->Close();
}

TEST(Socket, DatagramsArriveWithTheSenderAddress)
{
    auto receiver = MakeSocket(kDatagramSocket);
    auto sender = MakeSocket(kDatagramSocket);
    const tSocketAddress target = MakeSocketAddress(kSocketLoopback, BoundPort(*receiver));
    ASSERT_EQ(sender->SendTo("ping", 4, target), 4);
    // Sockets here do not block, so the arrival is awaited before ReceiveFrom, which would throw
    // on an empty queue.
    EXPECT_TRUE(WaitSocketEvents(*receiver) & Winsock::FD_READ);
    char buffer[16];
    tSocketAddress from{};
    ASSERT_EQ(receiver->ReceiveFrom(buffer, sizeof(buffer), from), 4);
    EXPECT_EQ(std::memcmp(buffer, "ping", 4), 0);
    EXPECT_EQ(from.sin_port, BoundPort(*sender));
    EXPECT_EQ(from.sin_addr.s_addr, kSocketLoopback);
    receiver->Close();
    sender->Close();
}

TEST(Socket, RefusedConnectSurfacesFromEnumEvents)
{
    // Binding and closing a probe yields a loopback port that was free a moment ago, so no one
    // should be listening there when the client connects.
    auto probe = MakeSocket(kStreamSocket);
    const uint16_t closedPort = BoundPort(*probe);
    probe->Close();

    auto client = MakeSocket(kStreamSocket, false);
    // A connect still under way is returned as 10035 and not thrown. The refusal becomes known
    // later, through the event object.
    EXPECT_EQ(client->Connect(MakeSocketAddress(kSocketLoopback, closedPort)), 10035);
    Winsock::WSAEVENT event = client->Event();
    // The wait is written out here because WaitSocketEvents would also enumerate, and that call
    // has to be inside the try block below.
    ASSERT_EQ(Winsock::WSAWaitForMultipleEvents(1, &event, false, 2000, false), Winsock::WSA_WAIT_EVENT_0);
    try
    {
        client->EnumEvents();
        FAIL();
    }
    catch (const cNetworkException& e)
    {
        EXPECT_EQ(e.code, 10061);
        // The error comes from the enumeration of events, and unlike the one from ReceiveFrom it
        // names no socket.
        EXPECT_EQ(e.source, nullptr);
    }
    client->Close();
}

TEST(Socket, StreamAcceptReadAndClose)
{
    auto listener = MakeSocket(kStreamSocket);
    listener->Listen();
    auto client = MakeSocket(kStreamSocket, false);
    client->Connect(MakeSocketAddress(kSocketLoopback, BoundPort(*listener)));

    EXPECT_TRUE(WaitSocketEvents(*listener) & Winsock::FD_ACCEPT);
    tSocketAddress peer{};
    // The test takes ownership of the socket Accept returns. It comes as the base type, and the
    // cast reaches the event functions of cRealSocket.
    std::unique_ptr<cSocket> acceptedBase(listener->Accept(peer));
    auto& accepted = static_cast<cRealSocket&>(*acceptedBase);
    EXPECT_EQ(peer.sin_addr.s_addr, kSocketLoopback);
    // The accepted socket is set up for events on its own before anything waits on it.
    accepted.SelectEvents();

    const long connected = WaitSocketEvents(*client);
    EXPECT_TRUE(connected & Winsock::FD_CONNECT);
    EXPECT_EQ(client->Send("abc", 3), 3);
    long events = 0;
    // Other events can be reported before the data arrives, so one wait is not enough to rely on
    // FD_READ.
    while (!(events & Winsock::FD_READ))
        events = WaitSocketEvents(accepted);
    char buffer[8];
    EXPECT_EQ(accepted.Receive(buffer, sizeof(buffer)), 3);
    EXPECT_EQ(accepted.Receive(buffer, sizeof(buffer)), 0); // would block: 0, no throw

    client->Close();
    events = 0;
    // FD_CLOSE may also come after other events. Ten waits of at most two seconds each keep a lost
    // close from hanging the test.
    for (int i = 0; i < 10 && !(events & Winsock::FD_CLOSE); ++i)
        events = WaitSocketEvents(accepted);
    EXPECT_TRUE(events & Winsock::FD_CLOSE);
    accepted.Close();
    listener->Close();
}

TEST(Socket, BroadcastReachesLoopbackListeners)
{
    auto listener = std::make_unique<cRealSocket>();
    listener->Create(kDatagramSocket);
    listener->Bind(MakeSocketAddress(htonl(INADDR_ANY), 0));
    listener->SelectEvents();
    auto sender = MakeSocket(kDatagramSocket, false);
    // Has to come before Connect, since the system refuses a broadcast address on a socket without
    // this option. Connecting a datagram socket only fixes the target, so that Send needs no
    // address.
    sender->EnableBroadcast();
    sender->Connect(MakeSocketAddress(inet_addr("127.255.255.255"), BoundPort(*listener)));
    ASSERT_EQ(sender->Send("hi", 2), 2);
    EXPECT_TRUE(WaitSocketEvents(*listener) & Winsock::FD_READ);
    char buffer[4];
    tSocketAddress from{};
    EXPECT_EQ(listener->ReceiveFrom(buffer, sizeof(buffer), from), 2);
    listener->Close();
    sender->Close();
}

TEST(Addresses, HostAddressQueriesStayInRange)
{
    try
    {
        const int count = LocalAddressCount();
        EXPECT_GE(count, 1);
        // Valid indexes run from 0 to count - 1, and the first one past them gives an empty text
        // instead of an error.
        EXPECT_STREQ(LocalAddressText(count), "");
        EXPECT_STREQ(LocalAddressText(0), FormatIPv4(LocalAddress(0)));
    }
    catch (const cNetworkException& e)
    {
        EXPECT_EQ(e.source, nullptr); // a host whose name does not resolve
    }
}
