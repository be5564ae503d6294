// cFOWManager: the world's fog of war. It keeps two byte maps: the land the
// local player's side has explored ("StaticFOWMap") and the land it sees
// now ("FOWMap": the explored land plus discs around its squads and active
// beacons). Every drawn frame, at most once per 21 world-time units, it
// reveals around the squads that moved or changed, refreshes the ground's
// fog colouring over the rectangles that changed, and from the maps sets
// the brightness and the shown state of the models there and of every unit,
// so that enemies show only while the local side sees them.
//
// The fog is the local peer's own view: it changes models (hidden switch,
// brightness) and never the simulation (an entity's Hided stays as it is).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"
#include "Game/AI/FOWBuffer.h"
#include "Game/App/World/WorldServices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class cEntity;
class cFOWBeacon;
class cModel;
class cSquad;
class cTimerServer;
class cUnit;

// A model the fog shows, hides or dims, and the entity that draws it (an
// entity may draw several, as a grass patch draws its pieces).
struct cFOWModel
{
    cEntity* entity;
    cModel* model;
};

// Adds every scene model the entity draws, with the entity: its model, and
// the pieces of a grass patch.
void AddFOWModels(cEntity& entity, tArray<cFOWModel>& models);

// What the fog of war reads and changes of the world around it.
class cFOWWorld
{
public:
    virtual ~cFOWWorld() = default;

    // "FOWMap" and "StaticFOWMap"; the fog does nothing without them.
    virtual cWorldTerrainMap* FindMap(const char* name) = 0;
    // The world's time (its GameTime).
    virtual int GetTime() const = 0;
    // The program setting "DisableFOW", and the world's FOWEnabled.
    virtual bool IsFOWDisabled() const = 0;
    virtual bool HasFogOfWar() const = 0;
    // The fog follows every side (the world shows every side's fog).
    virtual bool ShowsAllSides() const = 0;
    virtual int GetLocalSide() const = 0;
    // The world's squads and fog-of-war beacons, in the collections' order.
    virtual int GetSquadCount() const = 0;
    virtual cSquad* GetSquad(int index) const = 0;
    virtual void GetBeacons(tArray<cFOWBeacon*>& beacons) const = 0;
    // The models of the scene's sector-grid cells that the rectangles touch,
    // each with its entity, in one collection pass of the grid: each model
    // once, in the order the pass found them. And every model of every
    // entity (the landscape is none).
    virtual void CollectModels(const tArray<cWorldArea>& rects, tArray<cFOWModel>& models) const = 0;
    virtual void CollectAllModels(tArray<cFOWModel>& models) const = 0;
    // The ground's fog colouring is read again over the rectangle.
    virtual void RefreshLandscape(float x, float y, float width, float height) = 0;
    // The local side sees the unit (the sight server).
    virtual bool IsSeenBySide(const cUnit& unit, int side) const = 0;
};

// The fog's record of one squad: where it was and what it was at the last
// change test, and whether it changed since its reveal.
struct cSquadFOWManager
{
    tVec3<float> position = {0, 0, 0};
    bool sees = false;
    int owner = -1;
    bool changed = false;
    // The squad's fog position: where its last rectangles were taken.
    tVec3<float> fogPosition = {0, 0, 0};
    bool hasFogPosition = false;
};

class cFOWManager : public cWorldFogOfWar
{
    DECLARE_CLASS(cFOWManager, cWorldFogOfWar);

public:
    // Made only by the world, never by class name.
    static constexpr bool kCreatedByName = false;
    static constexpr int kRefreshPeriod = 21;
    // A unit of the local side stands in seen land from this value up.
    static constexpr int kSeenThreshold = 253;

    // "FOWMap" becomes Level2 and "StaticFOWMap" Level0 everywhere; the
    // refresh joins the timer server's slot 0 (the visual one by default).
    explicit cFOWManager(std::unique_ptr<cFOWWorld> world);
    cFOWManager(cFOWWorld& world, cTimerServer& timers);
    ~cFOWManager() override;
    cFOWManager(const cFOWManager&) = delete;
    cFOWManager& operator=(const cFOWManager&) = delete;

    // The editor: everything seen and shown.
    void Init() override;
    // Play starts: the explored land only, every model hidden until the
    // first refresh shows it (unless the fog is off).
    void SetupForPlay() override;
    uint32_t Update(int slot);
    // Stamps the disc of trunc(radius) at (x, y): each cell keeps the larger
    // of its value and fraction x the stamp's. A radius that is no number or
    // negative reveals nothing; one beyond the map's larger side is cut to it.
    void Reveal(cWorldTerrainMap& map, float radius, float x, float y, float fraction);

    virtual int GetLevel0() const { return m_Level0; }
    virtual void SetLevel0(int level) { m_Level0 = level; }
    virtual int GetLevel1() const { return m_Level1; }
    virtual void SetLevel1(int level) { m_Level1 = level; }
    virtual int GetLevel2() const { return m_Level2; }
    virtual void SetLevel2(int level) { m_Level2 = level; }
    virtual float GetRefreshDistance() const { return m_RefreshDistance; }
    virtual void SetRefreshDistance(float distance) { m_RefreshDistance = distance; }

    int GetRefreshCount() const { return m_RefreshCount; }
    bool IsEditing() const { return m_Editing; }

    static void DeclareClass(cClass1& c);

private:
    using cRect = cWorldArea;
    static cRect Around(const tVec3<float>& point, float radius);
    void RefreshSquads(cWorldTerrainMap& fog, cWorldTerrainMap& explored);
    void RefreshBeacons(cWorldTerrainMap& fog, cWorldTerrainMap& explored);
    void RevealSquads(cWorldTerrainMap& fog, cWorldTerrainMap& explored);
    void RefreshModels(const cWorldTerrainMap& fog);
    void RefreshUnits(const cWorldTerrainMap& fog);
    // The rectangle of "FOWMap" takes "StaticFOWMap"'s cells; both marked.
    void Restore(cWorldTerrainMap& fog, const cWorldTerrainMap& explored, const cRect& rect);
    void MarkDirty(const cRect& rect);
    bool SquadSees(const cSquad& squad) const;
    float RevealRadius(float range);
    const cFOWBuffer& Stamp(int radius);
    // The stamp of that radius at the fraction in bytes, kept for the next
    // reveal; null when a share would not fit a byte (negative, or a level
    // above 255), which the cells then take one by one.
    const std::vector<uint8_t>* ScaledStamp(int radius, float fraction);
    void FillAll(cWorldTerrainMap& map, int value);
    void RefreshWholeLandscape(const cWorldTerrainMap& fog);

    int m_Level0 = 0;
    int m_Level1 = 160;
    int m_Level2 = 255;
    float m_RefreshDistance = 1.0f;

    int m_RefreshCount = 0;
    std::unique_ptr<cFOWWorld> m_OwnedWorld;
    cFOWWorld& m_World;
    cTimerServer& m_Timers;
    bool m_Editing = false;
    int m_LastRefresh = 0;
    // Keyed by squad identifier; walked only through the world's squads.
    std::map<uint32_t, cSquadFOWManager> m_Squads;
    std::map<int, std::unique_ptr<cFOWBuffer>> m_Stamps;
    // A few radii at the two levels' fractions; emptied when full.
    static constexpr size_t kScaledStampLimit = 64;
    std::map<std::pair<int, float>, std::vector<uint8_t>> m_ScaledStamps;
    tArray<cRect> m_PendingLandscape;
    tArray<cRect> m_Dirty;
    bool m_WarnedRadius = false;
};
