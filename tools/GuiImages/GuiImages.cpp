#include "GuiImages/GuiImages.h"

#include "Common/Image/Tga.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace
{
// A pixel as 0xAARRGGBB.
using tShader = std::function<std::uint32_t(int x, int y)>;

constexpr int kBitsPerPixel = 32;
constexpr int kTile = 16;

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
// A woven background tile, opaque: a box hides what lies below it, and over
// a mission that is the command panel and the squad panel, whose bright
// buttons would otherwise show through a menu as if they lay on it.
std::uint32_t Weave(int x, int y) { return Grey(((x / 4 + y / 4) % 2) ? 0x34 : 0x24); }
// The legal screen's backdrop: a vertical gradient with faint scan lines.
std::uint32_t Backdrop(int, int y) { return Blue(0x30 + y * 2 - (y % 4 == 0 ? 0x10 : 0)); }
// Panels: a diagonal stripe pattern; the mouse-over one is brighter.
std::uint32_t Panel(int x, int y) { return Blue(0x60 + ((x + y) / 8 % 2) * 0x20); }
std::uint32_t PanelLit(int x, int y) { return Blue(0xC0 + ((x + y) / 8 % 2) * 0x30); }
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 32;
constexpr int kTabWidth = 112;
constexpr int kTabHeight = 28;
std::uint32_t Button(int x, int y) { return BevelledPixel(x, y, kButtonWidth, kButtonHeight, 0x90, false); }
std::uint32_t ButtonLit(int x, int y) { return BevelledPixel(x, y, kButtonWidth, kButtonHeight, 0xD0, false); }
std::uint32_t ButtonDown(int x, int y) { return BevelledPixel(x, y, kButtonWidth, kButtonHeight, 0x70, true); }
std::uint32_t Tab(int x, int y) { return BevelledPixel(x, y, kTabWidth, kTabHeight, 0x80, false); }
std::uint32_t TabLit(int x, int y) { return BevelledPixel(x, y, kTabWidth, kTabHeight, 0xC0, false); }
// Small square buttons, for one sign: a window's close box, a choice's arrows.
constexpr int kSmallButtonSide = 24;
std::uint32_t SmallButton(int x, int y) { return BevelledPixel(x, y, kSmallButtonSide, kSmallButtonSide, 0x90, false); }
std::uint32_t SmallButtonLit(int x, int y)
{
    return BevelledPixel(x, y, kSmallButtonSide, kSmallButtonSide, 0xD0, false);
}
std::uint32_t SmallButtonDown(int x, int y)
{
    return BevelledPixel(x, y, kSmallButtonSide, kSmallButtonSide, 0x70, true);
}
// A slider's thumb: a light upright bar with a dark groove down its middle.
std::uint32_t Thumb(int x, int) { return Grey(x == 5 || x == 6 ? 0x50 : 0xE0); }
// A round badge on a transparent square.
std::uint32_t Badge(int x, int y)
{
    const int dx = 2 * x - 31, dy = 2 * y - 31;
    const int r2 = dx * dx + dy * dy;
    return r2 <= 30 * 30 ? (r2 <= 20 * 20 ? 0xFFE0C040u : 0xFF806020u) : 0x00000000u;
}
// The editor's preview backing: a dark, half transparent square plate with
// a lit rim, under the spinning model of the prototype to be placed.
std::uint32_t PreviewBack(int x, int y)
{
    constexpr int kSide = 128, kRim = 2;
    if (x < kRim || y < kRim || x >= kSide - kRim || y >= kSide - kRim)
        return 0xE0000000u | (Blue(0xB0) & 0x00FFFFFFu);
    return 0xA0000000u | (Blue(0x20 + (y * 0x20) / kSide) & 0x00FFFFFFu);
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

// ---- The selector's marks laid on the ground (infodisc/): rings seen from
// above, their colour telling the owner or the health, squeezed across for
// a unit lying down.
constexpr int kDiscSize = 64;
constexpr std::uint32_t kOwnGreen = 0x40FF40u;
constexpr std::uint32_t kEnemyRed = 0xFF4030u;
constexpr std::uint32_t kPlainWhite = 0xF0F0F0u;
constexpr std::uint32_t kHealthYellow = 0xFFD020u;
constexpr std::uint32_t kFlashOrange = 0xFF8020u;

// Distance from the centre in 1/32 of the half size; a lying disc is wider than deep.
int DiscRadius(int x, int y, bool lying)
{
    const int dx = 2 * x - (kDiscSize - 1), dy = (2 * y - (kDiscSize - 1)) * (lying ? 2 : 1);
    int r = 0;
    while ((r + 1) * (r + 1) <= dx * dx + dy * dy)
        ++r;
    return r;
}

// A ring between the radii (in pixels of a 64-pixel image), alpha fading
// towards its edges.
std::uint32_t Ring(int x, int y, bool lying, std::uint32_t rgb, int inner, int outer)
{
    const int r = DiscRadius(x, y, lying);
    if (r < 2 * inner || r > 2 * outer)
        return 0;
    const int edge = std::min(r - 2 * inner, 2 * outer - r);
    return std::uint32_t(Channel(0x60 + edge * 0x30)) << 24 | rgb;
}

// A ring of eight dashes: the focus mark.
std::uint32_t DashedRing(int x, int y, bool lying, std::uint32_t rgb)
{
    const int dx = 2 * x - (kDiscSize - 1), dy = 2 * y - (kDiscSize - 1);
    // The octant by the signs and the larger coordinate; every other one is lit.
    const int octant = (dx < 0) * 4 + (dy < 0) * 2 + (std::abs(dx) < std::abs(dy));
    return octant % 2 == 0 ? Ring(x, y, lying, rgb, 24, 30) : 0;
}

cGuiImageFile DiscDds(const char* name, const tShader& shade)
{
    return {name, kDiscSize, kDiscSize, MakeDds32(kDiscSize, kDiscSize, shade)};
}

cGuiImageFile DiscTga(const char* name, const tShader& shade) { return DrawGuiImage(name, kDiscSize, kDiscSize, shade); }

tShader RingOf(bool lying, std::uint32_t rgb)
{
    return [=](int x, int y) { return Ring(x, y, lying, rgb, 22, 30); };
}

tShader FocusOf(bool lying, std::uint32_t rgb)
{
    return [=](int x, int y) { return DashedRing(x, y, lying, rgb); };
}

// The health disc: a thin ring, full round for the whole health.
tShader HealthOf(bool lying, std::uint32_t rgb)
{
    return [=](int x, int y) { return Ring(x, y, lying, rgb, 26, 30); };
}

// A vehicle's corner: an L along the top and left edges.
tShader CornerOf(std::uint32_t rgb)
{
    return [=](int x, int y) {
        constexpr int kArm = 40, kThickness = 10;
        const bool arm = (y < kThickness && x < kArm) || (x < kThickness && y < kArm);
        return arm ? 0xE0000000u | rgb : 0u;
    };
}

// The hit flash: a filled disc bright at its centre.
std::uint32_t DamageFlash(int x, int y)
{
    const int r = DiscRadius(x, y, false);
    return r > 60 ? 0u : std::uint32_t(Channel(0xFF - r * 4)) << 24 | kFlashOrange;
}

// The order ping: two concentric rings.
std::uint32_t MarkerPing(int x, int y)
{
    const std::uint32_t outer = Ring(x, y, false, kOwnGreen, 26, 31);
    return outer ? outer : Ring(x, y, false, kOwnGreen, 10, 15);
}

// A boot print: a sole and a heel.
std::uint32_t FootPrint(int x, int y)
{
    const int dx = 2 * x - 63, sole = 2 * y - 40, heel = 2 * y - 100;
    const bool inSole = dx * dx * 4 + sole * sole <= 36 * 36;
    const bool inHeel = dx * dx * 4 + heel * heel <= 20 * 20;
    return inSole || inHeel ? 0xA0302820u : 0u;
}

// A warning triangle's outline.
std::uint32_t TrapMarker(int x, int y)
{
    const int top = 6, bottom = 58, half = (y - top) * 26 / (bottom - top);
    const int dx = std::abs(x - 32);
    const bool inside = y >= top && y <= bottom && dx <= half;
    const bool inner = y >= top + 10 && y <= bottom - 5 && dx <= half - 8;
    return inside && !inner ? 0xE0FFC000u : 0u;
}

std::vector<cGuiImageFile> SelectorImages()
{
    std::vector<cGuiImageFile> images = {
        DiscDds("infodisc/damage_flash.dds", DamageFlash),
        DiscDds("infodisc/simple_selection.dds", RingOf(false, kPlainWhite)),
        DiscDds("infodisc/unit_selection.dds", RingOf(false, kOwnGreen)),
        DiscDds("infodisc/unit_selection_lying.dds", RingOf(true, kOwnGreen)),
        DiscDds("infodisc/enemy_selection.dds", RingOf(false, kEnemyRed)),
        DiscDds("infodisc/enemy_selection_lying.dds", RingOf(true, kEnemyRed)),
        DiscDds("infodisc/Own_unit_focus.dds", FocusOf(false, kOwnGreen)),
        DiscDds("infodisc/Own_unit_focus_lying.dds", FocusOf(true, kOwnGreen)),
        DiscDds("infodisc/Enemy_unit_focus.dds", FocusOf(false, kEnemyRed)),
        DiscDds("infodisc/Enemy_unit_focus_lying.dds", FocusOf(true, kEnemyRed)),
        DiscDds("infodisc/vehicleselection.dds", CornerOf(kOwnGreen)),
        DiscDds("infodisc/enemyvehicleselection.dds", CornerOf(kEnemyRed)),
        DiscTga("infodisc/footprint.tga", FootPrint),
        DiscTga("infodisc/trap_marker.tga", TrapMarker),
        DiscTga("marker.tga", MarkerPing),
    };
    // The health discs: owner, health and posture.
    struct cHealthImage
    {
        const char* level;
        std::uint32_t rgb;
    };
    for (const char* owner : {"Own", "enemy"})
        for (const cHealthImage& health : {cHealthImage{"full", kOwnGreen}, {"light", kHealthYellow}, {"serious", kEnemyRed}})
            for (const bool lying : {false, true})
            {
                const std::string name = std::string("infodisc/") + owner + "_hp_" + health.level + (lying ? "_lying" : "") + ".dds";
                images.push_back({name, kDiscSize, kDiscSize, MakeDds32(kDiscSize, kDiscSize, HealthOf(lying, health.rgb))});
            }
    return images;
}

// The lobby's marks: a green disc for ready, a red one for not ready, on a transparent square.
constexpr int kMarkSize = 24;
std::uint32_t Mark(int x, int y, std::uint32_t colour)
{
    const int dx = 2 * x - (kMarkSize - 1), dy = 2 * y - (kMarkSize - 1);
    const int r2 = dx * dx + dy * dy;
    const int outer = kMarkSize - 2;
    return r2 <= outer * outer ? (r2 <= (outer - 4) * (outer - 4) ? colour : 0xFF202020u) : 0x00000000u;
}
std::uint32_t ReadyMark(int x, int y) { return Mark(x, y, 0xFF30C040u); }
std::uint32_t NotReadyMark(int x, int y) { return Mark(x, y, 0xFFC03020u); }
// The sides' flags: two bands, blue over white for the allied side, red over black for the insurgents.
constexpr int kFlagWidth = 64;
constexpr int kFlagHeight = 40;
std::uint32_t AlliedFlag(int, int y) { return y < kFlagHeight / 2 ? 0xFF2040A0u : 0xFFE0E0E0u; }
std::uint32_t InsurgentFlag(int, int y) { return y < kFlagHeight / 2 ? 0xFFA02020u : 0xFF181818u; }
// The units' status icons: round badges whose rim fades out over one pixel,
// with a dark symbol on the face.
constexpr int kGadgetSize = 20;
std::uint32_t GadgetBadge(int x, int y, std::uint32_t face, bool (*symbol)(float u, float v))
{
    const float half = float(kGadgetSize) / 2.0f;
    const float dx = float(x) + 0.5f - half, dy = float(y) + 0.5f - half;
    const float rim = half - 1.0f;
    const int alpha = int((rim + 1.0f - std::sqrt(dx * dx + dy * dy)) * 255.0f);
    if (alpha <= 0)
        return 0x00000000u;
    const std::uint32_t colour = symbol(dx / rim, dy / rim) ? 0x202020u : face;
    return Channel(alpha) << 24 | colour;
}
// A closed eye: one dark bar across an amber face.
bool TiredSymbol(float u, float v) { return std::fabs(v) < 0.15f && std::fabs(u) < 0.6f; }
// An open eye: a dark pupil in a pale face.
bool SightSymbol(float u, float v) { return u * u + v * v < 0.12f; }
std::uint32_t TiredGadget(int x, int y) { return GadgetBadge(x, y, 0xE0A020u, TiredSymbol); }
std::uint32_t SightGadget(int x, int y) { return GadgetBadge(x, y, 0xE0F0FFu, SightSymbol); }
// A fog-of-war beacon's mark on the map: a small yellow diamond with a dark
// rim, its centre on the beacon (the map draws it four pixels up and left).
constexpr int kMapMarkSize = 9;
std::uint32_t BeaconMark(int x, int y)
{
    const int distance = std::abs(x - 4) + std::abs(y - 4);
    return distance <= 2 ? 0xFFFFD020u : distance <= 4 ? 0xFF202020u : 0u;
}
// What the map stamps into its explored area round each squad and beacon:
// a white disc filling the square, its rim fading out over the outer
// eighth of the radius so that the explored ground ends softly. Measured in
// half pixels from the square's centre.
constexpr int kMapCircleSize = 128;
std::uint32_t MapCircle(int x, int y)
{
    const int dx = 2 * x + 1 - kMapCircleSize, dy = 2 * y + 1 - kMapCircleSize;
    const int outer = kMapCircleSize * kMapCircleSize, inner = outer * 49 / 64;
    const int alpha = 255 * (outer - dx * dx - dy * dy) / (outer - inner);
    return Channel(alpha) << 24 | 0xFFFFFFu;
}
// The squad icons' frames: the hovered squad's is white, the selected squads' green.
constexpr int kSquadIconSize = 48;
std::uint32_t IconFrame(int x, int y, std::uint32_t colour)
{
    const bool rim = x < 3 || y < 3 || x >= kSquadIconSize - 3 || y >= kSquadIconSize - 3;
    return rim ? colour : 0x00000000u;
}
std::uint32_t IconHighlight(int x, int y) { return IconFrame(x, y, 0xFFFFFFFFu); }
std::uint32_t IconSelection(int x, int y) { return IconFrame(x, y, 0xFF40FF40u); }
// A member's state: a small upright figure, green when well, yellow when
// damaged, orange when badly hurt, grey lying flat when dead.
constexpr int kMemberWidth = 16;
constexpr int kMemberHeight = 24;
std::uint32_t MemberFigure(int x, int y, std::uint32_t colour, bool lying)
{
    const int u = lying ? y * kMemberWidth / kMemberHeight : x;
    const int v = lying ? kMemberHeight - 1 - x * kMemberHeight / kMemberWidth : y;
    const bool head = (u - 8) * (u - 8) + (v - 4) * (v - 4) <= 9;
    const bool body = v >= 8 && v <= 16 && std::abs(u - 8) <= 4;
    const bool legs = v > 16 && (std::abs(u - 6) <= 1 || std::abs(u - 10) <= 1);
    return head || body || legs ? colour : 0x00000000u;
}
std::uint32_t MemberWell(int x, int y) { return MemberFigure(x, y, 0xFF40E040u, false); }
std::uint32_t MemberDamaged(int x, int y) { return MemberFigure(x, y, 0xFFF0E040u, false); }
std::uint32_t MemberSevere(int x, int y) { return MemberFigure(x, y, 0xFFF07020u, false); }
std::uint32_t MemberDead(int x, int y) { return MemberFigure(x, y, 0xFF808080u, true); }
// The movement styles: one, two or three chevrons pointing right, for crawl, walk, run.
constexpr int kStyleWidth = 40;
constexpr int kStyleHeight = 34;
std::uint32_t Chevrons(int x, int y, int count)
{
    const int step = kStyleWidth / (count + 1);
    for (int i = 0; i < count; ++i)
    {
        const int tip = step * (i + 1) + 4;
        const int dx = tip - x;
        if (dx >= 0 && dx <= 8 && std::abs(std::abs(y - kStyleHeight / 2) - dx) <= 1)
            return 0xFFF0F0F0u;
    }
    return 0x00000000u;
}
std::uint32_t CrawlStyle(int x, int y) { return Chevrons(x, y, 1); }
std::uint32_t WalkStyle(int x, int y) { return Chevrons(x, y, 2); }
std::uint32_t RunStyle(int x, int y) { return Chevrons(x, y, 3); }

// The badge's place in the panel: the game's logo (a V in a ring) with no
// squad selected, a dark plate under the turning badge model otherwise.
constexpr int kBadgeSide = 128;
std::uint32_t BadgeRing(int x, int y)
{
    const int dx = x - kBadgeSide / 2, dy = y - kBadgeSide / 2;
    const int d2 = dx * dx + dy * dy;
    return d2 <= 60 * 60 && d2 >= 54 * 54 ? 0xFFC8A848u : 0x00000000u;
}
std::uint32_t PanelLogo(int x, int y)
{
    // Two strokes from the top corners meeting at the bottom of the ring.
    const int dx = std::abs(x - kBadgeSide / 2);
    const bool stroke = y >= 34 && y <= 96 && std::abs(dx - (96 - y) * 26 / 62) <= 6;
    return stroke ? 0xFFF0E0B0u : BadgeRing(x, y);
}
std::uint32_t BadgePlate(int x, int y)
{
    const int dx = x - kBadgeSide / 2, dy = y - kBadgeSide / 2;
    return dx * dx + dy * dy < 54 * 54 ? 0xC0202820u : BadgeRing(x, y);
}

std::vector<cGuiImageFile> SquadPanelImages()
{
    std::vector<cGuiImageFile> images = {
        DrawGuiImage("squadicons/highlight.tga", kSquadIconSize, kSquadIconSize, IconHighlight),
        DrawGuiImage("squadicons/selection.tga", kSquadIconSize, kSquadIconSize, IconSelection),
        DrawGuiImage("members/default.tga", kMemberWidth, kMemberHeight, MemberWell),
        DrawGuiImage("members/damaged.tga", kMemberWidth, kMemberHeight, MemberDamaged),
        DrawGuiImage("members/severe.tga", kMemberWidth, kMemberHeight, MemberSevere),
        DrawGuiImage("members/dead.tga", kMemberWidth, kMemberHeight, MemberDead),
        DrawGuiImage("movement/crawl.tga", kStyleWidth, kStyleHeight, CrawlStyle),
        DrawGuiImage("movement/walk.tga", kStyleWidth, kStyleHeight, WalkStyle),
        DrawGuiImage("movement/run.tga", kStyleWidth, kStyleHeight, RunStyle),
        DrawGuiImage("logo.tga", kBadgeSide, kBadgeSide, PanelLogo),
        DrawGuiImage("ikon.tga", kBadgeSide, kBadgeSide, BadgePlate),
    };
    for (cGuiImageFile& icon : MakeSquadIcons())
        images.push_back(std::move(icon));
    return images;
}
} // namespace

std::vector<cGuiImageFile> MakeGuiImages()
{
    return {
        DrawGuiImage("corner.tga", kTile, kTile, Corner),
        DrawGuiImage("edge_h.tga", kTile, kTile, HorizontalEdge),
        DrawGuiImage("edge_v.tga", kTile, kTile, VerticalEdge),
        DrawGuiImage("weave.tga", kTile, kTile, Weave),
        DrawGuiImage("backdrop.tga", 64, 64, Backdrop),
        DrawGuiImage("panel.tga", 160, 80, Panel),
        DrawGuiImage("panel_lit.tga", 160, 80, PanelLit),
        DrawGuiImage("badge.tga", 32, 32, Badge),
        DrawGuiImage("button.tga", kButtonWidth, kButtonHeight, Button),
        DrawGuiImage("button_lit.tga", kButtonWidth, kButtonHeight, ButtonLit),
        DrawGuiImage("button_down.tga", kButtonWidth, kButtonHeight, ButtonDown),
        DrawGuiImage("button_small.tga", kSmallButtonSide, kSmallButtonSide, SmallButton),
        DrawGuiImage("button_small_lit.tga", kSmallButtonSide, kSmallButtonSide, SmallButtonLit),
        DrawGuiImage("button_small_down.tga", kSmallButtonSide, kSmallButtonSide, SmallButtonDown),
        DrawGuiImage("tab.tga", kTabWidth, kTabHeight, Tab),
        DrawGuiImage("tab_lit.tga", kTabWidth, kTabHeight, TabLit),
        DrawGuiImage("thumb.tga", 12, 20, Thumb),
        DrawGuiImage("preview_back.tga", 128, 128, PreviewBack),
    };
}

std::vector<cGuiImageFile> MakeInGameImages()
{
    std::vector<cGuiImageFile> images = {DrawGuiImage("messageback.tga", 400, 128, MessageBack),
                                         DrawGuiImage("Gadgets/tired.tga", kGadgetSize, kGadgetSize, TiredGadget),
                                         DrawGuiImage("Gadgets/sight.tga", kGadgetSize, kGadgetSize, SightGadget),
                                         DrawGuiImage("waypoint.tga", kMapMarkSize, kMapMarkSize, BeaconMark),
                                         DrawGuiImage("mapcircle.tga", kMapCircleSize, kMapCircleSize, MapCircle)};
    for (cGuiImageFile& image : SelectorImages())
        images.push_back(std::move(image));
    for (cGuiImageFile& image : SquadPanelImages())
        images.push_back(std::move(image));
    for (cGuiImageFile& image : MakeCommandImages())
        images.push_back(std::move(image));
    return images;
}

// Buttons and tabs: a bevel one pixel wide around a flat face, lit from the
// top left; pressed, the bevel turns round and the face darkens.
std::uint32_t BevelledPixel(int x, int y, int width, int height, int face, bool pressed)
{
    const bool topLeft = x == 0 || y == 0;
    const bool bottomRight = x == width - 1 || y == height - 1;
    if (topLeft || bottomRight)
        return Blue(topLeft != pressed ? 0xF0 : 0x30);
    // A soft vertical gradient over the face.
    return Blue(face - y * 2);
}

std::vector<std::uint8_t> MakeDds32(int width, int height, const std::function<std::uint32_t(int x, int y)>& shade)
{
    // Caps, height, width, pitch and pixel format given; RGB with alpha; a plain texture.
    constexpr std::uint32_t kDdsMagic = 0x20534444, kDescriptionSize = 124, kFlags = 0x100F;
    constexpr std::uint32_t kPixelFormatSize = 32, kRgbWithAlpha = 0x41, kTextureCaps = 0x1000;
    const std::uint32_t header[32] = {kDdsMagic, kDescriptionSize, kFlags, std::uint32_t(height), std::uint32_t(width),
                                      std::uint32_t(width * 4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      kPixelFormatSize, kRgbWithAlpha, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                      0xFF000000, kTextureCaps, 0, 0, 0, 0};
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : header)
        for (int shift : {0, 8, 16, 24})
            bytes.push_back(std::uint8_t(word >> shift));
    // Rows are stored top first, B, G, R, A.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int shift : {0, 8, 16, 24})
                bytes.push_back(std::uint8_t(shade(x, y) >> shift));
    return bytes;
}

std::vector<cGuiImageFile> MakeLobbyImages()
{
    return {
        DrawGuiImage("ready.tga", kMarkSize, kMarkSize, ReadyMark),
        DrawGuiImage("notready.tga", kMarkSize, kMarkSize, NotReadyMark),
        DrawGuiImage("allied.tga", kFlagWidth, kFlagHeight, AlliedFlag),
        DrawGuiImage("insurgent.tga", kFlagWidth, kFlagHeight, InsurgentFlag),
    };
}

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

cGuiImageFile DrawGuiImage(const char* name, int width, int height,
                           const std::function<std::uint32_t(int x, int y)>& shade)
{
    return {name, width, height, MakeTga32(width, height, shade)};
}
