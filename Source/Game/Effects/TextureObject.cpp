#include "Game/Effects/TextureObject.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/CountedReference.h"
#include "Common/System/FileFinder.h"
#include "Common/Win32/FetchedTexture.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr const char* kFrameFileMask = "\\*.tga";

// The named texture, converted, given its mip chain and on the device, with
// a reference of the caller's; null when it cannot be drawn with.
cTexture* FetchParticleTexture(const CString& name)
{
    return FetchTextureOrPassOnOnce(name, static_cast<D3DFORMAT>(cTextureObject::kFormat), true).TakeReference();
}
} // namespace

IMPLEMENT_CLASS(cTextureObject);
IMPLEMENT_CLASS(cSimpleTexture);
IMPLEMENT_CLASS(cTextureCollection);

cTexture* cTextureObject::GetFrameTexture(int) const { return nullptr; }

// ---------------------------------------------------------------- one file

void cSimpleTexture::DeclareClass(cClass1& c)
{
    c.AddProperty("FileName", &cSimpleTexture::GetFileName, &cSimpleTexture::SetFileName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}

cSimpleTexture::~cSimpleTexture()
{
    if (m_Texture)
        DropTextureReference(*m_Texture);
}

void cSimpleTexture::SetFileName(const CString& name)
{
    if (name.IsEmpty())
        return;
    m_FileName = name;
    if (m_Texture)
        DropTextureReference(*m_Texture);
    // A fetch that raises must not leave the dropped texture held.
    m_Texture = nullptr;
    // A file that is not there leaves the descriptor untextured, quietly
    // (the texture cache would report it in an error box).
    m_Texture = TextureExists(name) ? FetchParticleTexture(name) : nullptr;
}

cTexture* cSimpleTexture::GetFrameTexture(int) const { return m_Texture; }

// ---------------------------------------------------------------- a folder of frames

void cTextureCollection::DeclareClass(cClass1& c)
{
    c.AddProperty("DirName", &cTextureCollection::GetDirName, &cTextureCollection::SetDirName)
        .SetAttribute(kAttrEditor, new cDirSelectorAttribute);
}

cTextureCollection::~cTextureCollection() { ReleaseTextures(); }

void cTextureCollection::ReleaseTextures()
{
    for (cTexture* texture : m_Textures)
        if (texture)
            DropTextureReference(*texture);
    m_Textures.Clear();
}

void cTextureCollection::SetDirName(const CString& folder)
{
    m_DirName = folder;
    ReleaseTextures();
    std::vector<CString> names;
    cFileFinder finder(folder, kFrameFileMask);
    CString name;
    while (finder.Next(name))
        names.push_back(name);
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& file : names)
        m_Textures.Add(FetchParticleTexture(folder + "\\" + file));
}

cTexture* cTextureCollection::GetFrameTexture(int frame) const
{
    return frame >= 0 && frame < m_Textures.count ? m_Textures[frame] : nullptr;
}
