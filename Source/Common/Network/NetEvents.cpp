// The events that carry more than numbers.
#include "Common/Network/NetEvents.h"

namespace Network::Events
{
cClientDropped::cClientDropped(uint8_t clientId, const cVantrelClientInfo* info)
    : clientId(clientId), description(info ? cVantrelClientInfo::CopyConstruct(*info) : nullptr)
{
}
} // namespace Network::Events
