/*
 * Passes the view's fog settings to the device, leaving distances, density and colour untouched
 * there when the mode is none.
 */
#include "Common/Scene/Fog.h"

#include "Common/Win32/GfxApi.h"

void cFog::Apply() const
{
    cGfxApi::SetFogVertexMode(uint32_t(m_Mode));
    const bool on = m_Mode != kModeNone;
    cGfxApi::SetFogEnable(on);
    cGfxApi::SetRangeFogEnable(on);
    if (!on)
        return;
    if (m_Mode == kModeLinear)
    {
        cGfxApi::SetFogStart(m_Start);
        cGfxApi::SetFogEnd(m_End);
    }
    else
        cGfxApi::SetFogDensity(m_Density);
    cGfxApi::SetFogColor(m_Color);
}
