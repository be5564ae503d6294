// The in-game command panel's buttons: one bevelled plate per grid cell,
// and on it a pictogram of the command, so that a player tells the buttons
// apart at a glance. Each pictogram is a few shapes given by their signed
// distance (negative inside, in pixels), which gives smooth edges and a
// dark rim round every shape for free: the rim keeps a light picture
// readable on the light, the plain and the pressed plate alike.
#include "GuiImages/GuiImages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One grid cell of the panel, which lays its buttons out five a row.
constexpr int kCommandWidth = 40;
constexpr int kCommandHeight = 34;
// The plates' faces: plain, under the pointer, and pressed (or waiting for its target).
constexpr int kCommandFace = 0x90;
constexpr int kCommandFaceLit = 0xD0;
constexpr int kCommandFaceDown = 0x70;
// A pressed button's picture sinks by a pixel towards the bottom right.
constexpr float kCommandSink = 1.0f;
// The dark rim round every shape: its width and colour.
constexpr float kGlyphRim = 1.2f;
constexpr std::uint32_t kGlyphRimRgb = 0x141414u;
constexpr float kGlyphRimAlpha = 0.85f;
// The pictures' colours: most are chalk, a few carry the colour their thing has.
constexpr std::uint32_t kChalk = 0xF4F0E0u;
constexpr std::uint32_t kSignalRed = 0xD83020u;
constexpr std::uint32_t kFlareYellow = 0xFFD840u;
constexpr std::uint32_t kBlastOrange = 0xFFA030u;
constexpr std::uint32_t kSmokeGrey = 0xB8B8B8u;

// A shape: the signed distance of a point from its outline, in pixels,
// the point given from the middle of the plate, y downwards.
using tGlyphShape = std::function<float(float x, float y)>;

struct cGlyphLayer
{
    tGlyphShape shape;
    std::uint32_t rgb;
};
using tGlyph = std::vector<cGlyphLayer>;

struct cGlyphPoint
{
    float x, y;
};

tGlyphShape GlyphDisc(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

tGlyphShape GlyphRing(float cx, float cy, float r, float halfWidth)
{
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

tGlyphShape GlyphBox(float cx, float cy, float halfWidth, float halfHeight)
{
    return [=](float x, float y) {
        const float dx = std::fabs(x - cx) - halfWidth, dy = std::fabs(y - cy) - halfHeight;
        return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
    };
}

// A stroke of that half width between two points, with round ends.
tGlyphShape GlyphStroke(float ax, float ay, float bx, float by, float halfWidth)
{
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - ax - t * dx, y - ay - t * dy) - halfWidth;
    };
}

// A closed polygon, convex or not: the distance to its nearest edge, its
// sign by the even-odd rule.
tGlyphShape GlyphPolygon(std::vector<cGlyphPoint> corners)
{
    return [corners = std::move(corners)](float x, float y) {
        float nearest = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
        {
            const cGlyphPoint& a = corners[j];
            const cGlyphPoint& b = corners[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            nearest = std::min(nearest, std::hypot(x - a.x - t * ex, y - a.y - t * ey));
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

// A regular star (or, with the inner radius at the outer's cosine of the
// half step, a regular polygon) of `points` points, the first one up.
tGlyphShape GlyphStar(float cx, float cy, int points, float outer, float inner, float turn = 0.0f)
{
    std::vector<cGlyphPoint> corners;
    for (int i = 0; i < 2 * points; ++i)
    {
        const float angle = turn + float(i) * 3.14159265f / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back({cx + r * std::sin(angle), cy - r * std::cos(angle)});
    }
    return GlyphPolygon(std::move(corners));
}

tGlyphShape GlyphUnion(std::vector<tGlyphShape> parts)
{
    return [parts = std::move(parts)](float x, float y) {
        float d = 1e9f;
        for (const tGlyphShape& part : parts)
            d = std::min(d, part(x, y));
        return d;
    };
}

tGlyphShape GlyphCut(tGlyphShape shape, tGlyphShape hole)
{
    return [=](float x, float y) { return std::max(shape(x, y), -hole(x, y)); };
}

tGlyphShape GlyphCommon(tGlyphShape a, tGlyphShape b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// A crosshair: a ring and four ticks pointing at its middle.
tGlyphShape Crosshair(float cx, float cy, float r)
{
    const float w = 1.2f, in = r * 0.45f, out = r * 1.45f;
    return GlyphUnion({GlyphRing(cx, cy, r, w), GlyphStroke(cx - out, cy, cx - in, cy, w),
                       GlyphStroke(cx + in, cy, cx + out, cy, w), GlyphStroke(cx, cy - out, cx, cy - in, w),
                       GlyphStroke(cx, cy + in, cx, cy + out, w), GlyphDisc(cx, cy, 1.4f)});
}

// An arrow pointing right from `from` to `to` at height y.
tGlyphShape RightArrow(float from, float to, float y, float shaft, float head)
{
    const float neck = to - head * 1.2f;
    return GlyphPolygon({{from, y - shaft},
                         {neck, y - shaft},
                         {neck, y - head},
                         {to, y},
                         {neck, y + head},
                         {neck, y + shaft},
                         {from, y + shaft}});
}

// A small truck from the side, for getting in and out.
tGlyphShape Truck()
{
    return GlyphCut(GlyphUnion({GlyphBox(-4.0f, 5.0f, 7.5f, 4.0f), GlyphBox(7.5f, 6.5f, 3.5f, 2.5f),
                                GlyphDisc(-6.0f, 10.0f, 2.6f), GlyphDisc(6.5f, 10.0f, 2.6f)}),
                    GlyphBox(8.5f, 5.5f, 1.3f, 1.0f));
}

tGlyph MovePicture() { return {{RightArrow(-12.0f, 12.0f, 0.0f, 3.0f, 8.5f), kChalk}}; }

// An eye, struck through.
tGlyph HidePicture()
{
    const tGlyphShape lens = GlyphCommon(GlyphDisc(0.0f, 10.0f, 16.5f), GlyphDisc(0.0f, -10.0f, 16.5f));
    const tGlyphShape white = GlyphCommon(GlyphDisc(0.0f, 11.5f, 14.5f), GlyphDisc(0.0f, -11.5f, 14.5f));
    const tGlyphShape eye = GlyphUnion({GlyphCut(lens, white), GlyphDisc(0.0f, 0.0f, 3.6f)});
    const tGlyphShape slash = GlyphStroke(-10.0f, 11.0f, 10.0f, -11.0f, 1.5f);
    return {{GlyphUnion({GlyphCut(eye, GlyphStroke(-10.0f, 11.0f, 10.0f, -11.0f, 3.2f)), slash}), kChalk}};
}

tGlyph FirePicture() { return {{Crosshair(0.0f, 0.0f, 7.5f), kChalk}}; }

// Two crosshairs: the fire goes on from target to target.
tGlyph FireMultiplePicture()
{
    return {{GlyphUnion({Crosshair(-5.5f, -3.5f, 5.0f), Crosshair(6.0f, 4.0f, 5.0f)}), kChalk}};
}

// A stop sign: a red octagon with a white bar.
tGlyph StopPicture()
{
    return {{GlyphStar(0.0f, 0.0f, 4, 12.0f, 12.0f * std::cos(3.14159265f / 8.0f), 3.14159265f / 8.0f), kSignalRed},
            {GlyphBox(0.0f, 0.0f, 7.0f, 2.2f), kChalk}};
}

// A rocket in flight, for the second weapon.
tGlyph FireSecondaryPicture()
{
    return {{GlyphUnion({GlyphBox(-1.5f, 0.0f, 7.5f, 2.6f), GlyphPolygon({{6.0f, -2.6f}, {13.0f, 0.0f}, {6.0f, 2.6f}}),
                         GlyphPolygon({{-9.0f, -2.6f}, {-13.0f, -8.0f}, {-5.0f, -2.6f}}),
                         GlyphPolygon({{-9.0f, 2.6f}, {-13.0f, 8.0f}, {-5.0f, 2.6f}})}),
             kChalk},
            {GlyphUnion({GlyphDisc(-12.5f, 0.0f, 1.3f), GlyphDisc(-10.5f, 0.0f, 1.0f)}), kBlastOrange}};
}

// A shield with a slit down its middle.
tGlyph GuardPicture()
{
    const tGlyphShape shield =
        GlyphUnion({GlyphBox(0.0f, -5.0f, 9.0f, 6.0f), GlyphPolygon({{-9.0f, 0.0f}, {9.0f, 0.0f}, {0.0f, 12.0f}})});
    return {{GlyphCut(shield, GlyphStroke(0.0f, -7.0f, 0.0f, 5.0f, 1.2f)), kChalk}};
}

// Two bayonets crossed, for storming a place.
tGlyph AssaultPicture()
{
    return {
        {GlyphUnion({GlyphStroke(-11.0f, 11.0f, 10.0f, -10.0f, 1.4f), GlyphStroke(11.0f, 11.0f, -10.0f, -10.0f, 1.4f),
                     GlyphStroke(-9.5f, 4.5f, -4.5f, 9.5f, 1.4f), GlyphStroke(9.5f, 4.5f, 4.5f, 9.5f, 1.4f),
                     GlyphDisc(-11.0f, 11.0f, 2.0f), GlyphDisc(11.0f, 11.0f, 2.0f)}),
         kChalk}};
}

// Five men in a wedge.
tGlyph FormationPicture()
{
    std::vector<tGlyphShape> men;
    for (const cGlyphPoint& place :
         {cGlyphPoint{0.0f, -8.0f}, {-5.5f, -1.0f}, {5.5f, -1.0f}, {-11.0f, 6.0f}, {11.0f, 6.0f}})
        men.push_back(GlyphDisc(place.x, place.y, 2.8f));
    return {{GlyphUnion(std::move(men)), kChalk}};
}

tGlyphShape DownArrow(float top, float bottom)
{
    const float neck = bottom - 5.0f;
    return GlyphPolygon(
        {{-2.2f, top}, {2.2f, top}, {2.2f, neck}, {5.5f, neck}, {0.0f, bottom}, {-5.5f, neck}, {-2.2f, neck}});
}

tGlyphShape UpArrow(float top, float bottom)
{
    const float neck = top + 5.0f;
    return GlyphPolygon(
        {{-2.2f, bottom}, {2.2f, bottom}, {2.2f, neck}, {5.5f, neck}, {0.0f, top}, {-5.5f, neck}, {-2.2f, neck}});
}

// The mine on its legs, and an arrow setting it down.
tGlyph PlaceClaymorePicture()
{
    const tGlyphShape slab = GlyphCut(GlyphDisc(0.0f, 16.0f, 17.0f), GlyphDisc(0.0f, 21.5f, 17.0f));
    const tGlyphShape mine =
        GlyphUnion({GlyphCommon(slab, GlyphBox(0.0f, 2.0f, 11.0f, 6.0f)), GlyphStroke(-6.0f, 3.0f, -9.0f, 11.0f, 1.2f),
                    GlyphStroke(6.0f, 3.0f, 9.0f, 11.0f, 1.2f)});
    return {{GlyphUnion({mine, DownArrow(-13.0f, -3.0f)}), kChalk}};
}

// A blast: an eight-pointed star.
tGlyph DetonateClaymorePicture()
{
    return {{GlyphStar(0.0f, 0.0f, 8, 12.5f, 5.5f), kBlastOrange}, {GlyphDisc(0.0f, 0.0f, 3.0f), kFlareYellow}};
}

tGlyphShape Cloud(float cx, float cy, float size)
{
    return GlyphUnion({GlyphDisc(cx - 6.0f * size, cy + 2.0f * size, 5.0f * size),
                       GlyphDisc(cx, cy - 3.0f * size, 6.0f * size),
                       GlyphDisc(cx + 6.0f * size, cy + 2.0f * size, 5.0f * size),
                       GlyphBox(cx, cy + 4.0f * size, 6.0f * size, 3.0f * size)});
}

// A smoke screen called in by radio: a cloud under the radio's waves.
tGlyph RequestSmokePicture()
{
    return {{Cloud(0.0f, 3.0f, 1.25f), kSmokeGrey},
            {GlyphCommon(GlyphUnion({GlyphRing(0.0f, -4.0f, 6.0f, 1.0f), GlyphRing(0.0f, -4.0f, 10.0f, 1.0f)}),
                         GlyphPolygon({{0.0f, -4.0f}, {-13.0f, -17.0f}, {13.0f, -17.0f}})),
             kChalk}};
}

// A flare burning: a bright ball with its rays.
tGlyph FireIlluminationPicture()
{
    std::vector<tGlyphShape> rays;
    for (int i = 0; i < 8; ++i)
    {
        const float angle = float(i) * 3.14159265f / 4.0f;
        const float s = std::sin(angle), c = std::cos(angle);
        rays.push_back(GlyphStroke(7.0f * s, -7.0f * c, 11.5f * s, -11.5f * c, 1.2f));
    }
    rays.push_back(GlyphDisc(0.0f, 0.0f, 4.5f));
    return {{GlyphUnion(std::move(rays)), kFlareYellow}};
}

// An aeroplane seen from above, flying up.
tGlyph RequestAirStrikePicture()
{
    return {
        {GlyphUnion(
             {GlyphStroke(0.0f, -12.0f, 0.0f, 11.0f, 2.0f),
              GlyphPolygon({{-13.0f, 2.0f}, {0.0f, -5.0f}, {13.0f, 2.0f}, {13.0f, 4.5f}, {0.0f, 1.0f}, {-13.0f, 4.5f}}),
              GlyphPolygon({{-6.0f, 11.5f}, {0.0f, 7.5f}, {6.0f, 11.5f}})}),
         kChalk}};
}

// A shell falling nose first, with the lines of its fall.
tGlyph RequestArtilleryPicture()
{
    const tGlyphShape nose = GlyphCommon(GlyphCommon(GlyphDisc(4.5f, 1.0f, 8.5f), GlyphDisc(-4.5f, 1.0f, 8.5f)),
                                         GlyphBox(0.0f, 6.0f, 4.0f, 5.0f));
    const tGlyphShape body = GlyphCut(GlyphBox(0.0f, -5.0f, 4.0f, 6.0f), GlyphBox(0.0f, -2.5f, 5.0f, 0.6f));
    return {{GlyphUnion({nose, body, GlyphStroke(-9.0f, -12.0f, -9.0f, -3.0f, 0.9f),
                         GlyphStroke(9.0f, -12.0f, 9.0f, -3.0f, 0.9f)}),
             kChalk}};
}

// The trap's warning triangle.
tGlyph RemoveTrapPicture()
{
    const tGlyphShape triangle = GlyphPolygon({{0.0f, -12.0f}, {12.5f, 10.0f}, {-12.5f, 10.0f}});
    const tGlyphShape mark = GlyphUnion({GlyphStroke(0.0f, -4.0f, 0.0f, 2.5f, 1.5f), GlyphDisc(0.0f, 6.5f, 1.6f)});
    return {{GlyphCut(triangle, mark), kFlareYellow}};
}

// A satchel charge: a bag with its flap and handle, its fuse burning.
tGlyph ThrowSatchelPicture()
{
    const tGlyphShape bag = GlyphBox(-2.0f, 4.0f, 9.5f, 7.0f);
    const tGlyphShape handle = GlyphCommon(GlyphRing(-2.0f, -3.0f, 5.0f, 1.2f), GlyphBox(-2.0f, -7.0f, 7.0f, 4.0f));
    const tGlyphShape flap = GlyphStroke(-11.5f, 1.0f, 7.5f, 1.0f, 0.7f);
    const tGlyphShape fuse =
        GlyphUnion({GlyphStroke(7.5f, -1.0f, 10.0f, -6.0f, 0.9f), GlyphStroke(10.0f, -6.0f, 9.0f, -9.0f, 0.9f)});
    return {{GlyphUnion({GlyphCut(bag, flap), handle, fuse}), kChalk},
            {GlyphStar(9.5f, -10.5f, 5, 3.5f, 1.5f), kBlastOrange}};
}

// A hand grenade: the ribbed body, its lever and the ring of its pin.
tGlyph ThrowGrenadePicture()
{
    const tGlyphShape ribs = GlyphUnion(
        {GlyphBox(0.0f, 1.0f, 9.0f, 0.5f), GlyphBox(0.0f, 5.5f, 9.0f, 0.5f), GlyphBox(0.0f, 3.5f, 0.5f, 9.0f)});
    const tGlyphShape body = GlyphCut(GlyphDisc(0.0f, 3.5f, 8.5f), ribs);
    return {{GlyphUnion({body, GlyphBox(0.0f, -6.0f, 3.0f, 2.0f), GlyphStroke(3.0f, -7.0f, 8.0f, 2.0f, 1.1f),
                         GlyphRing(-5.5f, -9.0f, 2.6f, 0.9f)}),
             kChalk}};
}

// A smoke canister with smoke rising from it.
tGlyph ThrowSmokeGrenadePicture()
{
    return {{GlyphUnion({GlyphBox(-4.0f, 4.5f, 4.5f, 7.0f), GlyphBox(-4.0f, -3.5f, 2.5f, 1.5f)}), kChalk},
            {Cloud(5.0f, -6.0f, 0.75f), kSmokeGrey}};
}

// A red cross on a white disc.
tGlyph HealPicture()
{
    return {{GlyphDisc(0.0f, 0.0f, 12.0f), kChalk},
            {GlyphUnion({GlyphBox(0.0f, 0.0f, 7.5f, 2.6f), GlyphBox(0.0f, 0.0f, 2.6f, 7.5f)}), kSignalRed}};
}

// Into the vehicle: an arrow down onto a truck.
tGlyph MountPicture() { return {{GlyphUnion({Truck(), DownArrow(-13.0f, -1.0f)}), kChalk}}; }

// Out of the vehicle: an arrow up from the truck.
tGlyph UnmountPicture() { return {{GlyphUnion({Truck(), UpArrow(-13.0f, -1.0f)}), kChalk}}; }

struct cCommandPicture
{
    const char* command; // the command type's name
    tGlyph (*draw)();
};
const cCommandPicture kCommandPictures[] = {
    {"MOVE", MovePicture},
    {"HIDE", HidePicture},
    {"FIRE", FirePicture},
    {"FIRE_MULTIPLE", FireMultiplePicture},
    {"STOP", StopPicture},
    {"FIRE_SECONDARY", FireSecondaryPicture},
    {"GUARD", GuardPicture},
    {"ASSAULT", AssaultPicture},
    {"FORMATION", FormationPicture},
    {"PLACE_CLAYMORE", PlaceClaymorePicture},
    {"DETONATE_CLAYMORE", DetonateClaymorePicture},
    {"REQUEST_SMOKE", RequestSmokePicture},
    {"FIRE_ILLUMINATION", FireIlluminationPicture},
    {"REQUEST_AIR_STRIKE", RequestAirStrikePicture},
    {"REQUEST_ARTILLERY", RequestArtilleryPicture},
    {"REMOVE_TRAP", RemoveTrapPicture},
    {"THROW_SATCHEL", ThrowSatchelPicture},
    {"THROW_GRENADE", ThrowGrenadePicture},
    {"THROW_SMOKE_GRENADE", ThrowSmokeGrenadePicture},
    {"HEAL", HealPicture},
    {"MOUNT", MountPicture},
    {"UNMOUNT", UnmountPicture},
};

std::uint32_t BlendGlyph(std::uint32_t under, std::uint32_t rgb, float alpha)
{
    std::uint32_t result = under & 0xFF000000u;
    for (int shift : {0, 8, 16})
    {
        const float a = float(under >> shift & 0xFF), b = float(rgb >> shift & 0xFF);
        result |= std::uint32_t(a + (b - a) * alpha + 0.5f) << shift;
    }
    return result;
}

// How much of a pixel lies inside a shape whose edge is `d` away from its middle.
float GlyphCoverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// The plate's pixel with the picture over it, the picture moved by `sink`.
std::uint32_t CommandPixel(const tGlyph& glyph, int face, bool pressed, float sink, int x, int y)
{
    std::uint32_t pixel = BevelledPixel(x, y, kCommandWidth, kCommandHeight, face, pressed);
    const float u = float(x) + 0.5f - float(kCommandWidth) / 2.0f - sink;
    const float v = float(y) + 0.5f - float(kCommandHeight) / 2.0f - sink;
    for (const cGlyphLayer& layer : glyph)
    {
        const float d = layer.shape(u, v);
        pixel = BlendGlyph(pixel, kGlyphRimRgb, kGlyphRimAlpha * GlyphCoverage(d - kGlyphRim));
        pixel = BlendGlyph(pixel, layer.rgb, GlyphCoverage(d));
    }
    return pixel;
}

std::string CommandFileStem(const char* command)
{
    std::string stem = "commands/";
    for (const char* c = command; *c; ++c)
        stem += char(std::tolower(static_cast<unsigned char>(*c)));
    return stem;
}
} // namespace

std::vector<cGuiImageFile> MakeCommandImages()
{
    struct cPlate
    {
        const char* suffix;
        int face;
        bool pressed;
    };
    constexpr cPlate kPlates[] = {
        {"", kCommandFace, false}, {"_lit", kCommandFaceLit, false}, {"_down", kCommandFaceDown, true}};
    std::vector<cGuiImageFile> images;
    for (const cPlate& plate : kPlates)
    {
        const std::string name = std::string("command") + plate.suffix + ".tga";
        images.push_back(DrawGuiImage(name.c_str(), kCommandWidth, kCommandHeight, [&](int x, int y) {
            return BevelledPixel(x, y, kCommandWidth, kCommandHeight, plate.face, plate.pressed);
        }));
    }
    for (const cCommandPicture& picture : kCommandPictures)
    {
        const tGlyph glyph = picture.draw();
        for (const cPlate& plate : kPlates)
        {
            const std::string name = CommandFileStem(picture.command) + plate.suffix + ".tga";
            const float sink = plate.pressed ? kCommandSink : 0.0f;
            images.push_back(DrawGuiImage(name.c_str(), kCommandWidth, kCommandHeight, [&](int x, int y) {
                return CommandPixel(glyph, plate.face, plate.pressed, sink, x, y);
            }));
        }
    }
    return images;
}
