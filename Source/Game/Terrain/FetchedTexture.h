// cFetchedTexture: a texture of the texture cache made ready for drawing:
// given its mip chain by box averaging when asked, converted to a format
// and uploaded to the device. A shared texture that some holder uploaded
// already is taken as it is. The fetch's reference is given back when the
// object goes; whoever keeps the texture takes a reference of its own (a
// material layer's SetTexture does).
//
//     const cFetchedTexture grass(name, D3DFMT_A8R8G8B8, true);
//     pass.GetLayer(0).SetTexture(grass.Get());   // null when not found
#pragma once

#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cTexture;

// Whether the texture cache finds a file for the name (without reporting a
// name it does not find).
bool TextureExists(const CString& name);

class cFetchedTexture
{
public:
    // An empty name fetches nothing; a name no file matches is reported by
    // the texture cache ("Texture not found", the program goes on) and
    // gives none. A file that cannot be read throws.
    cFetchedTexture(const CString& name, D3DFORMAT format, bool mipLevels);
    ~cFetchedTexture();
    cFetchedTexture(const cFetchedTexture&) = delete;
    cFetchedTexture& operator=(const cFetchedTexture&) = delete;

    cTexture* Get() const { return m_Texture; }

private:
    cTexture* m_Texture;
};
