/*
 * Connects entities, the world and the reflection code with the running game, turning each
 * question or request into a call on the current world, the game object or one of their servers.
 * Without a world or game, questions get null, false, zero or an empty list, and requests are
 * dropped. What the host itself keeps is a spatial order of the entities, a trap list and a fog
 * beacon list, each stored with the content generation it was built from and rebuilt when that
 * number changes. Entities join through AddToWorld and leave through RemoveFromWorld, which also
 * clears the records and labels that could still point at them.
 */
#include "Game/App/Hosts/GameEntities.h"

#include "Common/Math/Shapes.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/Formation.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/PFPath.h"
#include "Game/AI/SightServer.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/EventRegistry.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/LabelRects.h"
#include "Game/App/Hosts/UnitParticleSystem.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/UnitEffectTransform.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/MusicArea.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Locomotion/KindMovers.h"
#include "Game/Locomotion/Staminator.h"
#include "Game/Locomotion/TrapDetector.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "Game/Screens/UserInterface.h"
#include "Game/Terrain/TerrainQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
cEntity* ToEntity(cNamedObject& object) { return ObjectCast<cEntity>(&object); }
// The const is cast away only to get through ObjectCast, and the result is const again.
const cEntity* ToEntity(const cNamedObject& object) { return ObjectCast<cEntity>(const_cast<cNamedObject*>(&object)); }
// Unlike the const ToEntity, this gives a modifiable squad from a const object; callers that only
// ask keep it in a const pointer.
cSquad* ToSquad(const cNamedObject& object) { return ObjectCast<cSquad>(const_cast<cNamedObject*>(&object)); }

// The running world's root collection, or null.
cRootEntityCollection* RunningRoot()
{
    cWorld* world = cWorld::GetCurrent();
    return world ? &world->GetEntities() : nullptr;
}

// Empties `kept` and fills it again through `refill` when the running
// root's entities changed since `generation`; without a root it stays empty.
template <class tKept, class tRefill>
void KeepForRunningRoot(tKept& kept, uint64_t& generation, tRefill refill)
{
    const cRootEntityCollection* root = RunningRoot();
    const uint64_t now = root ? root->GetContentGeneration() : 0;
    // The root is tested as well as the number, so that a world that has ended always empties the
    // list. With a list built at generation 7 and no root now, `now` is 0, the list is cleared and
    // 0 is stored; a later root at generation 9 fills it again. This relies on differing contents
    // having differing numbers.
    if (root && now == generation)
        return;
    kept.Clear();
    generation = now;
    if (root)
        refill(*root);
}
} // namespace

// ---------------------------------------------------------------- cWorldEntities

cClass* cGameEntities::GetKindClass(eEntityKind kind) const
{
    // A new kind needs its own case here, otherwise it falls through to null.
    switch (kind)
    {
    case eEntityKind::eUnit:
        return cUnit::GetStaticClass();
    case eEntityKind::eOwnedEntity:
        return cOwnedEntity::GetStaticClass();
    case eEntityKind::eSquad:
        return cSquad::GetStaticClass();
    case eEntityKind::eWaypoint:
        return cWaypoint::GetStaticClass();
    case eEntityKind::eHQFlag:
        return cHQFlag::GetStaticClass();
    case eEntityKind::eMusicArea:
        return cMusicArea::GetStaticClass();
    case eEntityKind::eFOWBeacon:
        return cFOWBeacon::GetStaticClass();
    default:
        return nullptr;
    }
}

void cGameEntities::ResetIdentifiers()
{
    cEntity::ResetIdentifiers();
}

void cGameEntities::GetModelKeys(const cNamedObject& object, tArray<const void*>& keys) const
{
    if (const cEntity* entity = ToEntity(object))
        entity->GetModelKeys(keys);
}

// Only combat entities go into saved games; an object that is not an entity is not saved through
// this path.
bool cGameEntities::IsSavedInGames(const cNamedObject& object) const
{
    const cEntity* entity = ToEntity(object);
    return entity && entity->IsCombatEntity();
}

void cGameEntities::Reinit(cNamedObject& object)
{
    if (cEntity* entity = ToEntity(object))
        entity->Reinit();
}

void cGameEntities::Initialise(cNamedObject& object)
{
    if (cEntity* entity = ToEntity(object))
        entity->Init();
}

// The scene and the two unnamed floats play no part for entities. The line's direction goes on as
// it came, without being normalised here. For an object that is not an entity, `distance` is left
// untouched.
bool cGameEntities::RayIntersect(cNamedObject& object, cWorldScene&, const line3& line, float, float, float& distance)
{
    cEntity* entity = ToEntity(object);
    if (!entity)
        return false;
    const Ray3 ray{line.origin, line.direction};
    return entity->RayIntersect(ray, distance);
}

// The origin is also the answer for an object that is not an entity, so the result alone cannot
// tell the two cases apart.
tVec3<float> cGameEntities::GetPosition(const cNamedObject& object) const
{
    const cEntity* entity = ToEntity(object);
    return entity ? entity->GetPos() : tVec3<float>{};
}

void cGameEntities::SetPosition(cNamedObject& object, const tVec3<float>& position)
{
    if (cEntity* entity = ToEntity(object))
        entity->SetPos(position);
}

bool cGameEntities::IsHidden(const cNamedObject& object) const
{
    const cEntity* entity = ToEntity(object);
    return entity && entity->GetHided();
}

void cGameEntities::SetHidden(cNamedObject& object, bool hidden)
{
    cEntity* entity = ToEntity(object);
    // Both branches test the entity, so an object of another class falls through without a call.
    if (entity && hidden)
        entity->Hide();
    else if (entity)
        entity->Show();
}

int cGameEntities::GetEditorFlags(const cNamedObject& object) const
{
    const cEntity* entity = ToEntity(object);
    return entity ? entity->GetEditorFlags() : 0;
}

// False as well for anything that is not a unit and for a unit that has no mover yet.
bool cGameEntities::MoverKeepsHeight(const cNamedObject& object) const
{
    const auto* unit = ObjectCast<cUnit>(&object);
    const iUnitMover* mover = unit ? unit->GetMoverOperations() : nullptr;
    return mover && mover->HoldsItsHeight();
}

int cGameEntities::GetMemberCount(const cNamedObject& object) const
{
    const cSquad* squad = ToSquad(object);
    return squad ? squad->GetMemberCount() : 0;
}

// The index goes to the squad as it is, so it should stay below GetMemberCount. For an object that
// is not a squad the count is 0 and the member null.
cNamedObject* cGameEntities::GetMember(const cNamedObject& object, int index) const
{
    const cSquad* squad = ToSquad(object);
    cUnit* member = squad ? squad->GetMember(index) : nullptr;
    return member;
}

bool cGameEntities::IsActive(const cNamedObject& object) const
{
    const cSquad* squad = ToSquad(object);
    return squad && squad->IsEnabled();
}

// A squad is alive until all its members are dead. Only squads are judged here: a lone unit gives
// false whatever its health.
bool cGameEntities::IsAlive(const cNamedObject& object) const
{
    const cSquad* squad = ToSquad(object);
    return squad && !squad->AreAllMembersDead();
}

// A flag is asked before the general owned entity, each through its own GetOwner. Zero is also the
// answer for an object without an owner.
int cGameEntities::GetSide(const cNamedObject& object) const
{
    auto* entity = const_cast<cNamedObject*>(&object);
    if (const cHQFlag* flag = ObjectCast<cHQFlag>(entity))
        return flag->GetOwner();
    const cOwnedEntity* owned = ObjectCast<cOwnedEntity>(entity);
    return owned ? owned->GetOwner() : 0;
}

// The controllers start in a step of their own, apart from Initialise and Reinit.
void cGameEntities::StartPlay(cNamedObject& object)
{
    if (cEntity* entity = ToEntity(object))
        entity->InitControllers();
}

void cGameEntities::Activate(cNamedObject& object)
{
    if (cEntity* entity = ToEntity(object))
        entity->Activate();
}

void cGameEntities::Deactivate(cNamedObject& object)
{
    if (cEntity* entity = ToEntity(object))
        entity->Deactivate();
}

// ---------------------------------------------------------------- cEntityIdentity

bool cGameEntities::IsEntity(const cObject* object) const { return object && object->IsA<cEntity>(); }

// The cast is unchecked, so the caller must already know from IsEntity that this is an entity and
// not null.
uint32_t cGameEntities::GetIdentifier(const cObject* entity) const
{
    return static_cast<const cEntity*>(entity)->GetID();
}

cNamedObject* cGameEntities::FindEntityById(uint32_t identifier) const
{
    const cRootEntityCollection* root = RunningRoot();
    return root ? root->FindByID(identifier) : nullptr;
}

tVec3<float> cGameEntities::GetEntityPosition(const cObject* object) const
{
    const cEntity* entity = ObjectCast<cEntity>(object);
    return entity ? entity->GetPos() : tVec3<float>{};
}

// Takes an entity on the same terms as GetIdentifier. When it has no prototype, `name` keeps its
// old value and the answer is false.
bool cGameEntities::GetPrototypeName(const cObject* object, CString& name) const
{
    const cEntity* prototype = static_cast<const cEntity*>(object)->GetPrototype();
    if (!prototype)
        return false;
    name = prototype->GetName();
    return true;
}

// Created through the reflected class and reinitialised before it is handed out.
// AdoptBlankPrototype relies on the pointer being an entity, since it casts it back without a
// check.
cNamedObject* cGameEntities::MakeBlankEntity() const
{
    auto* blank = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
    blank->Reinit();
    return blank;
}

// Only an entity clone can take the blank as its prototype; clones of other classes get the base
// class's handling.
void cGameEntities::AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const
{
    if (cEntity* entity = ObjectCast<cEntity>(clone))
        entity->AdoptPrototype(static_cast<cEntity*>(blank));
    else
        cEntityIdentity::AdoptBlankPrototype(clone, blank);
}

// ---------------------------------------------------------------- cEntityHost

bool cGameEntities::IsGameRunning() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetRunning();
}

int cGameEntities::GetSquadCount() const
{
    const cRootEntityCollection* root = RunningRoot();
    return root ? root->GetSquads().GetCount() : 0;
}

iSquad* cGameEntities::GetSquad(int index) const
{
    const cRootEntityCollection* root = RunningRoot();
    // The range is checked here, so an index that has gone stale gives null. With three squads, 0
    // to 2 are answered and -1 and 3 are not.
    if (!root || index < 0 || index >= root->GetSquads().GetCount())
        return nullptr;
    return ObjectCast<cSquad>(root->GetSquads().GetAt(index));
}

const iFormation* cGameEntities::FindFormation(const CString& name) const
{
    const cFormations* formations = cFormations::GetInstalled();
    if (!formations)
        return nullptr;
    // A data tree without formations is the designer's fault: in the editor
    // form its squads stand without one.
    try
    {
        return formations->GetFormation(name);
    }
    catch (const cException& none)
    {
        // If PassOn returns instead of raising, the error has been dealt with, and the caller must
        // cope with a squad that has no formation.
        cDataErrors::PassOn(none);
        return nullptr;
    }
}

int cGameEntities::GetFormationCount() const
{
    const cFormations* formations = cFormations::GetInstalled();
    return formations ? formations->GetCount() : 0;
}

// This is the world's ruling on the squad and the command. KnowsCommand asks the squad's own
// knowledge instead and needs no world.
bool cGameEntities::IsCommandAvailable(const cEntity& squad, int commandType) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->CanSquadUse(squad, commandType);
}

bool cGameEntities::KnowsCommand(const cNamedObject& squad, int commandType) const
{
    const cSquad* known = ToSquad(squad);
    return known && known->GetKnowledge() && known->GetKnowledge()->CanDo(commandType);
}

// Shows the local player where a shot came from, but only when the victim is on the local side and
// that side cannot see the attacker. A visible attacker needs no marker.
void cGameEntities::OnUnitHit(cUnit& victim, const cUnit& attacker)
{
    const cGame* game = cGame::Existing();
    const iSight* sight = GetSight();
    if (!game || !sight || victim.GetOwner() != game->GetLocalSide() || sight->IsSeenBySide(attacker, game->GetLocalSide()))
        return;
    cUserInterface* screens = game->GetUserInterface();
    // The marker gets the attacker's position as of this hit, not the attacker, so it does not
    // reveal where an unseen enemy goes next. Without an in-game screen no marker is made.
    if (auto* screen = screens ? dynamic_cast<cInGameScreen*>(screens->FindDialog(cInGameScreen::kName)) : nullptr)
        screen->GetMarkers().Add(new cEnemyMarker(attacker.GetPos(), victim));
}

const iFormation* cGameEntities::GetFormationAt(int index) const
{
    const cFormations* formations = cFormations::GetInstalled();
    return formations ? formations->GetAt(index) : nullptr;
}

// Points are appended to whatever `points` already holds; a caller that wants only this path
// passes an empty array. On failure nothing is added.
bool cGameEntities::FindPath(cUnit& unit, bool requested, const tVec2& goal, tArray<tVec2>& points)
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldPathFinder* finder = world ? world->GetPathFinder() : nullptr;
    const std::unique_ptr<cPFPath> path = finder ? finder->FindPath(unit, requested, goal.x, goal.y) : nullptr;
    if (!path)
        return false;
    // The path object is freed when this method returns, so its points have to be copied out.
    for (const tVec2& point : path->GetPoints())
        points.Add(point);
    return true;
}

bool cGameEntities::IsTrapArmed(const cEntity& entity) const
{
    const auto* trap = ObjectCast<cTrap>(&entity);
    return trap && trap->GetStatus() == cTrap::eArmed;
}

void cGameEntities::ExplodeTrap(cEntity& entity)
{
    if (auto* trap = ObjectCast<cTrap>(&entity))
        trap->Explode();
}

void cGameEntities::PlaySpeech(int type, cEntity& unit)
{
    const cGame* game = cGame::Existing();
    if (cSpeechManager* speech = game ? game->GetSpeechManager() : nullptr)
        speech->PlaySpeech(type, &unit);
}

void cGameEntities::PostEntityEvent(int type, const cEntity& entity, const cObject* other)
{
    const cWorld* world = cWorld::GetCurrent();
    cGlobalEventQueue* queue = world ? world->GetEventQueue() : nullptr;
    // Leaving before any event is created means there is nothing to free when no queue can take
    // it.
    if (!queue)
        return;
    // A second object selects the two-entity event class; without one the event carries the entity
    // alone.
    if (other)
        queue->Add(new cGEQTwoEntitiesEvent(type, &entity, other));
    else
        queue->Add(new cGEQEntityEvent(type, &entity));
}

// Removes the squad from the squad table, from the other squads' records and from the queue of
// heard sounds. It must run while the object is still a complete squad, because
// ForgetInSquadRecords casts it to find out whether damage tables need clearing.
void cGameEntities::ForgetSquad(const cEntity& squad)
{
    const cWorld* world = cWorld::GetCurrent();
    if (!world)
        return;
    world->GetSquadTable().Forget(squad);
    ForgetInSquadRecords(squad);
    if (cSoundEventQueue* heard = world->GetSoundEventQueue())
        heard->Forget(squad);
}

iSoundEventQueue* cGameEntities::GetSoundEventQueue() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetSoundEventQueue() : nullptr;
}

namespace
{
cSoldierPool* FindRoster()
{
    const cCampaignState* state = cCampaignState::Existing();
    return state ? state->GetSoldierPool() : nullptr;
}
} // namespace

bool cGameEntities::TakeRosterEntry(const char* kind, cRosterHold& hold, CString& name)
{
    cSoldierPool* roster = FindRoster();
    // A missing pool and a pool with nothing of this kind left both come out as a negative index,
    // and `hold` and `name` then stay unchanged.
    const int index = roster ? roster->TakeNext(kind) : -1;
    if (index < 0)
        return false;
    // The pool's generation is kept beside the index. An entry taken at generation 4, index 2, is
    // held as {4, 2}, and ReleaseRosterEntry gives both back, so the pool can tell a hold from an
    // earlier generation from a current one.
    hold = {roster->GetGeneration(), index};
    name = roster->GetAt(index).GetName();
    return true;
}

void cGameEntities::ReleaseRosterEntry(const cRosterHold& hold, int fate)
{
    if (cSoldierPool* roster = FindRoster())
        roster->Release(hold.generation, hold.index, fate);
}

void cGameEntities::CountMissionStat(int counter)
{
    const cGame* game = cGame::Existing();
    // GetValueRef gives access to the stored number itself, so the increment changes the statistic
    // in place.
    if (cMissionStats* stats = game ? game->GetMissionStats() : nullptr)
        ++stats->GetStat(counter).GetValueRef();
}

int cGameEntities::GetLocalSide() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetLocalSide() : 0;
}

bool cGameEntities::GetSquadPlayerControlEnabled() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetSquadPlayerControlEnabled();
}

iSight* cGameEntities::GetSight() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetSightServer() : nullptr;
}

bool cGameEntities::IsPaused() const
{
    const cGame* game = cGame::Existing();
    return game && game->IsPaused();
}

// Needs the game in its play state as well as fog enabled in the world, so nothing is hidden while
// the game is editing, even with fog switched on.
bool cGameEntities::HidesUnexplored() const
{
    const cGame* game = cGame::Existing();
    const cWorld* world = cWorld::GetCurrent();
    return game && world && game->GetState() == cGame::ePlay && world->GetFOWEnabled();
}

const cWorldTerrainMap* cGameEntities::FindTerrainMap(const CString& name) const
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    return maps ? maps->FindMap(name) : nullptr;
}

void cGameEntities::AddPrototype(cEntity& prototype)
{
    const cGame* game = cGame::Existing();
    if (game && game->GetPrototypes())
        game->GetPrototypes()->AddObject(&prototype);
}

// True only when this very prototype was taken out, so the caller can tell a removal from a name
// that now belongs to another.
bool cGameEntities::RemovePrototype(cEntity& prototype)
{
    const cGame* game = cGame::Existing();
    cPrototypeCollection* prototypes = game ? game->GetPrototypes() : nullptr;
    // A renamed prototype is no longer filed under its name: whatever is
    // filed there now stays.
    if (!prototypes || prototypes->Find(prototype.GetName()) != &prototype)
        return false;
    prototypes->Remove(prototype.GetName());
    return true;
}

void cGameEntities::AddToWorld(cEntity& entity)
{
    // An entity the world holds already (filed by code before its
    // initialisation) is not filed twice: the world would end its life twice.
    cRootEntityCollection* root = RunningRoot();
    // Compares the object and not just the name: a different entity already filed under this name
    // does not stop the call to AddObject.
    if (root && root->Find(entity.GetName()) != &entity)
        root->AddObject(&entity);
}

void cGameEntities::GetWorldEntities(tArray<cEntity*>& entities) const
{
    const cRootEntityCollection* root = RunningRoot();
    if (!root)
        return;
    cRootEntityCollection::iterator it(*root);
    // Next also steps onto the first element, so GetValue may be read only after it has returned
    // true.
    while (it.Next())
        if (cEntity* entity = ToEntity(*it.GetValue()))
            entities.Add(entity);
}

void cGameEntities::GetWorldEntitiesNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& entities) const
{
    const cRootEntityCollection* root = RunningRoot();
    if (!root)
        return;
    // The order is rebuilt only when entities were added or removed since the last call; otherwise
    // the kept one answers.
    if (m_WorldOrderGeneration != root->GetContentGeneration())
    {
        tArray<cEntity*> all;
        GetWorldEntities(all);
        m_WorldOrder.Rebuild(all);
        // Noted after the rebuild, so that a rebuild cut short by an exception is tried again at
        // the next call.
        m_WorldOrderGeneration = root->GetContentGeneration();
    }
    // When the order cannot answer, the caller gets all the entities. The result is therefore a
    // list of candidates, and a caller that needs an exact radius must still test the distance.
    if (!m_WorldOrder.CollectNear(centre, radius, entities))
        GetWorldEntities(entities);
}

const cWorldTraps& cGameEntities::GetWorldTraps() const
{
    KeepForRunningRoot(m_Traps, m_TrapsGeneration, [this](const cRootEntityCollection& root) {
        for (cRootEntityCollection::iterator it(root); it.Next();)
            if (auto* trap = ObjectCast<cTrap>(it.GetValue()))
                m_Traps.Add(*trap);
    });
    // The kept list follows changes in the world's contents, but a trap can move without one.
    // Positions are therefore refreshed at each call, outside the part that is skipped when the
    // generation is unchanged.
    m_Traps.RefreshPositions();
    return m_Traps;
}

cEntity* cGameEntities::FindPrototype(const CString& name) const
{
    const cGame* game = cGame::Existing();
    const cPrototypeCollection* prototypes = game ? game->GetPrototypes() : nullptr;
    return prototypes ? ObjectCast<cEntity>(prototypes->Find(name)) : nullptr;
}

// The registry, target manager and damage table are all handed out as plain objects;
// ForgetInSquadRecords and SetEventRegistryAging cast them back to these classes, so a replacement
// class must still pass those casts.
cObject* cGameEntities::CreateSquadEventRegistry() { return new cEventRegistry; }

cObject* cGameEntities::CreateSquadAttackTargetManager(cEntity& squad)
{
    return new cSquadAttackTargetManager(ObjectCast<cSquad>(&squad));
}

cObject* cGameEntities::CreateSquadDamageTable() { return new cSquadDamageTable; }

// Visits each squad the root still holds and strikes the departing entity from its records.
// Without a root the count is 0 and the loop does not run.
void cGameEntities::ForgetInSquadRecords(const cEntity& gone) const
{
    const cRootEntityCollection* root = RunningRoot();
    const int count = root ? root->GetSquads().GetCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* squad = ObjectCast<cSquad>(root->GetSquads().GetAt(i));
        if (!squad)
            continue;
        // Any entity can be a target, so this is done whatever `gone` is.
        if (auto* targets = ObjectCast<cSquadAttackTargetManager>(squad->GetAttackTargetManager()))
            targets->Forget(gone);
        auto* table = ObjectCast<cSquadDamageTable>(squad->GetDamageTable());
        // Damage tables are cleared by squad, so a departing unit leaves them alone and only a
        // departing squad is struck out.
        if (const auto* goneSquad = ObjectCast<cSquad>(&gone); table && goneSquad)
            table->Forget(*goneSquad);
    }
}

void cGameEntities::SetEventRegistryAging(cObject& registry, bool aging)
{
    if (auto* events = ObjectCast<cEventRegistry>(&registry))
        aging ? events->StartAging() : events->StopAging();
}

cEntityCompanion* cGameEntities::CreateMoverProps(cUnit& unit) { return CreateKindMoverProps(unit); }

cEntityController* cGameEntities::CreateMover(cUnit& unit) { return CreateKindMover(unit); }

// A prototype gets null, so the caller must allow for a soldier without a staminator.
// CreateTrapDetector makes no such distinction.
iStaminator* cGameEntities::CreateStaminator(cUnit& soldier)
{
    return soldier.IsPrototype() ? nullptr : new cStaminator(soldier);
}

iTrapDetector* cGameEntities::CreateTrapDetector(cUnit& unit) { return new cTrapDetector(unit); }

bool cGameEntities::IsStaminaDisabled() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetStaminaDisabled();
}

cEntityController* cGameEntities::CreateDynamics(cUnit& unit) { return CreateKindDynamics(unit); }

cEntityCompanion* cGameEntities::CreateTurretControllerProps(cUnit& unit)
{
    return CreateKindTurretControllerProps(unit);
}

cEntityController* cGameEntities::CreateTurretController(cUnit& unit) { return CreateKindTurretController(unit); }

float cGameEntities::GetGroundHeight(float x, float y) const
{
    const cWorld* world = cWorld::GetCurrent();
    const cWorldHeightServer* heights = world ? world->GetHeightServer() : nullptr;
    return heights ? heights->GetHeight(x, y) : 0.0f;
}

void cGameEntities::RemoveFromWorld(cEntity& entity)
{
    cRootEntityCollection* root = RunningRoot();
    // The name may by now belong to another entity; comparing the object keeps that one in the
    // world.
    if (root && root->Find(entity.GetName()) == &entity)
        root->Remove(entity.GetName());
    // Done whether or not the entity was filed in the world, since squads may refer to it either
    // way. By now a filed entity is out of the root, so a departing squad's own records are not
    // visited.
    ForgetInSquadRecords(entity);
    // A label must not lead a later pick to an entity that is gone.
    if (cGame* game = cGame::Existing())
        game->GetLabelRects().Forget(&entity);
}

void cGameEntities::AddModelKey(cEntity& entity)
{
    if (cRootEntityCollection* root = RunningRoot())
        root->AddModelKey(entity);
}

iSceneRegistry* cGameEntities::GetScene() const
{
    cWorld* world = cWorld::GetCurrent();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    return scene ? scene->GetScene() : nullptr;
}

void cGameEntities::RemoveModelKey(cEntity& entity)
{
    if (cRootEntityCollection* root = RunningRoot())
        root->RemoveModelKey(entity);
}

// An empty name means no effect and gives null. A server made here goes back through
// DeleteEffectServer, whereas a live one is removed through the collection, as StartEffect does.
cEffectServer* cGameEntities::CreateEffectServer(const CString& name)
{
    return name.IsEmpty() ? nullptr : cEffectServerCollection::Instance().CreateServer(name);
}

void cGameEntities::DeleteEffectServer(cEffectServer* server) { delete server; }

cEffectServer* cGameEntities::CreateLiveEffectServer(const CString& name)
{
    return name.IsEmpty() ? nullptr : cEffectServerCollection::Instance().CreateLiveServer(name);
}

void cGameEntities::SetEffectTransform(cEffectServer& server, const CString& name, const tVec3<float>& position,
                                       const float* rotation16)
{
    cEffectTransform& transform = cEffectTransform::Publish(server, name);
    Matrix4 rotation;
    // Copies a whole matrix, so `rotation16` must point at sixteen floats; fewer would read past
    // the caller's array.
    std::memcpy(rotation.m, rotation16, sizeof rotation.m);
    transform.SetVec(position);
    transform.SetMatrix(rotation);
}

void cGameEntities::SetEffectNameParameter(cEffectServer& server, const CString& name, const CString& value)
{
    // Effect parameters are objects, so a text travels as the name of a fresh named object.
    auto* named = new cNamedObject;
    named->SetName(value);
    server.SetParameter(name, named);
}

void cGameEntities::StartEffect(cEffectServer& server, const CString& name)
{
    // An error the started effect raises further down (its chain's) goes
    // on, and may leave the live server gone.
    if (server.GetTemplate().FindTemplateOrNull(name))
        return server.StartEffect(name);
    // An effect the entity's data names and its server's template lacks.
    // Every entity, shot and mark of the kind starts it again, tick after
    // tick: raised (or told) at its first meeting only. A live server no
    // start came to hold would wait for the world's end.
    const cLogException missing = server.GetTemplate().EffectNotFound(name);
    // `missing` is already built at this point, because the server must not be touched once it is
    // deleted. A mark's server whose first effect is unknown is such a case: created, given its
    // parameters, but held by no start.
    if (server.IsLive() && server.GetRefCount() == 0)
        cEffectServerCollection::Instance().DeleteLiveServer(server);
    cDataErrors::RaiseOnce(missing);
}

void cGameEntities::StopEffect(cEffectServer& server, const CString& name) { server.StopEffect(name); }

// Creates a live server, gives it the unit's transform and then starts the mark's effect. An empty
// template name gives no server and so no mark.
void cGameEntities::StartUnitMark(cUnit& unit, const CString& templateName, const cUnitMark& mark)
{
    cEffectServer* server = CreateLiveEffectServer(templateName);
    if (!server)
        return;
    auto* transform = new cUnitEffectTransform;
    server->SetParameter(mark.transformName, transform);
    Matrix4 matrix;
    std::memcpy(matrix.m, mark.matrix16, sizeof matrix.m);
    // Position, matrix, speed, fade time and owner are all set before the start, so the effect
    // never runs on a half-filled transform.
    transform->SetVec(mark.position);
    transform->SetMatrix(matrix);
    transform->SetUnitSpeedFloat(mark.speed);
    transform->SetMarkFadeTime(mark.fadeTime);
    transform->SetOwner(&unit);
    // The start comes last because it may leave the live server gone; nothing after it may use
    // `server`.
    if (!mark.effect.IsEmpty())
        StartEffect(*server, mark.effect);
}

void cGameEntities::GetEffectServerNames(tArray<CString>& names) const
{
    cEffectServerCollection::Instance().GetTemplateNames(names);
}

// False means that the template name is empty or unknown, and `names` is then untouched. A known
// template gives true even if it adds no names.
bool cGameEntities::GetEffectNames(const CString& templateName, tArray<CString>& names) const
{
    const cEffectServerCollection& servers = cEffectServerCollection::Instance();
    if (templateName.IsEmpty() || !servers.FindServerTemplate(templateName))
        return false;
    servers.GetEffectNames(templateName, names);
    return true;
}

iUnitParticleSystem* cGameEntities::CreateUnitParticleSystem(const CString& name)
{
    cParticleSystem* system = cParticleSystemCollection::Instance().GetSystem(name);
    return system ? new cGameUnitParticleSystem(*system, *this) : nullptr;
}

bool cGameEntities::IsMultiplayer() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetMultiplayer();
}

// Read from the game logic timer and not from the world, so it has a value without one.
// GetWorldGameTime is the world's own time and gives 0 when there is none.
uint32_t cGameEntities::GetGameTime() const { return uint32_t(GameLogicTimerServer.GetCurrentDue()); }

void cGameEntities::GetEntityEventNames(tArray<CString>& names) const
{
    if (const cEntityEventCollection* events = GetGameRegistry(&cGame::GetEntityEvents))
        for (int i = 0; i < events->GetCount(); ++i)
            names.Add(events->GetAt(i)->GetName());
}

const cGlobalParameters* cGameEntities::GetGlobalParameters() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetGlobalParameters() : nullptr;
}

const cUnitXPTable* cGameEntities::GetXPTable() const { return GetGameRegistry(&cGame::GetXPTable); }

const cUnitActivityTable* cGameEntities::GetActivityTable() const { return GetGameRegistry(&cGame::GetActivityTable); }

const cTerrainTable* cGameEntities::GetTerrainTable() const { return GetGameRegistry(&cGame::GetTerrainTable); }

cWeaponTypeCollection* cGameEntities::GetWeaponTypes() const { return GetGameRegistry(&cGame::GetWeaponTypes); }

bool cGameEntities::GetNoDamage() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetNoDamage();
}

bool cGameEntities::GetGodMode() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetGodMode();
}

int cGameEntities::GetWorldGameTime() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetGameTime() : 0;
}

// The leading colons select the free function; without them the method would call itself without
// end.
void cGameEntities::PrintToConsole(const CString& text) { ::PrintToConsole(text); }

bool cGameEntities::ShowsNameLabels() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetNameLabels();
}

cEntity* cGameEntities::FindWorldEntity(const CString& name) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? ObjectCast<cEntity>(world->FindEntityByName(name)) : nullptr;
}

cEntity* cGameEntities::FindWorldEntityByID(uint32_t id) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? ObjectCast<cEntity>(world->GetEntities().FindByID(id)) : nullptr;
}

cSquadTableManager* cGameEntities::GetSquadTable() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? &world->GetSquadTable() : nullptr;
}

// The straight distance between opposite corners, which no two points on the map's rectangle can
// exceed: a world of 300 by 400 gives 500.
float cGameEntities::GetWorldDiagonal() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? std::hypot(world->GetWidth(), world->GetLength()) : 0.0f;
}

bool cGameEntities::IsMusicSetActive(const CString& set) const
{
    const cGame* game = cGame::Existing();
    return game && game->GetSubsystems().IsMusicSetActive(set);
}

bool cGameEntities::ChangeMusicSet(const CString& set, int style, int song)
{
    const cGame* game = cGame::Existing();
    return game && game->GetSubsystems().ChangeMusicSet(set, style, song);
}

void cGameEntities::CheckMusicArea(cNamedObject& area, const tVec3<float>& position)
{
    if (cMusicArea* music = ObjectCast<cMusicArea>(&area))
        music->Check(position.x, position.y, position.z);
}

bool cGameEntities::ShowsWaypoints() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetShowWaypoints();
}

void cGameEntities::GetWaypoints(tArray<cEntity*>& waypoints) const
{
    const cWorld* world = cWorld::GetCurrent();
    if (!world)
        return;
    // One walk of the collection: a lookup by position walks it from its start.
    cWaypointCollection::iterator it(world->GetEntities().GetWaypoints());
    while (it.Next())
        if (cEntity* entity = ObjectCast<cEntity>(it.GetValue()))
            waypoints.Add(entity);
}

// The reference is to the host's own list, which a later call may refill, so it should not be held
// across changes to the world.
const tArray<cEntity*>& cGameEntities::GetFOWBeacons() const
{
    // Asked for every unit a frame draws: the collection's walk over its
    // buckets is made again only when the world's entities changed.
    KeepForRunningRoot(m_Beacons, m_BeaconsGeneration, [this](const cRootEntityCollection& root) {
        for (cFOWBeaconCollection::iterator it(root.GetFOWBeacons()); it.Next();)
            if (cEntity* entity = ObjectCast<cEntity>(it.GetValue()))
                m_Beacons.Add(entity);
    });
    return m_Beacons;
}

bool cGameEntities::IsEditing() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetState() == cGame::eEditing;
}

bool cGameEntities::GetEmperorMode() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetEmperorMode();
}

bool cGameEntities::GetSunDirection(tVec3<float>& direction) const
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldScene* worldScene = world ? world->GetScene() : nullptr;
    const cScene* scene = worldScene ? worldScene->GetScene() : nullptr;
    // The count is checked before the first light is read. With no lights in the frame `direction`
    // stays as it was, so the caller must look at the result.
    if (!scene || scene->GetFrameLights().count == 0)
        return false;
    // The first light of the frame stands for the sun, so the answer depends on the order of the
    // scene's lights.
    direction = scene->GetFrameLights()[0]->GetWorldDirection();
    return true;
}

void cGameEntities::DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity,
                                    cMaterial* material, float uScale, float vScale)
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    // A height server is required, since the quad follows the ground, while the camera is passed
    // on even when it is null. The leading colons reach the free function that this method's name
    // hides.
    if (const cWorldHeightServer* heights = world ? world->GetHeightServer() : nullptr)
        ::DrawTerrainQuad({*heights, scene ? scene->GetCamera() : nullptr}, x, y, halfSize, angle, texture, opacity, material, uScale, vScale);
}

bool cGameEntities::GetWorldDebugMode() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetDebugMode();
}

cCamera* cGameEntities::GetCamera() const
{
    cWorld* world = cWorld::GetCurrent();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    return scene ? scene->GetCamera() : nullptr;
}

// The game's label rectangles go along with the drawing; they serve later picks, which is why
// RemoveFromWorld strikes a departing entity from them.
void cGameEntities::DrawLabel(cEntity& entity, const cEntityLabel& label)
{
    if (cGame* game = cGame::Existing())
        DrawNameLabel(entity, label, game->GetLabelRects());
}

namespace
{
cWorldSelector* RunningWorldSelector()
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetSelector() : nullptr;
}
} // namespace

void cGameEntities::AddMarker(const CString& image, const tVec3<float>& position, bool animated, float angle)
{
    if (cWorldSelector* selector = RunningWorldSelector())
        selector->AddMarker(position.x, position.y, position.z, animated, image, angle);
}

// An object that is not an entity has every property checked. An entity is checked only for the
// properties it accepts.
bool cGameEntities::IsSyncChecked(const cObject* object, const CString& propertyName) const
{
    const cEntity* entity = ObjectCast<cEntity>(const_cast<cObject*>(object));
    return !entity || entity->AcceptsProperty(propertyName);
}

void cGameEntities::AddHealthDisc(cEntity& entity)
{
    if (cWorldSelector* selector = RunningWorldSelector())
    {
        // An entity initialised again keeps one disc.
        selector->RemoveHealthDisc(&entity);
        selector->AddHealthDisc(&entity);
    }
}

void cGameEntities::RemoveHealthDisc(cEntity& entity)
{
    if (cWorldSelector* selector = RunningWorldSelector())
        selector->RemoveHealthDisc(&entity);
}

void cGameEntities::AddDamageFlash(const tVec3<float>& position)
{
    if (cWorldSelector* selector = RunningWorldSelector())
        selector->AddDamageFlash(position.x, position.y, position.z);
}

void cGameEntities::Deselect(cEntity& entity)
{
    if (cWorldSelector* selector = RunningWorldSelector())
        selector->Deselect(&entity);
}

bool cGameEntities::IsSelected(const cEntity& entity) const
{
    const cWorldSelector* selector = RunningWorldSelector();
    if (!selector)
        return false;
    // Compares by address, so two entities with the same name are not confused.
    for (const cNamedObject* selected : selector->GetSelected())
        if (selected == &entity)
            return true;
    return false;
}
