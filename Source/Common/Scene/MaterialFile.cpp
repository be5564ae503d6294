/*
 * Fills a pass from its section of a parsed material file. A cPassReader serves one pass: it walks
 * the child sections in file order, collecting layers and the vertex declaration, then loads the
 * vertex shader against that declaration, and reads the keys last. Plain keys go through tables of
 * member pointers, with the field's present value as the fallback, so defaults and model overrides
 * survive where the file gives nothing usable. Trouble either throws, leaving a half-read pass for
 * the caller to discard, or costs just a layer or the shader and is logged.
 */
#include "Common/Scene/MaterialFile.h"

#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/VertexShaderSetup.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/LogChannel.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Win32/PathResolver.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Tokens of one pass's vertex declaration, end tokens included.
constexpr int kMaxDeclarationTokens = 256;
// The scene's render lists.
constexpr int32_t kRenderListCount = 4;

constexpr const char* kLayerSection = "Layer";
constexpr const char* kFormatSection = "VertexFormat";
constexpr const char* kStreamItem = "Stream";
constexpr const char* kRegisterItem = "Reg";

constexpr const char* kBadRenderList = "RenderEffect %d names no render list (0 to 3)";
constexpr const char* kLayersDropped = "Material %s: a pass has more than 8 layers; the others are dropped";
constexpr const char* kLongDeclaration =
    "Material %s: a pass declares more than 256 vertex declaration tokens; it gets no vertex shader";
constexpr const char* kNoDeclaration = "The vertex shader %s of a pass has no VertexFormat";
constexpr const char* kOutsideName = "Material %s: %s leaves the data tree and is not used";

// The value a number of the file stands for as an int32: truncated toward
// zero, saturated beyond the int32 range. Not for NaN.
int32_t Saturated(float value)
{
    // The tests come before the cast because converting a float outside the int32 range is
    // undefined in C++. 2.9 gives 2, -2.9 gives -2, and 3000000000 gives 2147483647.
    constexpr float kLimit = 2147483648.0f; // 2^31, the first float above int32
    if (value >= kLimit)
        return std::numeric_limits<int32_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

int32_t ReadInt(const cIAItem& item, int index, int32_t current)
{
    // NaN has to be sorted out here, since it fails both range tests of Saturated and would reach
    // the cast.
    const float value = item.GetNumber(index);
    return std::isnan(value) ? current : Saturated(value);
}

float ReadFloat(const cIAItem& item, int index, float current)
{
    const float value = item.GetNumber(index);
    return std::isnan(value) ? current : value;
}

bool IsNamed(const cIASection& section, const char* name) { return section.Name().Compare(name) == 0; }
bool IsNamed(const cIAItem& item, const char* name) { return item.Name().Compare(name) == 0; }

// One row ties a key of a "Layer" section to the field it fills. A further integer key needs only
// a row in the table below.
struct cLayerKey
{
    const char* key;
    int32_t cMaterialLayer::*field;
};

constexpr cLayerKey kLayerKeys[] = {
    {"TexCoordIndex", &cMaterialLayer::TexCoordIndex},
    {"TextureTransformFlags", &cMaterialLayer::TextureTransformFlags},
    {"TextureTransformMode", &cMaterialLayer::TextureTransformMode},
    {"TextureTransformMatrix", &cMaterialLayer::TextureTransformMatrix},
    {"ColorArg1", &cMaterialLayer::ColorArg1},
    {"ColorArg2", &cMaterialLayer::ColorArg2},
    {"ColorArg0", &cMaterialLayer::ColorArg0},
    {"ColorOp", &cMaterialLayer::ColorOp},
    {"AlphaArg1", &cMaterialLayer::AlphaArg1},
    {"AlphaArg2", &cMaterialLayer::AlphaArg2},
    {"AlphaArg0", &cMaterialLayer::AlphaArg0},
    {"AlphaOp", &cMaterialLayer::AlphaOp},
    {"ResultArg", &cMaterialLayer::ResultArg},
    {"TextureAddressU", &cMaterialLayer::TextureAddressU},
    {"TextureAddressV", &cMaterialLayer::TextureAddressV},
    {"TextureAddressW", &cMaterialLayer::TextureAddressW},
    {"Filter", &cMaterialLayer::Filter},
};

// As cLayerKey, for the integer keys of a pass. The fields belong to the base cMaterialPassStates,
// and the pointers apply to a cMaterialPass as well.
struct cPassKey
{
    const char* key;
    int32_t cMaterialPassStates::*field;
    bool isState; // a render state: reading it marks the pass changed
};

// The first three rows are not device states, so a pass that gives only those is not marked as
// changed.
constexpr cPassKey kPassKeys[] = {
    {"Detail", &cMaterialPassStates::Detail, false},
    {"AlphaSort", &cMaterialPassStates::AlphaSort, false},
    {"RenderEffect", &cMaterialPassStates::RenderEffect, false},
    {"FillMode", &cMaterialPassStates::FillMode, true},
    {"ShadeMode", &cMaterialPassStates::ShadeMode, true},
    {"Cull", &cMaterialPassStates::Cull, true},
    {"DitherEnable", &cMaterialPassStates::DitherEnable, true},
    {"SpecularEnable", &cMaterialPassStates::SpecularEnable, true},
    {"LightingEnable", &cMaterialPassStates::LightingEnable, true},
    {"NormalizeNormals", &cMaterialPassStates::NormalizeNormals, true},
    {"LocalViewer", &cMaterialPassStates::LocalViewer, true},
    {"ColorVertexEnable", &cMaterialPassStates::ColorVertexEnable, true},
    {"AlphaBlendEnable", &cMaterialPassStates::AlphaBlendEnable, true},
    {"SrcBlend", &cMaterialPassStates::SrcBlend, true},
    {"DestBlend", &cMaterialPassStates::DestBlend, true},
    {"ColorWrite", &cMaterialPassStates::ColorWrite, true},
    {"BlendOp", &cMaterialPassStates::BlendOp, true},
    {"ZWriteEnable", &cMaterialPassStates::ZWriteEnable, true},
    {"ZFunc", &cMaterialPassStates::ZFunc, true},
    {"AlphaTestEnable", &cMaterialPassStates::AlphaTestEnable, true},
    {"AlphaRef", &cMaterialPassStates::AlphaRef, true},
    {"AlphaFunc", &cMaterialPassStates::AlphaFunc, true},
    {"StencilEnable", &cMaterialPassStates::StencilEnable, true},
    {"StencilFail", &cMaterialPassStates::StencilFail, true},
    {"StencilZFail", &cMaterialPassStates::StencilZFail, true},
    {"StencilPass", &cMaterialPassStates::StencilPass, true},
    {"StencilFunc", &cMaterialPassStates::StencilFunc, true},
    {"StencilRef", &cMaterialPassStates::StencilRef, true},
    {"StencilMask", &cMaterialPassStates::StencilMask, true},
    {"StencilWriteMask", &cMaterialPassStates::StencilWriteMask, true},
    {"DiffuseMaterialSource", &cMaterialPassStates::DiffuseMaterialSource, true},
    {"SpecularMaterialSource", &cMaterialPassStates::SpecularMaterialSource, true},
    {"AmbientMaterialSource", &cMaterialPassStates::AmbientMaterialSource, true},
    {"EmissiveMaterialSource", &cMaterialPassStates::EmissiveMaterialSource, true},
};

// Ties a colour key to the member of the Direct3D surface that its four numbers fill.
struct cColorKey
{
    const char* key;
    D3DCOLORVALUE D3DMATERIAL8::*field;
};

constexpr cColorKey kColorKeys[] = {
    {"AmbientColor", &D3DMATERIAL8::Ambient},
    {"DiffuseColor", &D3DMATERIAL8::Diffuse},
    {"SpecularColor", &D3DMATERIAL8::Specular},
    {"EmissiveColor", &D3DMATERIAL8::Emissive},
};

// Reads one pass: its sections first, then its keys.
class cPassReader
{
public:
    cPassReader(const cMaterialSource& source, cMaterialPass& pass) : m_Source(source), m_Pass(pass) {}

    void Read(const cIASection& section)
    {
        // Layers and declaration tokens are appended as they are met, so file order decides the
        // stage of a layer and the place of a token. Sections with other names are skipped.
        for (int i = 0; i < section.GetSectionCount(); ++i)
        {
            const cIASection& child = *section.GetSectionAt(i);
            if (IsNamed(child, kLayerSection))
                ReadLayer(child);
            else if (IsNamed(child, kFormatSection))
                ReadVertexFormat(child);
        }
        // Needs the loop above to be finished: the shader is loaded with the complete declaration,
        // wherever its sections stand among the layers.
        ReadVertexShader(section);
        ReadKeys(section);
    }

private:
    void ReadLayer(const cIASection& section)
    {
        // The check precedes the reading, so a ninth layer is not even built. The flag keeps it to
        // one warning per pass, however many layers follow.
        if (m_Pass.GetLayerCount() == cMaterialPass::kMaxLayers)
        {
            if (!m_LayersDropped)
                WarningLog.Printf(kLayersDropped, m_Source.fileName.GetString());
            m_LayersDropped = true;
            return;
        }
        auto layer = std::make_unique<cMaterialLayer>();
        // Walks the table rather than the section's items: unknown items are ignored, and a key
        // that is absent keeps the new layer's default.
        for (const cLayerKey& key : kLayerKeys)
            if (const cIAItem* item = section.GetItem(key.key))
                (*layer).*key.field = ReadInt(*item, 0, (*layer).*key.field);
        // Kept out of the table because the number chooses a texture instead of filling a field.
        // The NaN test is needed here since Saturated is called directly.
        if (const cIAItem* item = section.GetItem("TextureSource"); item && !std::isnan(item->GetNumber(0)))
            layer->SetTexture(TextureFor(Saturated(item->GetNumber(0))));
        m_Pass.AddLayer(layer.release());
    }

    // The list entry a "TextureSource" number chooses: directly, or through
    // the first binding of a model material that names it.
    cTexture* TextureFor(int32_t textureSource) const
    {
        // Without a model, source 1 takes texture 1. With a binding of textureSource 1 to
        // textureIndex 3 it takes texture 3, and a source that no binding names stays at -1 and
        // gets no texture.
        int32_t entry = textureSource;
        if (m_Source.overrides)
        {
            entry = -1;
            for (const cMaterialTextureBinding& binding : m_Source.overrides->bindings)
                if (binding.textureSource == textureSource)
                {
                    entry = binding.textureIndex;
                    break;
                }
        }
        const tArray<cTexture*>* textures = m_Source.textures;
        // Both the file's number and the model's index are unchecked up to this point; a missing
        // list or an index outside it gives null, a layer without a texture.
        return textures && entry >= 0 && entry < textures->count ? (*textures)[entry] : nullptr;
    }

    void ReadVertexFormat(const cIASection& section)
    {
        // Set even for an empty section, which still yields a declaration of just the end token.
        m_HasFormat = true;
        // Counts the accepted "Reg" items of this section, including those that name their
        // register. Three items giving a type alone, a type with register 5, and a type alone go
        // to registers 0, 5 and 2. A "Stream" item does not restart the count.
        uint32_t nextRegister = 0;
        for (int i = 0; i < section.GetItemCount(); ++i)
        {
            const cIAItem& item = *section.GetItemAt(i);
            if (IsNamed(item, kStreamItem))
                Append(D3DVSD_STREAM(uint32_t(ReadInt(item, 0, 0))));
            else if (IsNamed(item, kRegisterItem) && (item.GetValueCount() == 1 || item.GetValueCount() == 2))
            {
                const uint32_t type = uint32_t(ReadInt(item, 0, 0));
                const uint32_t reg = item.GetValueCount() == 2 ? uint32_t(ReadInt(item, 1, 0)) : nextRegister;
                Append(D3DVSD_REG(reg, type));
                ++nextRegister;
            }
        }
        // Goes through the same limit as the other tokens: 255 tokens and the end token fit, while
        // 256 tokens leave no room for it and make the declaration too long.
        Append(D3DVSD_END);
    }

    void Append(uint32_t token)
    {
        // Tokens past the limit are dropped, so the array may lack its end token. m_TooLong
        // therefore has to stop ReadVertexShader from handing it on.
        if (m_Declaration->count == kMaxDeclarationTokens)
        {
            if (!m_TooLong)
                WarningLog.Printf(kLongDeclaration, m_Source.fileName.GetString());
            m_TooLong = true;
            return;
        }
        m_Declaration->Add(token);
    }

    void ReadVertexShader(const cIASection& section)
    {
        const cIAItem* item = section.GetItem("VertexShader");
        // Tested before the missing-format error and before the load, so an overlong declaration
        // costs the shader but not the material, and the shader file is not opened.
        if (!item || m_TooLong)
            return;
        const CString name = item->GetString(0);
        // Without a declaration the shader's inputs are not known: the
        // material would draw its meshes with whatever the stream holds.
        if (!m_HasFormat)
        {
            CString detail;
            detail.Format(kNoDeclaration, name.GetString());
            throw cFileException(0, m_Source.fileName, detail);
        }
        // The tokens go over as a bare pointer without a count; the end token is what marks where
        // they stop.
        cVertexShader* shader = cVertexShader::Load(m_Declaration->data, name);
        // A null result is no error: the pass goes on without a vertex shader, and its setup key
        // is not looked at.
        if (!shader)
            return;
        if (const cIAItem* setup = section.GetItem("VertexShaderSetup"))
            shader->SetConstantSetup(FindVertexShaderSetup(setup->GetString(0)));
        // Sharing the array lets it outlive this reader, which is gone as soon as the pass has
        // been read.
        m_Pass.SetVertexShader(shader, m_Declaration);
    }

    void ReadKeys(const cIASection& section)
    {
        for (const cPassKey& key : kPassKeys)
            if (const cIAItem* item = section.GetItem(key.key))
            {
                m_Pass.*key.field = ReadInt(*item, 0, m_Pass.*key.field);
                // Only ever turns the flag on, so the mark that model overrides set earlier stays.
                // A state key counts as read even when its number is NaN and the value stays the
                // same.
                m_Pass.Changed = m_Pass.Changed || key.isState;
            }
        // The scene has no list for it: the pass would be drawn in a list
        // the designer did not choose.
        if (m_Pass.RenderEffect < 0 || m_Pass.RenderEffect >= kRenderListCount)
        {
            CString detail;
            detail.Format(kBadRenderList, m_Pass.RenderEffect);
            throw cFileException(0, m_Source.fileName, detail);
        }
        if (const cIAItem* item = section.GetItem("TextureFactor"))
        {
            // The present colour goes in as the fallback for the single channels, so a NaN in one
            // of them keeps just that channel.
            m_Pass.TextureFactor = PackedColor(*item, m_Pass.TextureFactor);
            m_Pass.Changed = true;
        }
        ReadSurface(section);
    }

    // Alpha, red, green and blue, the low 8 bits of each number.
    static uint32_t PackedColor(const cIAItem& item, uint32_t current)
    {
        uint32_t packed = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The shifts are 24, 16, 8 and 0. The numbers 255, 128, 0 and 300 give 0xFF80002C,
            // because 300 keeps only its low 8 bits, 44. Converting to unsigned before the shift
            // keeps a channel of 128 or more from overflowing a signed int.
            const int shift = 24 - 8 * i;
            const int32_t channel = ReadInt(item, i, int32_t(current >> shift & 0xFF));
            packed |= (uint32_t(channel) & 0xFF) << shift;
        }
        return packed;
    }

    void ReadSurface(const cIASection& section)
    {
        D3DMATERIAL8& surface = m_Pass.Material;
        for (const cColorKey& key : kColorKeys)
            if (const cIAItem* item = section.GetItem(key.key))
            {
                // Red, green, blue, then alpha: unlike "TextureFactor", where alpha comes first.
                // The channels are floats taken as given, without clamping or rounding.
                float* channels[4] = {&(surface.*key.field).r, &(surface.*key.field).g, &(surface.*key.field).b,
                                      &(surface.*key.field).a};
                for (int i = 0; i < 4; ++i)
                    *channels[i] = ReadFloat(*item, i, *channels[i]);
            }
        if (const cIAItem* item = section.GetItem("Power"))
        {
            // The power is cut to a whole number although the field is a float: 12.7 becomes 12.
            const float power = item->GetNumber(0);
            if (!std::isnan(power))
                surface.Power = float(Saturated(power));
        }
    }

    // Both are references to the caller's objects, so a reader must not outlive the call it is
    // made in.
    const cMaterialSource& m_Source;
    cMaterialPass& m_Pass;
    // Kept by the pass with its shader, which does not own it.
    std::shared_ptr<tArray<uint32_t>> m_Declaration = std::make_shared<tArray<uint32_t>>();
    // These flags and the declaration start afresh with each reader. Reusing one for a second pass
    // would append to the first pass's tokens and carry its limits over.
    bool m_HasFormat = false;
    bool m_TooLong = false;
    bool m_LayersDropped = false;
};
} // namespace

void ReadMaterialPass(const cIASection& section, const cMaterialSource& source, cMaterialPass& pass)
{
    // The temporary lasts until Read returns, which gives each pass its own declaration and
    // warning flags.
    cPassReader(source, pass).Read(section);
}

bool RefuseOutsideName(const CString& materialFile, const CString& name)
{
    try
    {
        // Only whether this throws matters; the resolved path is dropped. Any cPathError counts as
        // a refusal, and other exceptions pass through to the caller.
        cPathResolver::Instance().Resolve(name, ePathOrigin::eOutside);
        return false;
    }
    catch (const cPathError&)
    {
        WarningLog.Printf(kOutsideName, materialFile.GetString(), name.GetString());
        return true;
    }
}
