/*
 * Bakes point lights into a box of coloured cells, blends a colour out of them for any position,
 * and stores the cells in a file. AddLight only records a light; the cells change when Rebuild
 * clears them and splats each record. SetUp must have made the cells first, as Rebuild does
 * nothing without them and Sample then answers black. A cell's colour belongs to its minimum
 * corner, and both the baking and the sampling count on that.
 */
#include "Common/Scene/AmbientLightGrid.h"

#include "Common/Math/ClampToInt.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kByteScale = 255.0f;

// An axis without extent gets the factor 0, so each position maps to cell 0 there instead of to
// infinity.
float SafeReciprocal(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

float Axis(const tVec3<float>& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The sum is made as an int, so 200 + 100 stops at 255 instead of wrapping to 44.
uint8_t AddSaturated(uint8_t a, int b) { return uint8_t(std::min(int(a) + b, 255)); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

bool IsFinite(const tVec3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The head of a grid file as stored.
struct cGridFileHead
{
    int32_t counts[3];
    float min[3];
    float max[3];
};
// The head is read and written as raw memory: nine fields of four bytes, 36 in all, with no
// padding.
static_assert(sizeof(cGridFileHead) == cAmbientLightGrid::kFileHeadSize);

[[noreturn]] void ThrowDamaged(const CString& fileName)
{
    throw cFileException(0, fileName, cAmbientLightGrid::kDamagedDetail);
}

// The cell count of a head that passes the limits; -1 otherwise.
int64_t CheckedCellCount(const cGridFileHead& head)
{
    int64_t cells = 1;
    for (int32_t count : head.counts)
    {
        if (count < 1 || count > cAmbientLightGrid::kMaxCount)
            return -1;
        // With each count at most 1024 the product stays within 2^30, so it can be compared with
        // kMaxCells after the loop without overflow.
        cells *= count;
    }
    const tVec3<float> min = {head.min[0], head.min[1], head.min[2]};
    const tVec3<float> max = {head.max[0], head.max[1], head.max[2]};
    if (cells > cAmbientLightGrid::kMaxCells || !IsFinite(min) || !IsFinite(max))
        return -1;
    return cells;
}
} // namespace

void cAmbientLightGrid::SetUp(int nx, int ny, int nz, const tVec3<float>& min, const tVec3<float>& max)
{
    m_Counts[0] = nx, m_Counts[1] = ny, m_Counts[2] = nz;
    // CellCount reads m_Counts, so the counts have to be set before this.
    m_Cells = std::make_unique<uint8_t[]>(CellCount() * kCellSize);
    m_Min = min;
    m_Max = max;
    const tVec3<float> extent = max - min;
    m_CellSize = {extent.x / float(nx), extent.y / float(ny), extent.z / float(nz)};
}

void cAmbientLightGrid::Clear()
{
    m_Cells.reset();
    m_Counts[0] = m_Counts[1] = m_Counts[2] = 0;
    m_Min = m_Max = m_CellSize = {0, 0, 0};
}

void cAmbientLightGrid::AddLight(const tVec3<float>& position, uint32_t argb, float radius)
{
    // The lowest byte is blue, then green, then red, which is the byte order of a cell.
    m_Lights.Add({position, {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16)}, radius});
}

tVec3<float> cAmbientLightGrid::Reciprocal() const
{
    return {SafeReciprocal(m_CellSize.x), SafeReciprocal(m_CellSize.y), SafeReciprocal(m_CellSize.z)};
}

void cAmbientLightGrid::Rebuild()
{
    if (!m_Cells)
        return;
    // Splat adds to what is there, so without this a second Rebuild would brighten the grid.
    std::memset(m_Cells.get(), 0, CellCount() * kCellSize);
    for (const cLightRecord& light : m_Lights)
        Splat(light);
}

void cAmbientLightGrid::Splat(const cLightRecord& light)
{
    const tVec3<float> inverse = Reciprocal();
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float p = Axis(light.position, axis), min = Axis(m_Min, axis), scale = Axis(inverse, axis);
        // Both ends are clamped to 0..count and the upper one is exclusive. A light wholly beyond
        // one side gets equal ends, and the loops below do not run.
        lo[axis] = ClampToInt((p - light.radius - min) * scale, 0, m_Counts[axis]);
        hi[axis] = ClampToInt((p + light.radius - min) * scale, 0, m_Counts[axis]);
    }
    for (int z = lo[2]; z < hi[2]; ++z)
        for (int y = lo[1]; y < hi[1]; ++y)
            for (int x = lo[0]; x < hi[0]; ++x)
            {
                const tVec3<float> corner = {x * m_CellSize.x + m_Min.x, y * m_CellSize.y + m_Min.y,
                                             z * m_CellSize.z + m_Min.z};
                const float d = Length(corner - light.position);
                // Written as a negation so that a NaN distance is skipped too. A radius of 0 never
                // passes, which keeps the division below valid.
                if (!(d < light.radius))
                    continue;
                // At distance 500 from a light of radius 2000 the factor is 0.75, so a colour byte
                // of 200 adds 150.
                const float f = 1.0f - d / light.radius;
                uint8_t* cell = Cell(x, y, z);
                for (int c = 0; c < kCellSize; ++c)
                    cell[c] = AddSaturated(cell[c], int(f * float(light.colour[c])));
            }
}

uint32_t cAmbientLightGrid::Sample(const tVec3<float>& position) const
{
    if (!m_Cells)
        return 0xFF000000u;
    const tVec3<float> inverse = Reciprocal();
    int i0[3], i1[3];
    float t[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float u = (Axis(position, axis) - Axis(m_Min, axis)) * Axis(inverse, axis);
        const float whole = std::floor(u);
        // The fraction comes from the unclamped cell number. Outside the grid both indices below
        // fall on the same border cell, so the fraction has no effect: with 64 cells, u = 70.3
        // gives 63 and 63.
        t[axis] = u - whole;
        // Far outside the volume the cell number does not fit an int.
        i0[axis] = std::min(ClampToInt(whole, 0, m_Counts[axis]), m_Counts[axis] - 1);
        i1[axis] = std::min(ClampToInt(whole + 1.0f, 0, m_Counts[axis]), m_Counts[axis] - 1);
    }
    uint32_t result = 0xFF000000u;
    for (int c = 0; c < kCellSize; ++c)
    {
        auto at = [&](int x, int y, int z) { return float(Cell(x, y, z)[c]); };
        // Four blends along x, then two along y and one along z reduce the eight surrounding cells
        // to one value per channel.
        const float y0z0 = Lerp(at(i0[0], i0[1], i0[2]), at(i1[0], i0[1], i0[2]), t[0]);
        const float y1z0 = Lerp(at(i0[0], i1[1], i0[2]), at(i1[0], i1[1], i0[2]), t[0]);
        const float y0z1 = Lerp(at(i0[0], i0[1], i1[2]), at(i1[0], i0[1], i1[2]), t[0]);
        const float y1z1 = Lerp(at(i0[0], i1[1], i1[2]), at(i1[0], i1[1], i1[2]), t[0]);
        const float value = Lerp(Lerp(y0z0, y1z0, t[1]), Lerp(y0z1, y1z1, t[1]), t[2]);
        result |= uint32_t(ClampToInt(value, 0, int(kByteScale))) << (8 * c);
    }
    return result;
}

void cAmbientLightGrid::Write(const CString& fileName) const
{
    cGridFileHead head = {{m_Counts[0], m_Counts[1], m_Counts[2]},
                          {m_Min.x, m_Min.y, m_Min.z},
                          {m_Max.x, m_Max.y, m_Max.z}};
    cFile file(fileName, kFileWrite, false, ePathOrigin::eOutside);
    file.Write(&head, sizeof head);
    if (m_Cells)
        file.Write(m_Cells.get(), int(CellCount() * kCellSize));
    file.Close();
}

void cAmbientLightGrid::Read(const CString& fileName)
{
    cFile file(fileName, kFileRead | kFileMemoryImage, false, ePathOrigin::eOutside);
    cGridFileHead head;
    file.ReadExactly(&head, sizeof head);
    // The head is checked before anything is allocated from its counts. The length must match
    // exactly: 64 x 64 x 8 cells need 36 + 98304 = 98340 bytes.
    const int64_t cells = CheckedCellCount(head);
    if (cells < 0 || int64_t(file.GetLength()) != kFileHeadSize + cells * kCellSize)
        ThrowDamaged(file.GetName());
    // Read aside: the grid in use changes only once the file was whole.
    cAmbientLightGrid read;
    read.SetUp(head.counts[0], head.counts[1], head.counts[2], {head.min[0], head.min[1], head.min[2]},
               {head.max[0], head.max[1], head.max[2]});
    file.ReadExactly(read.m_Cells.get(), int(cells * kCellSize));
    // Members are exchanged one by one so that m_Lights stays; the old cells are freed with the
    // local grid. A later Rebuild replaces the loaded cells with the recorded lights.
    std::swap(m_Counts, read.m_Counts);
    std::swap(m_Cells, read.m_Cells);
    m_Min = read.m_Min;
    m_Max = read.m_Max;
    m_CellSize = read.m_CellSize;
}
