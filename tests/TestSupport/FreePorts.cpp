#include "TestSupport/FreePorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::vector<int> FreeUdpPorts(int count)
{
    // All the sockets stay open until every port is known, so that the system hands out different ones.
    std::vector<int> sockets;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i)
    {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        socklen_t length = sizeof address;
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            address.sin_port = 0;
        sockets.push_back(s);
        ports.push_back(ntohs(address.sin_port));
    }
    for (int s : sockets)
        if (s >= 0)
            close(s);
    return ports;
}
