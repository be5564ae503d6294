#include "GuiImages/GuiImages.h"

#include "Common/Image/Tga.h"

#include <functional>
#include <iterator>

namespace
{
// A pixel as 0xAARRGGBB.
using tShader = std::function<std::uint32_t(int x, int y)>;

constexpr int kBitsPerPixel = 32;
constexpr int kTile = 16;

cGuiImageFile Draw(const char* name, int width, int height, const tShader& shade)
{
    return {name, width, height, MakeTga32(width, height, shade)};
}

std::uint32_t Channel(int level) { return std::uint32_t(level < 0 ? 0 : level > 255 ? 255 : level); }

std::uint32_t Grey(int level, int alpha = 0xFF)
{
    const std::uint32_t v = Channel(level);
    return std::uint32_t(alpha) << 24 | v << 16 | v << 8 | v;
}

std::uint32_t Blue(int level)
{
    const std::uint32_t v = Channel(level);
    return 0xFF000000u | (v / 3) << 16 | (v / 2) << 8 | v;
}

// A bevelled frame corner: light towards the top-left, dark towards the bottom-right.
std::uint32_t Corner(int x, int y) { return Grey(0x60 + (kTile - x - y) * 6); }
// Edge tiles: a ridge across the tile, lit on one side.
std::uint32_t HorizontalEdge(int, int y) { return Grey(y < kTile / 2 ? 0xB0 - y * 8 : 0x40 + y * 4); }
std::uint32_t VerticalEdge(int x, int) { return Grey(x < kTile / 2 ? 0xB0 - x * 8 : 0x40 + x * 4); }
// A woven background tile, half transparent so that what lies below shows.
std::uint32_t Weave(int x, int y) { return Grey(((x / 4 + y / 4) % 2) ? 0x50 : 0x38, 0xA0); }
// The legal screen's backdrop: a vertical gradient with faint scan lines.
std::uint32_t Backdrop(int, int y) { return Blue(0x30 + y * 2 - (y % 4 == 0 ? 0x10 : 0)); }
// Panels: a diagonal stripe pattern; the mouse-over one is brighter.
std::uint32_t Panel(int x, int y) { return Blue(0x60 + ((x + y) / 8 % 2) * 0x20); }
std::uint32_t PanelLit(int x, int y) { return Blue(0xC0 + ((x + y) / 8 % 2) * 0x30); }
// Buttons and tabs: a bevel one pixel wide around a flat face, lit from the
// top left; pressed, the bevel turns round and the face darkens.
std::uint32_t Bevelled(int x, int y, int width, int height, int face, bool pressed)
{
    const bool topLeft = x == 0 || y == 0;
    const bool bottomRight = x == width - 1 || y == height - 1;
    if (topLeft || bottomRight)
        return Blue(topLeft != pressed ? 0xF0 : 0x30);
    // A soft vertical gradient over the face.
    return Blue(face - y * 2);
}
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 32;
constexpr int kTabWidth = 112;
constexpr int kTabHeight = 28;
std::uint32_t Button(int x, int y) { return Bevelled(x, y, kButtonWidth, kButtonHeight, 0x90, false); }
std::uint32_t ButtonLit(int x, int y) { return Bevelled(x, y, kButtonWidth, kButtonHeight, 0xD0, false); }
std::uint32_t ButtonDown(int x, int y) { return Bevelled(x, y, kButtonWidth, kButtonHeight, 0x70, true); }
std::uint32_t Tab(int x, int y) { return Bevelled(x, y, kTabWidth, kTabHeight, 0x80, false); }
std::uint32_t TabLit(int x, int y) { return Bevelled(x, y, kTabWidth, kTabHeight, 0xC0, false); }
// A slider's thumb: a light upright bar with a dark groove down its middle.
std::uint32_t Thumb(int x, int) { return Grey(x == 5 || x == 6 ? 0x50 : 0xE0); }
// A round badge on a transparent square.
std::uint32_t Badge(int x, int y)
{
    const int dx = 2 * x - 31, dy = 2 * y - 31;
    const int r2 = dx * dx + dy * dy;
    return r2 <= 30 * 30 ? (r2 <= 20 * 20 ? 0xFFE0C040u : 0xFF806020u) : 0x00000000u;
}
// The radio message panel: a dark, half transparent plate with a lit rim
// and a darker well on the left where the speaker's head sits.
std::uint32_t MessageBack(int x, int y)
{
    constexpr int kWidth = 400, kHeight = 128, kRim = 3, kWell = 120;
    if (x < kRim || y < kRim || x >= kWidth - kRim || y >= kHeight - kRim)
        return 0xE0000000u | (Blue(0xA0) & 0x00FFFFFFu);
    const int level = x < kWell ? 0x18 : 0x28 + (y * 0x18) / kHeight;
    return (Blue(level) & 0x00FFFFFFu) | 0xC0000000u;
}
} // namespace

std::vector<cGuiImageFile> MakeGuiImages()
{
    return {
        Draw("corner.tga", kTile, kTile, Corner),
        Draw("edge_h.tga", kTile, kTile, HorizontalEdge),
        Draw("edge_v.tga", kTile, kTile, VerticalEdge),
        Draw("weave.tga", kTile, kTile, Weave),
        Draw("backdrop.tga", 64, 64, Backdrop),
        Draw("panel.tga", 160, 80, Panel),
        Draw("panel_lit.tga", 160, 80, PanelLit),
        Draw("badge.tga", 32, 32, Badge),
        Draw("button.tga", kButtonWidth, kButtonHeight, Button),
        Draw("button_lit.tga", kButtonWidth, kButtonHeight, ButtonLit),
        Draw("button_down.tga", kButtonWidth, kButtonHeight, ButtonDown),
        Draw("tab.tga", kTabWidth, kTabHeight, Tab),
        Draw("tab_lit.tga", kTabWidth, kTabHeight, TabLit),
        Draw("thumb.tga", 12, 20, Thumb),
    };
}

std::vector<cGuiImageFile> MakeInGameImages() { return {Draw("messageback.tga", 400, 128, MessageBack)}; }

std::vector<std::uint8_t> MakeTga32(int width, int height, const std::function<std::uint32_t(int x, int y)>& shade)
{
    const cTgaHeader header = MakeTgaHeader(width, height, kBitsPerPixel);
    std::vector<std::uint8_t> bytes(std::begin(header.bytes), std::end(header.bytes));
    // Rows are stored bottom first.
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t argb = shade(x, y);
            for (int shift : {0, 8, 16, 24}) // B, G, R, A
                bytes.push_back(std::uint8_t(argb >> shift));
        }
    }
    return bytes;
}
