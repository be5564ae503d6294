/*
 * Builds the fixture that world tests run on: reflected entities with plain fields, an entity
 * service that answers from those fields, and a world services factory whose parts log their
 * making and deletion. cWorldTestGame ties them together, handing its entities and its parts list
 * by reference to the services it builds the game with, so both must outlive that game. An entity
 * reaches the world's collection through OnLinked or Place and leaves it in Destruct. The console
 * sink, the entity identity and the timer servers are state shared by the whole process, so the
 * fixture sets them up on construction and its destructors put the sink and identity back.
 */
#include "Game/App/WorldTestSupport.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/EmbeddedProperty.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Terrain/TerrainShader.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <algorithm>

IMPLEMENT_CLASS(cWorldTestEntity);
IMPLEMENT_CLASS(cWorldTestUnit);
IMPLEMENT_CLASS(cWorldTestCommandedUnit);
IMPLEMENT_CLASS(cWorldTestSquad);
IMPLEMENT_CLASS(cWorldTestBuilding);
IMPLEMENT_CLASS(cWorldTestWaypoint);
IMPLEMENT_CLASS(cWorldTestMusicArea);
IMPLEMENT_CLASS(cWorldTestBeacon);
IMPLEMENT_CLASS(cWorldTestFlag);
IMPLEMENT_CLASS(cWorldTestGrass);
IMPLEMENT_CLASS(cWorldTestKept);
IMPLEMENT_CLASS(cWorldTestWeather);

namespace
{
// A part that notes its making and its deletion.
template <class T>
class tNoted : public T
{
public:
    // The note is added once T's own constructor has finished, so anything T notes while it is
    // being built comes before its "+name".
    template <class... tArgs>
    tNoted(std::vector<std::string>& parts, const char* name, tArgs&&... args)
        : T(std::forward<tArgs>(args)...), m_Parts(parts), m_Name(name)
    {
        m_Parts.push_back(std::string("+") + name);
    }
    // This body runs before T's destructor, so "-name" precedes whatever T deletes in turn. The
    // override also makes the compiler insist that T has a virtual destructor, without which
    // deleting through a T pointer would skip the note.
    ~tNoted() override { m_Parts.push_back(std::string("-") + m_Name); }

private:
    // A reference, so the list must outlive the part.
    std::vector<std::string>& m_Parts;
    // The pointer is kept, not the text; the callers here pass string literals.
    const char* m_Name;
};

// Hands the part out as a plain T, so the owner sees no difference from an unwrapped one.
template <class T, class... tArgs>
std::unique_ptr<T> Noted(std::vector<std::string>& parts, const char* name, tArgs&&... args)
{
    return std::make_unique<tNoted<T>>(parts, name, std::forward<tArgs>(args)...);
}
} // namespace

// Storage flags combine by OR, and each property carries only those it is stored with: Side has no
// save game flag and Health no level flag, while Name has all three.
void cWorldTestEntity::DeclareClass(cClass1& c)
{
    c.AddProperty("Name", &cWorldTestEntity::GetName, &cWorldTestEntity::SetName)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype | kStoreSaveGame));
    c.AddProperty("Position", &cWorldTestEntity::GetPosition, &cWorldTestEntity::SetPosition)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStoreSaveGame));
    c.AddProperty("Side", &cWorldTestEntity::GetSide, &cWorldTestEntity::SetSide)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype));
    c.AddProperty("Health", &cWorldTestEntity::GetHealth, &cWorldTestEntity::SetHealth)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStorePrototype | kStoreSaveGame));
}

// An empty prototypeName is what marks a prototype. Clone fills that field in, so a copy goes to
// the world instead of the library. With no entity services or no current world the entity is
// filed nowhere, without an error.
void cWorldTestEntity::OnLinked()
{
    if (prototypeName.IsEmpty())
    {
        if (const cEntityServices* services = cEntitySerializer::GetEntityServices())
            services->AddPrototype(this);
    }
    else if (cWorld* world = cWorld::GetCurrent())
        world->GetEntities().AddObject(this);
}

void cWorldTestEntity::Destruct()
{
    // The name is copied before the delete, so tests can still read it once the entity is gone.
    s_Destructed.push_back(GetName().GetString());
    if (cWorld* world = cWorld::GetCurrent())
    {
        cRootEntityCollection& entities = world->GetEntities();
        // The lookup goes by name, so the result is compared with this entity: a prototype being
        // destructed must not take out a world entity that shares its name.
        if (entities.Find(GetName()) == this)
            entities.RemoveObject(this);
    }
    // The entity must have come from new, and no caller may touch it after Destruct.
    delete this;
}

// A copy of prototype "Tank" gets prototypeName "Tank", and a copy of that copy still gets "Tank",
// since a name already remembered wins over the entity's own. The cast relies on the base Clone
// making an object of this entity's class.
cObject* cWorldTestEntity::Clone(const uint32_t* flags) const
{
    auto* copy = static_cast<cWorldTestEntity*>(cNamedObject::Clone(flags));
    copy->prototypeName = prototypeName.IsEmpty() ? GetName() : prototypeName;
    return copy;
}

// Only the member's address matters, never its value: it is unique to the entity and stays valid
// as long as the entity does. Without a model nothing is added.
void cWorldTestEntity::GetModelKeys(tArray<const void*>& keys) const
{
    if (hasModel)
        keys.Add(&model);
}

// Adds three distinct addresses and, unlike the base, does not look at hasModel.
void cWorldTestGrass::GetModelKeys(tArray<const void*>& keys) const
{
    for (const char& part : parts)
        keys.Add(&part);
}

void cWorldTestCommandedUnit::DeclareClass(cClass1& c)
{
    AddEmbeddedProperty(c, "Command", &cWorldTestCommandedUnit::GetCommand, &cWorldTestCommandedUnit::SetCommand)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreSaveGame));
}

void cWorldTestKept::DeclareClass(cClass1& c) { c.SetAttribute(kAttrKeptByWorld, new cAttribute); }

// Installing returns the identity that was active, which the destructor puts back. Instances that
// overlap must therefore end in reverse order of their making.
cWorldTestEntities::cWorldTestEntities() : m_PreviousIdentity(SetEntityIdentity(this)) {}

cWorldTestEntities::~cWorldTestEntities() { SetEntityIdentity(m_PreviousIdentity); }

cClass* cWorldTestEntities::GetKindClass(eEntityKind kind) const
{
    switch (kind)
    {
    case eEntityKind::eSquad:
        return cWorldTestSquad::GetStaticClass();
    case eEntityKind::eWaypoint:
        return cWorldTestWaypoint::GetStaticClass();
    case eEntityKind::eMusicArea:
        return cWorldTestMusicArea::GetStaticClass();
    case eEntityKind::eFOWBeacon:
        return cWorldTestBeacon::GetStaticClass();
    case eEntityKind::eUnit:
        return cWorldTestUnit::GetStaticClass();
    // This is the base of the other test classes, so an IsA check against it also matches units,
    // squads and the rest.
    case eEntityKind::eOwnedEntity:
        return cWorldTestEntity::GetStaticClass();
    case eEntityKind::eHQFlag:
        return cWorldTestFlag::GetStaticClass();
    case eEntityKind::eGrass:
        return cWorldTestGrass::GetStaticClass();
    }
    return nullptr;
}

void cWorldTestEntities::GetModelKeys(const cNamedObject& entity, tArray<const void*>& keys) const
{
    Of(entity).GetModelKeys(keys);
}

// IsA accepts derived classes, so a commanded unit counts as a unit here, while a building or
// waypoint does not.
bool cWorldTestEntities::IsSavedInGames(const cNamedObject& entity) const
{
    return entity.IsA<cWorldTestUnit>() || entity.IsA<cWorldTestSquad>();
}

bool cWorldTestEntities::RayIntersect(cNamedObject& entity, cWorldScene&, const line3&, float, float,
                                      float& distance)
{
    // The distance is 1 for hits and misses alike, and the ray itself is ignored; hitByRay alone
    // decides. Several entities hit by one ray therefore tie.
    distance = 1.0f;
    return std::find(hitByRay.begin(), hitByRay.end(), &entity) != hitByRay.end();
}

int cWorldTestEntities::GetMemberCount(const cNamedObject& squad) const
{
    return int(static_cast<const cWorldTestSquad&>(squad).members.size());
}

// The index is not checked and must lie between 0 and GetMemberCount - 1.
cNamedObject* cWorldTestEntities::GetMember(const cNamedObject& squad, int index) const
{
    return static_cast<const cWorldTestSquad&>(squad).members[size_t(index)];
}

bool cWorldTestEntities::IsActive(const cNamedObject& squad) const
{
    return static_cast<const cWorldTestSquad&>(squad).active;
}

bool cWorldTestEntities::IsAlive(const cNamedObject& squad) const
{
    return static_cast<const cWorldTestSquad&>(squad).alive;
}

bool cWorldTestEntities::KnowsCommand(const cNamedObject& squad, int commandType) const
{
    return static_cast<const cWorldTestSquad&>(squad).commands.count(commandType) != 0;
}

void cWorldTestEntities::CheckMusicArea(cNamedObject& area, const tVec3<float>& position)
{
    static_cast<cWorldTestMusicArea&>(area).checked.push_back(position);
}

// The cast is unchecked, so the object must be one that IsEntity accepts. GetEntityPosition below
// checks instead and answers a default vector for other objects.
uint32_t cWorldTestEntities::GetIdentifier(const cObject* entity) const
{
    return static_cast<const cWorldTestEntity*>(entity)->id;
}

cNamedObject* cWorldTestEntities::FindEntityById(uint32_t identifier) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? ObjectCast<cNamedObject>(world->FindEntityById(identifier)) : nullptr;
}

tVec3<float> cWorldTestEntities::GetEntityPosition(const cObject* entity) const
{
    const auto* placed = ObjectCast<cWorldTestEntity>(entity);
    return placed ? placed->position : tVec3<float>{};
}

// The name is overwritten even when the answer is false: a prototype leaves it empty.
bool cWorldTestEntities::GetPrototypeName(const cObject* entity, CString& name) const
{
    name = static_cast<const cWorldTestEntity*>(entity)->prototypeName;
    return !name.IsEmpty();
}

// The rectangle is recorded but does not filter: every listed model is added wherever it was asked
// for.
void cWorldTestScene::CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& found) const
{
    asked[0] = x0;
    asked[1] = y0;
    asked[2] = x1;
    asked[3] = y1;
    for (const void* model : models)
        found.Add(model);
}

std::unique_ptr<cWorldScene> cWorldTestServices::CreateScene() { return Noted<cWorldTestScene>(m_Parts, "scene"); }

cWorldCameraController* cWorldTestServices::CreateCameraController(cWorldScene& scene)
{
    return new tNoted<cWorldTestCameraController>(m_Parts, "camera controller", scene.GetCamera());
}

cWorldWeather* cWorldTestServices::CreateWeather(cWorldScene&) { return new tNoted<cWorldTestWeather>(m_Parts, "weather"); }

std::unique_ptr<cWorldTerrainMaps> cWorldTestServices::CreateTerrainMaps(float width, float length)
{
    if (nextTerrainMaps)
    {
        // Maps supplied by a test are not wrapped in tNoted, so their making is noted by hand and
        // this class adds no "-terrain maps" when they are deleted.
        m_Parts.push_back("+terrain maps");
        return std::move(nextTerrainMaps);
    }
    return Noted<cStandInTerrainMaps>(m_Parts, "terrain maps", width, length);
}

std::unique_ptr<cWorldPart> cWorldTestServices::CreateColorCoder(cWorldTerrainMaps&) { return Noted<cWorldPart>(m_Parts, "colour coder"); }

std::unique_ptr<cWorldHeightServer> cWorldTestServices::CreateHeightServer()
{
    return Noted<cStandInHeightServer>(m_Parts, "height server");
}

std::unique_ptr<cWorldLandscapeMesh> cWorldTestServices::CreateLandscapeMesh(cWorldScene&, cWorld&, float detail)
{
    return Noted<cStandInLandscapeMesh>(m_Parts, "landscape mesh", detail);
}

cWorldFogOfWar* cWorldTestServices::CreateFogOfWar(cWorld&) { return new tNoted<cStandInFogOfWar>(m_Parts, "fog of war"); }

cWorldTerrainShader* cWorldTestServices::CreateTerrainShader(const cRootEntityCollection& entities)
{
    return new tNoted<cTerrainShader>(m_Parts, "terrain shader", entities);
}

cWorldPlantBender* cWorldTestServices::CreatePlantBender(cWorld& world)
{
    return new tNoted<cPlantBender>(m_Parts, "plant bender", cBasicWorldServices::PlantBenderSources(world));
}

std::unique_ptr<cWorldPathFinder> cWorldTestServices::CreatePathFinder(cWorld&)
{
    return Noted<cStandInPathFinder>(m_Parts, "path finder");
}

std::unique_ptr<cWorldPart> cWorldTestServices::CreateSightServer(cWorld&) { return Noted<cWorldPart>(m_Parts, "sight server"); }

std::unique_ptr<cSoundEventQueue> cWorldTestServices::CreateSoundEventQueue()
{
    return Noted<cSoundEventQueue>(m_Parts, "sound event queue");
}

std::unique_ptr<cESGlobalEvents> cWorldTestServices::CreateScriptEvents()
{
    return Noted<cESGlobalEvents>(m_Parts, "script events", kLevelEventCollection);
}

std::unique_ptr<cESVirtualMachine> cWorldTestServices::CreateScriptMachine()
{
    return Noted<cESVirtualMachine>(m_Parts, "script machine");
}

std::unique_ptr<cWorldSelector> cWorldTestServices::CreateSelector(cWorld&)
{
    return Noted<cWorldTestSelector>(m_Parts, "selector");
}

std::unique_ptr<cWorldMessagePopups> cWorldTestServices::CreateMessagePopups(cWorld&)
{
    return Noted<cWorldTestMessagePopups>(m_Parts, "message popups");
}

// Starts from the recording services and replaces only the world services.
cGame::cServices WorldTestServices(cTrace& trace, cWorldTestEntities& entities, std::vector<std::string>& parts,
                                   cProgramSettings settings)
{
    cGame::cServices services = RecordingServices(trace, std::move(settings));
    services.worldServices = std::make_unique<cWorldTestServices>(entities, parts);
    return services;
}

// The sink is installed before the body runs, so lines written while the game is being made are
// kept too. It captures this, so the fixture must stay at one address.
cWorldTestGame::cWorldTestGame(cProgramSettings settings)
    : m_PreviousSink(SetConsoleSink([this](const CString& line) { console.emplace_back(line.GetString()); }))
{
    // Other tests leave the servers' clocks anywhere: each starts from 0
    // here, every schedule run once, so that Advance steps exactly.
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
    {
        server->StampTime();
        ResetOnOwnTime(*server);
        server->Update();
    }
    WriteStartupData(tree);
    game = std::make_unique<cGame>(WorldTestServices(trace, entities, parts, std::move(settings)));
}

cWorldTestGame::~cWorldTestGame()
{
    // A paused game is resumed while it still exists.
    if (game && game->IsPaused())
        game->Resume();
    // Reset by hand so that the world's parts are deleted while the sink still works, and their
    // last console lines are kept.
    game.reset();
    GameLogicTimerServer.ResetPause();
    ResetTimerCategoryLocks();
    SetConsoleSink(std::move(m_PreviousSink));
}

// The world is dereferenced unchecked, so SetWorld must have succeeded.
cWorld& cWorldTestGame::NewWorld(float width, float length)
{
    cNewWorldCreator creator(width, length);
    game->SetWorld(creator);
    return World();
}

// Each server gets a single Update for the whole step: Advance(100) updates once, two calls of
// Advance(50) update twice, though both end at the same source time.
void cWorldTestGame::Advance(int ms)
{
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
    {
        server->SetSourceTime(server->GetSourceTime() + ms);
        server->Update();
    }
}
