/*
 * Turns a texture name into one existing file and hands out one shared cTexture for it.
 * cGfxApi::GetTexture drives the work: it asks the table of textures made in memory first, then
 * resolves the name to a path, looks that path up among the loaded files, and loads the file when
 * it is not there yet. Both tables hold plain pointers without a reference, so an entry has to go
 * before its texture does; RemoveIfPresent clears a name from both. A name that resolves to
 * nothing is reported once per data tree and yields null.
 */
#include "Common/Win32/TextureCache.h"

#include "Common/System/DirFinder.h"
#include "Common/System/File.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/Texture.h"
#include "Platform/Win32/PathResolver.h"

#include <memory>

namespace
{
// Where a missing texture is reported from.
constexpr int kNotFoundLine = 1256;
const char* const kNotFoundFile = "\\Projects\\Vantrel\\Source\\Common\\Win32\\GfxApi";
const char* const kNotFoundMessage = "Texture not found: ";
const char* const kTexturesFolder = "textures/";

// Slash style and letter case drop out, so "Props\Rock.TGA" and "props/rock.tga" meet in one
// entry.
CString Normalised(const CString& name)
{
    CString copy(name);
    copy.Replace('\\', '/');
    return ToLower(copy);
}

// The name up to and including its last '.'; empty without one.
CString StemOf(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Left(dot + 1);
}

// The part of the stem after its last '/'.
CString BaseOf(const CString& stem)
{
    const int slash = stem.ReverseFind('/');
    return slash < 0 ? stem : stem.Mid(slash + 1);
}
} // namespace

cTextureCache::~cTextureCache()
{
    if (cGfxApi::GetTextureCache() == this)
        cGfxApi::SetTextureCache(nullptr);
}

cTextureCache& TextureCache()
{
    // Never destroyed: textures of models still cached are given back by
    // the exit clean-ups, after the static objects made late are gone.
    static cTextureCache& s_Cache = *new cTextureCache;
    return s_Cache;
}

void cTextureCache::ForEach(const std::function<void(cGfxApiBuffer&)>& visit)
{
    tHashMap<cGfxApiBuffer*, CString, kBuckets>::iterator it(m_Textures);
    while (it.Next())
        visit(*it.GetValue());
}

void cTextureCache::RemoveIfPresent(const CString& name)
{
    m_Textures.RemoveIfPresent(name);
    m_Named.RemoveIfPresent(name);
}

cTexture* cTextureCache::Find(const CString& path) const
{
    cGfxApiBuffer* texture = nullptr;
    // The cast holds because Add and AddNamed, the ways into the two tables, take a cTexture.
    return m_Textures.Lookup(path, texture) ? static_cast<cTexture*>(texture) : nullptr;
}

void cTextureCache::Add(const CString& path, cTexture* texture) { m_Textures.Add(path, texture); }

void cTextureCache::AddNamed(const CString& name, cTexture& texture)
{
    if (!cGfxApi::GetTextureCache())
        cGfxApi::SetTextureCache(this);
    const CString key = Normalised(name);
    // The earlier holder of the name, which may be this same texture, is unlisted and loses its
    // name; otherwise its later destruction would take the new entry out.
    if (cTexture* previous = FindNamed(key))
        RemoveNamed(*previous);
    texture.SetName(key);
    m_Named.Add(key, &texture);
}

void cTextureCache::RemoveNamed(cTexture& texture)
{
    // A texture whose name now belongs to another must not take that other's entry out.
    if (FindNamed(texture.GetName()) != &texture)
        return;
    // The entry goes first, since the texture's name is the key and is cleared next.
    m_Named.RemoveIfPresent(texture.GetName());
    // Its destruction, later, no longer reaches the table.
    texture.SetName(CString());
}

cTexture* cTextureCache::FindNamed(const CString& name) const
{
    cGfxApiBuffer* texture = nullptr;
    return m_Named.Lookup(Normalised(name), texture) ? static_cast<cTexture*>(texture) : nullptr;
}

void cTextureCache::ReportMissing(const CString& stem)
{
    const int dataRoot = cPathResolver::Instance().GetDataRootVersion();
    if (dataRoot != m_ReportedDataRoot)
    {
        // Another data tree may lack other pictures, so its reports start afresh.
        m_ReportedMissing.RemoveAll();
        m_ReportedDataRoot = dataRoot;
    }
    bool reported = false;
    if (m_ReportedMissing.Lookup(stem, reported))
        return;
    m_ReportedMissing.Add(stem, true);
    ErrorLog.PrintRecoverable(AssertionText(kNotFoundLine, kNotFoundFile, kNotFoundMessage + stem));
}

CString cTextureCache::Resolve(const CString& name, CString& stem)
{
    CString normalised = Normalised(name);
    const CString root = GetPictureLanguageFolder();
    const CString common = root + "/";
    // A name that already begins with the common folder loses it here, so that the candidates
    // below do not carry the folder twice.
    if (StartsWith(normalised, common))
        normalised = normalised.Mid(common.GetLength());
    const CString language = root + ToLower(GetPictureLanguageSuffix()) + "/";
    stem = StemOf(normalised);
    const CString base = BaseOf(stem);

    // The order is the priority, and the extension written in the name plays no part.
    // "Props\Rock.TGA" has the stem "props/rock." and the base "rock.", so "props/rock.dds" is
    // tried before "props/rock.tga", and the textures folders are searched for "rock." without
    // "props/".
    const CString candidates[] = {
        stem + "dds",
        stem + "tga",
        language + stem + "dds",
        language + stem + "tga",
        language + kTexturesFolder + base + "dds",
        language + kTexturesFolder + base + "tga",
        common + stem + "dds",
        common + stem + "tga",
        common + kTexturesFolder + base + "dds",
        common + kTexturesFolder + base + "tga",
    };
    const cDirFinder* index = cDirFinder::Instance();
    for (const CString& candidate : candidates)
    {
        if (index->FileExists(candidate))
            return candidate;
    }
    // A file made after the index was built: tested on disk (inside the
    // data tree only) and entered in the index.
    if (FileExists(stem, ePathOrigin::eOutside))
    {
        cDirFinder::Instance()->AddFile(stem);
        return stem;
    }
    return CString();
}

cTexture* cGfxApi::GetTexture(const CString& name)
{
    cTextureCache& cache = TextureCache();
    if (!GetTextureCache())
        SetTextureCache(&cache);
    if (cTexture* named = cache.FindNamed(name))
    {
        named->AddRef();
        return named;
    }
    CString stem;
    const CString path = cTextureCache::Resolve(name, stem);
    if (path.IsEmpty())
    {
        cache.ReportMissing(stem);
        return nullptr;
    }
    if (cTexture* cached = cache.Find(path))
    {
        cached->AddRef();
        return cached;
    }
    auto texture = std::make_unique<cTexture>();
    // Loading comes before Add, so a load that throws leaves no entry behind and the unique_ptr
    // frees the texture.
    cTexture::LoadFile(path, *texture);
    cache.Add(path, texture.get());
    // A new texture goes out without AddRef, while one found in a table gets one for its new
    // holder.
    return texture.release();
}
