// The texture cache: one cTexture per resolved texture file, shared by all
// its holders (cGfxApi::GetTexture).
//
// A texture name as data writes it ("Gfx\Textures\Rock.TGA") is turned into
// one existing file, trying the DDS file before the TGA file and the
// language's graphics folder before the common one. The cache holds no
// reference of its own: a texture leaves it when its last holder gives it
// back (the buffer's destructor asks the cache to forget its name). A
// device reset walks the cache to release and recreate the textures of the
// default pool.
#pragma once

#include "Common/System/HashMap.h"
#include "Common/Win32/GfxApi.h"

class cTexture;

class cTextureCache : public iGfxTextureCache
{
public:
    // Leaves the graphics layer when it is the cache registered there, so
    // that textures ended after it (at exit) do not reach it.
    ~cTextureCache() override;
    // Buckets of the map of textures by resolved path.
    static constexpr int kBuckets = 251;

    void ForEach(const std::function<void(cGfxApiBuffer&)>& visit) override;
    void RemoveIfPresent(const CString& name) override;

    cTexture* Find(const CString& path) const;
    void Add(const CString& path, cTexture* texture);
    int GetCount() const { return m_Textures.GetCount(); }

    // A texture made in memory (a render target), found by GetTexture and
    // the materials under a name that no file gives (any case), until it is
    // removed, destroyed or replaced by another texture of that name. The
    // table holds no reference.
    void AddNamed(const CString& name, cTexture& texture);
    void RemoveNamed(cTexture& texture);
    cTexture* FindNamed(const CString& name) const;

    // The error report of a name no file matches (its stem): the assertion
    // text on the error channel, whose box the program gets over, the
    // first time in a data tree only; the caller goes on without the picture.
    void ReportMissing(const CString& stem);

    // The existing file a texture name stands for: lower case, forward
    // slashes, with its extension; empty when none exists. `stem` receives
    // the name up to and including its last '.'.
    static CString Resolve(const CString& name, CString& stem);

private:
    tHashMap<cGfxApiBuffer*, CString, kBuckets> m_Textures;
    // Kept apart from the files: a name never hides a file, and a device
    // reset leaves these to their makers.
    tHashMap<cGfxApiBuffer*, CString, 7> m_Named;
    // The stems reported missing from the data tree of the path resolver's
    // version: a picture that data asks for again and again (a scorch mark
    // per explosion) is not a box every time.
    tHashMap<bool, CString, 31> m_ReportedMissing;
    int m_ReportedDataRoot = -1;
};

// The program's cache, registered with the graphics layer on first use.
cTextureCache& TextureCache();
