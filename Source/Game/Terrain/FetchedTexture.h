// cFetchedTexture: a texture of the graphics layer's cache made ready for a
// mesh that is being built: fetched by name, converted to the format the
// mesh wants and uploaded once (a shared texture already on the device is
// used as it is). Its fetch reference goes with it; the material layers
// that are given the texture take references of their own.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cTexture;

class cFetchedTexture
{
public:
    // An empty name or a file not found gives no texture. With mipLevels
    // the mip chain is built by box averaging first.
    cFetchedTexture(const CString& name, D3DFORMAT format, bool mipLevels);
    ~cFetchedTexture();
    cFetchedTexture(const cFetchedTexture&) = delete;
    cFetchedTexture& operator=(const cFetchedTexture&) = delete;

    cTexture* Get() const { return m_Texture; }

private:
    cTexture* m_Texture;
};
