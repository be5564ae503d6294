/*
 * Draws the border and background of a control's first area, each either plain (lines, a filled
 * quad) or tiled from images. The constructor reads the settings and fetches the images first,
 * then takes the owner's rectangle, because SetSize rounds it to whole tiles of those images. Draw
 * does nothing but set a render state unless a section was read; otherwise it draws the border,
 * then the background. The images are held until the destructor releases them.
 */
#include "Common/Prism/PrismBorderDrawer.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"

#include <algorithm>
#include <cmath>

namespace
{
// The image keys, in the order of cPrismBorderDrawer::eImage.
constexpr const char* kImageKeys[cPrismBorderDrawer::eImageCount] = {
    "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Top", "Bottom", "Left", "Right", "Background",
};
// The depth and reciprocal w of the plain lines and the background.
constexpr float kDepth = 0.5f;
constexpr float kRhw = 0.5f;

bool ReadFlag(const cIASection& keys, const char* key, bool fallback)
{
    const cIAItem* item = keys.GetItem(key);
    return item ? KeyedDetail::Truncate(item->GetNumber(0)) != 0 : fallback;
}

// v snapped to the nearest whole number of tiles (v / tile + 0.5, truncated).
float Snap(float value, const cImage3d* image, int (cImage3d::*size)() const)
{
    // A missing or empty image leaves the value as it is, which also keeps the division below from
    // dividing by zero.
    if (!image || (image->*size)() <= 0)
        return value;
    const float tile = float((image->*size)());
    // With a tile of 32, a value of 100 gives 3.625, so 3 tiles and 96. A value under half a tile,
    // such as 10, becomes 0.
    return float(KeyedDetail::Truncate(value / tile + 0.5f)) * tile;
}

// The tiles i = 0, 1, ... while i < length / size of an edge starting at
// `origin`, less those wholly outside 0 .. limit of the reference screen
// (they would draw nothing, and an area far larger than the screen must
// not cost a draw per tile).
struct cTileRange
{
    // The range is half open: end is one past the last tile, and the default is empty.
    int first = 0, end = 0;
};

cTileRange VisibleTiles(float origin, float length, int size, float limit)
{
    // Written as a negation so that a length that is not a number is refused along with zero and
    // negative ones.
    if (size <= 0 || !(length > 0) || !std::isfinite(origin) || !std::isfinite(length))
        return {};
    // For origin -100, length 1000, size 64 and limit 800 there are 16 tiles; tile 0 ends left of
    // the screen and tile 15 starts right of it, so the range is 1 to 15. Clamping end to at least
    // first makes an area wholly off the screen give an empty range, not a reversed one.
    const double count = std::ceil(double(length) / size);
    const double first = std::clamp(std::floor(-double(origin) / size), 0.0, count);
    const double end = std::clamp(std::ceil((double(limit) - origin) / size), first, count);
    return {int(first), int(end)};
}

} // namespace

cPrismBorderDrawer::cPrismBorderDrawer(const cIASection* section, cPrismControl* owner, bool sectionIsBorder)
    : m_Owner(owner)
{
    // The section either is the border section itself or holds it as a child. A child that is not
    // found leaves keys null, and then nothing is read.
    const cIASection* keys = section && !sectionIsBorder ? section->GetSection(kSection) : section;
    try
    {
        if (keys)
            Read(*keys);
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the images fetched before the
        // failure have to be released here.
        for (cImage3d* image : m_Images)
            ReleaseGuiImage(image);
        throw;
    }
    if (owner && owner->GetAreas().GetCount() > 0)
    {
        // The rectangle is copied, so moving the owner's area later does not by itself move the
        // border.
        const cPrism2dAreas::cRect& area = owner->GetAreas().GetArea(0);
        SetSize(area.width, area.height);
        m_X = area.x;
        m_Y = area.y;
    }
}

cPrismBorderDrawer::~cPrismBorderDrawer()
{
    for (cImage3d* image : m_Images)
        ReleaseGuiImage(image);
}

void cPrismBorderDrawer::Read(const cIASection& keys)
{
    // The section's presence is enough: an empty one still gives a plain border and a plain
    // background, as both flags default to true.
    m_Present = true;
    m_SimpleBackground = ReadFlag(keys, "SimpleBackground", true);
    m_SimpleBorder = ReadFlag(keys, "SimpleBorder", true);
    if (const cIAItem* item = keys.GetItem("BackgroundColor"))
        ArgbFromInfItem(*item, m_BackgroundColor);
    if (const cIAItem* item = keys.GetItem("BorderColor"))
        ArgbFromInfItem(*item, m_BorderColor);
    // Images are fetched whatever the two flags say, so even a plain border has its size rounded
    // to the tiles of the images named in the section.
    for (int i = 0; i < eImageCount; ++i)
    {
        if (const cIAItem* item = keys.GetItem(kImageKeys[i]))
            m_Images[i] = GetGuiImage(item->GetString(0));
    }
    if (const cIAItem* item = keys.GetItem("PosDelta"))
    {
        m_DeltaX = item->GetNumber(0);
        m_DeltaY = item->GetNumber(1);
    }
}

void cPrismBorderDrawer::SetSize(float width, float height)
{
    // Each step rounds the result of the one before, so the background has the last word. A width
    // of 100 with a top tile of 30 and a background tile of 32 goes to 90, then to 96.
    width = Snap(width, m_Images[eTop], &cImage3d::GetWidth);
    width = Snap(width, m_Images[eBottom], &cImage3d::GetWidth);
    height = Snap(height, m_Images[eLeft], &cImage3d::GetHeight);
    height = Snap(height, m_Images[eRight], &cImage3d::GetHeight);
    width = Snap(width, m_Images[eBackground], &cImage3d::GetWidth);
    height = Snap(height, m_Images[eBackground], &cImage3d::GetHeight);
    m_Width = width;
    m_Height = height;
}

void cPrismBorderDrawer::Draw() const
{
    // Lines leave their last pixel out unless told otherwise; the corners
    // of the simple border need it.
    cGfxApi::SetRenderStateIfChanged(D3DRS_LASTPIXEL, 1);
    if (!m_Present)
        return;
    if (m_SimpleBorder)
        DrawSimpleBorder();
    else
        DrawImageBorder();
    DrawBackground();
}

void cPrismBorderDrawer::DrawSimpleBorder() const
{
    PredefinedPass(ePredefinedScreen).Apply();
    const float x = m_X, y = m_Y, w = m_Width, h = m_Height;
    const auto vertex = [this](float vx, float vy) { return ScreenColorVertex{vx, vy, kDepth, kRhw, m_BorderColor}; };
    DrawScreenColorLine(vertex(x, y), vertex(x + w + 0.5f, y));
    DrawScreenColorLine(vertex(x, y), vertex(x, y + h));
    DrawScreenColorLine(vertex(x + w, y + h), vertex(x + w, y));
    DrawScreenColorLine(vertex(x, y + h), vertex(x + w, y + h));
}

// The pieces lie outside the rectangle, unlike the plain lines, which run along it. For an area at
// 100, 50 of 200 x 80 with 16 x 16 corners, the top left corner goes to 84, 34 and the bottom
// right one to 300, 130.
void cPrismBorderDrawer::DrawImageBorder() const
{
    const float x = m_X, y = m_Y, w = m_Width, h = m_Height;
    const auto draw = [](cImage3d* image, float at, float down) {
        if (image)
            cGfxApi::DrawImage(image, at, down, kImageColor);
    };
    // A missing image counts as size 0, so the offsets below can be worked out before draw skips
    // it.
    const auto width = [this](eImage image) { return m_Images[image] ? float(m_Images[image]->GetWidth()) : 0.0f; };
    const auto height = [this](eImage image) { return m_Images[image] ? float(m_Images[image]->GetHeight()) : 0.0f; };
    draw(m_Images[eTopLeft], x - width(eTopLeft), y - height(eTopLeft));
    draw(m_Images[eBottomLeft], x - width(eBottomLeft), y + h);
    draw(m_Images[eBottomRight], x + w, y + h);
    draw(m_Images[eTopRight], x + w, y - height(eTopRight));
    const auto across = [&](eImage image, float row) {
        if (!m_Images[image])
            return;
        const int size = m_Images[image]->GetWidth();
        // The tile count is rounded up, so if the width is not a multiple of this image's width,
        // the last tile reaches past the corner's start.
        const cTileRange tiles = VisibleTiles(x, w, size, cPrismBackBuffer::kGuiWidth);
        for (int i = tiles.first; i < tiles.end; ++i)
            draw(m_Images[image], x + float(i) * float(size), row);
    };
    const auto down = [&](eImage image, float column) {
        if (!m_Images[image])
            return;
        const int size = m_Images[image]->GetHeight();
        const cTileRange tiles = VisibleTiles(y, h, size, cPrismBackBuffer::kGuiHeight);
        for (int i = tiles.first; i < tiles.end; ++i)
            draw(m_Images[image], column, y + float(i) * float(size));
    };
    across(eTop, y - height(eTop));
    across(eBottom, y + h);
    down(eLeft, x - width(eLeft));
    down(eRight, x + w);
}

void cPrismBorderDrawer::DrawBackground() const
{
    const float x = m_X, y = m_Y, w = m_Width, h = m_Height;
    if (m_SimpleBackground)
    {
        PredefinedPass(ePredefinedScreen).Apply();
        const ScreenColorVertex quad[4] = {
            {x, y, kDepth, kRhw, m_BackgroundColor},
            {x + w, y, kDepth, kRhw, m_BackgroundColor},
            {x, y + h, kDepth, kRhw, m_BackgroundColor},
            {x + w, y + h, kDepth, kRhw, m_BackgroundColor},
        };
        DrawScreenColorQuad(quad);
        // A plain background ends here, so a background image named as well affects only the size.
        return;
    }
    cImage3d* image = m_Images[eBackground];
    if (!image)
        return;
    const float tileW = float(image->GetWidth()), tileH = float(image->GetHeight());
    // The size was last rounded to this image, so the tiles fill it exactly: a width of 96 with a
    // tile of 32 takes columns at offsets 0, 32 and 64.
    const cTileRange columns = VisibleTiles(x, w, image->GetWidth(), cPrismBackBuffer::kGuiWidth);
    const cTileRange rows = VisibleTiles(y, h, image->GetHeight(), cPrismBackBuffer::kGuiHeight);
    for (int j = rows.first; j < rows.end; ++j)
    {
        for (int i = columns.first; i < columns.end; ++i)
            cGfxApi::DrawImage(image, x + float(i) * tileW, y + float(j) * tileH, kImageColor);
    }
}
