// The landscape mesh: the world's height map cut into square meshes of
// 32 × 32 cells, held in a tree of sectors.
//
// The tree splits the ground at powers of two (in meshes), so that culling,
// marking and picking walk only the parts concerned. Changed rectangles are
// marked (MarkRebuild, MarkFog) and the marked meshes are rebuilt in one go
// just before the game view draws (RefreshMarked), so several height edits
// between two frames cost one rebuild. Each mesh keeps its vertices twice:
// the drawn form (position, fog grey, tile and detail coordinates) and a
// position-and-colour copy in system memory that the editor's overlay is
// drawn from and that picking reads.
//
//     cHeightMapMeshServer landscape(*heightMap, fogMap, &coder, cHeightMapMeshServer::VertexStepFor(detail), names);
//     landscape.Rebuild(0, 0, width, length);    // after a load: everything
//     landscape.RefreshMarked();                 // before the scene draws
//     landscape.DrawOverlay(sides, drawer);      // after it
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Line3.h"
#include "Common/Math/Vector.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/TerrainTextures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cHeightMapMeshServer;
class cLandscapeColorCoder;
class cLandscapeModel;
class cMaterial;
class cScene;

// A side plane of the view frustum: a point p is inside when
// a·p.x + b·p.y + c·p.z − d > 0.
struct cFrustumPlane
{
    float a, b, c, d;
    float Distance(const tVec3<float>& p) const { return a * p.x + b * p.y + c * p.z - d; }
};
using tFrustumSides = std::array<cFrustumPlane, 4>;

// A vertex as the mesh draws it (XYZ | DIFFUSE | TEX2), position relative to the mesh origin.
struct cLandscapeVertex
{
    tVec3<float> position;
    Argb diffuse;
    tVec2 tileUV;
    tVec2 detailUV;
};

// A vertex of the system copy (XYZ | DIFFUSE).
struct cLandscapeColorVertex
{
    tVec3<float> position;
    Argb diffuse;
};

// Draws a mesh's overlay: blended vertex colours over the drawn ground,
// flat shaded, without depth writes.
class cLandscapeOverlayDrawer
{
public:
    virtual ~cLandscapeOverlayDrawer() = default;
    virtual void DrawOverlay(const tVec2& origin, const std::vector<cLandscapeColorVertex>& vertices,
                             const std::vector<uint16_t>& indices, int triangleCount) = 0;
};

class cHeightMapSector
{
public:
    // Builds the subtree over the rectangle, every mesh included.
    cHeightMapSector(cHeightMapMeshServer& server, float x, float y, float width, float height,
                     cHeightMapSector* parent);
    virtual ~cHeightMapSector();
    cHeightMapSector(const cHeightMapSector&) = delete;
    cHeightMapSector& operator=(const cHeightMapSector&) = delete;

    // Box and sphere from the children.
    virtual void UpdateBounds();
    // Clears the settled visibility here and in every ancestor.
    void InvalidateVisibility();
    virtual void SetLighting(bool lighting);
    // The landscape point nearest the line's origin among the children hit.
    virtual bool IntersectLine(const line3& line, tVec3<float>& point) const;
    virtual void RebuildMarked();
    virtual void RefreshFog();
    // Touching rectangles count as overlapping.
    void MarkRebuild(float x, float y, float width, float height);
    void MarkFog(float x, float y, float width, float height);
    virtual void DrawOverlay(const tFrustumSides& sides, cLandscapeOverlayDrawer& drawer);
    void Cull(const tFrustumSides& sides);
    virtual void SetVisible(bool visible);

    bool IsRebuildMarked() const { return m_RebuildMark; }
    bool IsFogMarked() const { return m_FogMark; }
    bool IsVisible() const { return m_Visible; }
    const tVec3<float>& GetBoxMin() const { return m_BoxMin; }
    const tVec3<float>& GetBoxMax() const { return m_BoxMax; }
    const tVec3<float>& GetSphereCentre() const { return m_Centre; }
    float GetSphereRadius() const { return m_Radius; }
    const std::vector<std::unique_ptr<cHeightMapSector>>& GetChildren() const { return m_Children; }
    // This node and every node below it.
    int CountNodes() const;

protected:
    // A mesh: no children of its own.
    cHeightMapSector(cHeightMapMeshServer& server, cHeightMapSector* parent);
    bool Overlaps(float x, float y, float width, float height) const;
    // The sphere and box tests every node makes before its children or cells.
    bool MayCross(const line3& line) const;
    bool MeetsSides(const tFrustumSides& sides) const;
    void ResetBounds();

    cHeightMapMeshServer& m_Server;
    cHeightMapSector* m_Parent; // not owned
    bool m_RebuildMark = false;
    bool m_FogMark = false;
    bool m_Visible = false;
    bool m_VisibilitySettled = true;
    tVec3<float> m_Centre = {0, 0, 0};
    float m_Radius = 0;
    tVec3<float> m_BoxMin, m_BoxMax;

private:
    void AddChildren(float x, float y, float width, float height);
    std::vector<std::unique_ptr<cHeightMapSector>> m_Children;
};

class cHeightMapMesh : public cHeightMapSector
{
public:
    // Cells along each side of a mesh.
    static constexpr int kCells = 32;
    static constexpr const char* kNamePrefix = "Landscape";

    cHeightMapMesh(cHeightMapMeshServer& server, float x, float y, cHeightMapSector* parent);
    ~cHeightMapMesh() override;

    // Positions, fog colours and texture coordinates from the maps, at the corner.
    void Build(float x, float y);
    void UpdateBounds() override {}
    void SetLighting(bool lighting) override;
    bool IntersectLine(const line3& line, tVec3<float>& point) const override;
    void RebuildMarked() override;
    void RefreshFog() override;
    void DrawOverlay(const tFrustumSides& sides, cLandscapeOverlayDrawer& drawer) override;
    void SetVisible(bool visible) override;

    const CString& GetName() const { return m_Name; }
    const tVec2& GetOrigin() const { return m_Origin; }
    bool GetLighting() const { return m_Lighting; }
    const std::vector<cLandscapeVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<cLandscapeColorVertex>& GetSystemVertices() const { return m_SystemVertices; }
    // Raised by every Build: the drawn vertices were written again.
    int GetBuildCount() const { return m_BuildCount; }
    const CString& GetTileTexture() const { return m_TileTexture; }
    // The scene model that draws the mesh (null when the server has no scene).
    cLandscapeModel* GetModel() const { return m_Model.get(); }

    // The number the next mesh's name takes; it is never reset.
    static int GetNextNumber();

private:
    // The vertices per side and the cell of vertex (row, column).
    int VerticesPerSide() const;
    void VertexCell(int row, int column, int& i, int& j) const;
    bool HitsCell(int i, int j, const line3& line, tVec3<float>& point) const;

    CString m_Name;
    tVec2 m_Origin = {0, 0};
    bool m_Lighting = true;
    int m_BuildCount = 0;
    CString m_TileTexture;
    std::vector<cLandscapeVertex> m_Vertices;
    std::vector<cLandscapeColorVertex> m_SystemVertices;
    std::unique_ptr<cLandscapeModel> m_Model;
};

// How a rebuild shows on the loading screen: a range of the bar opened
// with the steps it is split into, one step per node marked, the range
// closed.
struct cLandscapeLoading
{
    std::function<void(float percent, int steps)> begin;
    std::function<void()> step;
    std::function<void()> end;
};

class cHeightMapMeshServer : public cWorldLandscapeMesh
{
public:
    // The share of the loading bar a rebuild fills, in percent.
    static constexpr float kRebuildLoadingShare = 15.0f;

    // The option "LandscapeDetail" (0 to 2) picks the cells between two vertices.
    static int VertexStepFor(float landscapeDetail);

    // Builds every mesh over the height map; everything visible, lighting
    // off. The fog map (null: none, the ground at full light) gives the
    // vertex greys; the coder the overlay colours. With a scene every mesh
    // is also a model of it, drawn with the landscape material and the
    // terrain textures; without one the meshes live in memory only.
    cHeightMapMeshServer(const cWorldTerrainMap& heightMap, const cWorldTerrainMap* fogMap,
                         const cLandscapeColorCoder* coder, int vertexStep, const cTerrainTextureNames& textures,
                         cScene* scene = nullptr);
    ~cHeightMapMeshServer() override;
    // The sectors keep the server's address.
    cHeightMapMeshServer(const cHeightMapMeshServer&) = delete;
    cHeightMapMeshServer& operator=(const cHeightMapMeshServer&) = delete;

    // Marks the meshes overlapping the rectangle for the next RefreshMarked;
    // the loading screen's range (if set) spans every node of the tree and
    // advances once per node marked.
    void Rebuild(float x, float y, float width, float height) override;
    const cWorldTerrainMap* GetHeightMap() const override { return &m_HeightMap; }
    void RefreshMarked();
    void MarkFog(float x, float y, float width, float height);
    void DrawOverlay(const tFrustumSides& sides, cLandscapeOverlayDrawer& drawer);
    void SetLighting(bool lighting) override;
    bool GetLighting() const override { return m_Lighting; }
    void Cull(const tFrustumSides& sides);
    bool IntersectLine(const line3& line, tVec3<float>& point) const;
    void SetLoading(cLandscapeLoading loading) { m_Loading = std::move(loading); }

    int GetVertexStep() const { return m_VertexStep; }
    int GetFrameCount() const { return m_FrameCount; }
    const tVec2& GetBlockSize() const { return m_BlockSize; }
    const tVec2& GetSectorSize() const { return m_SectorSize; }
    const cHeightMapSector* GetRoot() const { return m_Root.get(); }
    const cTerrainTextureNames& GetTextures() const { return m_Textures; }
    const cLandscapeColorCoder* GetColorCoder() const { return m_ColorCoder; }
    cScene* GetScene() const { return m_Scene; }
    const cMaterial& GetMaterial() const { return *m_Material; }
    // Gives the model of the mesh at the origin its tile and detail
    // textures; a tile without a file leaves the material's textures.
    void SetUpTextures(cLandscapeModel& model, float originX, float originY) const;

    // The heights and fog greys the meshes read; cell indices are clamped to the map.
    float CellHeight(int i, int j) const;
    uint8_t FogValue(int i, int j) const;
    void StepLoadingScreen() const;

    // The index list every mesh shares: built once for the first mesh's
    // step, freed with the last mesh.
    static const std::vector<uint16_t>* GetSharedIndices();
    static void AcquireSharedIndices(int vertexStep);
    static void ReleaseSharedIndices();

private:
    const cWorldTerrainMap& m_HeightMap;
    const cWorldTerrainMap* m_FogMap;
    const cLandscapeColorCoder* m_ColorCoder;
    cTerrainTextureNames m_Textures;
    cScene* m_Scene; // not owned
    std::unique_ptr<cMaterial> m_Material;
    int m_VertexStep;
    int m_FrameCount = 0;
    bool m_Lighting = true;
    tVec2 m_BlockSize;
    tVec2 m_SectorSize;
    cLandscapeLoading m_Loading;
    std::unique_ptr<cHeightMapSector> m_Root;
};
