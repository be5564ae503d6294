/*
 * Builds a material's passes from its parsed file and manages their lifetime. Load gets the file
 * from the cache, lets ReadTechnique turn the "Pass" sections into a separate list, and swaps that
 * list in only once the whole file has been read. A new pass takes the model's states first, then
 * the file's keys, then the specular fallback, so a later step can override an earlier one. The
 * material owns its passes, so copying it duplicates them.
 */
#include "Common/Scene/Material.h"

#include "Common/Scene/MaterialFile.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <memory>
#include <vector>

namespace
{
constexpr const char* kTechniqueSection = "Technique";
constexpr const char* kPassSection = "Pass";
constexpr const char* kNoTechnique = "The material has no Technique section";

using tPassList = std::vector<std::unique_ptr<cMaterialPass>>;

CString NameOf(const CString& fileName)
{
    // "a/b.mat" becomes "A/B.MAT", the slash is at 1, and the name is "B.MAT". Only '/' separates
    // folders here.
    CString name = fileName;
    name.MakeUpper();
    const int slash = name.ReverseFind('/');
    return slash < 0 ? name : name.Mid(slash + 1);
}

void ApplyOverrides(const cMaterialOverrides& overrides, cMaterialPass& pass)
{
    // The texture bindings are not applied here; the layers look them up while the file is read.
    pass.SrcBlend = overrides.SrcBlend;
    pass.DestBlend = overrides.DestBlend;
    pass.Cull = overrides.Cull;
    pass.ZWriteEnable = overrides.ZWriteEnable;
    pass.ZFunc = overrides.ZFunc;
    pass.AlphaBlendEnable = overrides.AlphaBlendEnable;
    pass.LightingEnable = overrides.LightingEnable;
    pass.Material = overrides.surface;
    pass.Changed = true;
}

// A layer that reads the specular colour needs a device that takes it as a
// stage argument. Without one, a pass needing it in its first layer is not
// drawn by meshes, and a second layer passes the current colour on instead.
void ApplySpecularFallback(cMaterialPass& pass)
{
    for (int i = 0; i < pass.GetLayerCount(); ++i)
    {
        cMaterialLayer& layer = pass.GetLayer(i);
        if (layer.ColorArg1 != D3DTA_SPECULAR && layer.ColorArg2 != D3DTA_SPECULAR)
            continue;
        // The order of the tests matters: the fallbacks concern only devices that fail the first
        // one. There, layers from the third on stay as they were read.
        if (cGfxApi::Validates())
            pass.LayerArgumentFlags |= cMaterialPass::kSpecularArgument;
        else if (i == 0)
            pass.LayerArgumentFlags = cMaterialPass::kNeedsSpecularArgument;
        else if (i == 1)
        {
            layer.ColorArg1 = D3DTA_CURRENT;
            layer.ColorArg2 = D3DTA_CURRENT;
            layer.ColorOp = D3DTOP_SELECTARG1;
            layer.AlphaOp = D3DTOP_DISABLE;
        }
    }
}

tPassList ReadTechnique(const cIASection& technique, const cMaterialSource& source)
{
    // Holding the passes in unique_ptrs frees the finished ones and the half-read one when a later
    // section throws.
    tPassList passes;
    for (int i = 0; i < technique.GetSectionCount(); ++i)
    {
        const cIASection& section = *technique.GetSectionAt(i);
        if (section.Name().Compare(kPassSection) != 0)
            continue;
        auto pass = std::make_unique<cMaterialPass>();
        // Must come before ReadMaterialPass, or the model's states would overwrite the file's
        // keys.
        if (source.overrides)
            ApplyOverrides(*source.overrides, *pass);
        // The reader appends layers, so the list has to be empty for the file's first layer to
        // become stage 0.
        pass->ClearLayers();
        ReadMaterialPass(section, source, *pass);
        ApplySpecularFallback(*pass);
        passes.push_back(std::move(pass));
    }
    return passes;
}
} // namespace

cMaterial::cMaterial() { m_Passes.Add(new cMaterialPass); }

cMaterial::cMaterial(const CString& fileName, const tArray<cTexture*>* textures, const cMaterialOverrides* overrides,
                     bool reload)
{
    Load(fileName, textures, overrides, reload);
}

cMaterial::cMaterial(const cMaterial& other) : tCloneableClass<cRoot>(other) { CopyPassesFrom(other); }

cMaterial& cMaterial::operator=(const cMaterial& other)
{
    // Assigning a material to itself would otherwise delete the passes it is about to copy.
    if (this != &other)
        CopyPassesFrom(other);
    return *this;
}

cMaterial::~cMaterial() { ClearPasses(); }

void cMaterial::CopyPassesFrom(const cMaterial& other)
{
    ClearPasses();
    for (const cMaterialPass* pass : other.m_Passes)
        m_Passes.Add(new cMaterialPass(*pass));
    m_Name = other.m_Name;
}

void cMaterial::ClearPasses() { m_Passes.DeleteAll(); }

void cMaterial::DropReference()
{
    // The object may be gone after Release, so nothing may touch a member behind it.
    if (m_RefCount > 0 && --m_RefCount == 0)
        Release();
}

void cMaterial::Load(const CString& fileName, const tArray<cTexture*>* textures, const cMaterialOverrides* overrides,
                     bool reload)
{
    RefuseNameOutsideData(fileName);
    cInfFileCache& cache = *cInfFileCache::Instance();
    // Has to precede Get, which could otherwise return the entry parsed earlier.
    if (reload)
        cache.Remove(kFileGroup, fileName);
    const cIASection* technique = cache.Get(kFileGroup, fileName)->GetRoot()->GetSection(kTechniqueSection);
    // Like a missing file: a material without passes would draw nothing.
    if (!technique)
        throw cFileException(0, fileName, kNoTechnique);
    // Everything in the file that can throw is behind us after this call; the old name and passes
    // are untouched until then.
    tPassList passes = ReadTechnique(*technique, {fileName, textures, overrides});
    m_Name = NameOf(fileName);
    ClearPasses();
    for (std::unique_ptr<cMaterialPass>& pass : passes)
        m_Passes.Add(pass.release());
}
