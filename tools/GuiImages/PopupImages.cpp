#include "GuiImages/GuiImages.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A popup menu sets its corner pieces 10 pixels out from its list, the
// right-hand ones 29 pixels in from its right edge and the bottom ones 14
// in from its bottom; pieces of this size stand out by the same 10 pixels
// on every side.
constexpr int kPopupCornerWidth = 39;
constexpr int kPopupCornerHeight = 24;
// The bracket's arms: this many pixels thick, bevelled across.
constexpr int kPopupArm = 4;
// The option menus' pale border colour (200, 200, 160) between a light
// outer rim and a dark inner one.
constexpr std::uint32_t kPopupRim = 0xFFF0F0D0u;
constexpr std::uint32_t kPopupBorder = 0xFFC8C8A0u;
constexpr std::uint32_t kPopupShadow = 0xFF585840u;

// The top-left piece: an L hooked round the corner along the top and left
// edges, transparent elsewhere so that the menu shows through.
std::uint32_t PopupBracket(int x, int y)
{
    if (x >= kPopupArm && y >= kPopupArm)
        return 0x00000000u;
    // How far in from the outer edge of the arm the pixel lies.
    const int depth = std::min(x, y);
    return depth == 0 ? kPopupRim : depth == kPopupArm - 1 ? kPopupShadow : kPopupBorder;
}

// The bracket turned to the corner it sits at.
cGuiImageFile PopupCorner(const char* name, bool right, bool bottom)
{
    return DrawGuiImage(name, kPopupCornerWidth, kPopupCornerHeight, [right, bottom](int x, int y) {
        return PopupBracket(right ? kPopupCornerWidth - 1 - x : x, bottom ? kPopupCornerHeight - 1 - y : y);
    });
}
} // namespace

std::vector<cGuiImageFile> MakePopupImages()
{
    return {PopupCorner("szelbal.tga", false, false), PopupCorner("szeljobb.tga", true, false),
            PopupCorner("szelalsojobb.tga", true, true), PopupCorner("szelalsobal.tga", false, true)};
}
