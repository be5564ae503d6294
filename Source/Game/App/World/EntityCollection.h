// The entity collections of a world.
//
// Every entity placed in a level lives in the world's root collection, which
// files it three ways: by name (the named-collection map), by identifier and
// by the key of its scene model, so that a model hit by a pick ray leads back
// to its entity. Four child collections follow the root through its events
// and hold only the squads, waypoints, music areas and fog-of-war beacons.
// The root also reads and writes a level's or save game's ".entity" file and
// makes names not yet taken. No collection owns its entities; destroying the
// root ends the lives of the entities it holds (DestructAll).
//
//     cRootEntityCollection& root = world->GetEntities();
//     root.LoadFromFile("maps/arena.entity", cRootEntityCollection::eLevel, true);
//     for (int i = 0; i < root.GetSquads().GetCount(); ++i) ...
#pragma once

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/ObjectFilter.h"
#include "Common/System/HashMap.h"
#include "Game/App/World/WorldServices.h"

#include <cstdint>
#include <memory>
#include <vector>

class cEntityCollection : public cNamedObjectCollection
{
public:
    explicit cEntityCollection(cWorldEntities& entities) : m_Entities(entities) {}

    // Throws cItemNotFoundException "Entity <name> not found" for a name
    // not in the collection.
    cNamedObject* Get(const CString& name) const override;
    virtual cNamedObject* GetEntity(const CString& name) const { return Get(name); }

    // The object's name followed by one more than the largest number that
    // follows that name in the collection's names ("Tank" beside "Tank",
    // "Tank7" and "Tank12x" gives "Tank13").
    static CString MakeUniqueName(const cNamedObject& object, const cEntityCollection& collection);
    // The first entity, in the collection's order, hit by the ray through the
    // screen point; null when none is.
    cNamedObject* PickAtScreenPos(cWorldScene& scene, float x, float y) const;

    cWorldEntities& GetEntityClasses() const { return m_Entities; }

private:
    cWorldEntities& m_Entities;
};

class cChildEntityCollection;
template <eEntityKind tKind>
class tKindEntityCollection;
using cSquadCollection = tKindEntityCollection<eEntityKind::eSquad>;
using cWaypointCollection = tKindEntityCollection<eEntityKind::eWaypoint>;
using cMusicAreaCollection = tKindEntityCollection<eEntityKind::eMusicArea>;
using cFOWBeaconCollection = tKindEntityCollection<eEntityKind::eFOWBeacon>;

// Leaves out of a save every entity whose state save games do not keep.
class cEntitySaveGameFilter : public cObjectFilter
{
public:
    explicit cEntitySaveGameFilter(const cWorldEntities& entities) : m_Entities(entities) {}
    bool Accept(const cObject* object) const override;

private:
    const cWorldEntities& m_Entities;
};

class cRootEntityCollection : public cEntityCollection
{
public:
    // What a ".entity" file holds.
    enum eFileMode : int
    {
        eLevel = 1,    // every entity; loading replaces the collection's content
        eSaveGame = 2, // the state of the entities save games keep; loading overlays it
    };
    // The share of the loading screen that reading an entity file fills.
    static constexpr float kLoadProgressShare = 11.0f;
    static constexpr const char* kLoadErrorsText = "There were errors during load of entities. See the console window!";
    static constexpr const char* kLoadErrorsCaption = "Vantrel editor";

    explicit cRootEntityCollection(cWorldEntities& entities);
    // Ends the lives of the entities (DestructAll), then drops the children.
    ~cRootEntityCollection() override;

    // Files the entity by name, identifier and model keys; a name already
    // taken is reported to the message log and filed all the same.
    int Add(const CString& name, cNamedObject* const& entity) override;
    using cEntityCollection::Add;
    // Unfiles the first entity of that name everywhere; throws the Get error
    // for a name not in the collection.
    int Remove(const CString& name) override;
    // The same, error included: the root holds every entity of the world,
    // so an entity taken out that it does not hold is a fault to report.
    void RemoveIfPresent(const CString& name) override;
    // Empties the name map (the children hear each removal), then the
    // identifier and model maps. The entities live on.
    void RemoveAll() override;
    void OnBeginLoad(cIASection* root) override;

    // Throws cItemNotFoundException for an identifier not in the collection.
    cNamedObject* GetByID(uint32_t id) const;
    cNamedObject* FindByID(uint32_t id) const;
    // The entity whose model (or grass part) has that key, or null.
    cNamedObject* FindByModel(const void* model) const;
    // Files or unfiles the entity's current model keys.
    void AddModelKey(cNamedObject& entity);
    void RemoveModelKey(cNamedObject& entity);
    // The listener hears every later change of the model map, and at once
    // every entity the map holds now; removing one not added does nothing.
    // The root's end empties the map for its listeners.
    void AddModelKeyListener(iModelKeyListener& listener);
    void RemoveModelKeyListener(iModelKeyListener& listener);

    // Takes every entity out and ends its life, except those whose class
    // carries the attribute kAttrKeptByWorld.
    void DestructAll();
    // Re-initialises every entity, one loading-screen step each.
    void ReinitAll();

    // Mode eLevel replaces the content (the entities held end their lives
    // as in DestructAll), eSaveGame reads into the entities held. With
    // `link` set each entity read files itself (OnLinked). A missing file
    // changes nothing: it raises cFileNotFoundException, told once in the
    // editor form instead (cDataErrors); an empty one holds no entity. A
    // syntax error is raised naming the file after the rest was read
    // (cUnreadFiles: in the editor form told once, the file listed).
    // Errors of single entities are posted to the message log and announced
    // by one message box at the end.
    void LoadFromFile(const CString& fileName, int mode, bool link);
    // Mode eSaveGame writes the saved state of the entities save games keep;
    // any other mode every entity with its level properties. A file that
    // could not be read whole is left as it is.
    void SaveToFile(const CString& fileName, int mode);

    cSquadCollection& GetSquads() const { return *m_Squads; }
    cWaypointCollection& GetWaypoints() const { return *m_Waypoints; }
    cMusicAreaCollection& GetMusicAreas() const { return *m_MusicAreas; }
    cFOWBeaconCollection& GetFOWBeacons() const { return *m_FOWBeacons; }
    const cObjectClassFilter& GetUnitFilter() const { return m_UnitFilter; }
    // Changes with every entity filed or unfiled (renaming does both), and
    // differs between roots: whoever keeps something of the root's order
    // (the blast's grid order, the traps) sees from it that the order changed.
    uint64_t GetContentGeneration() const { return m_ContentGeneration; }

private:
    // Unfiles the first entity of that name from the identifier and model maps.
    cNamedObject* RemoveKeys(const CString& name);
    bool IsKept(const cNamedObject& entity) const;

    std::unique_ptr<cSquadCollection> m_Squads;
    std::unique_ptr<cWaypointCollection> m_Waypoints;
    std::unique_ptr<cMusicAreaCollection> m_MusicAreas;
    std::unique_ptr<cFOWBeaconCollection> m_FOWBeacons;
    tHashMap<cNamedObject*, uintptr_t, 1999> m_ModelMap;
    std::vector<iModelKeyListener*> m_KeyListeners;
    void TellKeysChanged(cNamedObject& entity);
    void TellKeysCleared();
    tHashMap<cNamedObject*, uint32_t, 1999> m_ByID; // a level holds thousands of entities
    cObjectClassFilter m_UnitFilter;
    uint64_t m_ContentGeneration = 0;
    void NewContentGeneration();
};

// A view of the root that holds one kind of entity. It follows the root's
// added, removed and renamed events and never changes the root.
class cChildEntityCollection : public cEntityCollection
{
public:
    cChildEntityCollection(cRootEntityCollection& root, eEntityKind kind);
    ~cChildEntityCollection() override;
    cChildEntityCollection(const cChildEntityCollection&) = delete;
    cChildEntityCollection& operator=(const cChildEntityCollection&) = delete;

    // Files an entity of the kind (and a null one); ignores any other.
    int Add(const CString& name, cNamedObject* const& entity) override;
    using cEntityCollection::Add;
    // The root's event: a cNamedObjectEventArg.
    virtual void OnRootEvent(cObject* argument);

private:
    cRootEntityCollection& m_Root;
    eEntityKind m_Kind;
};

template <eEntityKind tKind>
class tKindEntityCollection : public cChildEntityCollection
{
public:
    explicit tKindEntityCollection(cRootEntityCollection& root) : cChildEntityCollection(root, tKind) {}
};
