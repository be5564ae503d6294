// What the squads fuzz target and its replay test share: one input is read
// as a level's entity file; its squad and unit sections become entities in a
// running game whose squads are those read, so the units join them by name.
// Every entity is initialised, reinitialised (as after a save game is read)
// and destroyed, the squads first, so the units outlive the squads they
// joined. A section may be refused with a cException; nothing may crash,
// loop without end or grow without bound.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdint>
#include <vector>

namespace SquadsFuzz
{
// Inputs beyond this are not taken (the reader's cost grows with the size).
inline constexpr size_t kMaxSquadInput = 1 << 16;

// A running game whose world holds the squads read so far.
class cSquadFuzzHost : public cEntityHost
{
public:
    bool IsGameRunning() const override { return true; }
    int GetSquadCount() const override { return int(squads.size()); }
    iSquad* GetSquad(int index) const override { return squads[size_t(index)]; }
    void ForgetSquad(const cEntity& squad) override { std::erase(squads, &squad); }
    std::vector<cSquad*> squads;
};

// The class a section names ("Name : cClass").
inline cClass* SectionClass(const cIASection& section)
{
    const CString name = section.GetName();
    const int colon = name.Find(':');
    cClass* metaclass = nullptr;
    if (colon < 0 || !GetClassRegistry()->Lookup(Trim(name.Mid(colon + 1)), metaclass))
        return nullptr;
    return metaclass;
}

// The squad and unit sections of the document, read into entities (a
// refused section, or one of another class, leaves nothing behind).
inline void ReadSquadsAndUnits(const cInfAnalyzer& document, cSquadFuzzHost& host, std::vector<cUnit*>& units)
{
    cObjectSerializer serializer;
    const cIASection* root = document.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cClass* metaclass = SectionClass(*root->GetSectionAt(i));
        if (!metaclass || !(cClass::IsDerivedFrom(cUnit::GetStaticClass(), metaclass) ||
                            cClass::IsDerivedFrom(cSquad::GetStaticClass(), metaclass)))
            continue;
        cSerializeContext context{&serializer, root->GetSectionAt(i), false};
        cObject* object = nullptr;
        try
        {
            object = serializer.ReadSection(&context, nullptr);
        }
        catch (const cException&)
        {
            continue;
        }
        if (cSquad* squad = ObjectCast<cSquad>(object))
            host.squads.push_back(squad);
        else if (cUnit* unit = ObjectCast<cUnit>(object))
            units.push_back(unit);
        else if (object)
            object->Destruct();
    }
}

inline void InitTwice(cEntity& entity)
{
    entity.Init();
    entity.Reinit();
}
} // namespace SquadsFuzz

// One input, read as entity sections, initialised twice and destroyed. True
// when every squad kept its members and ended with none left behind.
inline bool SquadInputHolds(const uint8_t* data, size_t size)
{
    using namespace SquadsFuzz;
    if (size > kMaxSquadInput)
        return true;
    const CString bytes(reinterpret_cast<const char*>(data), int(size));
    const cInfErrorCatcher syntaxErrors;
    const tMessageBoxHandler previousBox = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    cSquadFuzzHost host;
    cEntityHost* previousHost = SetEntityHost(&host);
    std::vector<cUnit*> units;
    bool holds = true;
    try
    {
        cInfAnalyzer document;
        document.ReadImage("fuzz.entity", bytes);
        ReadSquadsAndUnits(document, host, units);
    }
    catch (const cException&)
    {
    }
    for (cSquad* squad : std::vector<cSquad*>(host.squads))
        InitTwice(*squad);
    for (cUnit* unit : units)
        InitTwice(*unit);
    for (cUnit* unit : units)
        holds = holds && (!unit->GetSquad() || unit->GetSquad()->GetMemberIndex(*unit) >= 0);
    while (!host.squads.empty())
        host.squads.front()->Destruct();
    for (cUnit* unit : units)
    {
        holds = holds && !unit->GetSquad();
        unit->Destruct();
    }
    SetEntityHost(previousHost);
    SetMessageBoxHandler(previousBox);
    return holds && host.squads.empty();
}
