// Test doubles of the world's parts: each keeps what the world gives it, so
// that a test sees the world's own behaviour, and does nothing else. The
// terrain maps write and read the "TerrainMaps" tag alone; no entity class
// is known. The parts every game makes alike are the real ones
// (cBasicWorldServices).
#pragma once

#include "Common/Scene/Camera.h"
#include "Game/App/Hosts/BasicWorldServices.h"

#include <vector>

// Substitutes for the parts a world is built from, with each part's record kept in public fields
// that a test reads directly. Setters overwrite a field, append to a list or raise a counter,
// while most queries return a fixed neutral answer. cStandInWorldServices sits on top as the
// factory: its Create methods mostly hand parts over through unique_ptr, and the entity access is
// one object it holds itself. The pointers that parts are given to one another are stored bare and
// never deleted here.
class cStandInScene : public cWorldScene
{
public:
    void CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                          const tVec3<float>& maxCorner) override;
    void SetAmbientColor(uint32_t argb) override { ambientColor = argb; }
    void SetCamera(const cWorldCameraSettings& settings) override;
    // Points into this object, so it is never null, must not be deleted and dies with the scene.
    cCamera* GetCamera() override { return &sceneCamera; }
    // Appends without replacing: two calls leave two entries in call order, duplicates included,
    // whereas for the ambient colour the last call wins.
    void AddDirectionalLight(const cWorldLightSettings& light) override { lights.push_back(light); }
    // Keeps the latest index alone: disabling 0 and then 1 leaves 1.
    void DisableDeviceLight(int index) override { disabledLight = index; }
    // No models yet: nothing to collect.
    void CollectModels(float, float, float, float, tArray<const void*>&) const override {}
    // The output array is left untouched, not emptied, so entries the caller already had stay in
    // it.
    void CollectCellModels(const tArray<cWorldArea>&, tArray<const void*>&) override {}
    // From the camera's eye towards its target, wherever the point lies.
    line3 GetPickRay(float x, float y) const override;

    int gridColumns = 0, gridRows = 0;
    tVec3<float> gridMin, gridMax;
    uint32_t ambientColor = 0;
    cWorldCameraSettings camera;
    cCamera sceneCamera;
    std::vector<cWorldLightSettings> lights;
    // Starts at -1 because 0 is a usable index; a test can so tell "light 0 disabled" from "never
    // called".
    int disabledLight = -1;
};

class cStandInFogOfWar : public cWorldFogOfWar
{
    DECLARE_CLASS(cStandInFogOfWar, cWorldFogOfWar);

public:
    // A count instead of a flag lets a test notice a second call.
    void Init() override { ++initCount; }
    void SetupForPlay() override { ++playCount; }

    int initCount = 0, playCount = 0;
};

class cStandInTerrainMaps : public cWorldTerrainMaps
{
public:
    // The block's tag, which opens the block in every version.
    static constexpr const char* kTag = "TerrainMaps";
    // Characters of kTag without the terminating null: 7 for "Terrain" plus 4 for "Maps". Change
    // both constants together.
    static constexpr int kTagLength = 11;

    cStandInTerrainMaps(float width, float length) : width(width), length(length) {}

    void Serialize(cFile& file, bool reading) override;
    void Resize(float newWidth, float newLength, float offsetX, float offsetY) override;
    // Null whatever the name, so callers must cope with a missing map.
    cWorldTerrainMap* FindMap(const CString&) override { return nullptr; }
    // Replaces any earlier handler. A test can play the height map's change by calling onHeightMap
    // itself, but only once a handler is set: calling an empty std::function throws.
    void SetHeightMapHandler(std::function<void(const cMapRect&)> handler) override { onHeightMap = handler; }

    float width, length;
    float offsetX = 0, offsetY = 0;
    std::function<void(const cMapRect&)> onHeightMap;
};

class cStandInLandscapeMesh : public cWorldLandscapeMesh
{
public:
    // The height map is kept as a bare pointer, so it must outlive the mesh; left out,
    // GetHeightMap returns null.
    explicit cStandInLandscapeMesh(float detail, const cWorldTerrainMap* heightMap = nullptr)
        : detail(detail), heightMap(heightMap)
    {
    }
    void Rebuild(float, float, float width, float height) override;
    const cWorldTerrainMap* GetHeightMap() const override { return heightMap; }
    void SetLighting(bool value) override { lighting = value; }
    bool GetLighting() const override { return lighting; }

    float detail;
    const cWorldTerrainMap* heightMap; // not owned
    bool lighting = false;
    int rebuildCount = 0;
    float rebuiltWidth = 0, rebuiltLength = 0;
};

class cStandInHeightServer : public cWorldHeightServer
{
public:
    void SetScene(cWorldScene* newScene) override { scene = newScene; }
    void RebuildSectorTree() override { ++treeRebuilds; }
    // Counts calls, not entities: one call with a collection of fifty adds 1.
    void AddEntities(cRootEntityCollection&) override { ++entityAdds; }
    void SetLandscapeMesh(cWorldLandscapeMesh* newMesh) override { mesh = newMesh; }
    // Flat ground.
    float GetHeight(float, float) const override { return 0.0f; }

    cWorldScene* scene = nullptr;
    cWorldLandscapeMesh* mesh = nullptr;
    int treeRebuilds = 0;
    int entityAdds = 0;
};

class cStandInPathFinder : public cWorldPathFinder
{
public:
    void RebuildMap() override { ++rebuildCount; }
    // No paths: nothing can be reached.
    std::unique_ptr<cPFPath> FindPath(cUnit&, bool, float, float) override;
    int rebuildCount = 0;
};

// No kind is known and every answer is neutral.
class cStandInEntities : public cWorldEntities
{
public:
    cClass* GetKindClass(eEntityKind) const override { return nullptr; }
    void ResetIdentifiers() override {}
    void GetModelKeys(const cNamedObject&, tArray<const void*>&) const override {}
    bool IsSavedInGames(const cNamedObject&) const override { return false; }
    void Reinit(cNamedObject&) override {}
    void Initialise(cNamedObject&) override {}
    // The last parameter, an output, is never written, so a caller may read it only after a true
    // result.
    bool RayIntersect(cNamedObject&, cWorldScene&, const line3&, float, float, float&) override { return false; }
    tVec3<float> GetPosition(const cNamedObject&) const override { return {}; }
    void SetPosition(cNamedObject&, const tVec3<float>&) override {}
    int GetSide(const cNamedObject&) const override { return 0; }
    bool IsHidden(const cNamedObject&) const override { return false; }
    // The value is dropped: IsHidden still answers false after SetHidden with true, just as
    // GetPosition ignores SetPosition.
    void SetHidden(cNamedObject&, bool) override {}
    int GetEditorFlags(const cNamedObject&) const override { return 0; }
    void StartPlay(cNamedObject&) override {}
    void Activate(cNamedObject&) override {}
    void Deactivate(cNamedObject&) override {}
    // Agrees with GetMember's null: a loop bounded by this count never asks for a member.
    int GetMemberCount(const cNamedObject&) const override { return 0; }
    cNamedObject* GetMember(const cNamedObject&, int) const override { return nullptr; }
    bool IsActive(const cNamedObject&) const override { return false; }
    bool IsAlive(const cNamedObject&) const override { return false; }
    bool KnowsCommand(const cNamedObject&, int) const override { return false; }
    int GetCombatTime(const cNamedObject&) const override { return 0; }
    void CheckMusicArea(cNamedObject&, const tVec3<float>&) override {}
};

class cStandInWorldServices : public cBasicWorldServices
{
public:
    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) override;
    // Needs maps that already exist, so CreateTerrainMaps has to come first.
    std::unique_ptr<cWorldPart> CreateColorCoder(cWorldTerrainMaps& maps) override;
    std::unique_ptr<cWorldHeightServer> CreateHeightServer() override;
    std::unique_ptr<cWorldLandscapeMesh> CreateLandscapeMesh(cWorldScene& scene, cWorld& world, float detail) override;
    cWorldFogOfWar* CreateFogOfWar(cWorld& world) override;
    std::unique_ptr<cWorldPathFinder> CreatePathFinder(cWorld& world) override;
    std::unique_ptr<cWorldPart> CreateSightServer(cWorld& world) override;
    // Nothing is heard.
    std::unique_ptr<cSoundEventQueue> CreateSoundEventQueue() override;
    // The same object on each call, valid only while these services live.
    cWorldEntities& GetEntities() override { return m_Entities; }

private:
    cStandInEntities m_Entities;
};
