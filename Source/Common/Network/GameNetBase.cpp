// The client record base.
#include "Common/Network/GameNetBase.h"
#include "Common/Network/ClientInfo.h"

namespace Network
{
// Lets a client record own one reference to its description, released when it is replaced or the
// record dies.
cClientRoot::~cClientRoot()
{
    if (description)
        description->Release();
}

void cClientRoot::SetDescription(cVantrelClientInfo* info)
{
    if (description)
        description->Release();
    description = info;
}
} // namespace Network
