/*
 * Hands out shared pictures by name from one server object made on demand. A request first passes
 * through the language redirection, and the name that comes out is the key for both the lookup and
 * the load. The map holds plain pointers without a reference of its own, so an image must take its
 * key out through RemoveImage before it is gone.
 */
#include "Common/Win32/Drawing/Image3dServer.h"

#include "Common/System/DirFinder.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/Drawing/Image3d.h"

namespace
{
cImage3dServer* s_Instance = nullptr;
} // namespace

cImage3dServer* cImage3dServer::Instance()
{
    if (!s_Instance)
    {
        s_Instance = new cImage3dServer;
        AddExitCleanup(&cImage3dServer::DeleteInstance);
    }
    return s_Instance;
}

cImage3dServer* cImage3dServer::Existing() { return s_Instance; }

void cImage3dServer::DeleteInstance()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void cImage3dServer::SetReplacement(const CString& insert, const CString& anchor)
{
    SetPictureLanguage(insert, anchor);
}

CString cImage3dServer::LocalisedName(const CString& name) const
{
    const CString insert = ToLower(GetPictureLanguageSuffix());
    if (insert.IsEmpty())
        return name;
    const CString lowered = ToLower(name);
    const CString anchor = ToLower(GetPictureLanguageFolder());
    if (anchor.IsEmpty() || lowered.Find(anchor) < 0)
        return lowered;
    CString candidate = lowered;
    candidate.Replace(anchor, anchor + insert);
    // With the folder gfx and the suffix _hungarian, gfx\menu\back.tga becomes
    // GFX_HUNGARIAN\MENU\BACK.TGA when that file exists.
    return cDirFinder::Instance()->FileExists(candidate) ? ToUpper(candidate) : lowered;
}

cImage3d* cImage3dServer::GetImage(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat)
{
    const CString key = LocalisedName(name);
    cImage3d* image = nullptr;
    if (m_Images.Lookup(key, image))
    {
        // A hit ignores the tile sizes and format asked for: those of the first request hold.
        image->AddReference();
        return image;
    }
    image = new cImage3d(key, maxTileWidth, maxTileHeight, targetFormat);
    // Added only after the constructor returns, so a load that throws leaves no entry behind.
    m_Images.Add(key, image);
    return image;
}

bool cImage3dServer::HasFile(const CString& name) const
{
    const CString key = LocalisedName(name);
    const int dot = key.Find('.');
    const CString base = dot < 0 ? CString() : key.Left(dot + 1);
    const cDirFinder* index = cDirFinder::Instance();
    return index->FileExists(base + "tga") || index->FileExists(base + "dds");
}

// Expects the key as stored; no redirection is applied here.
void cImage3dServer::RemoveImage(const CString& name) { m_Images.RemoveIfPresent(name); }
