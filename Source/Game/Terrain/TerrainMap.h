// Terrain maps: named grids of cells laid over the ground plane (heights,
// terrain types, passability, fog of war, path-finder costs). Cell (i, j)
// lies at world (i × BlockSize.x, j × BlockSize.y); its world value is
// raw × Scale + Translation. Three kinds: one byte per cell, one unsigned
// 16-bit word per cell, and one bit per cell (never stored in levels).
//
// Every map is made from its section of inf/TerrainMaps.inf by the terrain
// map server (TerrainMapServer.h), which also writes and reads the level
// file's map block through each map's Serialize.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/String.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class cEventHolder;
class cFile;
class cIASection;

// What one raw value of a map means (the colour overlay shows value v in
// entry v's colour).
class cTerrainMapLegendEntry
{
public:
    CString Name;
    int32_t Value = 0;
    Argb Color = 0;
};

// The level's terrain-map block forms, by the level file's version.
enum : int
{
    kTerrainMapsSkipVisibilityUpTo = 4, // up to here "Visibility" is not stored
    kTerrainMapsSizesFrom = 6,          // stored width and height before the cells
    kTerrainMapsNamesFrom = 7,          // the map's name before everything
    kTerrainMapsCurrentVersion = 7,
};

class cTerrainMap : public cObject, public cWorldTerrainMap
{
    DECLARE_CLASS(cTerrainMap, cObject);

public:
    // Change event keys: fired with the area in ChangedArea, parameter -1.
    static constexpr int kChanging = 0;
    static constexpr int kChanged = 1;
    // No map is larger along either side: the whole grid must fit in memory
    // several times over (cells, backup, level buffers).
    static constexpr int kMaxSide = 4097;

    // Reads the map's keys from its section; the size follows from the
    // world's. Throws cFileException naming the file, section and key of a
    // missing or unusable key.
    cTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);
    ~cTerrainMap() override;

    void SetBlockSize(float x, float y);
    const tVec2& GetBlockSize() const { return m_BlockSize; }
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const override { return m_Scale; }
    void SetTranslation(float translation) { m_Translation = translation; }
    float GetTranslation() const { return m_Translation; }
    void SetTransfer(int transfer) { m_Transfer = transfer; }
    int GetTransfer() const { return m_Transfer; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const CString& GetName() const { return m_Name; }
    const tArray<cTerrainMapLegendEntry*>& GetLegend() const { return m_Legend; }
    cEventHolder& GetChangeEvent() const { return *m_ChangeEvent; }
    const cMapRect& GetChangedArea() const { return m_ChangedArea; }
    bool IsPresent() const { return m_Present; }

    // Coordinates outside the map are clamped to the nearest edge cell.
    virtual void SetValue(int x, int y, unsigned value) = 0;
    virtual unsigned GetValue(int x, int y) const = 0;
    // The raw values of `count` cells along a row from (x, y), each as
    // GetValue gives it: one call for an editing stroke's row.
    virtual void GetRow(int x, int y, int count, unsigned* values) const;
    // Sets `count` cells along a row from (x, y), each as SetValue would.
    virtual void SetRow(int x, int y, int count, const unsigned* values);
    // The largest raw value a cell holds.
    virtual unsigned GetMaxValue() const = 0;
    virtual void* GetData() = 0;
    void* GetCells() { return GetData(); }
    virtual void SaveBackup() = 0;
    virtual void RestoreBackup() = 0;
    // A new size in cells; the old cells land at the offset, only those
    // inside both grids are copied, the rest take the old cell (0, 0).
    virtual void Resize(int newWidth, int newHeight, int offsetX, int offsetY) = 0;
    // The map's part of the level's map block: written in the current
    // form, read in the form of `version`.
    virtual void Serialize(cFile& file, bool reading, int version) = 0;

    // The bilinear world value at a world point; -1 outside the map.
    float GetInterpolatedValue(float x, float y) const override;
    // Writes the map as a grey 24-bit image, lowest value black; returns
    // the value range in world units.
    float ExportTga(const CString& path) const;
    void NotifyChanging(int x, int y, int width, int height);
    void NotifyChanged(int x, int y, int width, int height);

    // The world's view of the map.
    int GetColumns() const override { return m_Width; }
    int GetRows() const override { return m_Height; }
    float GetCellWidth() const override { return m_BlockSize.x; }
    float GetCellHeight() const override { return m_BlockSize.y; }
    float GetOffset() const override { return m_Translation; }
    int GetCell(int column, int row) const override { return int(GetValue(column, row)); }
    void SetCell(int column, int row, int value) override { SetValue(column, row, unsigned(value)); }

protected:
    int ClampX(int x) const { return x < 0 ? 0 : (x >= m_Width ? m_Width - 1 : x); }
    // Whether `count` cells from column x all lie inside a row: no clamping needed.
    bool IsInsideRow(int x, int count) const { return x >= 0 && count >= 0 && count <= m_Width - x; }
    int ClampY(int y) const { return y < 0 ? 0 : (y >= m_Height ? m_Height - 1 : y); }
    void SetSize(int width, int height);
    // The raw values of the cells (x0, y0), (x1, y0), (x0, y1) and (x1, y1),
    // all inside the map: one call for the four a bilinear sample needs.
    virtual void GetCorners(int x0, int y0, int x1, int y1, float corners[4]) const;
    // The name and the stored size of a stored map: false when the stored
    // name is another map's (the file is put back where the name began) or
    // the stored size differs (its cells are passed over).
    bool SerializeHeader(cFile& file, bool reading, int version, int cellSize);
    void Notify(int key, int x, int y, int width, int height);
    // A stored part must lie inside the file: a short level is an error,
    // never a short read taken as cells.
    void CheckCellsFit(const cFile& file, int64_t bytes) const;

private:
    void ReadLegend(const cIASection& values, const CString& fileName);
    bool ReadName(cFile& file);
    bool ReadStoredSize(cFile& file, int cellSize);

    tVec2 m_BlockSize;
    int m_Width = 0;
    int m_Height = 0;
    float m_Scale = 1.0f;
    float m_Translation = 0.0f;
    int m_Transfer = 1;
    CString m_Name;
    tArray<cTerrainMapLegendEntry*> m_Legend; // owned
    std::unique_ptr<cEventHolder> m_ChangeEvent;
    cMapRect m_ChangedArea;
    bool m_Present = false;
};

// The byte and word kinds: one cell value of type T per cell, row-major.
template <class T>
class tCellTerrainMap : public cTerrainMap
{
public:
    tCellTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);

    void SetValue(int x, int y, unsigned value) override
    {
        m_Cells[size_t(ClampY(y)) * size_t(GetWidth()) + size_t(ClampX(x))] = T(value);
    }
    unsigned GetValue(int x, int y) const override
    {
        return m_Cells[size_t(ClampY(y)) * size_t(GetWidth()) + size_t(ClampX(x))];
    }
    void GetRow(int x, int y, int count, unsigned* values) const override
    {
        const T* row = &m_Cells[size_t(ClampY(y)) * size_t(GetWidth())];
        if (IsInsideRow(x, count))
            std::copy(row + x, row + x + count, values);
        else
            for (int i = 0; i < count; ++i)
                values[i] = row[ClampX(x + i)];
    }
    void SetRow(int x, int y, int count, const unsigned* values) override
    {
        T* row = &m_Cells[size_t(ClampY(y)) * size_t(GetWidth())];
        if (IsInsideRow(x, count))
            std::transform(values, values + count, row + x, [](unsigned value) { return T(value); });
        else
            for (int i = 0; i < count; ++i)
                row[ClampX(x + i)] = T(values[i]);
    }
    unsigned GetMaxValue() const override { return std::numeric_limits<T>::max(); }
    void* GetData() override { return m_Cells.data(); }
    void SaveBackup() override { m_Backup = m_Cells; }
    void RestoreBackup() override;
    void Resize(int newWidth, int newHeight, int offsetX, int offsetY) override;
    void Serialize(cFile& file, bool reading, int version) override;

protected:
    void GetCorners(int x0, int y0, int x1, int y1, float corners[4]) const override
    {
        const T* row0 = &m_Cells[size_t(y0) * size_t(GetWidth())];
        const T* row1 = &m_Cells[size_t(y1) * size_t(GetWidth())];
        corners[0] = float(row0[x0]);
        corners[1] = float(row0[x1]);
        corners[2] = float(row1[x0]);
        corners[3] = float(row1[x1]);
    }

    std::vector<T> m_Cells;
    std::vector<T> m_Backup;
};

class cByteTerrainMap : public tCellTerrainMap<uint8_t>
{
    DECLARE_CLASS(cByteTerrainMap, cTerrainMap);

public:
    cByteTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);
    void Serialize(cFile& file, bool reading, int version) override;
    uint8_t* GetByteCells() override { return m_Cells.data(); }
    const uint8_t* GetByteCells() const override { return m_Cells.data(); }

private:
    // Values the legend has no entry for become 0.
    void ClampToLegend();
};

class cWordTerrainMap : public tCellTerrainMap<uint16_t>
{
    DECLARE_CLASS(cWordTerrainMap, cTerrainMap);

public:
    // Every cell starts at the raw value that means world value 0.
    cWordTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);
};

// One bit per cell, (Width × Height + 7) / 8 bytes; levels store nothing of it.
class cBitTerrainMap : public cTerrainMap
{
    DECLARE_CLASS(cBitTerrainMap, cTerrainMap);

public:
    cBitTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);

    void SetValue(int x, int y, unsigned value) override;
    unsigned GetValue(int x, int y) const override;
    unsigned GetMaxValue() const override { return 1; }
    void* GetData() override { return m_Bits.data(); }
    void SaveBackup() override { m_Backup = m_Bits; }
    void RestoreBackup() override;
    void Resize(int newWidth, int newHeight, int offsetX, int offsetY) override;
    void Serialize(cFile&, bool, int) override {}

private:
    static size_t ByteCount(int width, int height) { return (size_t(width) * size_t(height) + 7) / 8; }
    size_t BitIndex(int x, int y) const { return size_t(ClampY(y)) * size_t(GetWidth()) + size_t(ClampX(x)); }

    std::vector<uint8_t> m_Bits;
    std::vector<uint8_t> m_Backup;
};
