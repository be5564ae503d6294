// cGameEntities: the entity classes as the world, the object model and the
// entities themselves meet them. It answers the world's questions about the
// entities placed in it (cWorldEntities), makes the entity classes known
// below the object model (cEntityIdentity), and is the entities' way to the
// game and its running world (cEntityHost). The game installs it while its
// prototype library exists.
#pragma once

#include "Common/Reflection/EntityIdentity.h"
#include "Game/App/Hosts/GameEffects.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityGrid.h"
#include "Game/Entities/EntityHost.h"

// Units and owned entities answer for themselves; what no kind answers yet
// (a start of play, a unit's last fight) is neutral.
class cGameEntities : public cWorldEntities, public cEntityIdentity, public cEntityHost
{
public:
    // ------------------------------------------------ cWorldEntities
    cClass* GetKindClass(eEntityKind kind) const override;
    // Entity identifiers and trap names start again for the new world.
    void ResetIdentifiers() override;
    void GetModelKeys(const cNamedObject& entity, tArray<const void*>& keys) const override;
    bool IsSavedInGames(const cNamedObject& entity) const override;
    void Reinit(cNamedObject& entity) override;
    void Initialise(cNamedObject& entity) override;
    bool RayIntersect(cNamedObject& entity, cWorldScene& scene, const line3& ray, float x, float y,
                      float& distance) override;
    tVec3<float> GetPosition(const cNamedObject& entity) const override;
    void SetPosition(cNamedObject& entity, const tVec3<float>& position) override;
    bool IsHidden(const cNamedObject& entity) const override;
    void SetHidden(cNamedObject& entity, bool hidden) override;
    int GetEditorFlags(const cNamedObject& entity) const override;
    bool MoverKeepsHeight(const cNamedObject& entity) const override;
    // The side of an owned entity; 0 for any other.
    int GetSide(const cNamedObject& entity) const override;
    int GetMemberCount(const cNamedObject& squad) const override;
    cNamedObject* GetMember(const cNamedObject& squad, int index) const override;
    // Some member is enabled.
    bool IsActive(const cNamedObject& squad) const override;
    // Not every member is dead.
    bool IsAlive(const cNamedObject& squad) const override;
    // An entity placed before play gets the controller set-up that one
    // made during play gets from its initialisation.
    void StartPlay(cNamedObject& entity) override;
    void Activate(cNamedObject& entity) override;
    void Deactivate(cNamedObject& entity) override;
    bool KnowsCommand(const cNamedObject& squad, int commandType) const override;
    int GetCombatTime(const cNamedObject&) const override { return 0; }

    // ------------------------------------------------ cEntityIdentity
    bool IsEntity(const cObject* object) const override;
    uint32_t GetIdentifier(const cObject* entity) const override;
    // Through the running world's identifier map; null without a world.
    cNamedObject* FindEntityById(uint32_t identifier) const override;
    tVec3<float> GetEntityPosition(const cObject* entity) const override;
    // Every property of the root entity takes part in the hash.
    // What an entity declares apart (a trap's hiding differs between sides)
    // stays out of the compared state.
    bool IsSyncChecked(const cObject* object, const CString& propertyName) const override;
    bool GetPrototypeName(const cObject* entity, CString& name) const override;
    cNamedObject* MakeBlankEntity() const override;
    void AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const override;

    // ------------------------------------------------ cEntityHost
    bool IsGameRunning() const override;
    bool IsPaused() const override;
    bool IsMultiplayer() const override;
    bool HidesUnexplored() const override;
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override;
    cEntity* FindPrototype(const CString& name) const override;
    // Shades: the game's editing state, the world's EmperorMode, the sun of
    // its scene's last frame and the world's ground.
    bool IsEditing() const override;
    bool GetEmperorMode() const override;
    bool GetSunDirection(tVec3<float>& direction) const override;
    void DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity,
                         cMaterial* material, float uScale, float vScale) override;
    void AddPrototype(cEntity& prototype) override;
    bool RemovePrototype(cEntity& prototype) override;
    void AddToWorld(cEntity& entity) override;
    void RemoveFromWorld(cEntity& entity) override;
    void AddModelKey(cEntity& entity) override;
    // The running world's 3D scene, which entity models join.
    iSceneRegistry* GetScene() const override;
    void RemoveModelKey(cEntity& entity) override;
    void GetWorldEntities(tArray<cEntity*>& entities) const override;
    // Through the grid of positions, in the root's order, which is taken
    // again only after the root's content changed.
    void GetWorldEntitiesNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& entities) const override;
    // Gathered again only when the running root's content has changed.
    const cWorldTraps& GetWorldTraps() const override;
    cObject* CreateSquadEventRegistry() override;
    cObject* CreateSquadAttackTargetManager(cEntity& squad) override;
    cObject* CreateSquadDamageTable() override;
    void SetEventRegistryAging(cObject& registry, bool aging) override;
    float GetGroundHeight(float x, float y) const override;
    // The locomotion code's mover of the unit's kind and its settings.
    cEntityCompanion* CreateMoverProps(cUnit& unit) override;
    cEntityController* CreateMover(cUnit& unit) override;
    // The locomotion code's stamina tracker and trap spotter; the world's
    // StaminaDisabled switch.
    iStaminator* CreateStaminator(cUnit& soldier) override;
    iTrapDetector* CreateTrapDetector(cUnit& unit) override;
    bool IsStaminaDisabled() const override;
    // The body dynamics, and a tank's turret controller with its settings.
    cEntityController* CreateDynamics(cUnit& unit) override;
    cEntityCompanion* CreateTurretControllerProps(cUnit& unit) override;
    cEntityController* CreateTurretController(cUnit& unit) override;
    // An entity's own server made from the collection (not live), or a live
    // one for a shot; named transforms kept current in place and named
    // objects published for the effects; effects started and stopped by
    // name (a name the template lacks is raised in play and told in the
    // editor form, each once); the template names for the editor's list.
    cEffectServer* CreateEffectServer(const CString& name) override;
    void DeleteEffectServer(cEffectServer* server) override;
    cEffectServer* CreateLiveEffectServer(const CString& name) override;
    void SetEffectTransform(cEffectServer& server, const CString& name, const tVec3<float>& position,
                            const float* rotation16) override;
    void SetEffectNameParameter(cEffectServer& server, const CString& name, const CString& value) override;
    void StartEffect(cEffectServer& server, const CString& name) override;
    void StopEffect(cEffectServer& server, const CString& name) override;
    // A live server of the unit's template with the unit's transform.
    void StartUnitMark(cUnit& unit, const CString& templateName, const cUnitMark& mark) override;
    void GetEffectServerNames(tArray<CString>& names) const override;
    bool GetEffectNames(const CString& templateName, tArray<CString>& names) const override;
    // A particle system of the collection's definition for a unit to own,
    // drawn with the running world's camera; null without a definition.
    iUnitParticleSystem* CreateUnitParticleSystem(const CString& name) override;
    // The game-logic timer server's time.
    uint32_t GetGameTime() const override;
    void GetEntityEventNames(tArray<CString>& names) const override;
    // The game's tables.
    const cGlobalParameters* GetGlobalParameters() const override;
    const cUnitXPTable* GetXPTable() const override;
    const cUnitActivityTable* GetActivityTable() const override;
    const cTerrainTable* GetTerrainTable() const override;
    cWeaponTypeCollection* GetWeaponTypes() const override;
    // The running world's switches and GameTime.
    bool GetNoDamage() const override;
    bool GetGodMode() const override;
    int GetWorldGameTime() const override;
    // The running world's squads, in its squad list's order.
    int GetSquadCount() const override;
    iSquad* GetSquad(int index) const override;
    // The world's path finder's points towards the goal; none without a path or a world.
    bool FindPath(cUnit& unit, bool requested, const tVec2& goal, tArray<tVec2>& points) override;
    // The installed formations' lookup; when they are empty its error goes
    // to ReleaseLog and the answer is null.
    const iFormation* FindFormation(const CString& name) const override;
    int GetFormationCount() const override;
    const iFormation* GetFormationAt(int index) const override;
    // The running world's rule (cWorld::CanSquadUse); false without a world.
    bool IsCommandAvailable(const cEntity& squad, int commandType) const override;
    // A unit of the local side hit by an attacker the side does not see
    // gets a marker on the in-game screen.
    void OnUnitHit(cUnit& victim, const cUnit& attacker) override;
    // The running world's global event queue and the game's statistics.
    void PostEntityEvent(int type, const cEntity& entity, const cObject* other) override;
    void PlaySpeech(int type, cEntity& unit) override;
    bool IsTrapArmed(const cEntity& trap) const override;
    void ExplodeTrap(cEntity& trap) override;
    void CountMissionStat(int counter) override;
    // The roster is the shared campaign state's soldier pool; without a
    // state or a pool there is none.
    bool TakeRosterEntry(const char* kind, cRosterHold& hold, CString& name) override;
    void ReleaseRosterEntry(const cRosterHold& hold, int fate) override;
    void ForgetSquad(const cEntity& squad) override;
    iSoundEventQueue* GetSoundEventQueue() const override;
    int GetLocalSide() const override;
    bool GetSquadPlayerControlEnabled() const override;
    // The running world's sight server.
    iSight* GetSight() const override;
    // On the running world's selector.
    void AddMarker(const CString& image, const tVec3<float>& position, bool animated, float angle) override;
    void PrintToConsole(const CString& text) override;
    // Name labels: the game's switch, the running world's camera, its
    // selection, and the game's drawing of a label.
    bool ShowsNameLabels() const override;
    cCamera* GetCamera() const override;
    bool ShowsWaypoints() const override;
    bool GetWorldDebugMode() const override;
    // A music area's presence test.
    void CheckMusicArea(cNamedObject& area, const tVec3<float>& position) override;
    bool IsMusicSetActive(const CString& set) const override;
    cEntity* FindWorldEntity(const CString& name) const override;
    cEntity* FindWorldEntityByID(uint32_t id) const override;
    float GetWorldDiagonal() const override;
    cSquadTableManager* GetSquadTable() const override;
    bool ChangeMusicSet(const CString& set, int style, int song) override;
    void GetWaypoints(tArray<cEntity*>& waypoints) const override;
    const tArray<cEntity*>& GetFOWBeacons() const override;
    bool IsSelected(const cEntity& entity) const override;
    void AddHealthDisc(cEntity& entity) override;
    void RemoveHealthDisc(cEntity& entity) override;
    void AddDamageFlash(const tVec3<float>& position) override;
    void Deselect(cEntity& entity) override;
    void DrawLabel(cEntity& entity, const cEntityLabel& label) override;

    // The effects' host, which the game installs beside this one.
    cGameEffects& GetEffects() { return m_Effects; }

private:
    // The squads' damage tables and attack targets let an entity that goes
    // (a squad or a unit) go.
    void ForgetInSquadRecords(const cEntity& gone) const;
    cGameEffects m_Effects;
    mutable cEntityOrder m_WorldOrder;
    mutable uint64_t m_WorldOrderGeneration = 0; // none: no root has generation 0 once filled
    // The root's traps in its order, as at the root's content generation
    // m_TrapsGeneration (0 without a root; no root has it).
    mutable cWorldTraps m_Traps;
    mutable uint64_t m_TrapsGeneration = 0;
    // The root's fog-of-war beacons in their collection's order, as at
    // m_BeaconsGeneration.
    mutable tArray<cEntity*> m_Beacons;
    mutable uint64_t m_BeaconsGeneration = 0;
};
