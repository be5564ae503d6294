// cWorldSyncState: what the desynchronisation check fingerprints of the
// running world: the synchronised random streams and every simulated entity
// of the world's table (markers and scenery are local to each peer), in
// table order, by identifier and property checksum.
#pragma once

#include "Game/Multiplayer/GameServices.h"

class cWorldSyncState : public cSyncStateSource
{
public:
    int32_t GetRandomState(int stream) override;
    void ForEachSimulatedEntity(const tVisit& visit) override;
    bool DescribeEntity(int32_t entityId, CString& properties, CString& name) override;
};
