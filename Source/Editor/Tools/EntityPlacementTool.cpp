/*
 * Turns a left click into a new entity. The prototype is checked first, then the ground point is
 * found, snapped and given a height, and only then is a copy made, so an early return leaves no
 * copy behind.
 */
#include "Editor/Tools/EntityPlacementTool.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/Entities/Entity.h"

#include <cmath>

void cEntityPlacementTool::Activate()
{
    m_Host.ShowListBars(true);
    m_Host.ClearBrush();
}

void cEntityPlacementTool::Deactivate() { m_Host.ShowListBars(false); }

void cEntityPlacementTool::OnLButtonDown(UINT flags, int, int)
{
    if ((flags & kRightButtonFlag) == 0)
        Place();
}

cEntity* cEntityPlacementTool::Place()
{
    cEntity& prototype = m_Host.GetCurrentPrototype();
    if (prototype.GetClass()->GetAttribute(kAttrNotPlaceable))
    {
        m_Host.ShowMessage(kNotPlaceable);
        return nullptr;
    }
    // Without a ground point under the cursor there is nowhere to place.
    tVec3<float> point{0, 0, 0};
    const cViewportPick* pick = GetViewportPick();
    if (!pick || !pick->GetPickedPoint(point))
        return nullptr;
    if (m_Host.IsSnapOn())
    {
        // The middle of the unit cell, below zero too: 3.7 becomes 3.5 and -0.2 becomes -0.5.
        point.x = std::floor(point.x) + 0.5f;
        point.y = std::floor(point.y) + 0.5f;
    }
    // Sampled after snapping, so that the height belongs to the final x and y.
    point.z = m_Host.SampleHeightMap(point.x, point.y);
    auto* copy = static_cast<cEntity*>(prototype.Clone(&cEntity::kShareCompanions));
    // Name and position are set before Init runs.
    copy->SetName(m_Host.MakeUniqueName(prototype));
    copy->SetPos(point);
    copy->Init();
    m_Host.OnPlaced(*copy);
    return copy;
}
