// cTerrainMapTool: the viewport tool of terrain map editing. A left press
// takes the undo point and anchors the stroke; while the button is held the
// current modifier is applied through the current brush on every tick, and
// the brush follows the cursor. With Shift held, once the cursor is more
// than two units from the anchor (the climb counts), the stroke keeps to
// the axis it mostly moved along until the next press or release.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/App/Shell/Tool.h"

class cLandscapeTool;

// The terrain editing window as the tool sees it.
class cTerrainToolHost
{
public:
    virtual ~cTerrainToolHost() = default;
    virtual void ShowEditing(bool show) = 0;
    // The window's current brush and modifier; null before its lists are built.
    virtual cLandscapeTool* GetSelection() = 0;
};

class cTerrainMapTool : public cTool
{
public:
    static constexpr float kAxisLockDistance = 2.0f;

    explicit cTerrainMapTool(cTerrainToolHost& window) : m_Window(window) {}

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonHeld() override;
    void OnMouseMove(UINT flags, int x, int y) override;

    bool IsLockActive() const { return m_LockActive; }

private:
    void ApplyAxisLock();

    cTerrainToolHost& m_Window;
    tVec3<float> m_Anchor{0, 0, 0};
    float m_LockX = 0;
    float m_LockY = 0;
    bool m_LockActive = false;
    // Whether the last press found the ground: no anchor, no lock.
    bool m_Anchored = false;
};
