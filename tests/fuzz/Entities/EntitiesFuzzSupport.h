// What the entities fuzz target and its replay test share: one input is
// taken as the weapon table (loaded, saved
// and loaded again) and as a level's entity file whose unit sections are
// read into units that fire each of their weapons with the table, take a
// hit and end; its sections of structures (with their wires), animated
// entities, plants, markers (waypoints, flags, river points, music areas,
// beacons, effect players) and particle entities are read, initialised,
// activated, stepped and ended. A "PlantBender" section is read into a
// plant bender as the world reads its part (refused values kept out), whose
// table indices are asked at extreme ticks and places and which bends every
// plant of the input. A table or a unit may be refused with a cException;
// nothing may crash, loop without end or grow without bound.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Game/Entities/AnimatedEntity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/ParticleEntity.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Terrain/PlantBender.h"
#include "Platform/Framework/MessageBox.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <memory>

namespace EntitiesFuzz
{
inline constexpr const char* kTableFile = "WeaponTypes.inf";
inline constexpr const char* kSavedFile = "saved.inf";
// Inputs beyond this are not taken (the reader's cost grows with the size).
inline constexpr size_t kMaxInput = 1 << 16;

// A running game that knows only the weapon table.
class cFuzzHost : public cEntityHost
{
public:
    bool IsGameRunning() const override { return true; }
    cWeaponTypeCollection* GetWeaponTypes() const override { return table.get(); }
    std::unique_ptr<cWeaponTypeCollection> table;
};

// The table loads, or is refused; a loaded one saves and loads back alike.
inline bool TableHolds(cFuzzHost& host)
{
    host.table = std::make_unique<cWeaponTypeCollection>();
    try
    {
        host.table->Load(kTableFile);
        host.table->Save(kSavedFile);
    }
    catch (const cException&)
    {
        return true;
    }
    cWeaponTypeCollection again;
    again.Load(kSavedFile);
    return again.GetRowCount() == host.table->GetRowCount();
}

// Whether the class a section names ("Name : cClass") is one read here.
inline bool NamesAnExercisedClass(const cIASection& section)
{
    const CString name = section.GetName();
    const int colon = name.Find(':');
    cClass* metaclass = nullptr;
    if (colon < 0 || !GetClassRegistry()->Lookup(Trim(name.Mid(colon + 1)), metaclass))
        return false;
    for (cClass* base : {cUnit::GetStaticClass(), cStructure::GetStaticClass(), cAnimatedEntity::GetStaticClass(),
                         cVegetable::GetStaticClass(), cWaypoint::GetStaticClass(), cParticleEntity::GetStaticClass()})
        if (cClass::IsDerivedFrom(base, metaclass))
            return true;
    return false;
}

inline constexpr const char* kBenderSection = "PlantBender";

// The input's "PlantBender" sections, read one after another into one bender
// as the world's file is read into the world's part.
inline void ReadBender(const cInfAnalyzer& document, cPlantBender& bender)
{
    cObjectSerializer serializer;
    const cIASection* root = document.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cIASection* section = root->GetSectionAt(i);
        const CString name = section->GetName();
        const int colon = name.Find(':');
        if (Trim(colon < 0 ? name : name.Left(colon)) != kBenderSection)
            continue;
        cSerializeContext context{&serializer, root->GetSectionAt(i), false};
        try
        {
            serializer.ReadObject(&context, &bender, true);
        }
        catch (const cException&)
        {
        }
    }
}

// Table indices at the ends of every range: each must lie in the table.
inline bool BenderIndicesHold(const cPlantBender& bender)
{
    const float places[] = {0.0f, -1.0f, 10001.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const int32_t tick : {0, 1, -1, INT32_MAX, INT32_MIN})
        for (const float x : places)
        {
            const int index = bender.TableIndex(tick, x);
            if (index < 0 || (index > 0 && index >= bender.GetTable().GetCount()))
                return false;
        }
    return true;
}

// Any other entity read from the file is placed, started, stepped and stopped.
inline void Exercise(cEntity& entity, cPlantBender& bender)
{
    entity.Reinit();
    entity.Activate();
    if (auto* plant = ObjectCast<cVegetable>(&entity))
    {
        plant->UpdateBendMetrics();
        plant->RefreshBendRest();
        for (const int32_t tick : {0, 20, INT32_MAX})
            bender.BendPlant(*plant, tick);
    }
    if (auto* animated = ObjectCast<cAnimatedEntity>(&entity))
        for (int i = 0; i < 3; ++i)
            animated->PlayAnimation("Open");
    if (auto* particles = ObjectCast<cParticleEntity>(&entity))
        for (int i = 0; i < 30; ++i)
            particles->OnExpire(0);
    const tVec3<float> at = entity.GetPos();
    tArray<cRiverpoint::tNearPoint> near;
    cRiverpoint::FindNearest(at.x, at.y, at.z, near);
    entity.Deactivate();
}

// A unit read from the file fires every weapon at a point and at itself.
inline void Exercise(cUnit& unit)
{
    unit.Reinit();
    for (int i = 0; i < unit.GetWeaponCount(); ++i)
    {
        cWeapon& weapon = *unit.GetWeapon(i);
        weapon.TryShoot(unit, cCommandTarget(tVec3<float>{5, 5, 0}));
        weapon.SetDelayCounter(0);
        weapon.Shoot(unit, cCommandTarget(&unit));
    }
    unit.Damage(nullptr, 0, 0, 10, {});
    unit.Trigger();
}

inline void ReadUnits(const cInfAnalyzer& document, cPlantBender& bender)
{
    cObjectSerializer serializer;
    const cIASection* root = document.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cIASection* section = root->GetSectionAt(i);
        if (!NamesAnExercisedClass(*section))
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
        if (cUnit* unit = ObjectCast<cUnit>(object))
        {
            Exercise(*unit);
            unit->Destruct();
        }
        else if (cEntity* entity = ObjectCast<cEntity>(object))
        {
            Exercise(*entity, bender);
            entity->Destruct();
        }
        else if (object)
            object->Destruct();
    }
}
} // namespace EntitiesFuzz

// One input, written as the weapon table, then read as entity sections.
inline bool EntityInputHolds(const uint8_t* data, size_t size)
{
    using namespace EntitiesFuzz;
    if (size > kMaxInput)
        return true;
    const CString bytes(reinterpret_cast<const char*>(data), int(size));
    {
        cFile file(kTableFile, kFileWrite);
        if (size > 0)
            file.Write(data, int(size));
    }
    const cInfErrorCatcher syntaxErrors;
    const tMessageBoxHandler previousBox = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    cFuzzHost host;
    cEntityHost* previousHost = SetEntityHost(&host);
    bool holds = TableHolds(host);
    try
    {
        cInfAnalyzer document;
        document.ReadImage("fuzz.entity", bytes);
        cPlantBender bender({});
        ReadBender(document, bender);
        holds = BenderIndicesHold(bender) && holds;
        ReadUnits(document, bender);
    }
    catch (const cException&)
    {
    }
    SetEntityHost(previousHost);
    SetMessageBoxHandler(previousBox);
    return holds;
}
