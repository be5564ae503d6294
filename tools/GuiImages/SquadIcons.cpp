#include "GuiImages/GuiImages.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// The squad icons: one glyph per squad kind on a plate with a dark rim; the
// player's own squads on a pale khaki plate, enemies on a pale red one, so a
// kind and a side are both told at a glance.
constexpr int kIconSide = 48;
constexpr int kIconRim = 2;

bool InIconBox(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

bool InIconDisc(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// Within `halfWidth` of the segment from (ax, ay) to (bx, by).
bool NearIconSegment(int x, int y, int ax, int ay, int bx, int by, float halfWidth)
{
    const float dx = float(bx - ax), dy = float(by - ay);
    const float t = std::fmax(0.0f, std::fmin(1.0f, (float(x - ax) * dx + float(y - ay) * dy) / (dx * dx + dy * dy)));
    const float px = float(ax) + t * dx - float(x), py = float(ay) + t * dy - float(y);
    return px * px + py * py <= halfWidth * halfWidth;
}

// Head, helmet and shoulders.
bool RiflemanGlyph(int x, int y)
{
    const bool helmet = InIconBox(x, y, 13, 6, 35, 12);
    const bool shoulders = y >= 27 && y <= 44 && std::abs(x - 24) <= 8 + (y - 27);
    return InIconDisc(x, y, 24, 17, 8) || helmet || shoulders;
}

// A scope's reticle: a ring, and a cross broken at its middle.
bool SniperGlyph(int x, int y)
{
    const int r2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
    const bool ring = r2 <= 17 * 17 && r2 >= 14 * 14;
    const bool cross = (std::abs(x - 24) <= 1 || std::abs(y - 24) <= 1) && r2 <= 20 * 20 && r2 >= 5 * 5;
    return ring || cross || r2 <= 2;
}

// A machine gun from the side on its bipod: stock, body, barrel, ammunition box.
bool MachineGunGlyph(int x, int y)
{
    const bool stock = InIconBox(x, y, 4, 18, 13, 25);
    const bool body = InIconBox(x, y, 13, 15, 28, 26);
    const bool barrel = InIconBox(x, y, 28, 18, 44, 21);
    const bool box = InIconBox(x, y, 17, 26, 25, 33);
    const bool legs = NearIconSegment(x, y, 36, 21, 31, 38, 1.2f) || NearIconSegment(x, y, 36, 21, 41, 38, 1.2f);
    return stock || body || barrel || box || legs;
}

// A tank from the side: tracks with their wheels showing, hull, turret, long gun.
bool TankGlyph(int x, int y)
{
    const bool tracks = InIconBox(x, y, 6, 29, 42, 40) || InIconDisc(x, y, 7, 34, 5) || InIconDisc(x, y, 41, 34, 5);
    bool wheel = false;
    for (int cx : {10, 19, 28, 37})
        wheel = wheel || (InIconDisc(x, y, cx, 35, 3) && !InIconDisc(x, y, cx, 35, 1));
    const bool hull = InIconBox(x, y, 8, 23, 40, 29);
    const bool turret = InIconBox(x, y, 15, 14, 31, 23);
    const bool gun = InIconBox(x, y, 31, 16, 46, 19);
    return (tracks && !wheel) || hull || turret || gun;
}

// A truck from the side: a covered cargo bed, the cab with its window, two wheels.
bool TruckGlyph(int x, int y)
{
    const bool cargo = InIconBox(x, y, 4, 11, 28, 33);
    const bool cab = InIconBox(x, y, 30, 18, 43, 33) && !InIconBox(x, y, 34, 20, 41, 25);
    bool wheel = false;
    for (int cx : {12, 36})
        wheel = wheel || (InIconDisc(x, y, cx, 37, 6) && !InIconDisc(x, y, cx, 37, 2));
    return cargo || cab || wheel;
}

// A helicopter from the side: body, tail boom and rotor, main rotor on its mast, skids.
bool HelicopterGlyph(int x, int y)
{
    const bool body = (x - 19) * (x - 19) * 49 + (y - 26) * (y - 26) * 144 <= 49 * 144;
    const bool boom = InIconBox(x, y, 28, 24, 42, 27);
    const bool tailRotor = InIconBox(x, y, 41, 17, 44, 31);
    const bool rotor = InIconBox(x, y, 3, 12, 44, 13);
    const bool mast = InIconBox(x, y, 18, 13, 20, 19);
    const bool skids =
        InIconBox(x, y, 8, 38, 32, 39) || InIconBox(x, y, 13, 32, 14, 38) || InIconBox(x, y, 25, 32, 26, 38);
    return body || boom || tailRotor || rotor || mast || skids;
}

// A field gun: a spoked wheel, the barrel raised to the right, the trail to the ground.
bool CannonGlyph(int x, int y)
{
    const bool rim = InIconDisc(x, y, 19, 31, 10) && !InIconDisc(x, y, 19, 31, 7);
    const bool spokes = InIconDisc(x, y, 19, 31, 8) && (std::abs(x - 19) <= 1 || std::abs(y - 31) <= 1);
    const bool barrel = NearIconSegment(x, y, 17, 30, 44, 12, 2.6f);
    const bool trail = NearIconSegment(x, y, 19, 31, 4, 43, 1.8f);
    return rim || spokes || barrel || trail;
}

struct cIconKind
{
    const char* name; // the file name's stem under squadicons/
    bool (*glyph)(int x, int y);
};
constexpr cIconKind kIconKinds[] = {
    {"rifleman", RiflemanGlyph}, {"sniper", SniperGlyph}, {"machinegun", MachineGunGlyph},
    {"tank", TankGlyph},         {"truck", TruckGlyph},   {"helicopter", HelicopterGlyph},
    {"cannon", CannonGlyph},
};

struct cIconColours
{
    const char* suffix;
    std::uint32_t plate, glyph;
};
constexpr cIconColours kOwnIcon = {"", 0xFFC8B890u, 0xFF3C4A20u};
constexpr cIconColours kEnemyIcon = {"_enemy", 0xFFE0A090u, 0xFF501810u};

// The icon drawn `side` pixels square: the icon's own pixels, each as wide
// as side / kIconSide of them.
cGuiImageFile DrawSquadIcon(const std::string& name, const cIconKind& kind, const cIconColours& colours, int side)
{
    return DrawGuiImage(name.c_str(), side, side, [&](int x, int y) {
        x = x * kIconSide / side;
        y = y * kIconSide / side;
        if (x < kIconRim || y < kIconRim || x >= kIconSide - kIconRim || y >= kIconSide - kIconRim)
            return 0xFF302818u;
        return kind.glyph(x, y) ? colours.glyph : colours.plate;
    });
}
} // namespace

std::vector<cGuiImageFile> MakeSquadIcons()
{
    std::vector<cGuiImageFile> icons;
    for (const cIconKind& kind : kIconKinds)
        for (const cIconColours& colours : {kOwnIcon, kEnemyIcon})
            icons.push_back(DrawSquadIcon(std::string("squadicons/") + kind.name + colours.suffix + ".tga", kind,
                                          colours, kIconSide));
    return icons;
}

std::vector<cGuiImageFile> MakeSquadEmblems(int side)
{
    std::vector<cGuiImageFile> emblems;
    for (const cIconKind& kind : kIconKinds)
        emblems.push_back(DrawSquadIcon(kind.name, kind, kOwnIcon, side));
    return emblems;
}
