// What the registry fuzz target and its replay test share: one input is
// taken as the whole of a data file and handed to every game-flow reader
// that reads such files: the campaign state (in full and by name), the
// soldier pool, the entity events, the mission statistics' names and the
// mission objectives table. Each may refuse the file with a cException;
// nothing may crash, and a campaign state or entity events that load must
// save their values exactly and save again to the same bytes.
#pragma once

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

inline constexpr const char* kSavedAgainFile = "saved-again.inf";

inline std::string FileBytes(const char* name)
{
    cFile file(name, kFileMemoryImageMode);
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// A campaign state that loads saves its values exactly: read back, it
// saves to the same bytes.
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
    cCampaignState::Save(kSavedAgainFile, again);
    return FileBytes(kSavedFile) == FileBytes(kSavedAgainFile);
}

// Entity events that load are saved as the values written (the file reads
// back as the document it was written from) and, read back, save to the
// same bytes.
inline bool EntityEventsRoundTrip()
{
    std::unique_ptr<cEntityEventCollection> events;
    try
    {
        events = LoadEntityEvents(kInputFile);
    }
    catch (const cException&)
    {
        return true;
    }
    if (!events)
        return true;
    cInfAnalyzer written;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, written.GetRoot(), true};
    WriteObjectSection(&context, events.get(), CString());
    SaveEntityEvents(*events, kSavedFile);
    if (!ReadsBackAs(FileBytes(kSavedFile), written))
        return false;
    SaveEntityEvents(*LoadEntityEvents(kSavedFile), kSavedAgainFile);
    return FileBytes(kSavedFile) == FileBytes(kSavedAgainFile);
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
    holds = holds && EntityEventsRoundTrip();
    holds = holds && Refused([] { cMissionStats{kInputFile}; });
    holds = holds && Refused([] { cMissionObjectiveList().LoadMissionObjectives(kInputFile); });
    SetMessageBoxHandler(previous);
    return holds;
}
