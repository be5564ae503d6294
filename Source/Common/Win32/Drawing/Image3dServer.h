// cImage3dServer: the pictures of the program by name, each loaded once and
// shared by counting its holders.
//
// Names are compared exactly as given. While a language is chosen, a name
// that holds the picture language folder ("gfx") is first tried with the
// language's suffix after that folder ("gfx_hungarian\..."), and used that
// way when the data tree has the file.
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cImage3d;

class cImage3dServer
{
public:
    static constexpr int kBuckets = 251;

    // Made on first use; the exit clean-up deletes it (not the images).
    static cImage3dServer* Instance();
    // The server when it exists, else null.
    static cImage3dServer* Existing();

    // The image of the name with one more reference, made and loaded when
    // missing. Callers ask for tiles of 128 x 128 (numbered sequences 32 x
    // 32) and target format 0.
    cImage3d* GetImage(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat);
    // Whether the data tree holds a file that GetImage would read for the
    // name (the TGA or the DDS of its base, after the language's
    // redirection): without one the image cannot be had.
    bool HasFile(const CString& name) const;
    // The insert text (the language suffix) and the anchor text (the picture
    // language folder) the names are redirected by; both are kept by the
    // language server, which the texture cache reads too.
    void SetReplacement(const CString& insert, const CString& anchor);
    // Forgets the name (an image leaving).
    void RemoveImage(const CString& name);
    int GetCount() const { return m_Images.GetCount(); }

private:
    cImage3dServer() = default;
    ~cImage3dServer() = default;
    static void DeleteInstance();
    CString LocalisedName(const CString& name) const;

    tHashMap<cImage3d*, CString, kBuckets> m_Images;
};
