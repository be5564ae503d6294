// A recording device that records no state and draws nothing: benchmarks
// measure what the program does around the device, not the recording.
#pragma once

#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include <memory>

// The overrides answer D3D_OK without calling the base, so neither the log nor the base's state
// changes through them. Calls not overridden here still behave as in cRecordingDevice.
class cQuietDevice : public cRecordingDevice
{
public:
    using cRecordingDevice::cRecordingDevice;
    HRESULT SetRenderState(D3DRENDERSTATETYPE, uint32_t) override { return D3D_OK; }
    HRESULT SetTextureStageState(uint32_t, D3DTEXTURESTAGESTATETYPE, uint32_t) override { return D3D_OK; }
    HRESULT SetTexture(uint32_t, IDirect3DBaseTexture8*) override { return D3D_OK; }
    HRESULT SetVertexShader(uint32_t) override { return D3D_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, const void*, uint32_t) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, uint32_t, uint32_t, const void*, D3DFORMAT, const void*,
                                   uint32_t) override
    {
        return D3D_OK;
    }
};

// Makes quiet devices.
class cQuietDirect3D : public cRecordingDirect3D
{
public:
    cQuietDirect3D() : cRecordingDirect3D(cRecordingAdapterSetup(), std::make_shared<tCallLog>()) {}
    // The parameters are dereferenced unchecked, so they must not be null. The new device goes to
    // the caller through the out pointer, with a fresh call log of its own rather than the one the
    // constructor gave the base.
    HRESULT CreateDevice(uint32_t, D3DDEVTYPE, cDeviceWindow*, uint32_t, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override
    {
        *device = new cQuietDevice(*parameters, cRecordingAdapterSetup(), std::make_shared<tCallLog>());
        return D3D_OK;
    }
};
