// The world's parts as the game makes them: the real subsystems that exist
// (terrain maps, colour coder), the stand-ins for the rest.
#pragma once

#include "Game/App/StandInWorldServices.h"

#include <functional>

class cGameWorldServices : public cStandInWorldServices
{
public:
    // The version source gives the file version of the level being read.
    explicit cGameWorldServices(std::function<int()> fileVersion) : m_FileVersion(std::move(fileVersion)) {}

    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) override;
    std::unique_ptr<cWorldPart> CreateColorCoder(cWorldTerrainMaps& maps) override;

private:
    std::function<int()> m_FileVersion;
};
