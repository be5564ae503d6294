/*
 * Drapes textured quads and decals over the terrain as triangle grids. The quad and decal draw
 * functions turn position, size and angle into a cTerrainGrid, which holds numbers but no
 * vertices, and pass it to DrawTerrainGrid. That cuts the grid into bands of rows small enough for
 * 16-bit indices, then fills a shared scratch buffer and draws it band by band. Unusable input
 * leaves the grid's cell counts unset, and such a grid is skipped at drawing. A grid borrows the
 * height server by pointer, so the server must outlive it.
 */
#include "Game/Terrain/TerrainQuads.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/InfoDiscMaterial.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace
{
// Quads float this far above the ground, level decals that follow it this far.
constexpr float kQuadLift = 0.02f;
constexpr float kLevelDecalLift = 0.03f;

// Sizes and steps end up as divisors, so zero, negative, infinite and NaN values are all turned
// away.
bool IsUsable(float value) { return std::isfinite(value) && value > 0.0f; }

// A decal grid: a square of `size` around (x, y) turned by −angle, `step`
// units between vertices.
cTerrainGrid MakeSquareGrid(float x, float y, float size, float angle, float step)
{
    cTerrainGrid grid;
    if (!IsUsable(size) || !IsUsable(step) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle))
        return grid;
    // A step longer than the square would truncate to no cells; capped, it gives one. Size 8 with
    // step 2 gives 4 cells and local points from −4 to 4.
    step = std::min(step, size);
    const float cells = std::trunc(size / step);
    // Tested while still a float, because converting an out-of-range float to int is undefined. It
    // also keeps columns + 1 within kMaxBandVertices, so RowsPerBand cannot go negative.
    if (cells >= cTerrainGrid::kMaxBandVertices)
        return grid;
    grid.columns = grid.rows = int(cells);
    grid.splitDownRight = false;
    grid.placement = cTerrainGrid::ePlacement::eTurnedSquare;
    grid.x = x, grid.y = y;
    grid.cosTurn = std::cos(-angle), grid.sinTurn = std::sin(-angle);
    grid.step = step, grid.half = size / 2;
    return grid;
}
} // namespace

// A band of R rows needs R + 1 rows of vertices, hence the final − 1. The result is 0 when the
// limit has no room for two vertex rows.
int cTerrainGrid::RowsPerBand() const { return kMaxBandVertices / (columns + 1) - 1; }

void cTerrainGrid::BuildBand(int firstRow, int lastRow, std::vector<cTerrainQuadVertex>& vertices,
                             std::vector<uint16_t>& indices) const
{
    BuildBandVertices(firstRow, lastRow, vertices);
    BuildBandIndices(lastRow - firstRow + 1, indices);
}

inline float cTerrainGrid::HeightAt(float wx, float wy) const
{
    switch (height)
    {
    case eHeight::eGround:
        return heights->GetHeight(wx, wy) + lift;
    case eHeight::eGroundAboveBase:
        // The base is a floor and gets no lift: with base 5.5 and lift 0.03, ground at 5 gives 5.5
        // and ground at 6 gives 6.03.
        return std::max(heights->GetHeight(wx, wy) + lift, base);
    case eHeight::eBase:
        break;
    }
    return base;
}

inline cTerrainQuadVertex cTerrainGrid::Vertex(int column, int row) const
{
    if (placement == ePlacement::eWholeUnits)
    {
        const float wx = x0 + column, wy = y0 + row;
        // The vertices stay on whole units and the texture is turned instead: turning its
        // coordinates by +angle shows the picture turned by −angle, as the decals are. With x =
        // 10.5, width 4, scale 1 and no turn, wx = 8.5 gives u = 0 and 12.5 gives 1, so a vertex
        // at 8 gets −0.125.
        const float a = (wx - x) / width, b = (wy - y) / width;
        return {{wx, wy, HeightAt(wx, wy)},
                kWhite,
                (cosTurn * a - sinTurn * b) * uScale + 0.5f,
                (sinTurn * a + cosTurn * b) * vScale + 0.5f};
    }
    // The local point (column × step − half, row × step − half) turned and moved to (x, y).
    const float lx = column * step - half, ly = row * step - half;
    const float wx = lx * cosTurn - ly * sinTurn + x, wy = lx * sinTurn + ly * cosTurn + y;
    return {{wx, wy, HeightAt(wx, wy)}, kWhite, float(column) / columns, float(row) / rows};
}

void cTerrainGrid::BuildBandVertices(int firstRow, int lastRow, std::vector<cTerrainQuadVertex>& vertices) const
{
    // One extra row because lastRow is inclusive, one for the closing edge. The next band computes
    // that edge again from the same grid row, so the two meet without a gap.
    vertices.resize(size_t(lastRow - firstRow + 2) * size_t(columns + 1));
    cTerrainQuadVertex* out = vertices.data();
    // A copy the vertices written cannot overlap: the grid's numbers stay in
    // registers instead of being read again after every vertex.
    const cTerrainGrid grid = *this;
    for (int j = firstRow; j <= lastRow + 1; ++j)
        for (int i = 0; i <= grid.columns; ++i)
            *out++ = grid.Vertex(i, j);
}

void cTerrainGrid::BuildBandIndices(int bandRows, std::vector<uint16_t>& indices) const
{
    indices.resize(size_t(bandRows) * size_t(columns) * 6);
    uint16_t* out = indices.data();
    const int stride = columns + 1;
    for (int j = 0; j < bandRows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            // Indices count from the band's first vertex, so bands of equal shape can share them.
            // With 2 columns the stride is 3, and the first cell of row 1 has tl 3, tr 4, bl 6 and
            // br 7.
            const uint16_t tl = uint16_t(j * stride + i), tr = uint16_t(tl + 1);
            const uint16_t bl = uint16_t(tl + stride), br = uint16_t(bl + 1);
            // The first form splits a cell from tl to br, the second from tr to bl; this decides
            // how a cell with uneven corner heights folds.
            const uint16_t cell[6] = {tl, br, bl, tl, tr, br};
            const uint16_t decal[6] = {tl, tr, bl, tr, bl, br};
            out = std::copy_n(splitDownRight ? cell : decal, 6, out);
        }
}

cTerrainGrid MakeTerrainQuadGrid(const cWorldHeightServer& heights, float x, float y, float halfSize, float angle,
                                 float uScale, float vScale)
{
    cTerrainGrid grid;
    if (!IsUsable(halfSize) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle))
        return grid;
    // Rounded outward so that the unturned square is covered: x = 10.5 with halfSize 2 spans 8.5
    // to 12.5, giving x0 = 8 and 5 columns.
    const float x0 = std::floor(x - halfSize), y0 = std::floor(y - halfSize);
    const float columns = std::trunc(std::ceil(x + halfSize) - x0), rows = std::trunc(std::ceil(y + halfSize) - y0);
    if (columns >= cTerrainGrid::kMaxBandVertices || rows >= cTerrainGrid::kMaxBandVertices)
        return grid;
    grid.columns = int(columns);
    grid.rows = int(rows);
    grid.heights = &heights;
    grid.height = cTerrainGrid::eHeight::eGround;
    grid.lift = kQuadLift;
    grid.x = x, grid.y = y, grid.x0 = x0, grid.y0 = y0;
    grid.cosTurn = std::cos(angle), grid.sinTurn = std::sin(angle), grid.width = 2 * halfSize;
    grid.uScale = uScale, grid.vScale = vScale;
    return grid;
}

cTerrainGrid MakeTerrainDecalGrid(const cWorldHeightServer& heights, float x, float y, float size, float angle,
                                  float step, float heightOffset)
{
    cTerrainGrid grid = MakeSquareGrid(x, y, size, angle, step);
    grid.heights = &heights;
    grid.height = cTerrainGrid::eHeight::eGround;
    grid.lift = heightOffset;
    return grid;
}

cTerrainGrid MakeLevelDecalGrid(const cWorldHeightServer& heights, float x, float y, float baseHeight, float size,
                                float angle, bool followGround, float step)
{
    cTerrainGrid grid = MakeSquareGrid(x, y, size, angle, step);
    grid.heights = &heights;
    // Without followGround the decal lies flat at baseHeight, and the lift set below has no
    // effect.
    grid.height = followGround ? cTerrainGrid::eHeight::eGroundAboveBase : cTerrainGrid::eHeight::eBase;
    grid.lift = kLevelDecalLift;
    grid.base = baseHeight;
    return grid;
}

namespace
{
// The vertices and indices of the band being drawn, kept from draw to draw so
// that the many small quads of a frame allocate nothing; the indices are
// built again only when the band's shape differs from the last one's.
struct cTerrainBandScratch
{
    std::vector<cTerrainQuadVertex> vertices;
    std::vector<uint16_t> indices;
    // No grid to draw has −1 columns, so the first Build always makes the indices.
    int columns = -1, rows = -1;
    bool splitDownRight = false;

    void Build(const cTerrainGrid& grid, int firstRow, int lastRow)
    {
        grid.BuildBandVertices(firstRow, lastRow, vertices);
        const int bandRows = lastRow - firstRow + 1;
        if (columns == grid.columns && rows == bandRows && splitDownRight == grid.splitDownRight)
            return;
        grid.BuildBandIndices(bandRows, indices);
        columns = grid.columns;
        rows = bandRows;
        splitDownRight = grid.splitDownRight;
    }
};
} // namespace

// Opacity runs from 0 to 255 and becomes the alpha byte above white: 127.9 truncates to 127 and
// gives 0x7FFFFFFF. Infinity, like NaN, gives alpha 0.
uint32_t TerrainQuadFactor(float opacity)
{
    const float clamped = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 255.0f) : 0.0f;
    return uint32_t(int(clamped)) << 24 | 0xFFFFFF;
}

void DrawTerrainGrid(const cTerrainGrid& grid, cCamera* camera, cTexture* texture, float opacity,
                     cMaterial* material)
{
    const int rowsPerBand = grid.IsEmpty() ? 0 : grid.RowsPerBand();
    // The band loop advances by this count, so with 0 it would not end.
    if (rowsPerBand <= 0)
        return;
    // The shared material is held only for a draw that brings none: held
    // per draw with no other holder, it was read from its file every time.
    std::optional<cInfoDiscMaterial::cHold> infoDisc;
    if (!material)
        infoDisc.emplace();
    // This may refer to the material infoDisc holds, so infoDisc has to live until the last band
    // is drawn.
    cMaterial& drawn = material ? *material : infoDisc->Get();
    cGfxApi::SetTransform(D3DTS_WORLD, std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    cGfxApi::SetVertexShader(cTerrainGrid::kVertexFormat);
    if (drawn.GetPassCount() > 0)
    {
        cMaterialPass& pass = drawn.GetPass(0);
        // The layer's texture is set before Apply and not put back after the draw.
        if (pass.GetLayerCount() > 0)
            pass.GetLayer(0).SetTexture(texture);
        pass.Apply(nullptr, camera);
    }
    // Without a camera the device keeps the view and projection it already has.
    if (camera)
    {
        cGfxApi::SetTransform(D3DTS_PROJECTION, std::bit_cast<D3DMATRIX>(camera->GetProjectionMatrix()));
        cGfxApi::SetTransform(D3DTS_VIEW, std::bit_cast<D3DMATRIX>(camera->GetViewMatrix()));
    }
    // Set after Apply, so the texture and opacity given here win over what the pass set, and also
    // hold for a material without passes.
    cGfxApi::SetTexture(0, texture);
    cGfxApi::SetRenderStateIfChanged(D3DRS_TEXTUREFACTOR, TerrainQuadFactor(opacity));
    // Shared by all calls, so two draws must not run at once.
    static cTerrainBandScratch s_Band;
    for (int first = 0; first < grid.rows; first += rowsPerBand)
    {
        // With 25 rows and 10 per band the bands are 0–9, 10–19 and 20–24; the shorter last one
        // makes Build redo the indices.
        const int last = std::min(grid.rows, first + rowsPerBand) - 1;
        s_Band.Build(grid, first, last);
        const uint32_t triangles = uint32_t(s_Band.indices.size() / 3);
        cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(s_Band.vertices.size()), triangles,
                                        s_Band.indices.data(), D3DFMT_INDEX16, s_Band.vertices.data(),
                                        sizeof(cTerrainQuadVertex));
    }
}

void DrawTerrainQuad(const cTerrainView& view, float x, float y, float halfSize, float angle, cTexture* texture,
                     float opacity, cMaterial* material, float uScale, float vScale)
{
    DrawTerrainGrid(MakeTerrainQuadGrid(view.heights, x, y, halfSize, angle, uScale, vScale), view.camera, texture,
                    opacity, material);
}

// Here size is the full side of the square, while DrawTerrainQuad takes half of it.
void DrawTerrainDecal(const cTerrainView& view, float x, float y, float size, float angle, cTexture* texture,
                      float opacity, float step, cMaterial* material, float heightOffset)
{
    DrawTerrainGrid(MakeTerrainDecalGrid(view.heights, x, y, size, angle, step, heightOffset), view.camera, texture,
                    opacity, material);
}

void DrawLevelDecal(const cTerrainView& view, float x, float y, float baseHeight, float size, float angle,
                    cTexture* texture, bool followGround, float opacity, float step, cMaterial* material)
{
    DrawTerrainGrid(MakeLevelDecalGrid(view.heights, x, y, baseHeight, size, angle, followGround, step), view.camera,
                    texture, opacity, material);
}
