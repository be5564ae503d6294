// Applying a two-layer material pass the device already has, against the
// one call such an Apply still makes (SetMaterial): what the state caches'
// comparisons cost on top. The device is the recording backend with its
// material call silenced, so neither side pays for logging.
#include "Common/Scene/MaterialPass.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
class cQuietDevice : public cRecordingDevice
{
public:
    using cRecordingDevice::cRecordingDevice;
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return D3D_OK; }
};

class cQuietDirect3D : public cRecordingDirect3D
{
public:
    cQuietDirect3D() : cRecordingDirect3D(cRecordingAdapterSetup(), std::make_shared<tCallLog>()) {}
    HRESULT CreateDevice(uint32_t, D3DDEVTYPE, cDeviceWindow*, uint32_t, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override
    {
        *device = new cQuietDevice(*parameters, cRecordingAdapterSetup(), std::make_shared<tCallLog>());
        return D3D_OK;
    }
};

// The graphics layer over the quiet device for the life of one benchmark.
class cDevice
{
public:
    cDevice()
    {
        m_Previous = SetDirect3DFactory([] { return new cQuietDirect3D; });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
    }
    ~cDevice()
    {
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_Previous);
    }

private:
    tDirect3DFactory m_Previous;
};

// Texture on both stages' colour, filtered and clamped, blended and
// alpha-tested: the states of a typical model pass.
cMaterialPass TwoLayerPass()
{
    cMaterialPass pass;
    pass.ClearLayers();
    pass.AddLayer(new cMaterialLayer(nullptr, 0, 0, {D3DTA_TEXTURE, D3DTA_DIFFUSE, kMaterialUnset, D3DTOP_MODULATE},
                                     {D3DTA_TEXTURE, D3DTA_DIFFUSE, kMaterialUnset, D3DTOP_MODULATE},
                                     {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, kMaterialUnset}, 5));
    pass.AddLayer(new cMaterialLayer(nullptr, 1, 0, {D3DTA_TEXTURE, D3DTA_CURRENT, kMaterialUnset, D3DTOP_MODULATE},
                                     {kMaterialUnset, kMaterialUnset, kMaterialUnset, D3DTOP_DISABLE},
                                     {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, kMaterialUnset}, 4));
    pass.AlphaBlendEnable = 1;
    pass.SrcBlend = D3DBLEND_SRCALPHA;
    pass.DestBlend = D3DBLEND_INVSRCALPHA;
    pass.AlphaTestEnable = 1;
    pass.AlphaFunc = D3DCMP_GREATER;
    return pass;
}
} // namespace

static void BM_SetMaterialOnly(benchmark::State& state)
{
    const cDevice device;
    const cMaterialPass pass = TwoLayerPass();
    for (auto _ : state)
        cGfxApi::SetMaterial(pass.Material);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SetMaterialOnly);

static void BM_ApplyUnchangedTwoLayerPass(benchmark::State& state)
{
    const cDevice device;
    const cMaterialPass pass = TwoLayerPass();
    pass.Apply();
    for (auto _ : state)
        pass.Apply();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ApplyUnchangedTwoLayerPass);
