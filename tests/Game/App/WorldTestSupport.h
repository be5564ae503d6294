// What the world tests stand in for: reflected test entities of every kind
// the world tells apart, the entity classes answering for them, world parts
// that note their making and deletion, and a game on a data tree of its own
// whose console lines are kept.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObject.h"
#include "Game/AI/AICommand.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/StandInWorldServices.h"
#include "Game/App/StartupData.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// An entity: made from a prototype it remembers; files itself in the
// prototype library (a prototype) or the current world (any other) when
// linked. "Name", "Position" and "Side" are stored with levels, "Health"
// with save games, "Side" and "Health" with prototypes.
class cWorldTestEntity : public cNamedObject
{
    DECLARE_CLASS(cWorldTestEntity, cNamedObject);

public:
    cWorldTestEntity() : id(s_NextId++) {}

    virtual tVec3<float> GetPosition() const { return position; }
    virtual void SetPosition(const tVec3<float>& value) { position = value; }
    virtual int GetSide() const { return side; }
    virtual void SetSide(int value) { side = value; }
    virtual int GetHealth() const { return health; }
    virtual void SetHealth(int value) { health = value; }

    void OnLinked() override;
    // Leaves the world's collections, then ends its life.
    void Destruct() override;
    // The copy remembers the prototype it was made from.
    cObject* Clone(const uint32_t* flags) const override;
    // The model key the collections file it under (null: no model).
    virtual void GetModelKeys(tArray<const void*>& keys) const;

    static void DeclareClass(cClass1& c);

    uint32_t id;
    CString prototypeName;
    tVec3<float> position;
    int side = 0;
    int health = 100;
    bool hasModel = true;
    bool hidden = false;
    int editorFlags = 0;
    bool activated = false;
    int reinits = 0;
    int starts = 0;
    int combatTime = 0;
    int initialisations = 0;
    char model = 0; // its address is the model's key

    static inline uint32_t s_NextId = 0;
    // Every Destruct, by name.
    static inline std::vector<std::string> s_Destructed;
};

// Kept in save games.
class cWorldTestUnit : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestUnit, cWorldTestEntity);
};

// A unit with an order, kept in save games with it.
class cWorldTestCommandedUnit : public cWorldTestUnit
{
    DECLARE_CLASS(cWorldTestCommandedUnit, cWorldTestUnit);

public:
    virtual cAICommand& GetCommand() { return command; }
    virtual void SetCommand(const cAICommand& value) { command = value; }

    static void DeclareClass(cClass1& c);

    cAICommand command;
};

class cWorldTestSquad : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestSquad, cWorldTestEntity);

public:
    std::vector<cWorldTestEntity*> members;
    bool active = true;
    bool alive = true;
    // The command types the squad knows and does not block.
    std::set<int> commands;
};

// A static entity: not kept in save games.
class cWorldTestBuilding : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestBuilding, cWorldTestEntity);
};

class cWorldTestWaypoint : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestWaypoint, cWorldTestEntity);
};

class cWorldTestMusicArea : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestMusicArea, cWorldTestEntity);

public:
    std::vector<tVec3<float>> checked;
};

class cWorldTestBeacon : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestBeacon, cWorldTestEntity);
};

class cWorldTestFlag : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestFlag, cWorldTestEntity);
};

// A grass patch: filed under each of its three parts.
class cWorldTestGrass : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestGrass, cWorldTestEntity);

public:
    void GetModelKeys(tArray<const void*>& keys) const override;
    char parts[3] = {};
};

// An entity the world leaves alone when it ends its entities' lives.
class cWorldTestKept : public cWorldTestEntity
{
    DECLARE_CLASS(cWorldTestKept, cWorldTestEntity);

public:
    static void DeclareClass(cClass1& c);
};

// The test entities as the entity classes, installed while it lives.
class cWorldTestEntities : public cWorldEntities, public cEntityIdentity
{
public:
    cWorldTestEntities();
    ~cWorldTestEntities() override;

    cClass* GetKindClass(eEntityKind kind) const override;
    void ResetIdentifiers() override { cWorldTestEntity::s_NextId = 0; }
    void GetModelKeys(const cNamedObject& entity, tArray<const void*>& keys) const override;
    bool IsSavedInGames(const cNamedObject& entity) const override;
    void Reinit(cNamedObject& entity) override { ++Of(entity).reinits; }
    void Initialise(cNamedObject& entity) override { ++Of(entity).initialisations; }
    bool RayIntersect(cNamedObject& entity, cWorldScene&, const line3&, float, float, float& distance) override;
    tVec3<float> GetPosition(const cNamedObject& entity) const override { return Of(entity).position; }
    void SetPosition(cNamedObject& entity, const tVec3<float>& position) override { Of(entity).position = position; }
    int GetSide(const cNamedObject& entity) const override { return Of(entity).side; }
    bool IsHidden(const cNamedObject& entity) const override { return Of(entity).hidden; }
    void SetHidden(cNamedObject& entity, bool hidden) override { Of(entity).hidden = hidden; }
    int GetEditorFlags(const cNamedObject& entity) const override { return Of(entity).editorFlags; }
    void StartPlay(cNamedObject& entity) override { ++Of(entity).starts; }
    void Activate(cNamedObject& entity) override { Of(entity).activated = true; }
    void Deactivate(cNamedObject& entity) override { Of(entity).activated = false; }
    int GetMemberCount(const cNamedObject& squad) const override;
    cNamedObject* GetMember(const cNamedObject& squad, int index) const override;
    bool IsActive(const cNamedObject& squad) const override;
    bool IsAlive(const cNamedObject& squad) const override;
    bool KnowsCommand(const cNamedObject& squad, int commandType) const override;
    int GetCombatTime(const cNamedObject& unit) const override { return Of(unit).combatTime; }
    void CheckMusicArea(cNamedObject& area, const tVec3<float>& position) override;

    bool IsEntity(const cObject* object) const override { return object->IsA<cWorldTestEntity>(); }
    uint32_t GetIdentifier(const cObject* entity) const override;
    bool IsSyncChecked(const cObject*, const CString&) const override { return true; }
    bool GetPrototypeName(const cObject* entity, CString& name) const override;
    // The running world's entity of that identifier.
    cNamedObject* FindEntityById(uint32_t identifier) const override;
    tVec3<float> GetEntityPosition(const cObject* entity) const override;

    // Entities a pick ray hits.
    std::vector<const cNamedObject*> hitByRay;

private:
    static cWorldTestEntity& Of(cNamedObject& entity) { return static_cast<cWorldTestEntity&>(entity); }
    static const cWorldTestEntity& Of(const cNamedObject& entity)
    {
        return static_cast<const cWorldTestEntity&>(entity);
    }

    const cEntityIdentity* m_PreviousIdentity;
};

// A scene whose sector grid holds the given model keys.
class cWorldTestScene : public cStandInScene
{
public:
    void CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& found) const override;

    std::vector<const void*> models;
    // The rectangle asked for last.
    mutable float asked[4] = {};
};

// A terrain map of columns × rows cells of a given size, value = cell × scale + offset.
class cGridMap : public cWorldTerrainMap
{
public:
    cGridMap(int columns, int rows, float cellSize, float scale, float offset)
        : m_Columns(columns), m_Rows(rows), m_CellSize(cellSize), m_Scale(scale), m_Offset(offset),
          m_Cells(size_t(columns * rows), 0)
    {
    }

    int GetColumns() const override { return m_Columns; }
    int GetRows() const override { return m_Rows; }
    float GetCellWidth() const override { return m_CellSize; }
    float GetCellHeight() const override { return m_CellSize; }
    float GetScale() const override { return m_Scale; }
    float GetOffset() const override { return m_Offset; }
    int GetCell(int column, int row) const override { return m_Cells[size_t(row * m_Columns + column)]; }
    void SetCell(int column, int row, int value) override { m_Cells[size_t(row * m_Columns + column)] = value; }
    // Nearest cell, enough for the tests.
    float GetInterpolatedValue(float x, float y) const override
    {
        const int column = std::clamp(int(x / m_CellSize), 0, m_Columns - 1);
        const int row = std::clamp(int(y / m_CellSize), 0, m_Rows - 1);
        return float(GetCell(column, row)) * m_Scale + m_Offset;
    }

private:
    int m_Columns, m_Rows;
    float m_CellSize, m_Scale, m_Offset;
    std::vector<int> m_Cells;
};

// The world's real camera controller, whose recorder states a test can force
// and whose FinishAll calls are counted.
class cWorldTestCameraController : public cCameraController
{
public:
    using cCameraController::cCameraController;
    bool GetRecorderBusy() const override { return recorderBusy || cCameraController::GetRecorderBusy(); }
    bool GetRecordingFrames() const override { return recordingFrames || cCameraController::GetRecordingFrames(); }
    void FinishAll() override
    {
        ++finishCount;
        cCameraController::FinishAll();
    }

    bool recorderBusy = false, recordingFrames = false;
    int finishCount = 0;
};

// The weather as a recorder: the state its sound was left in and the
// frames it was updated.
class cWorldTestWeather : public cWorldWeather
{
    DECLARE_CLASS(cWorldTestWeather, cWorldWeather);

public:
    enum eSoundState : int
    {
        eSilent,
        ePlaying,
        ePaused,
    };

    cWorldTestWeather() = default;
    void Update() override { ++updates; }
    void Pause() override { soundState = ePaused; }
    void Resume() override { soundState = ePlaying; }

    int soundState = eSilent;
    int updates = 0;
};

// The stand-in parts with the test entities; each part notes its making
// ("+name") and deletion ("-name") in `parts`.
// The popups keep the last text they were asked to show.
class cWorldTestMessagePopups : public cWorldMessagePopups
{
public:
    void Show(const CString& newText) override { text = newText; }
    CString text;
};

// A selection that holds whatever it is given, in order, by no rule; it
// counts its clears.
class cWorldTestSelector : public cWorldSelector
{
public:
    const tArray<cNamedObject*>& GetSelected() const override { return selected; }
    int GetSelectionCount() const override { return selected.count; }
    cNamedObject* GetSelected(int index) const override
    {
        return index >= 0 && index < selected.count ? selected.data[index] : nullptr;
    }
    bool IsSelected(const cNamedObject* entity) const override
    {
        return std::find(selected.data, selected.data + selected.count, entity) != selected.data + selected.count;
    }
    void Select(cNamedObject* entity) override { selected.Add(entity); }
    void Deselect(cNamedObject* entity) override { selected.RemoveFirst(entity); }
    void ClearSelection() override
    {
        selected.FreeToEmpty();
        ++clearCount;
    }
    void ToggleSelection(cNamedObject* entity) override { IsSelected(entity) ? Deselect(entity) : Select(entity); }
    void SelectOnly(cNamedObject* entity) override
    {
        ClearSelection();
        Select(entity);
    }
    void StoreGroup(int) override {}
    void RecallGroup(int) override {}
    const tArray<cNamedObject*>& GetGroup(int) const override { return selected; }
    cEventHolder& GetEvents() override { return events; }
    void AddMarker(float, float, float, bool, const CString&, float) override {}
    void AddDamageFlash(float, float, float) override {}
    void AddHealthDisc(cNamedObject*) override {}
    void RemoveHealthDisc(cNamedObject*) override {}
    void SetFocus(cNamedObject*) override {}
    cNamedObject* GetFocus() const override { return nullptr; }
    void Render() override {}
    void SetVisible(bool value) override { visible = value; }
    bool IsVisible() const override { return visible; }

    tArray<cNamedObject*> selected;
    bool visible = true;
    cEventHolder events;
    int clearCount = 0;
};

class cWorldTestServices : public cStandInWorldServices
{
public:
    explicit cWorldTestServices(cWorldTestEntities& entities, std::vector<std::string>& parts)
        : m_Entities(entities), m_Parts(parts)
    {
    }

    std::unique_ptr<cWorldScene> CreateScene() override;
    cWorldCameraController* CreateCameraController(cWorldScene& scene) override;
    cWorldWeather* CreateWeather(cWorldScene& scene) override;
    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) override;
    std::unique_ptr<cWorldPart> CreateColorCoder(cWorldTerrainMaps& maps) override;
    std::unique_ptr<cWorldHeightServer> CreateHeightServer() override;
    std::unique_ptr<cWorldLandscapeMesh> CreateLandscapeMesh(cWorldScene& scene, cWorld& world, float detail) override;
    cWorldFogOfWar* CreateFogOfWar(cWorld& world) override;
    cWorldTerrainShader* CreateTerrainShader(const cRootEntityCollection& entities) override;
    cWorldPlantBender* CreatePlantBender(cWorld& world) override;
    std::unique_ptr<cWorldPathFinder> CreatePathFinder(cWorld& world) override;
    std::unique_ptr<cWorldPart> CreateSightServer(cWorld& world) override;
    std::unique_ptr<cSoundEventQueue> CreateSoundEventQueue() override;
    std::unique_ptr<cESGlobalEvents> CreateScriptEvents() override;
    std::unique_ptr<cESVirtualMachine> CreateScriptMachine() override;
    std::unique_ptr<cWorldSelector> CreateSelector(cWorld& world) override;
    std::unique_ptr<cWorldMessagePopups> CreateMessagePopups(cWorld& world) override;
    cWorldEntities& GetEntities() override { return m_Entities; }

    // The terrain maps handed out next, instead of the stand-in's.
    std::unique_ptr<cWorldTerrainMaps> nextTerrainMaps;

private:
    cWorldTestEntities& m_Entities;
    std::vector<std::string>& m_Parts;
};

// A game on a data tree of its own with the test entities and the noting
// parts; every console line is kept.
class cWorldTestGame
{
public:
    explicit cWorldTestGame(cProgramSettings settings = {});
    ~cWorldTestGame();

    // A new flat world of that size.
    cWorld& NewWorld(float width = 257.0f, float length = 257.0f);
    cWorld& World() const { return *game->GetWorld(); }
    cRecordingGui& Gui() const { return static_cast<cRecordingGui&>(game->GetGui()); }
    cRecordingSubsystems& Subsystems() const { return static_cast<cRecordingSubsystems&>(game->GetSubsystems()); }
    cWorldTestServices& Services() const { return static_cast<cWorldTestServices&>(game->GetWorldServices()); }
    // The game's timer servers stepped by `ms` of game time.
    void Advance(int ms);
    // A new entity of the class, named, placed in the world.
    template <class T>
    T& Place(const char* name, int side = 0)
    {
        auto* entity = new T;
        entity->SetName(name);
        entity->side = side;
        World().GetEntities().AddObject(entity);
        return *entity;
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cWorldTestEntities entities;
    std::vector<std::string> parts;
    std::vector<std::string> console;
    cTrace trace;
    std::unique_ptr<cGame> game;

private:
    tConsoleSink m_PreviousSink;
};

// The services of a game whose world parts come from cWorldTestServices.
cGame::cServices WorldTestServices(cTrace& trace, cWorldTestEntities& entities, std::vector<std::string>& parts,
                                   cProgramSettings settings = {});
