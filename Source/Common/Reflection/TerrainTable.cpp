#include "Common/Reflection/TerrainTable.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"

#include <climits>
#include <cmath>
#include <utility>

namespace
{
// The name of the level map whose cells hold terrain types.
constexpr const char* kTerrainTypeMapName = "TerrainType";
// Only the low byte of a cell value is the terrain type.
constexpr int kTerrainTypeMask = 0xFF;

tTerrainTypeMapSource g_MapSource = nullptr;

// The cell a coordinate falls in, truncated toward zero; a coordinate or cell
// size that gives no number lands in cell 0, and huge ones stay in int range
// (the map clamps them to its edge).
int CellIndex(float coordinate, float cellSize)
{
    const float cell = cellSize > 0.0f ? coordinate / cellSize : 0.0f;
    if (std::isnan(cell))
        return 0;
    if (cell >= float(INT_MAX))
        return INT_MAX;
    if (cell <= float(INT_MIN))
        return INT_MIN;
    return int(cell);
}
} // namespace

IMPLEMENT_CLASS(cTerrainTableEntry);

void cTerrainTableEntry::DeclareClass(cClass1& c)
{
    c.AddProperty("ID", &cTerrainTableEntry::GetID, &cTerrainTableEntry::SetID)
        .SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("DisplayedName", &cTerrainTableEntry::GetDisplayedName, &cTerrainTableEntry::SetDisplayedName);
    c.AddProperty("VisibleInRangeStanding", &cTerrainTableEntry::GetVisibleInRangeStanding,
                  &cTerrainTableEntry::SetVisibleInRangeStanding);
    c.AddProperty("VisibleInRangeLaying", &cTerrainTableEntry::GetVisibleInRangeLaying,
                  &cTerrainTableEntry::SetVisibleInRangeLaying);
    c.AddProperty("DefenceModifier", &cTerrainTableEntry::GetDefenceModifier,
                  &cTerrainTableEntry::SetDefenceModifier);
    c.AddProperty("MovementSpeedModifier", &cTerrainTableEntry::GetMovementSpeedModifier,
                  &cTerrainTableEntry::SetMovementSpeedModifier);
}

void cTerrainTable::SetTerrainTypeMapSource(tTerrainTypeMapSource source) { g_MapSource = source; }

cTerrainTableEntry* cTerrainTable::GetEntryAtPoint(const tVec2& point) const
{
    const cTerrainTypeMap* map = g_MapSource ? g_MapSource() : nullptr;
    if (!map)
    {
        // No level is loaded: there is no terrain to look up.
        if (GetRowCount() == 0)
            return nullptr;
        if (!std::exchange(m_WarnedNoMap, true))
            WarningLog.Printf("No %s map: the terrain is taken as the first terrain table row", kTerrainTypeMapName);
        return RowAt(0);
    }
    const int cellX = CellIndex(point.x, map->GetCellWidth());
    const int cellY = CellIndex(point.y, map->GetCellHeight());
    const int type = map->GetValue(cellX, cellY) & kTerrainTypeMask;
    if (type >= GetRowCount())
    {
        // The table must give a row for every type the map holds. Units ask
        // on every shot and sight check: raised at the first meeting of each
        // type (told once in the editor form), then the first row serves.
        CString text;
        text.Format("Terrain type %d has no row in the terrain table", type);
        cDataErrors::RaiseOnce(cItemNotFoundException::WithMessage(text));
        return GetRowCount() > 0 ? RowAt(0) : nullptr;
    }
    return RowAt(type);
}

cTerrainTableEntry* cTerrainTable::GetEntryAt(const tVec3<float>& position) const
{
    return GetEntryAtPoint(tVec2{position.x, position.y});
}

const cTerrainTableEntry& cTerrainTable::EntryOrDefaults(const tVec3<float>& position) const
{
    static const cTerrainTableEntry defaults;
    const cTerrainTableEntry* entry = GetEntryAt(position);
    return entry ? *entry : defaults;
}

CString cTerrainTable::GetTerrainTextAt(const tVec3<float>& position) const
{
    return EntryOrDefaults(position).GetDisplayedName();
}

float cTerrainTable::GetVisibleInRangeStandingAt(const tVec3<float>& position) const
{
    return EntryOrDefaults(position).GetVisibleInRangeStanding();
}

float cTerrainTable::GetVisibleInRangeLayingAt(const tVec3<float>& position) const
{
    return EntryOrDefaults(position).GetVisibleInRangeLaying();
}

float cTerrainTable::GetDefenceModifierAt(const tVec3<float>& position) const
{
    return EntryOrDefaults(position).GetDefenceModifier();
}
