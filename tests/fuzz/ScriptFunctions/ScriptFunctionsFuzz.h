// One input of the script calls' fuzz target, shared with the test that
// replays the kept inputs. An input whose first byte is 'U' is read, after
// that byte, as the interface texts (Inf\UserInterface.txt) and its texts
// and enumeration are asked for (a table without its columns raises the
// reader's error). Any other input is read as a level's .events over a fixed
// small world (four squads of sides 1, 1, 2 and 3 on the squad-call scene,
// a world host with a global event, the attack period and interface
// texts); every event is printed, run for two passes in each squad's
// machine, a unit's and the world's, and written back: the file read again
// must write the same bytes. Nothing may crash; a fault of the data a
// statement meets may leave its pass, as it leaves the frame in play.
#pragma once

#include "Common/Script/ESGlobalEvents.h"
#include "Common/System/Exception.h"
#include "Game/ScriptFunctions/UserInterfaceLanguage.h"
#include "Game/ScriptFunctions/SquadCallScene.h"
#include "Game/ScriptFunctions/RecordingWorldHost.h"
#include "TestSupport/DataRootGuard.h"
#include "fuzz/Script/ScriptFuzz.h"

#include <cstdint>

namespace ScriptFunctionsFuzz
{
// Inputs beyond this are not taken (reading and running grow with the size).
inline constexpr size_t kMaxScriptCallInput = 1 << 16;

inline void RunEverywhere(cESGlobalEvents& level, cSquadCallScene& scene, const std::vector<cSquad*>& squads)
{
    for (int i = 0; i < level.GetCount(); ++i)
        level.GetEventAt(i)->GetSourceText(true);
    cESVirtualMachine unit;
    unit.SetVariable("ThisUnit", squads[0]->GetMember(0), kVarKept);
    cESVirtualMachine world;
    std::vector<cESVirtualMachine*> machines = {&unit, &world};
    for (cSquad* squad : squads)
        machines.push_back(squad->GetMachine());
    for (cESVirtualMachine* machine : machines)
        level.Start(machine);
    for (int pass = 0; pass < 2; ++pass)
        for (cESVirtualMachine* machine : machines)
        {
            try
            {
                machine->RunEvents(kEventProcedure | kEventGlobal);
            }
            catch (const cException&)
            {
                // A fault of the data behind a statement (a sound or effect
                // the small world lacks) leaves the pass at its first
                // meeting, as it leaves the frame in play.
            }
        }
    for (cESVirtualMachine* machine : machines)
        machine->DetachEvents();
    scene.TakeErrors();
}

// The fuzz folder's interface texts (Inf\UserInterface.txt).
inline void WriteInterfaceTexts(const uint8_t* data, size_t size)
{
    ScriptFuzz::WriteFile("UserInterface.txt", data, size);
    std::filesystem::create_directories(ScriptFuzz::PrepareFolder() / "Inf");
    std::filesystem::rename(ScriptFuzz::PrepareFolder() / "UserInterface.txt",
                            ScriptFuzz::PrepareFolder() / "Inf" / "UserInterface.txt");
}

// The events of the input hold up: printed, run and rewritten alike.
inline bool EventsInputHolds(const uint8_t* data, size_t size)
{
    cSquadCallScene scene;
    // The level's world has the attack period "Squad.Iterator.Attacker" reads.
    scene.host.SetParameters({{"squad_attackperiod", "5"}});
    // The scene's host made its own tree the data root: the input's files
    // are the fuzz folder's, with the world's interface texts.
    const cDataRootGuard files(ScriptFuzz::PrepareFolder());
    constexpr char kWorldTexts[] = "TEXT\tENGLISH\nTITLE\tThe valley\n";
    WriteInterfaceTexts(reinterpret_cast<const uint8_t*>(kWorldTexts), sizeof kWorldTexts - 1);
    const std::vector<cSquad*> squads = {&scene.Add("Alpha", 1, {0, 0, 0}), &scene.Add("Bravo", 1, {100, 0, 0}),
                                         &scene.Add("Charlie", 2, {300, 0, 0}),
                                         &scene.Add("Delta", 3, {50, 0, 0})};
    cRecordingWorldHost host;
    host.globalEvents = {{9, {true, squads[2]->GetMember(0)->GetID(), true, squads[0]->GetID()}}};
    cESGlobalEvents level(kLevelEventCollection);
    ScriptFuzz::WriteFile("fuzz.events", data, size);
    // A file the reader cannot take whole raises its error, as a played
    // level's load does: nothing of it runs.
    try
    {
        level.LoadEvents("fuzz.events");
    }
    catch (const cFileException&)
    {
        scene.TakeErrors();
        return true;
    }
    RunEverywhere(level, scene, squads);
    const bool holds = ScriptFuzz::RewriteHolds([&](cIASection* root) { level.WriteEvents(root); },
                                                [&](const char* file) { cESGlobalEvents::SaveEvents(&level, file); },
                                                [&](const char* file) { level.LoadEvents(file); });
    scene.TakeErrors();
    return holds;
}

// The interface texts of the input: any text, an enumeration that starts
// with the empty entry.
inline bool InterfaceTextsHold(const uint8_t* data, size_t size)
{
    WriteInterfaceTexts(data, size);
    cAITestScene errors;
    try
    {
        const cUserInterfaceLanguage texts;
        texts.GetText("TITLE");
        texts.GetText("");
        return texts.GetEnumText().Find("None;None|") == 0;
    }
    catch (const cFileException&)
    {
        // A table without its "TEXT" or "ENGLISH" column raises the reader's error.
        return true;
    }
}

inline bool InputHolds(const uint8_t* data, size_t size)
{
    if (size > kMaxScriptCallInput)
        return true;
    ScriptFuzz::PrepareFolder();
    if (size > 0 && data[0] == 'U')
        return InterfaceTextsHold(data + 1, size - 1);
    return EventsInputHolds(data, size);
}
} // namespace ScriptFunctionsFuzz
