// One input of the script files' fuzz target, shared with the test that
// replays the kept crash inputs: the bytes are read as a level's .events, a
// save game's .variables and a level's .prevariables; the events are
// printed and run for two passes on two machines; then each file is written,
// must read back as the values that were written, and is read back and
// written again, and both writes must be the same bytes.
#pragma once

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Random.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace ScriptFuzz
{
// A world that runs scripts and logs them, with an empty game collection.
class cServices : public cScriptServices
{
public:
    bool IsScriptRunningEnabled() const override { return true; }
    bool IsVMLogEnabled() const override { return true; }
    cESGlobalEvents* GetGameEvents() const override { return game; }
    cESGlobalEvents* GetLevelEvents() const override { return level; }
    cNamedObjectCollection* GetNamedObjects() const override { return nullptr; }
    CString GetEntityEvents(const CString&) const override { return CString(); }
    int GetEventListSelection() const override { return 1; }

    cESGlobalEvents* game = nullptr;
    cESGlobalEvents* level = nullptr;
};

// A temporary data tree, quiet reports, no trace files.
inline const std::filesystem::path& PrepareFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-script-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(pattern);
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        SetMessageBoxHandler([](const char*, const char*, unsigned type) { return DefaultMessageBoxAnswer(type); });
        cRandom::SetTraceSink([](const CString&) {});
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::ofstream file(PrepareFolder() / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadFile(const char* name)
{
    std::ifstream file(PrepareFolder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes with `save` what `build` puts in a document too: the file must
// read back as that document's values. Then reads it back with `load` and
// writes again: the same bytes.
template <class Build, class Save, class Load>
bool RewriteHolds(Build build, Save save, Load load)
{
    cInfAnalyzer built;
    build(built.GetRoot());
    save("first.out");
    if (!ReadsBackAs(ReadFile("first.out"), built))
        return false;
    load("first.out");
    save("second.out");
    return ReadFile("first.out") == ReadFile("second.out");
}

// Every script text, every editor list, and two passes of two machines
// holding every event.
inline void PrintAndRun(cESGlobalEvents& level)
{
    for (int i = 0; i < level.GetCount(); ++i)
        level.GetEventAt(i)->GetSourceText(true);
    cSubrutineNameEnum().GetText();
    cPredefVarTypesEnumVariables().GetText();
    cGlobalEventsStrDesc().Refresh(nullptr);
    cESVirtualMachine first;
    cESVirtualMachine second;
    level.Start(&first);
    level.Start(&second);
    for (int pass = 0; pass < 2; ++pass)
    {
        first.RunEvents(kEventProcedure | kEventGlobal);
        second.RunEvents(kEventProcedure | kEventGlobal);
    }
}

// The file form whose second write differed from the first, or empty.
inline std::string RunOne(const uint8_t* data, size_t size)
{
    PrepareFolder();
    cESGlobalEvents game(kGameEventCollection);
    cESGlobalEvents level(kLevelEventCollection);
    cServices services;
    services.game = &game;
    services.level = &level;
    const cScriptServices* previous = SetScriptServices(&services);
    cRandom::Instance()->SeedStreams(0);
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    while (globals->GetVariableCount() > 0)
        globals->RemoveVariableAt(0);

    WriteFile("fuzz.bytes", data, size);
    // Bytes the reader cannot parse raise its error, as loading a level or a save would.
    for (const auto& load : {std::function<void()>([] { cESGlobalVariables::Load("fuzz.bytes"); }),
                             std::function<void()>([&] { level.LoadPredefinedVariables("fuzz.bytes"); }),
                             std::function<void()>([&] { level.LoadEvents("fuzz.bytes"); })})
    {
        try
        {
            load();
        }
        catch (const cException&)
        {
        }
    }
    PrintAndRun(level);

    std::string changed;
    if (!RewriteHolds([&](cIASection* root) { level.WriteEvents(root); },
                      [&](const char* file) { cESGlobalEvents::SaveEvents(&level, file); },
                      [&](const char* file) { level.LoadEvents(file); }))
        changed = ".events";
    else if (!RewriteHolds([&](cIASection* root) { cESGlobalVariables::Instance()->WriteTo(root); },
                           [&](const char* file) { cESGlobalVariables::Instance()->Save(file); },
                           [&](const char* file) { cESGlobalVariables::Load(file); }))
        changed = ".variables";
    else if (!RewriteHolds([&](cIASection* root) { level.WritePredefinedVariables(root); },
                           [&](const char* file) { level.SavePredefinedVariables(file); },
                           [&](const char* file) { level.LoadPredefinedVariables(file); }))
        changed = ".prevariables";
    SetScriptServices(previous);
    return changed;
}
} // namespace ScriptFuzz
