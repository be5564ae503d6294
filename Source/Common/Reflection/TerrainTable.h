// The terrain table: one row per terrain type (open ground, road, marsh,
// ...) with its name, how far a unit standing or lying on it can be seen, and
// its defence and movement factors. A world position is turned into a row
// through the level's "TerrainType" map, whose cell values are positions in
// the table, so the file lists its rows in terrain-type order.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"

class cTerrainTableEntry : public cNamedObject
{
    DECLARE_CLASS(cTerrainTableEntry, cNamedObject);

public:
    int GetTableKey() const { return GetID(); }
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, DisplayedName, CString());
    VANTREL_ROW_FIELD(int, ID, 0);
    VANTREL_ROW_FIELD(float, VisibleInRangeStanding, 50.0f);
    VANTREL_ROW_FIELD(float, VisibleInRangeLaying, 50.0f);
    VANTREL_ROW_FIELD(float, DefenceModifier, 1.0f);
    VANTREL_ROW_FIELD(float, MovementSpeedModifier, 1.0f);
};

// What the table needs of the level's "TerrainType" map.
class cTerrainTypeMap
{
public:
    virtual ~cTerrainTypeMap() = default;
    // The size of one cell in world units.
    virtual float GetCellWidth() const = 0;
    virtual float GetCellHeight() const = 0;
    // The value of a cell; a cell outside the grid reads the nearest edge cell.
    virtual int GetValue(int cellX, int cellY) const = 0;
};

// The running level's "TerrainType" map, or null when there is none.
using tTerrainTypeMapSource = const cTerrainTypeMap* (*)();

class cTerrainTable : public tGameTable<cTerrainTableEntry, int>
{
public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\TerrainTable.inf";

    cTerrainTable() : tGameTable(true) {}

    // The world installs where its terrain map is found.
    static void SetTerrainTypeMapSource(tTerrainTypeMapSource source);

    // The row of the terrain type under the position (its height is not
    // used). Without a map (no level) the first row serves, with a warning
    // the first time. A type the table has no row for is raised at its first
    // meeting (cDataErrors::RaiseOnce; units ask on every shot and sight
    // check), then the first row serves. An empty table gives null.
    cTerrainTableEntry* GetEntryAt(const tVec3<float>& position) const;
    cTerrainTableEntry* GetEntryAtPoint(const tVec2& point) const;
    // Values of that row; an empty table answers the row defaults.
    CString GetTerrainTextAt(const tVec3<float>& position) const;
    float GetVisibleInRangeStandingAt(const tVec3<float>& position) const;
    float GetVisibleInRangeLayingAt(const tVec3<float>& position) const;
    float GetDefenceModifierAt(const tVec3<float>& position) const;

private:
    const cTerrainTableEntry& EntryOrDefaults(const tVec3<float>& position) const;

    mutable bool m_WarnedNoMap = false;
};
