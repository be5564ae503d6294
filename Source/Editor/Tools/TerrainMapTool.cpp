/*
 * Passes mouse input on to the selected landscape tool and can hold the picked point to one ground
 * axis. Pressing the button has the modifier back up the map and sets the anchor; holding it
 * applies the tool; moving the mouse updates the brush.
 */
#include "Editor/Tools/TerrainMapTool.h"

#include "Common/Prism/PressedKeys.h"
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifier.h"
#include "Editor/Tools/LandscapeTool.h"
#include "Game/App/Input/ViewportPick.h"
#include "Platform/Framework/WindowMessages.h"

#include <cmath>

void cTerrainMapTool::Activate() { m_Window.ShowEditing(true); }

void cTerrainMapTool::Deactivate() { m_Window.ShowEditing(false); }

void cTerrainMapTool::OnLButtonDown(UINT, int, int)
{
    const cLandscapeTool* selection = m_Window.GetSelection();
    if (selection && selection->GetModifier())
        selection->GetModifier()->BackupMap();
    const cViewportPick* pick = GetViewportPick();
    m_Anchored = pick && pick->GetPickedPoint(m_Anchor);
    m_LockActive = false;
}

void cTerrainMapTool::OnLButtonUp(UINT, int, int) { m_LockActive = false; }

void cTerrainMapTool::OnLButtonHeld()
{
    if (cLandscapeTool* selection = m_Window.GetSelection())
        selection->Apply();
}

void cTerrainMapTool::OnMouseMove(UINT, int, int)
{
    // The lock moves the picked point, so it has to run before the brush is updated.
    if (IsKeyPressed(VK_SHIFT))
        ApplyAxisLock();
    if (cLandscapeTool* selection = m_Window.GetSelection())
        selection->UpdateBrush();
}

void cTerrainMapTool::ApplyAxisLock()
{
    cViewportPick* pick = GetViewportPick();
    tVec3<float> point;
    if (!m_Anchored || !pick || !pick->GetPickedPoint(point))
        return;
    tVec3<float> offset = point - m_Anchor;
    if (m_LockActive)
    {
        // Only zero matters here; the sign is not used. With X locked, an offset of (8, 3) from
        // the anchor becomes (8, 0).
        if (m_LockX == 0)
            offset.x = 0;
        if (m_LockY == 0)
            offset.y = 0;
        pick->SetPickedPoint(m_Anchor + offset);
        return;
    }
    // The distance counts the climb as well: on a slope the stroke locks as
    // soon as the cursor has gone as far as it would on flat ground.
    if (!(Length(offset) > kAxisLockDistance))
        return;
    m_LockActive = true;
    // The larger ground offset picks the axis: (5, -2) locks X, while a tie such as (3, -3) goes
    // to Y. The choice then stands until the button goes up or down again.
    if (std::fabs(offset.x) > std::fabs(offset.y))
    {
        m_LockY = 0;
        m_LockX = offset.x > 0 ? 1.0f : -1.0f;
    }
    else
    {
        m_LockX = 0;
        m_LockY = offset.y > 0 ? 1.0f : -1.0f;
    }
}
