// The host's game server over real UDP sockets on loopback, with a client
// admitted: a receive error other than a reset (an ICMP host or network
// unreachable about a client's machine) must not end the server's thread,
// which would end the game for every player.
#include "Common/Network/NetEvents.h"
#include "Common/Network/SessionTransport.h"
#include "Game/Multiplayer/GameClientFrame.h"
#include "Game/Multiplayer/GameServer.h"

#include "TestSupport/LossySocket.h"
#include "TestSupport/StdString.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace Network;

namespace
{
// How long a state the interface threads bring about may take, however slow the machine.
// Generous: a slow machine under load may take long to schedule the threads.
constexpr auto kReceiveErrorWait = std::chrono::seconds(60);

// The chat lines the client has been sent, waiting up to kReceiveErrorWait for one.
std::string NextChat(cGameClient& client)
{
    const auto deadline = std::chrono::steady_clock::now() + kReceiveErrorWait;
    while (std::chrono::steady_clock::now() < deadline)
    {
        while (auto event = client.TakeEvent())
        {
            if (event->Kind() == eSysChatArrivedEvent)
                return Str(static_cast<const Events::cSysChatArrived&>(*event).text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}
} // namespace

// The error is reported for the client's address before the client's chat
// line arrives, so the receive that meets it comes first. The server still
// takes the line and relays it (on its tick) to every client, the sender
// included.
TEST(DatagramServerReceiveError, AnUnreachableClientEndsThatReadAloneAndTheServerServesAndTicksOn)
{
    cLossySocket* serverSocket = nullptr;
    cUdpServerTransport* transport = nullptr;
    cGameServer server(ProcessClockMs, [&](cSocketUser& owner) -> std::unique_ptr<cServerTransport> {
        auto made = std::make_unique<cUdpServerTransport>(owner);
        made->Interface().SetBindAddress(htonl(INADDR_LOOPBACK));
        made->Interface().SetSocketFactory([&] { return serverSocket = new cLossySocket; });
        transport = made.get();
        return made;
    });
    server.StartTransport(0);
    cGameClient_Frame client(ProcessClockMs, MakeUdpClientTransport);
    client.Connect("127.0.0.1", server.BoundPort());
    client.WaitConnected(std::chrono::milliseconds(kReceiveErrorWait).count());

    tSocketAddress clientAddress{};
    ASSERT_TRUE(transport->Interface().GetClientAddress(client.GetOwnId(), clientAddress));
    serverSocket->FailNextReceive(Winsock::WSAEHOSTUNREACH, clientAddress);
    client.SendSysChat("still here");
    EXPECT_EQ(NextChat(client), "still here") << "the server took the line and ticked on";
}
