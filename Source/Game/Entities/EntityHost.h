// cEntityHost: what an entity needs of the game and of the running world
// around it. Entities sit below the game, so the game installs one host
// (SetEntityHost) once its prototype library and world exist; until then
// the base host answers as an empty program would: no world, no game
// running, nothing filed, nothing drawn.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"
#include "Game/Entities/RosterHold.h"
#include "Game/Entities/WorldTraps.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cCamera;
class cEffectServer;
class cEntity;
class cEntityCompanion;
class cEntityController;
class cGlobalParameter;
class cGlobalParameters;
class cSquadTableManager;
class cMaterial;
class cObject;
class cTerrainTable;
class cTexture;
class cTrap;
class cUnit;
class cUnitActivityTable;
class cUnitXPTable;
class cWeaponTypeCollection;
class cWorldTerrainMap;
class iSceneRegistry;
class iFormation;
class iSight;
class iSoundEventQueue;
class iSquad;
class iStaminator;
class iTrapDetector;
class iUnitParticleSystem;

// A mark a moving unit leaves (dust, a track, a splash): where, turned by
// which world matrix (16 floats, row by row), the unit's speed value, the
// track's fade time (0 for the others), the name the effects find it by and
// the effect started. It only lives for the call that starts the mark, so
// it refers to the unit's matrix and effect name rather than copy them.
struct cUnitMark
{
    const char* transformName;
    tVec3<float> position;
    const float* matrix16;
    float speed;
    int fadeTime;
    const CString& effect;
};

class cEntityHost;
// The installed host (never null: the base host until one is installed).
// Inline: every step of a shot asks for it.
inline cEntityHost& GetEntityHost();
// Installs a host (not owned; null puts the base host back); returns the previous one.
cEntityHost* SetEntityHost(cEntityHost* host);

// A name label as the entity lays it out: where, what and in which colours.
struct cEntityLabel
{
    tVec2 screenPos;    // the entity's position on the 800 x 600 reference screen
    CString text;       // the entity's name, in the label font
    uint32_t textColor; // ARGB
    uint32_t boxColor;  // ARGB, drawn blended behind the text
};

class cEntityHost
{
public:
    virtual ~cEntityHost() = default;

    // The game runs (entities initialised now also start their controllers).
    virtual bool IsGameRunning() const { return false; }
    // The game is paused: what animates with the game stands still.
    virtual bool IsPaused() const { return false; }
    // A network game: weapons count their multiplayer ammunition and the
    // difficulty scales nothing.
    virtual bool IsMultiplayer() const { return false; }
    // In play (neither editing nor in the menus) with the world's fog of war on:
    // entities on unexplored ground stay hidden.
    virtual bool HidesUnexplored() const { return false; }
    // The running world's terrain map of that name, or null.
    virtual const cWorldTerrainMap* FindTerrainMap(const CString&) const { return nullptr; }

    // The game is in the editor's editing state.
    virtual bool IsEditing() const { return false; }
    // The running world shows every unit (EmperorMode).
    virtual bool GetEmperorMode() const { return false; }
    // The direction of the running world scene's sun; false before its first frame.
    virtual bool GetSunDirection(tVec3<float>&) const { return false; }
    // A textured square draped on the running world's ground.
    virtual void DrawTerrainQuad(float /*x*/, float /*y*/, float /*halfSize*/, float /*angle*/, cTexture*,
                                 float /*opacity*/, cMaterial*, float /*uScale*/, float /*vScale*/)
    {
    }

    // The game's prototype collection.
    virtual cEntity* FindPrototype(const CString&) const { return nullptr; }
    virtual void AddPrototype(cEntity&) {}
    // Takes the prototype filed under its name out; false when no prototype
    // of that name is filed (a renamed or already removed one).
    virtual bool RemovePrototype(cEntity&) { return false; }
    // The running world's root entity collection, and its map from models to entities.
    virtual void AddToWorld(cEntity&) {}
    virtual void RemoveFromWorld(cEntity&) {}
    virtual void AddModelKey(cEntity&) {}
    virtual void RemoveModelKey(cEntity&) {}
    // The entities of the running world's root collection, in its order
    // (what a blast walks over); none without a world.
    virtual void GetWorldEntities(tArray<cEntity*>&) const {}
    // The same narrowed to those within `radius` of the centre across the
    // ground, possibly with a few more, still in the world's order: what a
    // blast reads. A host that keeps no order for the grid of positions
    // (EntityGrid.h) answers the whole world.
    virtual void GetWorldEntitiesNear(const tVec3<float>& /*centre*/, float /*radius*/,
                                      tArray<cEntity*>& entities) const
    {
        GetWorldEntities(entities);
    }
    // The traps among those entities, in the same order, with their
    // positions up to date. A host that can tell when its world changes
    // keeps them between calls, so that a search for traps need not visit
    // every entity. The list holds until the world or a trap next changes.
    virtual const cWorldTraps& GetWorldTraps() const;
    // The running world's ground height at a point; 0 without a world.
    virtual float GetGroundHeight(float /*x*/, float /*y*/) const { return 0.0f; }
    // The running world's scene, or null.
    virtual iSceneRegistry* GetScene() const { return nullptr; }

    // A new instance of the effect-server template of that name, or null
    // when there is none; the entity owns it.
    virtual cEffectServer* CreateEffectServer(const CString&) { return nullptr; }
    virtual void DeleteEffectServer(cEffectServer*) {}
    // A new live server of the template for one shot, kept by the game's
    // effects until its effects end (the caller does not own it); null when
    // there is none.
    virtual cEffectServer* CreateLiveEffectServer(const CString&) { return nullptr; }
    // Publishes a named position with an orientation (16 floats, row by
    // row, no translation), made when the server has none of that name.
    virtual void SetEffectTransform(cEffectServer&, const CString& /*name*/, const tVec3<float>& /*position*/,
                                    const float* /*rotation16*/)
    {
    }
    // Publishes a named object that bears a name ("WeaponType", "Owner").
    virtual void SetEffectNameParameter(cEffectServer&, const CString& /*name*/, const CString& /*value*/) {}
    virtual void StartEffect(cEffectServer&, const CString&) {}
    // A new live server of the template (the unit's EffectName) holding the
    // unit's mark, then the mark's effect started when it is named; nothing
    // without the template.
    virtual void StartUnitMark(cUnit&, const CString& /*templateName*/, const cUnitMark&) {}
    virtual void StopEffect(cEffectServer&, const CString&) {}
    // The names of the effect-server templates, in the collection's order
    // (none until the game has effects), and the effects of one template,
    // in its order: false when no template has the name.
    virtual void GetEffectServerNames(tArray<CString>&) const {}
    virtual bool GetEffectNames(const CString& /*templateName*/, tArray<CString>&) const { return false; }
    // The names of the game's entity event sets, in the collection's order.
    virtual void GetEntityEventNames(tArray<CString>&) const {}

    // The game's tables; null before they are loaded.
    virtual const cGlobalParameters* GetGlobalParameters() const { return nullptr; }
    virtual const cUnitXPTable* GetXPTable() const { return nullptr; }
    virtual const cUnitActivityTable* GetActivityTable() const { return nullptr; }
    virtual const cTerrainTable* GetTerrainTable() const { return nullptr; }
    virtual cWeaponTypeCollection* GetWeaponTypes() const { return nullptr; }

    // The running world's switches and its GameTime (hundredths of a second of play).
    virtual bool GetNoDamage() const { return false; }
    virtual bool GetGodMode() const { return false; }
    virtual int GetWorldGameTime() const { return 0; }
    // The running world's sight, its queue of heard events and its squads
    // (in placing order); none without a world.
    virtual iSight* GetSight() const { return nullptr; }
    virtual iSoundEventQueue* GetSoundEventQueue() const { return nullptr; }
    virtual int GetSquadCount() const { return 0; }
    virtual iSquad* GetSquad(int) const { return nullptr; }

    // The game's formation of that name, the first one when none has the
    // name; null while the game has no formations.
    virtual const iFormation* FindFormation(const CString&) const { return nullptr; }
    // The game's formations in table order (the network names them by index).
    virtual int GetFormationCount() const { return 0; }
    virtual const iFormation* GetFormationAt(int) const { return nullptr; }

    // The command type may be ordered to the squad (its knowledge, or the
    // selection's); nothing without a world.
    virtual bool IsCommandAvailable(const cEntity& /*squad*/, int /*commandType*/) const { return false; }
    // A squad's memory of recent events, and its ageing on the game-logic
    // timer; null while the game has none.
    virtual cObject* CreateSquadEventRegistry() { return nullptr; }
    virtual void SetEventRegistryAging(cObject&, bool /*aging*/) {}
    // A squad's attack-target manager and damage table, made by the combat
    // code; null while it has none.
    virtual cObject* CreateSquadAttackTargetManager(cEntity&) { return nullptr; }
    virtual cObject* CreateSquadDamageTable() { return nullptr; }
    // A unit was hit by another: the player's screen may show where fire
    // from an unseen attacker came from. It changes nothing simulated.
    virtual void OnUnitHit(cUnit& /*victim*/, const cUnit& /*attacker*/) {}
    // A placed claymore: whether it is armed, and setting it off.
    virtual bool IsTrapArmed(const cEntity&) const { return false; }
    virtual void ExplodeTrap(cEntity&) {}

    // A unit's body dynamics, made by the locomotion code; null while it has none.
    virtual cEntityController* CreateDynamics(cUnit&) { return nullptr; }
    // The mover of the unit's kind with its settings (the settings at the
    // kind's defaults), made by the locomotion code; null while it has none.
    virtual cEntityCompanion* CreateMoverProps(cUnit&) { return nullptr; }
    virtual cEntityController* CreateMover(cUnit&) { return nullptr; }
    // A soldier's stamina tracker (the caller owns it); null while the
    // locomotion code has none.
    virtual iStaminator* CreateStaminator(cUnit&) { return nullptr; }
    // A unit's spotter of hidden traps (the caller owns it); null while the
    // locomotion code has none.
    virtual iTrapDetector* CreateTrapDetector(cUnit&) { return nullptr; }
    // The world lets stamina only grow.
    virtual bool IsStaminaDisabled() const { return false; }
    // A tank's turret controller (implementing iTurretController) and its
    // settings at their defaults; null while the locomotion code has none.
    virtual cEntityCompanion* CreateTurretControllerProps(cUnit&) { return nullptr; }
    virtual cEntityController* CreateTurretController(cUnit&) { return nullptr; }
    // A new particle system of the definition file of that name (the
    // caller owns it); null when there is none.
    virtual iUnitParticleSystem* CreateUnitParticleSystem(const CString&) { return nullptr; }

    // The game-logic timer server's current time.
    virtual uint32_t GetGameTime() const { return 0; }

    // A path for the unit from the world's path finder to the goal, as
    // ground points in order; false when there is none (or no path finder).
    // `requested`: a new request rather than a re-plan.
    virtual bool FindPath(cUnit&, bool /*requested*/, const tVec2& /*goal*/, tArray<tVec2>& /*points*/) { return false; }
    // The world's global event queue: an event of that type about the
    // entity (and a second one); nothing without a world.
    // The unit says a line of the speech type when it may.
    virtual void PlaySpeech(int /*type*/, cEntity& /*unit*/) {}
    virtual void PostEntityEvent(int /*type*/, const cEntity&, const cObject* /*other*/) {}
    // A squad ends: the world's squad table lets it go.
    virtual void ForgetSquad(const cEntity&) {}
    // The campaign roster's next available entry of the kind, held from now
    // on: its hold and name; false without a roster or when the search
    // finds none.
    virtual bool TakeRosterEntry(const char* /*kind*/, cRosterHold&, CString& /*name*/) { return false; }
    // The held entry is told its unit's fate (1 survived, 2 died) and let
    // go; a hold on a roster since rebuilt or gone does nothing.
    virtual void ReleaseRosterEntry(const cRosterHold&, int /*fate*/) {}
    // A mission statistics counter goes up by one.
    virtual void CountMissionStat(int /*counter*/) {}
    // The local player's side.
    virtual int GetLocalSide() const { return 0; }
    // The running world's SquadPlayerControlEnabled.
    virtual bool GetSquadPlayerControlEnabled() const { return false; }
    // The sides share what they see (the neutral side is watched by all).
    virtual bool GetSharedSight() const { return false; }
    // A marker picture at a world point on the player's screen, turned by
    // `angle` radians: an animated one plays once (a ping), another shows
    // for the frame it is added in.
    virtual void AddMarker(const CString& /*image*/, const tVec3<float>& /*position*/, bool /*animated*/,
                           float /*angle*/)
    {
    }
    // A line for the editor console.
    virtual void PrintToConsole(const CString&) {}

    // Name labels: the game's switch, the camera they are projected with,
    // the selection, and the drawing (box, label rectangle, text).
    virtual bool ShowsNameLabels() const { return false; }
    virtual cCamera* GetCamera() const { return nullptr; }
    // The world's ShowWaypoints switch, and its waypoint collection (markers
    // of every kind) in the collection's order.
    virtual bool ShowsWaypoints() const { return false; }
    virtual void GetWaypoints(tArray<cEntity*>&) const {}
    // The world's fog-of-war beacons (a kind of waypoint) in their
    // collection's order.
    virtual const tArray<cEntity*>& GetFOWBeacons() const
    {
        static const tArray<cEntity*> kNone;
        return kNone;
    }
    // The world's DebugMode: units show their paths and headings.
    virtual bool GetWorldDebugMode() const { return false; }
    // The music: whether a set plays or is queued, and a switch to a set
    // (true when the music switched).
    virtual bool IsMusicSetActive(const CString&) const { return false; }
    // The running world's entity of that name or identifier (null when
    // there is none), and the diagonal of its ground (0 without a world).
    virtual cEntity* FindWorldEntity(const CString&) const { return nullptr; }
    virtual cEntity* FindWorldEntityByID(uint32_t) const { return nullptr; }
    virtual float GetWorldDiagonal() const { return 0.0f; }
    // The running world's squad table, on which squad scripts select squads; null without a world.
    virtual cSquadTableManager* GetSquadTable() const { return nullptr; }
    virtual bool ChangeMusicSet(const CString&, int /*style*/, int /*song*/) { return false; }
    virtual bool IsSelected(const cEntity&) const { return false; }
    // The world's selector: the entity's permanent health disc (given again,
    // it still has one), its leaving, a damage flash at a point, and the
    // entity taken out of the selection. Nothing simulated reads them.
    virtual void AddHealthDisc(cEntity&) {}
    virtual void RemoveHealthDisc(cEntity&) {}
    virtual void AddDamageFlash(const tVec3<float>&) {}
    virtual void Deselect(cEntity&) {}
    virtual void DrawLabel(cEntity&, const cEntityLabel&) {}

private:
    friend cEntityHost& GetEntityHost();
    friend cEntityHost* SetEntityHost(cEntityHost* host);

    // The base answer's list, gathered afresh at every call.
    mutable cWorldTraps m_GatheredTraps;
    static cEntityHost* s_Installed; // never null
};

cEntityHost& GetEntityHost() { return *cEntityHost::s_Installed; }

// The global parameter of that name from the host's table; throws
// cItemNotFoundException ("Global parameter <name> not found") when the
// table lacks it or there is none.
float GetGlobalParameter(const CString& name);

// A global parameter read on a hot path (every shot): its row is found by
// name once and read directly while the host's table stays the same one, so
// a value edited in the table editor still counts at once. Answers and
// throws as GetGlobalParameter.
class cCachedGlobalParameter
{
public:
    explicit cCachedGlobalParameter(const char* name) : m_Name(name) {}
    float Get();

private:
    // Finds the row again in a table other than the one last seen.
    float Refresh(const cGlobalParameters* table);

    CString m_Name;
    const cGlobalParameters* m_Table = nullptr;
    uint64_t m_Generation = 0;
    const cGlobalParameter* m_Row = nullptr; // the table's; null when it has none of the name
};
