// The height server: the ground height at any point of the ground plane for
// the whole game. The ground is the landscape's height map plus the walkable
// floors of static objects (bridges, platforms, building floors), held per
// model and found through a quadtree of sectors over the ground plane. A
// model's floors are the faces of its meshes whose names begin with
// "PF_FLOOR", in world space.
//
// Floors are answered first-found: of the floor models under a point, the
// first added decides (every peer of a lock-step game adds them alike). The
// quadtree serves line picks; heights go through a grid of the same models.
#pragma once

#include "Common/Math/Line3.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"
#include "Game/App/World/WorldServices.h"

#include <memory>
#include <unordered_map>
#include <vector>

class cCamera;
class cModel;

class cHeightServer : public cObject, public cWorldHeightServer
{
    DECLARE_CLASS(cHeightServer, cObject);

public:
    // A floor triangle in world space.
    struct tTriangle
    {
        tVec3<float> corners[3];
    };

    // The start of the names of the meshes that are floors (case-sensitive).
    static constexpr const char* kFloorPrefix = "PF_FLOOR";

    // Sectors split while they hold two or more models and their squared
    // diagonal exceeds this; the depth cap keeps stacked floors from
    // splitting forever (answers do not depend on the split).
    static constexpr float kSplitDiagonalSquared = 4.001f;
    static constexpr int kMaxDepth = 16;
    // Height queries find their floor models through a grid of at most
    // this many cells a side over the models' bounds, each cell listing the
    // models overlapping it in the order added.
    static constexpr int kMaxFloorGridSide = 64;

    class cHeightModel;

    // A square of the ground plane and the floor models overlapping it.
    class cHSector
    {
    public:
        virtual ~cHSector() = default;

        float minX = 0, minY = 0, maxX = 0, maxY = 0; // the sector's rectangle
        float minZ = 0, maxZ = 0;                     // the models' height span
        std::vector<std::unique_ptr<cHSector>> children; // none or four
        std::vector<const cHeightModel*> models;         // not owned

        bool Contains(float x, float y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
        // The floor point nearest the line's origin (both sides count).
        virtual bool IntersectLine(const line3& line, tVec3<float>& point) const;
        bool MayCross(const line3& line) const;
    };

    // The floors of one model.
    class cHeightModel : public cHSector
    {
    public:
        explicit cHeightModel(std::vector<tTriangle> triangles);
        // The highest of its triangles under the point.
        bool FloorAt(float x, float y, float& height) const;
        bool IntersectLine(const line3& line, tVec3<float>& point) const override;

        std::vector<tTriangle> triangles;
    };

    void SetScene(cWorldScene* scene) override { m_Scene = scene; }
    cWorldScene* GetScene() const { return m_Scene; }
    // Its "HeightMap" gives the landscape heights; null: no landscape yet.
    void SetLandscapeMesh(cWorldLandscapeMesh* mesh) override { m_Mesh = mesh; }

    // The world refills the server wholesale: Clear, then AddEntities.
    void RebuildSectorTree() override { Clear(); }
    // The floors of every entity's model, in the collection's order; then Rebuild.
    void AddEntities(cRootEntityCollection& entities) override;
    // Registers the floors of a scene model once; a model without floors is not kept.
    void AddModel(cModel& model);
    // Registers floors under a model's key once; a model without floors is not kept.
    void AddFloorModel(const void* model, std::vector<tTriangle> floors);
    void Rebuild();
    void Clear();

    float GetHeight(float x, float y) const override;
    // The ground point a line meets: the floors' nearest point unless the
    // landscape's is nearer the origin. False without a landscape mesh.
    bool PickLine(const line3& line, tVec3<float>& point) const override;
    // The ground point under a point of the 800 × 600 reference screen.
    bool PickScreenPoint(cCamera& camera, float x, float y, tVec3<float>& point) const;
    const cHSector* GetRoot() const { return m_Root.get(); }

private:
    std::unique_ptr<cHSector> BuildSector(float minX, float minY, float maxX, float maxY,
                                          const std::vector<const cHeightModel*>& models, int depth) const;

    cWorldScene* m_Scene = nullptr;         // not owned
    cWorldLandscapeMesh* m_Mesh = nullptr;  // not owned
    std::vector<std::unique_ptr<cHeightModel>> m_Models; // in the order added
    std::unordered_map<const void*, const cHeightModel*> m_ByModel;
    std::unique_ptr<cHSector> m_Root;
    struct cFloorGrid
    {
        int side = 0;
        float cellWidth = 0, cellHeight = 0;
        std::vector<std::vector<const cHeightModel*>> cells;
    } m_FloorGrid;
    void BuildFloorGrid();
    // The floor under the point from the first model (in the order added) that has one.
    bool FindFloor(float x, float y, float& height) const;
};
