// cFetchedTexture: a texture of the texture cache made ready for drawing:
// given its mip chain by box averaging when asked, converted to a format
// and uploaded to the device. A shared texture that some holder uploaded
// already is taken as it is. The fetch's reference is given back when the
// object goes; whoever keeps the texture takes a reference of its own (a
// material layer's SetTexture does, or TakeReference).
//
//     const cFetchedTexture grass(name, D3DFMT_A8R8G8B8, true);
//     pass.GetLayer(0).SetTexture(grass.Get());   // null when not found
//
// A picture file that is there but cannot be read (or converted) is the
// designer's broken data, unlike a missing one, which the game does
// without. Every reader of pictures that goes on without one fetches
// through FetchTextureOrPassOn or its kin: played, the error is raised
// naming the file the cache read; in the editor form it is told once and
// the fetch holds nothing, as for a missing file (cDataErrors).
#pragma once

#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cException;
class cTexture;

// Whether the texture cache finds a file for the name (without reporting a
// name it does not find).
bool TextureExists(const CString& name);

class cFetchedTexture
{
public:
    // An empty name fetches nothing; a name no file matches is reported by
    // the texture cache ("Texture not found", the program goes on) and
    // gives none. A file that cannot be read or converted throws.
    cFetchedTexture(const CString& name, D3DFORMAT format, bool mipLevels);
    ~cFetchedTexture();
    cFetchedTexture(const cFetchedTexture&) = delete;
    cFetchedTexture& operator=(const cFetchedTexture&) = delete;

    cTexture* Get() const { return m_Texture; }
    // The texture with a reference of the caller's, who gives it back; null
    // when there is none.
    cTexture* TakeReference() const;

private:
    cTexture* m_Texture;
};

// The fetch, for a caller that goes on without the picture: an error of the
// file, read or converted, goes to `passOn` with the name of the file the
// cache read (from inside its handler), and the answer then holds nothing.
using tPassOnNamingFile = void (*)(const cException& error, const CString& fileName);
cFetchedTexture FetchTexturePassingOn(const CString& name, D3DFORMAT format, bool mipLevels, tPassOnNamingFile passOn);
// The same passed on as any fault of the designer's data
// (cDataErrors::PassOnNamingFile).
cFetchedTexture FetchTextureOrPassOn(const CString& name, D3DFORMAT format, bool mipLevels);
// The same for a drawing or a tick that would meet the same file again and
// again (cDataErrors::PassOnOnceNamingFile): raised or told at the first
// meeting only.
cFetchedTexture FetchTextureOrPassOnOnce(const CString& name, D3DFORMAT format, bool mipLevels);
