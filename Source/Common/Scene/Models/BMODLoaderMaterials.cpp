// The loader's texture and material chunks.
#include "Common/Scene/Models/BMODLoader.h"

#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/MaterialFile.h"
#include "Common/Scene/Models/BmodFormat.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/DirFinder.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Where the material files of models are.
const char* const kMaterialsFolder = "SHADERS/MATERIALS/";
// The ship material made for adapters without pixel shaders, and the one
// that takes its place on an adapter with pixel shaders 1.0 or later.
const char* const kShipMaterial = "BIGSHIP.MAT";
const char* const kShipPixelShaderMaterial = "BIGSHIP_GEF3+.MAT";
constexpr uint32_t kFirstPixelShaderVersion = 0x100;
// Cloud textures named without a folder live here.
const char* const kCloudsFolder = "GFX\\TEXTURES\\CLOUDS\\";
// A cloud texture whose name holds this is a bump map, held as V8U8.
const char* const kBumpMapMark = "_EMBM";
// A cloud sprite: position, size, colour, roll.
constexpr int kCloudSpriteSize = 24;

// Switches the file index off while the texture cache looks for a file the
// model names, so the disk is asked; back on however the look-up ends.
class cDiskLookup
{
public:
    cDiskLookup() { cDirFinder::Instance()->SetReady(false); }
    ~cDiskLookup() { cDirFinder::Instance()->SetReady(true); }
    cDiskLookup(const cDiskLookup&) = delete;
    cDiskLookup& operator=(const cDiskLookup&) = delete;
};

// The name up to and including its last '.', empty without one.
CString UpToLastDot(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Left(dot + 1);
}

// The texture with its whole mip chain on the device, with a reference of
// the caller's; null for a missing one, which the cache has reported, and
// for one that cannot be read, passed on naming its file.
cTexture* FetchModelTexture(const CString& name)
{
    const cDiskLookup lookup;
    return FetchTextureOrPassOn(name, D3DFMT_A8R8G8B8, true).TakeReference();
}
} // namespace

void cBMODLoader::ReadTexture()
{
    ReadInt();
    const CString name = ToUpper(m_Folder + UpToLastDot(ReadString()));
    // The model draws without a texture it cannot have.
    m_Textures.Add(FetchModelTexture(name));
}

void cBMODLoader::ReadMaterial()
{
    ReadInt();
    CString name = ReadUpperString();
    if (name == kShipMaterial && cGfxApi::GetCaps() >= kFirstPixelShaderVersion)
        name = kShipPixelShaderMaterial;
    cMaterialOverrides overrides;
    const int32_t bindingCount = ReadInt();
    CheckRecords(bindingCount, bmod::kBindingSize);
    for (int32_t i = 0; i < bindingCount; ++i)
    {
        cMaterialTextureBinding binding;
        binding.textureIndex = ReadInt();
        binding.texCoordIndex = ReadInt();
        binding.addressU = ReadInt();
        binding.addressV = ReadInt();
        binding.textureSource = ReadInt();
        overrides.bindings.Add(binding);
    }
    for (int32_t* state : {&overrides.SrcBlend, &overrides.DestBlend, &overrides.ZFunc, &overrides.Cull,
                           &overrides.ZWriteEnable, &overrides.AlphaBlendEnable, &overrides.LightingEnable})
        *state = ReadInt();
    static_assert(sizeof overrides.surface == bmod::kSurfaceSize);
    ReadBytes(&overrides.surface, sizeof overrides.surface);

    // Without a file the material keeps its default pass.
    auto material = std::make_unique<cMaterial>();
    if (!name.IsEmpty())
        material->Load(kMaterialsFolder + name, &m_Textures, &overrides, false);
    Definition().AddMaterial(material.release());
}

void cBMODLoader::ReadClouds(cBaseManager3dRoot& parent, int64_t)
{
    const int32_t count = ReadInt();
    const CString materialName = ReadUpperString();
    CString textureName = ReadUpperString();
    CheckRecords(count, kCloudSpriteSize);
    auto* group = new cBaseSpriteGroup;
    // Filed first: from here the parent owns the group, whatever fails next.
    group->SetManager(&parent);
    group->SetMatrixParent(&parent);
    if (textureName.Find('/') < 0 && textureName.Find('\\') < 0)
        textureName = kCloudsFolder + textureName;
    const cFetchedTexture fetched =
        FetchTextureOrPassOn(textureName, textureName.Find(kBumpMapMark) >= 0 ? D3DFMT_V8U8 : D3DFMT_A8R8G8B8, true);
    cTexture* texture = fetched.Get();
    tArray<cTexture*> textures;
    if (texture)
    {
        // The group holds the texture twice, as its two animation frames.
        group->AddTexture(fetched.TakeReference());
        group->AddTexture(fetched.TakeReference());
        textures.Add(texture);
        textures.Add(texture);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        SpriteRecord sprite;
        tVec3<float> position;
        ReadVector(position);
        sprite.x = position.x, sprite.y = position.y, sprite.z = position.z;
        sprite.distance = 0;
        sprite.size = ReadFloat();
        sprite.colour = uint32_t(ReadInt());
        sprite.roll = ReadFloat();
        sprite.sinRoll = std::sin(sprite.roll);
        sprite.cosRoll = std::cos(sprite.roll);
        group->AddSprite(sprite);
    }
    auto material = std::make_unique<cMaterial>(kMaterialsFolder + materialName, &textures, nullptr, false);
    if (texture && material->GetPassCount() > 0 && material->GetPass(0).GetLayerCount() > 0)
        material->GetPass(0).GetLayer(0).SetTexture(texture);
    group->SetMaterial(material.release());
}
