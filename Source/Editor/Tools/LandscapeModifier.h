// cLandscapeModifier: what one application of a brush does to a terrain map
// (raise, level, set or smooth heights, paint a value); and
// ApplyLandscapeBrush, which runs a modifier once over a brush's footprint.
#pragma once

class CWnd;
class cBrush;
class cTerrainMap;
class cWorldLandscapeMesh;
struct cLandscapeWorld;

class cLandscapeModifier
{
public:
    explicit cLandscapeModifier(const cLandscapeWorld& world) : m_World(world) {}
    virtual ~cLandscapeModifier() = default;

    virtual void SetMap(cTerrainMap* map) { m_Map = map; }
    virtual cTerrainMap* GetMap() const { return m_Map; }
    // Chooses the map and shows the settings; Deactivate hides them.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // The first pass over the footprint, for modifiers that gather before they change.
    virtual void BeginApply() {}
    virtual void Accumulate(int, int, float) {}
    virtual void EndAccumulate() {}
    // The second pass: one cell at the brush's weight there.
    virtual void ApplyCell(int x, int y, float weight) = 0;
    // Both passes a row at a time: the `count` cells from (x0, y) along the
    // row, inside the map, at their weights. By default each cell in turn;
    // a modifier that works a row in one loop gives the same cells.
    virtual void AccumulateRow(int x0, int y, const float* weights, int count);
    virtual void ApplyRow(int x0, int y, const float* weights, int count);
    // The second pass over `height` rows of `width` cells from (x0, y0), inside
    // the map, their weights row after row: by default each row in turn.
    virtual void ApplyRows(int x0, int y0, int width, int height, const float* weights);

    // The undo point: the map remembers its cells.
    void BackupMap();
    // Width and height of the map's cells; 0 without a map.
    void GetCellSize(float size[2]) const;
    // Undoes the last stroke: the map takes back its remembered cells, and
    // the landscape follows a restored height map over the whole world.
    void RestoreMap();
    // The window that shows the settings; its owner keeps it.
    void SetSettingsWindow(CWnd* window) { m_SettingsWindow = window; }

protected:
    void ShowSettings(bool show);
    const cLandscapeWorld& GetWorld() const { return m_World; }

private:
    const cLandscapeWorld& m_World;
    cTerrainMap* m_Map = nullptr;
    CWnd* m_SettingsWindow = nullptr;
};

// Applies the modifier once through the brush: the cells of the brush's
// bounds inside the map, in rows, the first pass then the second, between
// the map's changing and changed events; the mesh follows a height map.
// Nothing without a modifier or a map.
void ApplyLandscapeBrush(const cBrush& brush, cLandscapeModifier* modifier, cWorldLandscapeMesh* mesh);
