// The entity test host whose sight is a real sight server, listing the
// beacons the test places (the base host records the speeches).
#pragma once

#include "Game/AI/SightServer.h"
#include "Game/Entities/EntityTestHost.h"

#include <vector>

// The test host whose sight is the server.
class cSightTestHost : public cEntityTestHost
{
public:
    iSight* GetSight() const override { return server; }
    bool GetSharedSight() const override { return sharedSight; }
    void GetFOWBeacons(tArray<cEntity*>& out) const override
    {
        for (cEntity* marker : markers)
            out.Add(marker);
    }

    cSightServer* server = nullptr;
    bool sharedSight = false;
    std::vector<cEntity*> markers;
};
