// The entity test host whose sight is a real sight server, recording the
// speeches it is asked to play and listing the beacons the test places.
#pragma once

#include "Game/AI/SightServer.h"
#include "Game/Entities/EntityTestHost.h"

#include <utility>
#include <vector>

// The test host whose sight is the server, and which records speeches.
class cSightTestHost : public cEntityTestHost
{
public:
    iSight* GetSight() const override { return server; }
    void PlaySpeech(int type, cEntity& unit) override { speeches.push_back({type, &unit}); }
    void GetWaypoints(tArray<cEntity*>& out) const override
    {
        for (cEntity* marker : markers)
            out.Add(marker);
    }

    cSightServer* server = nullptr;
    std::vector<std::pair<int, const cEntity*>> speeches;
    std::vector<cEntity*> markers;
};
