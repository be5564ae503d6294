// Draws the game's mouse cursors as numbered 32-bit TGA pictures
// ("<name>000.tga", ...) into the folder given: an arrow, eight scroll
// arrows pointing outwards, a turning rotate sign of four pictures, a
// selection cross and the order cursors the game view shows over the ground
// and over units (move, fire at five fire-power levels, blast, strike,
// grenade, claymore, mount, a plain order mark, and the red ones saying an
// order cannot be carried out there). Shapes with a black rim on a
// transparent ground.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 32;
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFE03030;
constexpr int kRotateFrames = 4;

struct cPoint
{
    float x, y;
};

using tShape = std::function<bool(float x, float y)>;
using tPicture = std::vector<uint32_t>;

bool InsidePolygon(const std::vector<cPoint>& polygon, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const cPoint& a = polygon[i];
        const cPoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The shape filled with `fill`, the pixels next to it black.
tPicture Draw(const tShape& shape, uint32_t fill)
{
    tPicture picture(kSize * kSize, kClear);
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && shape(float(x) + 0.5f, float(y) + 0.5f);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            if (at(x, y))
                picture[y * kSize + x] = fill;
            else if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))
                picture[y * kSize + x] = kBlack;
        }
    return picture;
}

// Uncompressed, 32 bits a pixel, the top row first.
void WriteTga(const std::filesystem::path& file, const tPicture& picture)
{
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = kSize;
    header[14] = kSize;
    header[16] = 32;
    header[17] = 0x28; // eight alpha bits, top-left origin
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (uint32_t pixel : picture)
    {
        const uint8_t bytes[4] = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24)};
        out.write(reinterpret_cast<const char*>(bytes), 4);
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

cPoint Turn(cPoint p, float degrees, cPoint about)
{
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float dx = p.x - about.x, dy = p.y - about.y;
    return {about.x + dx * std::cos(a) - dy * std::sin(a), about.y + dx * std::sin(a) + dy * std::cos(a)};
}

// The pointer: its tip at the top left.
tShape Arrow()
{
    const std::vector<cPoint> outline = {{1, 1}, {1, 22}, {6, 17}, {10, 26}, {13, 25}, {9, 16}, {16, 16}};
    return [outline](float x, float y) { return InsidePolygon(outline, x, y); };
}

// An arrow pointing right from the centre, turned to the direction.
tShape ScrollArrow(float degrees)
{
    const cPoint centre = {16, 16};
    std::vector<cPoint> outline = {{30, 16}, {18, 5}, {18, 12}, {4, 12}, {4, 20}, {18, 20}, {18, 27}};
    for (cPoint& p : outline)
        p = Turn(p, degrees, centre);
    return [outline](float x, float y) { return InsidePolygon(outline, x, y); };
}

// Three quarters of a ring with an arrow head, turned a quarter per picture.
tShape Rotate(int frame)
{
    const float turn = 90.0f * float(frame);
    const cPoint centre = {16, 16};
    std::vector<cPoint> head = {{26, 4}, {30, 14}, {20, 12}};
    for (cPoint& p : head)
        p = Turn(p, turn, centre);
    return [head, turn](float x, float y) {
        const float dx = x - 16.0f, dy = y - 16.0f;
        const float radius = std::sqrt(dx * dx + dy * dy);
        float angle = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float> - turn;
        angle = std::fmod(angle + 720.0f, 360.0f);
        const bool ring = radius > 8.0f && radius < 12.0f && angle < 300.0f;
        return ring || InsidePolygon(head, x, y);
    };
}

bool InRing(float x, float y, float inner, float outer)
{
    const float dx = x - 16.0f, dy = y - 16.0f;
    const float squared = dx * dx + dy * dy;
    return squared > inner * inner && squared < outer * outer;
}

bool InBox(float x, float y, float left, float top, float right, float bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

// A bar from corner to corner, top left to bottom right: the "cannot" mark.
bool OnSlash(float x, float y) { return std::fabs(x - y) < 2.0f && x > 5.0f && x < 27.0f; }

tShape Union(tShape a, tShape b)
{
    return [a, b](float x, float y) { return a(x, y) || b(x, y); };
}

// A ring round the centre with four ticks pointing in.
bool InCrosshair(float x, float y)
{
    const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 16.0f);
    const bool ticks = (dx < 1.0f && dy > 4.0f && dy < 13.0f) || (dy < 1.0f && dx > 4.0f && dx < 13.0f);
    return InRing(x, y, 9.0f, 11.0f) || ticks;
}

// The crosshair with one bar under it for each level of fire power.
tShape Fire(int level)
{
    return [level](float x, float y) {
        for (int bar = 0; bar < level; ++bar)
            if (InBox(x, y, 6.0f + 5.0f * float(bar), 28.0f, 9.0f + 5.0f * float(bar), 31.0f))
                return true;
        return InCrosshair(x, y);
    };
}

// An arrow coming down onto a ring on the ground.
tShape Move()
{
    const std::vector<cPoint> arrow = {{16, 15}, {10, 8}, {14, 8}, {14, 1}, {18, 1}, {18, 8}, {22, 8}};
    return [arrow](float x, float y) {
        const float dx = (x - 16.0f) / 10.0f, dy = (y - 22.0f) / 5.0f;
        const float squared = dx * dx + dy * dy;
        return InsidePolygon(arrow, x, y) || (squared > 0.55f && squared < 1.0f);
    };
}

// A star of eight points.
tShape Blast()
{
    std::vector<cPoint> outline;
    for (int point = 0; point < 16; ++point)
        outline.push_back(Turn({16.0f + (point % 2 ? 6.0f : 14.0f), 16.0f}, 22.5f * float(point), {16, 16}));
    return [outline](float x, float y) { return InsidePolygon(outline, x, y); };
}

// A broad arrow coming down onto a cross.
tShape Strike()
{
    const std::vector<cPoint> arrow = {{16, 20}, {7, 10}, {12, 10}, {12, 1}, {20, 1}, {20, 10}, {25, 10}};
    return [arrow](float x, float y) {
        const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 26.0f);
        return InsidePolygon(arrow, x, y) || (dx < 1.0f && dy < 5.0f) || (dy < 1.0f && dx < 6.0f);
    };
}

// The arc of a throw ending in a ball.
tShape ThrowGrenade()
{
    return [](float x, float y) {
        const float dx = x - 16.0f, dy = y - 18.0f;
        const float radius = std::sqrt(dx * dx + dy * dy);
        const bool arc = radius > 11.0f && radius < 13.0f && dy < 0.0f && dx < 6.0f;
        const float bx = x - 25.0f, by = y - 20.0f;
        return arc || bx * bx + by * by < 16.0f;
    };
}

// A mine on its legs, with its blast fanning out ahead.
tShape PlaceClaymore()
{
    return [](float x, float y) {
        const bool body = InBox(x, y, 8.0f, 18.0f, 24.0f, 24.0f);
        const bool legs = InBox(x, y, 9.0f, 24.0f, 11.0f, 29.0f) || InBox(x, y, 21.0f, 24.0f, 23.0f, 29.0f);
        const float dx = x - 16.0f, dy = 18.0f - y;
        const float radius = std::sqrt(dx * dx + dy * dy);
        const bool fan = dy > 0.0f && std::fabs(dx) < dy * 1.2f && std::fmod(radius, 5.0f) < 1.5f && radius > 3.0f;
        return body || legs || (fan && radius < 15.0f);
    };
}

// A door with an arrow going in.
tShape Mount()
{
    const std::vector<cPoint> arrow = {{16, 14}, {10, 20}, {14, 20}, {14, 30}, {18, 30}, {18, 20}, {22, 20}};
    return [arrow](float x, float y) {
        const bool frame = InBox(x, y, 6.0f, 2.0f, 26.0f, 18.0f) && !InBox(x, y, 9.0f, 5.0f, 23.0f, 18.0f);
        return frame || InsidePolygon(arrow, x, y);
    };
}

// A small ring with a dot: an order with no picture of its own.
tShape Order()
{
    return [](float x, float y) { return InRing(x, y, 6.0f, 8.0f) || InRing(x, y, -1.0f, 2.5f); };
}

tShape Cross()
{
    return [](float x, float y) {
        const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 16.0f);
        return (dx < 1.0f && dy > 3.0f && dy < 13.0f) || (dy < 1.0f && dx > 3.0f && dx < 13.0f);
    };
}

void Write(const std::filesystem::path& folder, const std::string& name, int number, const tShape& shape,
           uint32_t fill = kWhite)
{
    char file[64];
    std::snprintf(file, sizeof file, "%s%03d.tga", name.c_str(), number);
    WriteTga(folder / file, Draw(shape, fill));
}

void WriteOrderCursors(const std::filesystem::path& folder)
{
    for (int level = 0; level <= 4; ++level)
        Write(folder, "Fire" + std::to_string(level), 0, Fire(level));
    Write(folder, "Move", 0, Move());
    Write(folder, "NoMovement", 0, Union(Move(), OnSlash), kRed);
    Write(folder, "Blast", 0, Blast());
    Write(folder, "NoLOS", 0, Union(InCrosshair, OnSlash), kRed);
    Write(folder, "CantDamage", 0, InCrosshair, kRed);
    Write(folder, "Strike", 0, Strike());
    Write(folder, "ThrowGrenade", 0, ThrowGrenade());
    Write(folder, "PlaceClaymore", 0, PlaceClaymore());
    Write(folder, "Mount", 0, Mount());
    Write(folder, "UnableToMount", 0, Union(Mount(), OnSlash), kRed);
    Write(folder, "Order", 0, Order());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_cursors <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try
    {
        std::filesystem::create_directories(folder);
        Write(folder, "Arrow", 0, Arrow());
        const struct
        {
            const char* name;
            float degrees;
        } scrolls[] = {{"ScrollRight", 0},   {"ScrollRightDown", 45}, {"ScrollDown", 90}, {"ScrollLeftDown", 135},
                       {"ScrollLeft", 180},  {"ScrollLeftUp", 225},   {"ScrollUp", 270},  {"ScrollRightUp", 315}};
        for (const auto& scroll : scrolls)
            Write(folder, scroll.name, 0, ScrollArrow(scroll.degrees));
        for (int frame = 0; frame < kRotateFrames; ++frame)
            Write(folder, "Rotate", frame, Rotate(frame));
        Write(folder, "Selection", 0, Cross());
        WriteOrderCursors(folder);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_cursors: %s\n", error.what());
        return 1;
    }
    return 0;
}
