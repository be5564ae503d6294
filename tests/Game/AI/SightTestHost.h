// The entity test host whose sight is a real sight server, listing the
// beacons the test places (the base host records the speeches).
#pragma once

#include "Common/System/Array.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/EntityTestHost.h"

// The test host whose sight is the server.
class cSightTestHost : public cEntityTestHost
{
public:
    iSight* GetSight() const override { return server; }
    bool GetSharedSight() const override { return sharedSight; }
    const tArray<cEntity*>& GetFOWBeacons() const override { return markers; }

    cSightServer* server = nullptr;
    bool sharedSight = false;
    tArray<cEntity*> markers;
};
