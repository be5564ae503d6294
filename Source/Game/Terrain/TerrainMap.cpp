/*
 * Builds terrain maps from an Inf section, samples and resizes them, and moves their cells to and
 * from a file. The base class holds the size, scale, legend and change event and handles the
 * stored header; the derived classes hold the cells, as whole bytes or words or as packed bits. A
 * load runs header first, then cells, and a map whose name or size does not match the file keeps
 * the cells it has. Resizing lays out the new cells from the old width, so the moment at which the
 * recorded size changes matters in each version.
 */
#include "Game/Terrain/TerrainMap.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Game/Terrain/TerrainExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_CLASS(cTerrainMap);
IMPLEMENT_CLASS(cByteTerrainMap);
IMPLEMENT_CLASS(cWordTerrainMap);
IMPLEMENT_CLASS(cBitTerrainMap);

namespace
{
// The text of a legend colour with fewer than four numbers.
constexpr const char* kShortColor = "Not enough color parameters in Inf File!";
constexpr int kColorValues = 4;
// Keeps a point on the last row or column inside the last cell, so that the
// bilinear sample never reads past the edge.
constexpr float kMapEdgeInset = 0.00001f;
// A stored name is never longer; a longer one is a broken file.
constexpr int kMaxStoredName = 255;
// Stored sizes are whole numbers in this range.
constexpr float kMaxStoredSide = 65535.0f;
constexpr int kTgaMaxSide = 65535;

[[noreturn]] void ThrowKeyError(const CString& fileName, const CString& section, const char* key,
                                const char* problem)
{
    throw cFileException(0, fileName, "section \"" + section + "\", key \"" + key + "\": " + problem);
}

// An item without values counts as missing too, so the caller can read value 0 of what it gets.
const cIAItem& RequiredItem(const cIASection& section, const char* key, const CString& fileName)
{
    const cIAItem* item = section.GetItem(key);
    if (!item || item->GetValueCount() == 0)
        ThrowKeyError(fileName, section.Name(), key, "missing");
    return *item;
}

// The fallback stands in only for an absent key.
float NumberOr(const cIASection& section, const char* key, float fallback)
{
    const cIAItem* item = section.GetItem(key);
    return item ? item->GetNumber(0) : fallback;
}

[[noreturn]] void ThrowBlockError(const cFile& file, const CString& map, const char* problem)
{
    throw cFileException(0, file.GetName(), "terrain map \"" + map + "\": " + problem);
}

// Cells of a row range [0, count) of the destination that have a source
// row inside the old grid, with the offset between them.
struct cSpan
{
    int first = 0, end = 0;
};

// Destination index i reads source index i - offset. With 10 old cells, 8 new ones and an offset
// of -3 the span is 0 to 7, reading old cells 3 to 9. An offset that moves everything outside
// gives an end at or below first, and the callers' loops then copy nothing.
cSpan CopiedSpan(int oldCount, int newCount, int offset)
{
    return {std::max(0, offset), std::min(newCount, oldCount + offset)};
}
} // namespace

cTerrainMap::cTerrainMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName)
    : m_Name(section.Name()), m_ChangeEvent(std::make_unique<cEventHolder>())
{
    const cIAItem& block = RequiredItem(section, "BlockSize", fileName);
    m_BlockSize = {block.GetNumber(0), block.GetNumber(1)};
    // Written as a negated test so that a NaN is refused as well; the divisions below and in
    // GetInterpolatedValue need positive sizes.
    if (!(std::isfinite(m_BlockSize.x) && std::isfinite(m_BlockSize.y) && m_BlockSize.x > 0 && m_BlockSize.y > 0))
        ThrowKeyError(fileName, m_Name, "BlockSize", "not finite and positive");
    // Rounded up so that a partly covered block still gets a cell: a world 100 wide with blocks of
    // 3 gives 34 columns. The result stays a double until the limit is checked, because a tiny
    // block size could give a number too large for an int.
    const double width = std::ceil(double(worldWidth) / m_BlockSize.x);
    const double height = std::ceil(double(worldLength) / m_BlockSize.y);
    if (!(width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide))
        ThrowKeyError(fileName, m_Name, "BlockSize", "the map would exceed 4097 × 4097 cells");
    m_Width = int(width);
    m_Height = int(height);
    m_Scale = NumberOr(section, "Scale", 1.0f);
    m_Translation = NumberOr(section, "Translation", 0.0f);
    // A Transfer of 0 keeps the map's cells out of the file in both directions (see Serialize).
    m_Transfer = TruncateToInt32(NumberOr(section, "Transfer", 1.0f));
    if (const cIASection* values = section.GetSection("Values"))
        ReadLegend(*values, fileName);
}

// The legend holds plain pointers that the map owns since ReadLegend released them into it.
cTerrainMap::~cTerrainMap()
{
    for (cTerrainMapLegendEntry* entry : m_Legend)
        delete entry;
}

void cTerrainMap::ReadLegend(const cIASection& values, const CString& fileName)
{
    // Kept aside until every entry has been read: the constructor that
    // calls this ends without the destructor when an entry is broken.
    std::vector<std::unique_ptr<cTerrainMapLegendEntry>> entries;
    for (int i = 0; i < values.GetSectionCount(); ++i)
    {
        const cIASection& section = *values.GetSectionAt(i);
        const cIAItem& value = RequiredItem(section, "Value", fileName);
        const cIAItem& color = RequiredItem(section, "Color", fileName);
        if (color.GetValueCount() < kColorValues)
            ThrowKeyError(fileName, section.Name(), "Color", kShortColor);
        auto entry = std::make_unique<cTerrainMapLegendEntry>();
        entry->Name = section.Name();
        entry->Value = TruncateToInt32(value.GetNumber(0));
        entry->Color = ArgbFromNumbers(color.GetNumber(0), color.GetNumber(1), color.GetNumber(2), color.GetNumber(3));
        entries.push_back(std::move(entry));
    }
    // Nothing below reads the section any more, so the entries can now pass to the legend, in
    // section order.
    for (auto& entry : entries)
        m_Legend.Add(entry.release());
}

void cTerrainMap::SetBlockSize(float x, float y) { m_BlockSize = {x, y}; }

// Changes the recorded size only, not the cells. A derived class calls it from Resize, together
// with storage of the same size.
void cTerrainMap::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void cTerrainMap::GetRow(int x, int y, int count, unsigned* values) const
{
    for (int i = 0; i < count; ++i)
        values[i] = GetValue(x + i, y);
}

void cTerrainMap::SetRow(int x, int y, int count, const unsigned* values)
{
    for (int i = 0; i < count; ++i)
        SetValue(x + i, y, values[i]);
}

// Takes a world position and blends the four cells around it, cell (i, j) standing at i and j
// block sizes. The result has Scale and Translation applied. A point outside the map gives -1,
// which a map can also hold as a real value.
float cTerrainMap::GetInterpolatedValue(float x, float y) const
{
    float fx = x / m_BlockSize.x;
    float fy = y / m_BlockSize.y;
    const float lastX = float(m_Width - 1);
    const float lastY = float(m_Height - 1);
    // Also true for a NaN position, and for a map without columns or rows, whose last index is -1.
    if (!(fx >= 0 && fy >= 0 && fx <= lastX && fy <= lastY))
        return -1.0f;
    if (fx == lastX)
        fx = lastX - kMapEdgeInset;
    if (fy == lastY)
        fy = lastY - kMapEdgeInset;
    const int x0 = int(fx), y0 = int(fy);
    // The limit matters on large maps, where the inset is lost in float rounding: 4096 - 0.00001f
    // is still 4096. Both columns are then 4096 and the edge is blended with itself instead of
    // reading column 4097.
    const int x1 = std::min(int(fx + 1), m_Width - 1), y1 = std::min(int(fy + 1), m_Height - 1);
    // These are the weights of the near column and row. At fx = 2.25, wx is 0.75, so near and far
    // values of 8 and 4 blend to 4 + (8 - 4) * 0.75 = 7.
    const float wx = 1 - (fx - float(x0)), wy = 1 - (fy - float(y0));
    float corner[4];
    GetCorners(x0, y0, x1, y1, corner);
    const float r0 = corner[1] + (corner[0] - corner[1]) * wx;
    const float r1 = corner[3] + (corner[2] - corner[3]) * wx;
    return (r1 + (r0 - r1) * wy) * m_Scale + m_Translation;
}

// The order is near row then far row, each with its near column first; GetInterpolatedValue blends
// the pairs 0, 1 and 2, 3 by that order.
void cTerrainMap::GetCorners(int x0, int y0, int x1, int y1, float corners[4]) const
{
    corners[0] = float(GetValue(x0, y0));
    corners[1] = float(GetValue(x1, y0));
    corners[2] = float(GetValue(x0, y1));
    corners[3] = float(GetValue(x1, y1));
}

float cTerrainMap::ExportTga(const CString& path) const
{
    // ExportTerrainMapTga cuts larger maps to this limit, so the check comes first to report an
    // error instead of writing part of the map.
    if (m_Width > kTgaMaxSide || m_Height > kTgaMaxSide)
        throw cTgaException(path + ": the map is too large for an image");
    return ExportTerrainMapTga(*this, path);
}

// The event carries only the key. The area is stored before firing so that listeners can find it
// in the map, and the next notification overwrites it.
void cTerrainMap::Notify(int key, int x, int y, int width, int height)
{
    m_ChangedArea = {x, y, width, height};
    m_ChangeEvent->Fire(key, -1);
}

void cTerrainMap::NotifyChanging(int x, int y, int width, int height) { Notify(kChanging, x, y, width, height); }

void cTerrainMap::NotifyChanged(int x, int y, int width, int height) { Notify(kChanged, x, y, width, height); }

// Answers whether the cells come next in the file. Writing puts down the name with its ending
// zero, then width and height as two floats. Reading follows the same order, and sets m_Present to
// tell whether the file holds cells for this map.
bool cTerrainMap::SerializeHeader(cFile& file, bool reading, int version, int cellSize)
{
    if (!reading)
    {
        file.Write(m_Name.GetString(), m_Name.GetLength() + 1);
        const float size[2] = {float(m_Width), float(m_Height)};
        file.Write(size, sizeof size);
        return true;
    }
    // Files older than the names are taken to hold every map that asks.
    m_Present = version < kTerrainMapsNamesFrom || ReadName(file);
    if (!m_Present)
        return false;
    // Without a stored size the cells are assumed to match the map's present size.
    return version < kTerrainMapsSizesFrom || ReadStoredSize(file, cellSize);
}

bool cTerrainMap::ReadName(cFile& file)
{
    // A block that ends before the map was written by a shorter map list.
    if (file.IsAtEnd())
        return false;
    const int start = file.Tell();
    char stored[kMaxStoredName + 1];
    int length = 0;
    for (;; ++length)
    {
        // Index 255 is the last byte of the buffer, with room only for the ending zero of a
        // 255-byte name. Testing before the read keeps a longer name from being written past it.
        if (length > kMaxStoredName)
            ThrowBlockError(file, m_Name, "the stored name is longer than 255 bytes");
        if (file.IsAtEnd())
            ThrowBlockError(file, m_Name, "the stored name has no end");
        file.ReadExactly(&stored[length], 1);
        if (stored[length] == 0)
            break;
    }
    if (length == m_Name.GetLength() && std::memcmp(stored, m_Name.GetString(), size_t(length)) == 0)
        return true;
    // The name belongs to another map, so the file goes back to its start for that map to read.
    // This map is then simply absent.
    file.Seek(start, kSeekFromStart);
    return false;
}

// Called before cells are read or skipped, so a file cut short throws while the map's cells are
// still unchanged.
void cTerrainMap::CheckCellsFit(const cFile& file, int64_t bytes) const
{
    if (file.Tell() + bytes > file.GetLength())
        ThrowBlockError(file, m_Name, "the stored cells run past the end of the file");
}

bool cTerrainMap::ReadStoredSize(cFile& file, int cellSize)
{
    float size[2];
    if (file.Tell() + int64_t(sizeof size) > file.GetLength())
        ThrowBlockError(file, m_Name, "the stored size runs past the end of the file");
    file.ReadExactly(size, sizeof size);
    // The negated range test also refuses NaN, which makes the conversions to int below well
    // defined.
    for (float side : size)
        if (!(side >= 0 && side <= kMaxStoredSide && side == std::trunc(side)))
            ThrowBlockError(file, m_Name, "the stored size is not a whole number of cells");
    if (int(size[0]) == m_Width && int(size[1]) == m_Height)
        return true;
    // Cells of another size are passed over, leaving the file at whatever follows them and the
    // map's own cells as they were. The count needs 64 bits: 65535 × 65535 two-byte cells are
    // about 8.6 billion bytes. It is checked against the file's length before being narrowed for
    // the seek.
    const int64_t skipped = int64_t(size[0]) * int64_t(size[1]) * cellSize;
    CheckCellsFit(file, skipped);
    file.Seek(int(skipped), kSeekFromCurrent);
    m_Present = false;
    return false;
}

template <class T>
tCellTerrainMap<T>::tCellTerrainMap(const cIASection& section, float worldWidth, float worldLength,
                                    const CString& fileName)
    : cTerrainMap(section, worldWidth, worldLength, fileName),
      m_Cells(size_t(GetWidth()) * size_t(GetHeight())), m_Backup(m_Cells.size())
{
}

template <class T>
void tCellTerrainMap<T>::RestoreBackup()
{
    // The backup is copied, not moved, so it can be restored again. One of another size no longer
    // fits the layout and is ignored.
    if (m_Backup.size() == m_Cells.size())
        m_Cells = m_Backup;
}

// The old cell (x, y) lands on (x + offsetX, y + offsetY), and what falls outside is lost. New
// cells without a source take the value of the old cell (0, 0), or 0 when the map was empty.
template <class T>
void tCellTerrainMap<T>::Resize(int newWidth, int newHeight, int offsetX, int offsetY)
{
    newWidth = std::clamp(newWidth, 0, kMaxSide);
    newHeight = std::clamp(newHeight, 0, kMaxSide);
    const T fill = m_Cells.empty() ? T(0) : m_Cells[0];
    std::vector<T> cells(size_t(newWidth) * size_t(newHeight), fill);
    const cSpan columns = CopiedSpan(GetWidth(), newWidth, offsetX);
    const cSpan rows = CopiedSpan(GetHeight(), newHeight, offsetY);
    for (int y = rows.first; y < rows.end; ++y)
        for (int x = columns.first; x < columns.end; ++x)
            cells[size_t(y) * size_t(newWidth) + size_t(x)] =
                m_Cells[size_t(y - offsetY) * size_t(GetWidth()) + size_t(x - offsetX)];
    m_Cells = std::move(cells);
    // The old backup has the old layout, so zeros of the new size replace it.
    m_Backup.assign(m_Cells.size(), T(0));
    // Comes last because the copy above finds the old cells through GetWidth.
    SetSize(newWidth, newHeight);
}

template <class T>
void tCellTerrainMap<T>::Serialize(cFile& file, bool reading, int version)
{
    // A map with Transfer 0 neither writes nor reads a byte, not even its header.
    if (GetTransfer() == 0 || !SerializeHeader(file, reading, version, int(sizeof(T))))
        return;
    const int bytes = int(m_Cells.size() * sizeof(T));
    if (!reading)
    {
        file.Write(m_Cells.data(), bytes);
        return;
    }
    CheckCellsFit(file, bytes);
    file.ReadExactly(m_Cells.data(), bytes);
}

// The member bodies are defined in this source file, so each cell type used elsewhere has to be
// instantiated here.
template class tCellTerrainMap<uint8_t>;
template class tCellTerrainMap<uint16_t>;

cByteTerrainMap::cByteTerrainMap(const cIASection& section, float worldWidth, float worldLength,
                                 const CString& fileName)
    : tCellTerrainMap(section, worldWidth, worldLength, fileName)
{
}

// After a save as after a load, the cells hold only what a load of the
// file gives: values the legend names. A map without a legend names none
// and reads all 0; the file written keeps the cells as they were.
void cByteTerrainMap::Serialize(cFile& file, bool reading, int version)
{
    tCellTerrainMap::Serialize(file, reading, version);
    // A load that found no cells for this map leaves its values alone.
    if ((!reading || IsPresent()) && GetTransfer() != 0)
        ClampToLegend();
}

// Compares with the number of legend entries, not with their Value fields: with three entries, 0
// to 2 stay and 3 or more become 0.
void cByteTerrainMap::ClampToLegend()
{
    const unsigned entries = unsigned(GetLegend().count);
    for (uint8_t& cell : m_Cells)
        if (cell >= entries)
            cell = 0;
}

cWordTerrainMap::cWordTerrainMap(const cIASection& section, float worldWidth, float worldLength,
                                 const CString& fileName)
    : tCellTerrainMap(section, worldWidth, worldLength, fileName)
{
    // The stored value whose scaled height is 0, so a new map starts level at height 0. With Scale
    // 0.5 and Translation -100 it is 200, as 200 * 0.5 - 100 = 0. Truncation can leave the height
    // a fraction of one Scale step off.
    const uint16_t zero = uint16_t(TruncateToInt32(-1.0f / GetScale() * GetTranslation()));
    std::fill(m_Cells.begin(), m_Cells.end(), zero);
}

cBitTerrainMap::cBitTerrainMap(const cIASection& section, float worldWidth, float worldLength,
                               const CString& fileName)
    : cTerrainMap(section, worldWidth, worldLength, fileName), m_Bits(ByteCount(GetWidth(), GetHeight()))
{
}

// Only the lowest bit of the value counts: 3 sets the cell, 2 clears it. Bit 13, for example, is
// bit 5 of byte 1, and the other seven cells of that byte are kept.
void cBitTerrainMap::SetValue(int x, int y, unsigned value)
{
    const size_t bit = BitIndex(x, y);
    const uint8_t mask = uint8_t(1u << (bit % 8));
    m_Bits[bit / 8] = (value & 1) ? uint8_t(m_Bits[bit / 8] | mask) : uint8_t(m_Bits[bit / 8] & ~mask);
}

unsigned cBitTerrainMap::GetValue(int x, int y) const
{
    const size_t bit = BitIndex(x, y);
    return (m_Bits[bit / 8] >> (bit % 8)) & 1u;
}

void cBitTerrainMap::RestoreBackup()
{
    if (m_Backup.size() == m_Bits.size())
        m_Bits = m_Backup;
}

// Gives the same result as the resize of whole cells, but goes bit by bit: rows are packed without
// padding, so a new width shifts the place of cells within their bytes.
void cBitTerrainMap::Resize(int newWidth, int newHeight, int offsetX, int offsetY)
{
    newWidth = std::clamp(newWidth, 0, kMaxSide);
    newHeight = std::clamp(newHeight, 0, kMaxSide);
    const std::vector<uint8_t> old = std::move(m_Bits);
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    // Reads with the old width saved above, since GetWidth already gives the new one when the loop
    // runs.
    const auto oldBit = [&](int x, int y) {
        const size_t bit = size_t(y) * size_t(oldWidth) + size_t(x);
        return (old[bit / 8] >> (bit % 8)) & 1u;
    };
    const unsigned fill = old.empty() ? 0u : oldBit(0, 0);
    m_Bits.assign(ByteCount(newWidth, newHeight), 0);
    // Set before the loop, because SetValue has to place bits by the new width.
    SetSize(newWidth, newHeight);
    const cSpan columns = CopiedSpan(oldWidth, newWidth, offsetX);
    const cSpan rows = CopiedSpan(oldHeight, newHeight, offsetY);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
        {
            const bool inside = y >= rows.first && y < rows.end && x >= columns.first && x < columns.end;
            SetValue(x, y, inside ? oldBit(x - offsetX, y - offsetY) : fill);
        }
    m_Backup.assign(m_Bits.size(), 0);
}
