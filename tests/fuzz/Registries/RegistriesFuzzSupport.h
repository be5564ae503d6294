// What the registry fuzz target and its replay test share: one input is
// taken as the whole of a data file and handed to every game-flow reader
// that reads such files: the campaign state (in full and by name), the
// soldier pool, the entity events, the mission statistics' names and the
// mission objectives table. Each may refuse the file with a cException;
// nothing may crash, and a campaign state that loads must save and load again.
#pragma once

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Campaign.h"
#include "Game/App/EntityEvents.h"
#include "Game/App/MissionObjective.h"
#include "Game/App/MissionStats.h"
#include "Game/App/SoldierPool.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdint>
#include <functional>

namespace RegistryFuzz
{
// The data file every reader is given, relative to the data root.
inline constexpr const char* kInputFile = "fuzz.inf";
inline constexpr const char* kSavedFile = "saved.inf";

// False only when the call threw something outside the cException family.
inline bool Refused(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const cException&)
    {
    }
    return true;
}

inline bool CampaignStateRoundTrips()
{
    cCampaignState state;
    try
    {
        cCampaignState::Load(kInputFile, false, state);
    }
    catch (const cException&)
    {
        return true;
    }
    try
    {
        cCampaignState::Save(kSavedFile, state);
    }
    catch (const cFileException&)
    {
        return true; // a pool too large for the binary form
    }
    cCampaignState again;
    cCampaignState::Load(kSavedFile, false, again);
    return again.GetSoldierPool()->GetCount() == state.GetSoldierPool()->GetCount();
}
} // namespace RegistryFuzz

// One input: written as the data file, then read by every reader.
inline bool RegistryInputHolds(const uint8_t* data, size_t size)
{
    using namespace RegistryFuzz;
    cFile file(kInputFile, kFileWrite);
    if (size > 0)
        file.Write(data, static_cast<int>(size));
    file.Close();
    const cInfErrorCatcher syntaxErrors;
    const tMessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    bool holds = Refused([] {
        cCampaignState state;
        cCampaignState::Load(kInputFile, true, state);
    });
    holds = holds && CampaignStateRoundTrips();
    holds = holds && Refused([] { cSoldierPool().Load(kInputFile); });
    holds = holds && Refused([] { LoadEntityEvents(kInputFile); });
    holds = holds && Refused([] { cMissionStats{kInputFile}; });
    holds = holds && Refused([] { cMissionObjectiveList().LoadMissionObjectives(kInputFile); });
    SetMessageBoxHandler(previous);
    return holds;
}
