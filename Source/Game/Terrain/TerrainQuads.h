// Terrain-following quads: flat textured squares laid on the ground
// (selection discs, unit shades, scorch marks, rings on water), drawn at
// once as a small grid whose heights come from the height server, so that
// they follow hills, floors and bridges.
//
// The grids are described first (cTerrainGrid: how many cells, where each
// vertex lies) and drawn in bands of rows, each band one indexed draw of at
// most 65,536 vertices, so that no grid outgrows 16-bit indices.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>
#include <vector>

class cCamera;
class cMaterial;
class cTexture;
class cWorldHeightServer;

// XYZ | DIFFUSE | TEX1, 24 bytes.
struct cTerrainQuadVertex
{
    tVec3<float> position;
    uint32_t colour;
    float u, v;
};

struct cTerrainGrid
{
    // The vertex format of every grid, and the colour every vertex carries.
    static constexpr uint32_t kVertexFormat = 0x142;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    // The most vertices one draw may take.
    static constexpr int kMaxBandVertices = 65536;

    // Where the vertices lie: on whole world units, the texture turned
    // inside them (a quad), or on a turned square of steps (a decal).
    enum class ePlacement
    {
        eWholeUnits,
        eTurnedSquare,
    };
    // How high they lie: on the ground raised by `lift`, there but never
    // below `base`, or flat at `base`.
    enum class eHeight
    {
        eGround,
        eGroundAboveBase,
        eBase,
    };

    int columns = 0, rows = 0; // cells
    // The quad's cells split from the top left corner to the bottom right,
    // the decals' from the top right to the bottom left.
    bool splitDownRight = true;
    ePlacement placement = ePlacement::eWholeUnits;
    eHeight height = eHeight::eBase;
    const cWorldHeightServer* heights = nullptr;
    float lift = 0, base = 0;
    // The centre and the turn; whole units: the first
    // corner, the texture's width and scales; a turned square: the step
    // and half the side.
    float x = 0, y = 0, cosTurn = 1, sinTurn = 0;
    float x0 = 0, y0 = 0, width = 1, uScale = 1, vScale = 1;
    float step = 1, half = 0;

    bool IsEmpty() const { return columns <= 0 || rows <= 0; }
    int VertexCount() const { return (columns + 1) * (rows + 1); }
    int TriangleCount() const { return 2 * columns * rows; }
    // The vertices and triangle-list indices of rows firstRow to lastRow (cells).
    void BuildBand(int firstRow, int lastRow, std::vector<cTerrainQuadVertex>& vertices,
                   std::vector<uint16_t>& indices) const;
    // The two halves of BuildBand: the indices depend only on the band's
    // shape (its row count, the columns and the split).
    void BuildBandVertices(int firstRow, int lastRow, std::vector<cTerrainQuadVertex>& vertices) const;
    void BuildBandIndices(int bandRows, std::vector<uint16_t>& indices) const;
    // The cell rows each band takes; 0 when a single row is already too wide.
    int RowsPerBand() const;

private:
    // The vertex of column `column` and row `row`, corners counted from 0.
    cTerrainQuadVertex Vertex(int column, int row) const;
    float HeightAt(float wx, float wy) const;
};

// A grid on whole world units around (x, y), the texture turned by `angle` inside it.
cTerrainGrid MakeTerrainQuadGrid(const cWorldHeightServer& heights, float x, float y, float halfSize, float angle,
                                 float uScale, float vScale);
// A square of `size` turned by `angle`, `step` units between vertices, draped on the ground.
cTerrainGrid MakeTerrainDecalGrid(const cWorldHeightServer& heights, float x, float y, float size, float angle,
                                  float step, float heightOffset);
// The same square at a base height, raised to the ground when it follows it.
cTerrainGrid MakeLevelDecalGrid(const cWorldHeightServer& heights, float x, float y, float baseHeight, float size,
                                float angle, bool followGround, float step);

// The texture factor of an opacity: its whole part (clamped to 0–255) in the alpha byte, white below.
uint32_t TerrainQuadFactor(float opacity);

// Draws the grid with the material (null: the shared info-disc material),
// the texture in its first layer, at the opacity, seen through the running
// world's camera: its fog applies and its view and projection become the
// device's (whatever drew before, such as the rain in camera space). Without
// a camera the pass has no fog and the transforms stay as they are.
void DrawTerrainGrid(const cTerrainGrid& grid, cCamera* camera, cTexture* texture, float opacity,
                     cMaterial* material);

// The ground and the camera of the running world the quads are drawn in.
struct cTerrainView
{
    const cWorldHeightServer& heights;
    cCamera* camera;
};

void DrawTerrainQuad(const cTerrainView& view, float x, float y, float halfSize, float angle, cTexture* texture,
                     float opacity, cMaterial* material, float uScale, float vScale);
void DrawTerrainDecal(const cTerrainView& view, float x, float y, float size, float angle, cTexture* texture,
                      float opacity, float step, cMaterial* material, float heightOffset);
void DrawLevelDecal(const cTerrainView& view, float x, float y, float baseHeight, float size, float angle,
                    cTexture* texture, bool followGround, float opacity, float step, cMaterial* material);
