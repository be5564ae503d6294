// The doubles the tests of vulnerable entities, units and weapons share: an
// entity host that records what entities ask of the game (tables from a
// data tree of the test's own, the world's switches, sight, heard events,
// squads and the effect side), and a squad that records what its members
// tell it.
#pragma once

#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityGrid.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/TestSquad.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Ends an entity the way the program does.
struct cEntityEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
template <class T>
using tEntityOf = std::unique_ptr<T, cEntityEnder>;

// Ends a squad and its members, as the editor does.
struct cSquadEnder
{
    void operator()(cSquad* squad) const
    {
        if (!squad)
            return;
        squad->DeleteMembers();
        squad->Destruct();
    }
};
using tSquadOf = std::unique_ptr<cSquad, cSquadEnder>;

// A unit kind's prototype made by class name, and an instance placed from it.
template <class T>
tEntityOf<T> MakeKind(const char* name)
{
    tEntityOf<T> entity(static_cast<T*>(T::GetStaticClass()->CreateObject()));
    entity->SetName(name);
    return entity;
}

template <class T>
tEntityOf<T> PlaceKind(const T& prototype, const char* name)
{
    tEntityOf<T> placed(static_cast<T*>(prototype.Clone(&cEntity::kShareCompanions)));
    placed->SetName(name);
    placed->OnLinked();
    return placed;
}

// A mover that answers as one standing still and keeps the heading and the
// point it is given; tests add what they record.
class cStandingMover : public cEntityController, public iUnitMover
{
public:
    explicit cStandingMover(cUnit* owner) : cEntityController(owner) {}

    float GetTargetDirection() const override { return targetDirection; }
    void SetTargetDirection(float heading) override { targetDirection = heading; }
    float GetMinTurnAngle() const override { return 0.1f; }
    void SyncDirection() override {}
    void ApplyPose() override {}
    void OnNewTarget(const tVec3<float>&) override {}
    void SetMoveTargetPos(const tVec3<float>& point) override { moveTarget = point; }
    tVec3<float> GetMoveTargetPos() const override { return moveTarget; }
    float GetTargetPosTolerance() const override { return 0.5f; }

    float targetDirection = 0.0f;
    tVec3<float> moveTarget{};
};

// A table row section as the table writer stores it.
inline std::string TableRow(const std::string& name, const std::string& className, const std::string& items)
{
    return "[" + name + " : " + className + "]\r\n{\r\nName = \"" + name + "\"\r\n" + items + "}\r\n";
}

// The (observer, seen) pairs a test sets; a change drops the squad sight
// kept for the tick, as the sight server's refresh does.
class cSeenPairs
{
public:
    using tPair = std::pair<const cUnit*, const cUnit*>;

    void insert(const tPair& pair)
    {
        m_Pairs.insert(pair);
        NoteSquadSightChanged();
    }
    void clear()
    {
        m_Pairs.clear();
        NoteSquadSightChanged();
    }
    size_t count(const tPair& pair) const { return m_Pairs.count(pair); }

private:
    std::set<tPair> m_Pairs;
};

// Sight that answers from sets the test fills and records the line-of-sight tests asked.
class cTestSight : public iSight
{
public:
    struct cQuery
    {
        const cEntity* from;
        const cEntity* to; // null for a point
        int mask;
        float range;
    };

    bool IsSeenBySide(const cUnit& unit, int side) const override { return seenBy.count({&unit, side}) > 0; }
    bool IsSeenByAnySide(const cUnit& unit) const override
    {
        for (const auto& entry : seenBy)
            if (entry.first == &unit)
                return true;
        return false;
    }
    bool Sees(const cUnit& observer, const cUnit& other) const override { return sees.count({&observer, &other}) > 0; }
    bool HasLineOfSightToPoint(const cEntity& entity, float, float, float, int mask, float range) const override
    {
        queries.push_back({&entity, nullptr, mask, range});
        return lineOfSight;
    }
    bool HasLineOfSightBetween(const cEntity& entity, const cEntity& other, int mask, float range) const override
    {
        queries.push_back({&entity, &other, mask, range});
        return lineOfSight;
    }
    bool HasSightRecord(const cUnit& unit, const cUnit& other) override { return records.count({&unit, &other}) > 0; }

    std::set<std::pair<const cUnit*, int>> seenBy;
    cSeenPairs sees;
    // The (unit, other) pairs whose line-of-fire record holds.
    std::set<std::pair<const cUnit*, const cUnit*>> records;
    bool lineOfSight = true;
    mutable std::vector<cQuery> queries;
};

// The heard events added, in order.
class cTestSoundEvents : public iSoundEventQueue
{
public:
    struct cEvent
    {
        tVec3<float> position;
        float range;
        int type;
        const cEntity* source;
    };

    bool Contains(const cEntity* source, int type) const override
    {
        for (const cEvent& event : events)
            if (event.source == source && event.type == type)
                return true;
        return false;
    }
    void Add(const tVec3<float>& position, float range, int type, cEntity* source) override
    {
        events.push_back({position, range, type, source});
    }

    std::vector<cEvent> events;
};

// An effect server the host hands out: only its address matters.
inline cEffectServer* const kTestShotServer = reinterpret_cast<cEffectServer*>(0x2000);

// The entities of the running world are those entered with OnLinked (a
// placed entity's Init does it) until they end; command targets find them
// by identifier.
class cEntityTestHost : public cEntityHost, public cGameParameterSource, public cEntityIdentity
{
public:
    // Tables are written into a data tree of the host's own, the data root while it lives.
    cEntityTestHost() : cEntityTestHost(nullptr) {}
    // Tables are written into the tree given, which the test has made the data root.
    explicit cEntityTestHost(const cTempTree* tree)
        : m_OwnTree(tree ? nullptr : std::make_unique<cTempTree>()), m_Tree(tree ? tree : m_OwnTree.get()),
          m_Root(tree ? nullptr : std::make_unique<cDataRootGuard>(m_Tree->Root())), m_Previous(SetEntityHost(this)),
          m_PreviousIdentity(SetEntityIdentity(this))
    {
        cGlobalParameters::SetGameParameterSource(this);
    }
    ~cEntityTestHost() override
    {
        SetEntityIdentity(m_PreviousIdentity);
        SetEntityHost(m_Previous);
        cGlobalParameters::SetGameParameterSource(nullptr);
        cGlobalParameters::ResetEnemyMuls();
    }
    cEntityTestHost(const cEntityTestHost&) = delete;
    cEntityTestHost& operator=(const cEntityTestHost&) = delete;

    // ------------------------------------------------ data
    // Writes the global parameters (name, value) and loads them.
    void SetParameters(const std::vector<std::pair<std::string, std::string>>& values)
    {
        std::string rows;
        for (const auto& [name, value] : values)
            rows += TableRow(name, "cGlobalParameter", "Value = " + value + "\r\n");
        m_Tree->Write("Inf/Gamelogic/GlobalParameters.inf", rows);
        parameters = std::make_unique<cGlobalParameters>();
        parameters->Load(cGlobalParameters::kGlobalFileName);
        cGlobalParameters::ResetEnemyMuls();
    }
    // Loads a table of that class from rows written for it.
    template <class tTable>
    std::unique_ptr<tTable> LoadTable(const std::string& rows)
    {
        m_Tree->Write(Path(tTable::kFileName), rows);
        auto table = std::make_unique<tTable>();
        table->Load(tTable::kFileName);
        return table;
    }
    void LoadWeaponTypes(const std::string& rows)
    {
        m_Tree->Write("Inf/Gamelogic/WeaponTypes.inf", rows);
        weaponTypes = std::make_unique<cWeaponTypeCollection>();
        weaponTypes->Load(cWeaponTypeCollection::kFileName);
    }

    // ------------------------------------------------ cEntityHost
    bool IsGameRunning() const override { return running; }
    bool IsMultiplayer() const override { return multiplayer; }
    uint32_t GetGameTime() const override { return timerTime; }
    const cGlobalParameters* GetGlobalParameters() const override { return parameters.get(); }
    const cUnitXPTable* GetXPTable() const override { return xpTable.get(); }
    const cUnitActivityTable* GetActivityTable() const override { return activityTable.get(); }
    const cTerrainTable* GetTerrainTable() const override { return terrainTable.get(); }
    cWeaponTypeCollection* GetWeaponTypes() const override { return weaponTypes.get(); }
    bool GetNoDamage() const override { return noDamage; }
    bool GetGodMode() const override { return godMode; }
    int GetWorldGameTime() const override { return worldGameTime; }
    // A path straight to the goal unless `pathsFound` is off.
    bool FindPath(cUnit&, bool requested, const tVec2& goal, tArray<tVec2>& points) override
    {
        pathRequests.push_back({goal, requested});
        if (pathsFound)
            points.Add(goal);
        return pathsFound;
    }
    void PostEntityEvent(int type, const cEntity& entity, const cObject* other) override
    {
        entityEvents.push_back({type, &entity, other});
    }
    void CountMissionStat(int counter) override { ++missionStats[counter]; }
    int GetLocalSide() const override { return localSide; }
    void AddMarker(const CString& image, const tVec3<float>& position, bool animated, float angle) override
    {
        markers.push_back({image.GetString(), position, animated, angle});
    }
    void PlaySpeech(int type, cEntity& unit) override { speeches.push_back({type, &unit}); }
    bool IsSelected(const cEntity& entity) const override { return selected.count(&entity) > 0; }
    void AddHealthDisc(cEntity& entity) override { healthDiscs.insert(&entity); }
    void RemoveHealthDisc(cEntity& entity) override { healthDiscs.erase(&entity); }
    void AddDamageFlash(const tVec3<float>& position) override { damageFlashes.push_back(position); }
    void OnUnitHit(cUnit& victim, const cUnit& attacker) override { unitHits.push_back({&victim, &attacker}); }
    iTrapDetector* CreateTrapDetector(cUnit& unit) override
    {
        return makeTrapDetector ? makeTrapDetector(unit) : nullptr;
    }
    void Deselect(cEntity& entity) override { selected.erase(&entity); }
    cEntity* FindWorldEntity(const CString& name) const override
    {
        for (cEntity* entity : world)
            if (entity->GetName() == name)
                return entity;
        return nullptr;
    }
    iSight* GetSight() const override { return sight.get(); }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        const auto found = terrainMaps.find(name.GetString());
        return found != terrainMaps.end() ? found->second : nullptr;
    }
    iSoundEventQueue* GetSoundEventQueue() const override { return heard.get(); }
    const iFormation* FindFormation(const CString&) const override { return formation; }
    bool IsCommandAvailable(const cEntity&, int commandType) const override
    {
        return availableCommands.count(commandType) > 0;
    }
    cEntity* FindPrototype(const CString& name) const override
    {
        const auto found = prototypes.find(name.GetString());
        return found != prototypes.end() ? found->second : nullptr;
    }
    int GetSquadCount() const override { return int(squads.size()); }
    iSquad* GetSquad(int index) const override { return squads[size_t(index)]; }
    bool GetEffectNames(const CString& templateName, tArray<CString>& names) const override
    {
        const auto found = effectNames.find(templateName.GetString());
        if (found == effectNames.end())
            return false;
        for (const std::string& name : found->second)
            names.Add(name.c_str());
        return true;
    }
    cEffectServer* CreateEffectServer(const CString& name) override { return CreateLiveEffectServer(name); }
    cEffectServer* CreateLiveEffectServer(const CString& name) override
    {
        return shotServers.count(name.GetString()) ? kTestShotServer : nullptr;
    }
    void SetEffectNameParameter(cEffectServer&, const CString& name, const CString& value) override
    {
        effectLog.push_back(std::string(name.GetString()) + "=" + value.GetString());
    }
    void SetEffectTransform(cEffectServer&, const CString& name, const tVec3<float>& position, const float*) override
    {
        transforms[name.GetString()] = position;
    }
    void StartEffect(cEffectServer&, const CString& name) override
    {
        effectLog.push_back(std::string("start ") + name.GetString());
    }

    void AddToWorld(cEntity& entity) override { world.push_back(&entity); }
    void RemoveFromWorld(cEntity& entity) override
    {
        ++removals;
        std::erase(world, &entity);
    }
    void GetWorldEntities(tArray<cEntity*>& entities) const override
    {
        for (cEntity* entity : world)
            entities.Add(entity);
    }
    // Through the grid of positions as the game does; the order is taken
    // again each time, since tests change `world` directly.
    void GetWorldEntitiesNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& entities) const override
    {
        tArray<cEntity*> all;
        GetWorldEntities(all);
        cEntityOrder order;
        order.Rebuild(all);
        if (!order.CollectNear(centre, radius, entities))
            GetWorldEntities(entities);
    }
    // Tests change `world` directly, so the traps are gathered again
    // whenever it is not the world they were gathered from.
    const cWorldTraps& GetWorldTraps() const override
    {
        if (world != m_TrapsWorld)
        {
            m_Traps.Clear();
            for (cEntity* entity : world)
                if (auto* trap = ObjectCast<cTrap>(entity))
                    m_Traps.Add(*trap);
            m_TrapsWorld = world;
        }
        m_Traps.RefreshPositions();
        return m_Traps;
    }
    // Flat ground at groundHeight, rising by groundSlope a unit of X.
    float GetGroundHeight(float x, float) const override { return groundHeight + groundSlope * x; }

    // ------------------------------------------------ cEntityIdentity
    bool IsEntity(const cObject* object) const override { return object && object->IsA<cEntity>(); }
    uint32_t GetIdentifier(const cObject* entity) const override { return static_cast<const cEntity*>(entity)->GetID(); }
    bool IsSyncChecked(const cObject*, const CString&) const override { return true; }
    cNamedObject* FindEntityById(uint32_t identifier) const override
    {
        for (cEntity* entity : world)
            if (entity->GetID() == identifier)
                return entity;
        return nullptr;
    }
    tVec3<float> GetEntityPosition(const cObject* entity) const override
    {
        return static_cast<const cEntity*>(entity)->GetPos();
    }

    // ------------------------------------------------ cGameParameterSource
    int GetDifficultyLevel() const override { return difficulty; }

    const cTempTree& GetTree() const { return *m_Tree; }

    bool running = true;
    bool multiplayer = false;
    bool noDamage = false;
    bool godMode = false;
    int difficulty = 1;
    uint32_t timerTime = 0;
    int worldGameTime = 0;
    struct cPathRequest
    {
        tVec2 goal;
        bool requested;
    };
    std::vector<cPathRequest> pathRequests;
    bool pathsFound = true;
    struct cEntityEvent
    {
        int type;
        const cEntity* entity;
        const cObject* other;
    };
    std::vector<cEntityEvent> entityEvents;
    std::map<int, int> missionStats;
    // What the selector and the speech manager were told.
    std::vector<std::pair<int, const cEntity*>> speeches;
    std::set<const cEntity*> selected;
    std::set<const cEntity*> healthDiscs;
    std::vector<tVec3<float>> damageFlashes;
    // Units hit by another unit (victim, attacker), refused hits included.
    std::vector<std::pair<const cUnit*, const cUnit*>> unitHits;
    // Makes the trap detector of a unit that asks for one (none when empty).
    std::function<iTrapDetector*(cUnit&)> makeTrapDetector;
    int localSide = 2;
    float groundHeight = 0.0f;
    float groundSlope = 0.0f;
    std::unique_ptr<cGlobalParameters> parameters;
    std::unique_ptr<cUnitXPTable> xpTable;
    std::unique_ptr<cUnitActivityTable> activityTable;
    std::unique_ptr<cTerrainTable> terrainTable;
    std::unique_ptr<cWeaponTypeCollection> weaponTypes;
    std::unique_ptr<cTestSight> sight = std::make_unique<cTestSight>();
    std::unique_ptr<cTestSoundEvents> heard = std::make_unique<cTestSoundEvents>();
    std::vector<iSquad*> squads;
    const iFormation* formation = nullptr;
    std::map<std::string, cEntity*> prototypes;
    // The world's terrain maps by name (not owned).
    std::map<std::string, const cWorldTerrainMap*> terrainMaps;
    std::set<int> availableCommands;
    std::vector<cEntity*> world;
    // How often an entity left the world.
    int removals = 0;
    std::map<std::string, std::vector<std::string>> effectNames;
    std::set<std::string> shotServers;
    std::vector<std::string> effectLog;
    std::map<std::string, tVec3<float>> transforms;
    struct cMarker
    {
        std::string image;
        tVec3<float> position;
        bool animated;
        float angle;
    };
    std::vector<cMarker> markers;

private:
    // A table's file name with forward slashes, as the temporary tree writes it.
    static std::string Path(const char* fileName)
    {
        std::string path(fileName);
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }

    mutable std::vector<cEntity*> m_TrapsWorld;
    mutable cWorldTraps m_Traps;
    std::unique_ptr<cTempTree> m_OwnTree;
    const cTempTree* m_Tree;
    std::unique_ptr<cDataRootGuard> m_Root;
    cEntityHost* m_Previous;
    const cEntityIdentity* m_PreviousIdentity;
};
