// cExploredTexture: the in-game map's explored area on the device. A
// 256 x 256 render target whose content survives between refreshes: the
// level's fog mask is copied in once, then every refresh stamps the circle
// picture ("gfx/interface/ingame/mapcircle.tga") around what the player
// sees. While it exists, materials find it in the texture table as
// "History".
//
// The map's host in the game drives it; the map window lays it over the
// level's picture, darkening what is still unexplored.
#pragma once

#include "Common/Scene/CountedReference.h"

#include <cstdint>
#include <vector>

class cImage3d;

class cExploredTexture
{
public:
    cExploredTexture() = default;
    ~cExploredTexture();
    cExploredTexture(const cExploredTexture&) = delete;
    cExploredTexture& operator=(const cExploredTexture&) = delete;

    // Makes the texture unless it exists; nothing when the device refuses it.
    void Create();
    bool Exists() const { return m_Texture.Get() != nullptr; }
    void Release();

    // Drawing into the texture, between Begin (false: there is none) and End.
    bool Begin();
    // The 256 x 256 mask (0xAARRGGBB, top row first) copied over the whole texture.
    void DrawFogMask(const std::vector<uint32_t>& pixels);
    // The circle picture in white of the alpha, centred on (x, y) and
    // `radius` across from there, in texture pixels. The picture is loaded
    // at the first circle and kept; without it nothing is drawn.
    void DrawCircle(float x, float y, float radius, int alpha);
    // The back buffer and its viewport again.
    void End();

    // The texture over the back buffer's rectangle, multiplying what is there.
    void DrawOver(float x0, float y0, float x1, float y1, int alpha);

private:
    tTextureReference m_Texture;
    cImage3d* m_Circle = nullptr;
    bool m_CircleLoaded = false;
};
