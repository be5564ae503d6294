/*
 * Turns the stored values of a pass into device state through cGfxApi and manages the layers the
 * pass owns. Apply sends the material, then the layers stage by stage, then the render states from
 * constant tables, with fog, alpha test and stencil worked out in between. The vertex shader comes
 * last because its set-up overrides texture coordinate states that belong to the layers.
 * ApplyObject relies on an earlier Apply of the same pass still being in force, since it renews
 * only layer matrices and shader constants.
 */
#include "Common/Scene/MaterialPass.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/VertexShaderSetup.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

namespace
{
// Pointers to members let one constant table serve every pass. SendStates does not look for
// kMaterialUnset, so a field belongs in a table only if it has a real default; AlphaFunc, which
// starts unset, goes through OrDefault instead.
struct cStateField
{
    D3DRENDERSTATETYPE state;
    int32_t cMaterialPassStates::*field;
};

// Sent in this order, each when it differs from the cached value.
constexpr cStateField kRasterStates[] = {
    {D3DRS_FILLMODE, &cMaterialPassStates::FillMode},
    {D3DRS_SHADEMODE, &cMaterialPassStates::ShadeMode},
    {D3DRS_CULLMODE, &cMaterialPassStates::Cull},
    {D3DRS_DITHERENABLE, &cMaterialPassStates::DitherEnable},
    {D3DRS_SPECULARENABLE, &cMaterialPassStates::SpecularEnable},
    {D3DRS_LIGHTING, &cMaterialPassStates::LightingEnable},
    {D3DRS_NORMALIZENORMALS, &cMaterialPassStates::NormalizeNormals},
    {D3DRS_LOCALVIEWER, &cMaterialPassStates::LocalViewer},
    {D3DRS_COLORVERTEX, &cMaterialPassStates::ColorVertexEnable},
};

constexpr cStateField kBlendAndDepthStates[] = {
    {D3DRS_ALPHABLENDENABLE, &cMaterialPassStates::AlphaBlendEnable},
    {D3DRS_SRCBLEND, &cMaterialPassStates::SrcBlend},
    {D3DRS_DESTBLEND, &cMaterialPassStates::DestBlend},
    {D3DRS_COLORWRITEENABLE, &cMaterialPassStates::ColorWrite},
    {D3DRS_BLENDOP, &cMaterialPassStates::BlendOp},
    {D3DRS_ZWRITEENABLE, &cMaterialPassStates::ZWriteEnable},
    {D3DRS_ZFUNC, &cMaterialPassStates::ZFunc},
    {D3DRS_ALPHATESTENABLE, &cMaterialPassStates::AlphaTestEnable},
};

constexpr cStateField kMaterialSources[] = {
    {D3DRS_DIFFUSEMATERIALSOURCE, &cMaterialPassStates::DiffuseMaterialSource},
    {D3DRS_SPECULARMATERIALSOURCE, &cMaterialPassStates::SpecularMaterialSource},
    {D3DRS_AMBIENTMATERIALSOURCE, &cMaterialPassStates::AmbientMaterialSource},
    {D3DRS_EMISSIVEMATERIALSOURCE, &cMaterialPassStates::EmissiveMaterialSource},
};

// Fog colours of blended passes whose blending would turn the camera's
// colour into something else: white where the blend multiplies the
// background, opaque black elsewhere.
constexpr uint32_t kMultiplyingFogColor = 0xFFFFFFFF;
constexpr uint32_t kBlendedFogColor = 0xFF000000;

template <size_t tCount>
void SendStates(const cMaterialPassStates& pass, const cStateField (&fields)[tCount])
{
    for (const cStateField& f : fields)
        cGfxApi::SetRenderStateIfChanged(f.state, uint32_t(pass.*f.field));
}

void SendState(D3DRENDERSTATETYPE state, int32_t value) { cGfxApi::SetRenderStateIfChanged(state, uint32_t(value)); }

// A function or operation the pass left unset goes as Direct3D's default.
int32_t OrDefault(int32_t value, int32_t fallback) { return value == kMaterialUnset ? fallback : value; }

uint32_t FogColorFor(const cMaterialPassStates& pass, uint32_t cameraColor)
{
    const int32_t src = pass.SrcBlend, dest = pass.DestBlend;
    // Ordinary alpha blending can keep the camera's colour, because fog leaves the source alpha
    // alone and the fogged colour is still weighted by it.
    if (pass.AlphaBlendEnable == 0 || (src == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA))
        return cameraColor;
    // With DESTCOLOR and ZERO the result is source times background, so a fully fogged white pixel
    // leaves the background as it was.
    if ((src == D3DBLEND_ONE && dest == D3DBLEND_SRCCOLOR) || (src == D3DBLEND_DESTCOLOR && dest == D3DBLEND_ZERO))
        return kMultiplyingFogColor;
    // With ONE and ONE, for example, full fog turns the source black, which adds nothing to the
    // background.
    return kBlendedFogColor;
}
} // namespace

cMaterialPass::cMaterialPass()
{
    // This layer counts towards kMaxLayers: seven more fit after it, and code that wants its own
    // stage 0 must call ClearLayers first.
    auto* layer = new cMaterialLayer;
    layer->ColorArg1 = D3DTA_DIFFUSE;
    layer->ColorOp = D3DTOP_SELECTARG1;
    layer->AlphaOp = D3DTOP_DISABLE;
    m_Layers.Add(layer);
}

cMaterialPass::cMaterialPass(const cMaterialPass& other)
    : cMaterialPassStates(other), m_Declaration(other.m_Declaration), m_VertexShader(other.m_VertexShader)
{
    CopyLayersFrom(other);
    Changed = true;
}

cMaterialPass& cMaterialPass::operator=(const cMaterialPass& other)
{
    // Without this test CopyLayersFrom would delete the very layers it is about to copy.
    if (this == &other)
        return *this;
    cMaterialPassStates::operator=(other);
    // The shader is replaced before the declaration, so the old declaration is still held while
    // the old shader is let go.
    m_VertexShader = other.m_VertexShader;
    m_Declaration = other.m_Declaration;
    CopyLayersFrom(other);
    Changed = true;
    return *this;
}

// Only the layers need deleting by hand. The references release themselves in reverse order of
// declaration, the shader before its declaration.
cMaterialPass::~cMaterialPass() { m_Layers.DeleteAll(); }

void cMaterialPass::CopyLayersFrom(const cMaterialPass& other)
{
    ClearLayers();
    for (const cMaterialLayer* layer : other.m_Layers)
        m_Layers.Add(new cMaterialLayer(*layer));
}

bool cMaterialPass::AddLayer(cMaterialLayer* layer)
{
    if (m_Layers.count >= kMaxLayers)
    {
        delete layer;
        return false;
    }
    m_Layers.Add(layer);
    return true;
}

void cMaterialPass::ClearLayers()
{
    m_Layers.DeleteAll();
    Changed = true;
}

void cMaterialPass::SetVertexShader(cVertexShader* shader, std::shared_ptr<const tArray<uint32_t>> declaration)
{
    m_VertexShader.Reset(shader);
    m_Declaration = std::move(declaration);
}

void cMaterialPass::Apply(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                          const void* skinOwner) const
{
    cGfxApi::SetMaterial(Material);
    for (int stage = 0; stage < m_Layers.count; ++stage)
        m_Layers[stage]->Apply(stage, object);
    // Direct3D stops at the first stage whose colour operation is disabled, so closing one stage
    // is enough: with two layers, stage 2. With eight layers there is no stage left to close.
    if (m_Layers.count < kMaxLayers)
    {
        cGfxApi::SetTextureStageStateIfChanged(m_Layers.count, D3DTSS_COLOROP, D3DTOP_DISABLE);
        cGfxApi::SetTextureStageStateIfChanged(m_Layers.count, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    SendStates(*this, kRasterStates);
    ApplyFog(camera);
    SendStates(*this, kBlendAndDepthStates);
    ApplyAlphaTest();
    ApplyStencil();
    cGfxApi::SetRenderState(D3DRS_TEXTUREFACTOR, TextureFactor);
    SendStates(*this, kMaterialSources);
    ApplyVertexShader(object, camera, lights, skinOwner);
}

void cMaterialPass::ApplyObject(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                                const void* skinOwner) const
{
    for (int stage = 0; stage < m_Layers.count; ++stage)
        m_Layers[stage]->ApplyObjectTransform(stage, object);
    SetUpShaderConstants(object, camera, lights, skinOwner);
}

void cMaterialPass::SetUpShaderConstants(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                                         const void* skinOwner) const
{
    cVertexShader* shader = m_VertexShader.Get();
    if (!shader)
        return;
    // A shader may have no set-up function. Where there is one, it can receive null for all four
    // values, which are Apply's defaults.
    if (cVertexShader::tConstantSetup setup = shader->GetConstantSetup())
        setup(*shader, {object, camera, lights, skinOwner});
}

void cMaterialPass::ApplyFog(const cCamera* camera) const
{
    // The camera is itself the fog description; a null camera converts to a null fog and switches
    // fog off.
    const cFog* fog = camera;
    if (!fog || fog->GetMode() == cFog::kModeNone)
    {
        cGfxApi::SetFogEnable(false);
        return;
    }
    cGfxApi::SetFogEnable(true);
    cGfxApi::SetFogColor(FogColorFor(*this, fog->GetColor()));
}

void cMaterialPass::ApplyAlphaTest() const
{
    // The switch itself has already gone out with kBlendAndDepthStates; the reference and function
    // have no effect while the test is off.
    if (AlphaTestEnable != 1)
        return;
    SendState(D3DRS_ALPHAREF, AlphaRef);
    SendState(D3DRS_ALPHAFUNC, OrDefault(AlphaFunc, D3DCMP_ALWAYS));
}

void cMaterialPass::ApplyStencil() const
{
    // Sent even when off, so that a stencil test enabled by an earlier pass does not carry over.
    SendState(D3DRS_STENCILENABLE, StencilEnable);
    if (StencilEnable != 1)
        return;
    SendState(D3DRS_STENCILFAIL, OrDefault(StencilFail, D3DSTENCILOP_KEEP));
    SendState(D3DRS_STENCILZFAIL, OrDefault(StencilZFail, D3DSTENCILOP_KEEP));
    SendState(D3DRS_STENCILPASS, OrDefault(StencilPass, D3DSTENCILOP_KEEP));
    SendState(D3DRS_STENCILFUNC, OrDefault(StencilFunc, D3DCMP_ALWAYS));
    // The reference and masks keep only the bits the depth buffer's stencil has.
    const int32_t bits = cGfxApi::GetStencilMask();
    // With a one-bit stencil, whose mask is 1, the default StencilMask of 255 goes out as 1 and a
    // reference of 2 as 0.
    SendState(D3DRS_STENCILREF, StencilRef & bits);
    SendState(D3DRS_STENCILMASK, StencilMask & bits);
    SendState(D3DRS_STENCILWRITEMASK, StencilWriteMask & bits);
}

void cMaterialPass::ApplyVertexShader(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                                      const void* skinOwner) const
{
    cVertexShader* shader = m_VertexShader.Get();
    // A pass without a shader leaves the device's current vertex shader setting untouched.
    if (!shader)
        return;
    SetUpShaderConstants(object, camera, lights, skinOwner);
    // A shader reads the coordinate set of each stage's own number, untransformed.
    for (int stage = 0; stage < kMaxLayers; ++stage)
    {
        cGfxApi::SetTexCoordIndex(stage, uint32_t(stage));
        cGfxApi::SetTextureStageStateIfChanged(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    cGfxApi::SetVertexShader(shader->GetHandle());
}
