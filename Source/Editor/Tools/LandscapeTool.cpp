/*
 * Swaps the current brush and modifier, telling the outgoing one before the incoming one, and
 * hands cursor updates and applications on to them.
 */
#include "Editor/Tools/LandscapeTool.h"

#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifier.h"
#include "Editor/Tools/LandscapeWorld.h"
#include "Game/Terrain/LandscapeColorCoder.h"

void cLandscapeTool::SetBrush(cLandscapeBrush* brush)
{
    if (m_Brush)
        m_Brush->HideProperties();
    m_Brush = brush;
    if (m_Brush)
        m_Brush->ShowProperties();
    else if (m_World.coder)
        m_World.coder->SetBrush(nullptr);
}

void cLandscapeTool::SetModifier(cLandscapeModifier* modifier)
{
    if (m_Modifier)
        m_Modifier->Deactivate();
    m_Modifier = modifier;
    if (m_Modifier)
        m_Modifier->Activate();
}

void cLandscapeTool::UpdateBrush()
{
    if (m_Brush)
        m_Brush->UpdateFromCursor();
}

void cLandscapeTool::Apply()
{
    // Without a brush nothing happens; a null modifier or mesh is passed on as it is.
    if (m_Brush)
        ApplyLandscapeBrush(*m_Brush, m_Modifier, m_World.mesh);
}
