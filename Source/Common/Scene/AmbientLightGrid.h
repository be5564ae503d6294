// cAmbientLightGrid: a coarse colour volume laid over a level.
//
// Soft point lights are baked into the cells as coloured spheres that fade
// linearly to their radius; at draw time the colour at a model's position is
// read back with trilinear interpolation and added to the scene's ambient
// colour. A cell is three bytes in the order of a packed colour's low bytes
// (blue, green, red). The baked lights are kept so that the cells can be
// rebuilt; the file holds the cells only.
//
// File (little-endian, no header): int32 nx, ny, nz; float min[3], max[3];
// then nx * ny * nz cells of three bytes.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

#include <cstdint>
#include <memory>

class CString;

class cAmbientLightGrid
{
public:
    // Bytes before the cells in the file.
    static constexpr int kFileHeadSize = 36;
    static constexpr int kCellSize = 3;
    // Limits of a grid read from a file.
    static constexpr int kMaxCount = 1024;
    static constexpr int64_t kMaxCells = 16 * 1024 * 1024;
    // The grid a scene makes when it needs one and has none: 64 x 64 x 8
    // cells of 1250 x 1250 x 2500 units.
    static constexpr int kDefaultCounts[3] = {64, 64, 8};
    static constexpr tVec3<float> kDefaultMin = {0, 0, -10000};
    static constexpr tVec3<float> kDefaultMax = {80000, 80000, 10000};
    // The detail of a file error for a file that is not a grid.
    static constexpr const char* kDamagedDetail = "Damaged light grid";

    struct cLightRecord
    {
        tVec3<float> position;
        uint8_t colour[3]; // blue, green, red
        float radius;
    };

    // No cells, all zero.
    cAmbientLightGrid() = default;
    cAmbientLightGrid(const cAmbientLightGrid&) = delete;
    cAmbientLightGrid& operator=(const cAmbientLightGrid&) = delete;

    // Replaces the cells (contents undefined until rebuilt or read) and the
    // box; the cell size follows.
    void SetUp(int nx, int ny, int nz, const tVec3<float>& min, const tVec3<float>& max);
    // No cells, counts and corners zero; the lights stay.
    void Clear();

    // A packed ARGB colour; the alpha byte is not kept.
    void AddLight(const tVec3<float>& position, uint32_t argb, float radius);
    // Every cell black, then every light splatted in order.
    void Rebuild();
    // The trilinear colour at the position, packed ARGB with alpha 255; the
    // border cells continue outward. Black without cells.
    uint32_t Sample(const tVec3<float>& position) const;

    // File errors are the file layer's; a grid file whose counts, box or
    // length do not fit throws cFileException with kDamagedDetail, and the
    // grid is left as it was.
    void Write(const CString& fileName) const;
    void Read(const CString& fileName);

    int GetCount(int axis) const { return m_Counts[axis]; }
    const tVec3<float>& GetMin() const { return m_Min; }
    const tVec3<float>& GetMax() const { return m_Max; }
    const tVec3<float>& GetCellSize() const { return m_CellSize; }
    const tArray<cLightRecord>& GetLights() const { return m_Lights; }
    // Cell (x, y, z), three bytes.
    uint8_t* Cell(int x, int y, int z) { return &m_Cells[CellIndex(x, y, z) * kCellSize]; }
    const uint8_t* Cell(int x, int y, int z) const { return &m_Cells[CellIndex(x, y, z) * kCellSize]; }

private:
    size_t CellIndex(int x, int y, int z) const { return size_t(x) + (size_t(y) + size_t(z) * m_Counts[1]) * m_Counts[0]; }
    size_t CellCount() const { return size_t(m_Counts[0]) * m_Counts[1] * m_Counts[2]; }
    tVec3<float> Reciprocal() const;
    void Splat(const cLightRecord& light);

    int m_Counts[3] = {0, 0, 0};
    std::unique_ptr<uint8_t[]> m_Cells;
    tVec3<float> m_Min = {0, 0, 0};
    tVec3<float> m_Max = {0, 0, 0};
    tVec3<float> m_CellSize = {0, 0, 0};
    tArray<cLightRecord> m_Lights;
};
