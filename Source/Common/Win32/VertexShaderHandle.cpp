/*
 * Deletes a shader only when its stored device generation is the current one, then stamps the new
 * handle likewise.
 */
#include "Common/Win32/VertexShaderHandle.h"

#include "Common/Win32/GfxApi.h"

bool cVertexShaderHandle::IsCurrent() const { return m_Generation == cGfxApi::GetDeviceGeneration(); }

void cVertexShaderHandle::Reset(uint32_t handle)
{
    if (m_Handle != 0 && IsCurrent())
        cGfxApi::DeleteVertexShader(m_Handle);
    m_Handle = handle;
    m_Generation = cGfxApi::GetDeviceGeneration();
}
