// What the entities fuzz target and its replay test share: one input is
// taken as the weapon table (loaded, saved
// and loaded again) and as a level's entity file whose unit sections (of
// every kind: soldiers, vehicles, tanks, trucks, helicopters, cannons, with
// their props, shades and effects) are read into units, members of one
// squad, that are activated,
// fire each of their weapons with the table, take a hit, run a second of
// their timers and are drawn, in play and in the editor, on the recording
// device, then end; its sections of traps, structures (with their wires),
// animated entities, plants, markers (waypoints, flags, river points, music
// areas, beacons, effect players) and particle entities are read,
// initialised, activated, stepped, drawn and ended. The models and the shade
// picture the inputs may name are written once by PrepareDrawing. A "PlantBender" section is read into a
// plant bender as the world reads its part (refused values kept out), whose
// table indices are asked at extreme ticks and places and which bends every
// plant of the input. A table or a unit may be refused with a cException;
// nothing may crash, loop without end or grow without bound.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/AnimatedEntity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/ParticleEntity.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Terrain/PlantBender.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/MessageBox.h"

#include "Game/Entities/NodeBoxModel.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TestSquad.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace EntitiesFuzz
{
inline constexpr const char* kTableFile = "WeaponTypes.inf";
inline constexpr const char* kSavedFile = "saved.inf";
// Inputs beyond this are not taken (the reader's cost grows with the size).
inline constexpr size_t kMaxInput = 1 << 16;

// A "FOWMap" of 256 x 256 one-unit cells, all in plain sight, so that
// units start their marks.
class cSeenFogMap : public cWorldTerrainMap
{
public:
    int GetColumns() const override { return 256; }
    int GetRows() const override { return 256; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    int GetCell(int, int) const override { return 255; }
    void SetCell(int, int, int) override {}
    float GetInterpolatedValue(float, float) const override { return 0; }
};

// A running game that knows the weapon table, a low sun, a fog map in plain
// sight and flat ground, and shows every unit (in the editor, or in play
// through the emperor's view).
class cFuzzHost : public cEntityHost
{
public:
    bool IsGameRunning() const override { return true; }
    cWeaponTypeCollection* GetWeaponTypes() const override { return table.get(); }
    bool IsEditing() const override { return editing; }
    bool GetEmperorMode() const override { return true; }
    bool GetSunDirection(tVec3<float>& direction) const override
    {
        direction = {0.6f, 0.3f, -0.7f};
        return true;
    }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "FOWMap" ? &m_Fog : nullptr;
    }
    void DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity,
                         cMaterial* material, float uScale, float vScale) override
    {
        ::DrawTerrainQuad({m_Ground, nullptr}, x, y, halfSize, angle, texture, opacity, material, uScale, vScale);
    }

    const cGlobalParameters* GetGlobalParameters() const override { return BundledParameters().get(); }

    // The game's own parameters, read once by PrepareDrawing.
    static std::unique_ptr<cGlobalParameters>& BundledParameters()
    {
        static std::unique_ptr<cGlobalParameters> parameters;
        return parameters;
    }

    std::unique_ptr<cWeaponTypeCollection> table;
    bool editing = false;

private:
    cSeenFogMap m_Fog;
    // Flat ground at height 0 for the shades' squares.
    cGroundHeights m_Ground{[](float, float) { return 0.0f; }};
};

// The models the inputs may name: a soldier's biped nodes, a tank's turret,
// muzzle, mount point and four dust nodes, a plain box; the shade picture
// and material.
inline constexpr const char* kSoldierModel = "models/soldier.bmod";
inline constexpr const char* kTankModel = "models/tank.bmod";
inline constexpr const char* kBoxModel = "models/box.bmod";
inline constexpr const char* kShadePicture = "models/shade.tga";

inline void WriteNodeModel(const std::filesystem::path& file, const std::vector<cNamedNode>& nodes)
{
    std::filesystem::create_directories(file.parent_path());
    NodeBoxModel("plain.mat", nodes).Save(file);
}

// Once for a data tree: the start-up, a quiet recording device, the models,
// the picture, the shadow material and the bundled global parameters. The
// caller shuts the device down.
inline void PrepareDrawing(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "inf/Gamelogic");
    std::filesystem::copy_file(std::filesystem::path(VANTREL_DATA_DIR) / "inf/Gamelogic/GlobalParameters.inf",
                               folder / "inf/Gamelogic/GlobalParameters.inf",
                               std::filesystem::copy_options::overwrite_existing);
    cDirFinder::Forget();
    cFuzzHost::BundledParameters() = std::make_unique<cGlobalParameters>();
    cFuzzHost::BundledParameters()->Load(cGlobalParameters::kGlobalFileName);
    RunStartupRegistration();
    SetRecordingQuiet(true);
    SetDirect3DFactory([] { return new cRecordingDirect3D({}, nullptr); });
    cGfxApi::Init();
    cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
    WriteNodeModel(folder / kSoldierModel, {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}},
                                            {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}},
                                            {"Bip01 Head", {0.0f, 0.0f, 1.8f}},
                                            {"DUST_00", {0.0f, 0.0f, 0.0f}}});
    WriteNodeModel(folder / kTankModel, {{"turret", {0.0f, 0.0f, 2.0f}},
                                         {"_MUZZLE", {3.0f, 0.0f, 2.0f}},
                                         {"_MOUNTPOS", {-3.0f, 0.0f, 0.0f}},
                                         {"DUST_00", {2.0f, 1.0f, 0.0f}},
                                         {"DUST_01", {2.0f, -1.0f, 0.0f}},
                                         {"DUST_02", {-2.0f, 1.0f, 0.0f}},
                                         {"DUST_03", {-2.0f, -1.0f, 0.0f}}});
    WriteNodeModel(folder / kBoxModel, {});
    std::ofstream(folder / kShadePicture, std::ios::binary) << image_files::Tga(2, 2, 32, std::string(16, '\x40'));
    std::filesystem::create_directories(folder / "shaders/materials");
    std::ofstream(folder / "shaders/materials/shadow.mat", std::ios::binary)
        << "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }";
    std::ofstream(folder / "shaders/materials/plain.mat", std::ios::binary)
        << "[Technique] { [Pass] { LightingEnable = 0 } }";
    cDirFinder::Forget();
}

// A second of both timers, in 50 ms steps.
inline void RunTimers()
{
    for (int step = 0; step < 20; ++step)
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer})
        {
            server->SetSourceTime(server->GetSourceTime() + 50);
            server->Update();
        }
}

// Drawn in play, then in the editor.
inline void DrawBoth(cEntity& entity, cFuzzHost& host)
{
    for (const bool editing : {false, true})
    {
        host.editing = editing;
        entity.Draw();
    }
    host.editing = false;
}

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
    for (cClass* base : {cUnit::GetStaticClass(), cTrap::GetStaticClass(), cStructure::GetStaticClass(),
                         cAnimatedEntity::GetStaticClass(), cVegetable::GetStaticClass(), cWaypoint::GetStaticClass(),
                         cParticleEntity::GetStaticClass()})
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

// Any other entity read from the file is placed, started, stepped, drawn and stopped.
inline void Exercise(cEntity& entity, cPlantBender& bender, cFuzzHost& host)
{
    entity.Reinit();
    entity.Activate();
    RunTimers();
    DrawBoth(entity, host);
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

// A unit read from the file is placed as a member of the squad and
// activated, runs its timers, is drawn, fires every weapon at a point and at
// itself, takes a hit, runs its timers again (dying, perhaps) and is drawn
// again.
inline void Exercise(cUnit& unit, cFuzzHost& host, cTestSquad& squad)
{
    squad.Join(unit);
    unit.Reinit();
    unit.Activate();
    RunTimers();
    DrawBoth(unit, host);
    for (int i = 0; i < unit.GetWeaponCount(); ++i)
    {
        cWeapon& weapon = *unit.GetWeapon(i);
        weapon.TryShoot(unit, cCommandTarget(tVec3<float>{5, 5, 0}));
        weapon.SetDelayCounter(0);
        weapon.Shoot(unit, cCommandTarget(&unit));
    }
    unit.Damage(nullptr, 0, 0, 10, {});
    unit.Trigger();
    RunTimers();
    DrawBoth(unit, host);
    unit.Deactivate();
}

inline void ReadUnits(const cInfAnalyzer& document, cPlantBender& bender, cFuzzHost& host)
{
    // A unit plays only in a squad: those of the input in this one.
    const std::unique_ptr<cTestSquad, void (*)(cTestSquad*)> squad(new cTestSquad,
                                                                    [](cTestSquad* ended) { ended->Destruct(); });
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
        // A refusal while it plays (a cException) ends it as well.
        try
        {
            if (cUnit* unit = ObjectCast<cUnit>(object))
                Exercise(*unit, host, *squad);
            else if (cEntity* entity = ObjectCast<cEntity>(object))
                Exercise(*entity, bender, host);
        }
        catch (const cException&)
        {
        }
        if (object)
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
        ReadUnits(document, bender, host);
    }
    catch (const cException&)
    {
    }
    SetEntityHost(previousHost);
    SetMessageBoxHandler(previousBox);
    return holds;
}
