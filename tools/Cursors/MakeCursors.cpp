// Draws the game's mouse cursors as numbered 32-bit TGA pictures
// ("<name>000.tga", ...) into the folder given: an arrow, eight scroll
// arrows pointing outwards, a turning rotate sign of four pictures and a
// selection cross. White shapes with a black rim on a transparent ground.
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

// The shape filled white, the pixels next to it black.
tPicture Draw(const tShape& shape)
{
    tPicture picture(kSize * kSize, kClear);
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && shape(float(x) + 0.5f, float(y) + 0.5f);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            if (at(x, y))
                picture[y * kSize + x] = kWhite;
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

tShape Cross()
{
    return [](float x, float y) {
        const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 16.0f);
        return (dx < 1.0f && dy > 3.0f && dy < 13.0f) || (dy < 1.0f && dx > 3.0f && dx < 13.0f);
    };
}

void Write(const std::filesystem::path& folder, const std::string& name, int number, const tShape& shape)
{
    char file[64];
    std::snprintf(file, sizeof file, "%s%03d.tga", name.c_str(), number);
    WriteTga(folder / file, Draw(shape));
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
        } scrolls[] = {{"ScrollRight", 0},   {"ScrollDownRight", 45}, {"ScrollDown", 90}, {"ScrollDownLeft", 135},
                       {"ScrollLeft", 180},  {"ScrollUpLeft", 225},   {"ScrollUp", 270},  {"ScrollUpRight", 315}};
        for (const auto& scroll : scrolls)
            Write(folder, scroll.name, 0, ScrollArrow(scroll.degrees));
        for (int frame = 0; frame < kRotateFrames; ++frame)
            Write(folder, "Rotate", frame, Rotate(frame));
        Write(folder, "Selection", 0, Cross());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_cursors: %s\n", error.what());
        return 1;
    }
    return 0;
}
