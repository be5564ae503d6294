// The UDP transports of the session objects.
#include "Common/Network/SessionTransport.h"

namespace Network
{
std::unique_ptr<cServerTransport> MakeUdpServerTransport(cSocketUser& owner)
{
    return std::make_unique<cUdpServerTransport>(owner);
}

std::unique_ptr<cClientTransport> MakeUdpClientTransport(cSocketUser& owner)
{
    return std::make_unique<cUdpClientTransport>(owner);
}
} // namespace Network
